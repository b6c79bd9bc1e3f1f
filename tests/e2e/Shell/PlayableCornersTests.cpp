// The corners of the sample game that a new character reaches by play alone: the gem trader's combination, the
// airship's ride out and home, the dark hole behind the gatekeeper's gate, played to its end or given up, the server
// menu's autofarm and training, and a mine worked by hand.
// What they need is bought with the starting money; no console line is given.
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "App/Features/AutofarmFeature.h"
#include "App/Features/CombineFeature.h"
#include "App/Features/DungeonFeature.h"
#include "App/Features/FieldMining.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/PortalPrompts.h"
#include "App/Features/SfListsFeature.h"
#include "App/Features/ShipNotices.h"
#include "App/Features/TrainingFeature.h"
#include "App/Features/WindowsFeature.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Combine/CombineModel.h"
#include "Game/DarkHole/ZqDarkHole.h"
#include "Game/Field/ZqMining.h"
#include "Game/Ship/ZqShip.h"
#include "Game/Tables/SfDef.h"
#include "Game/Tables/ZqField.h"
#include "Game/Text/ZqLang.h"
#include "Game/Training/ZqTraining.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "RoadWalks.h"
#include "ServerMenuRoad.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"
#include "UI/Windows/Combine/ZqCombineWindows.h"
#include "UI/Windows/Dungeon/ZqDungeonGateWindow.h"
#include "UI/Windows/Dungeon/ZqMissionStateWin.h"
#include "UI/Windows/Field/ZqMiningWindow.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Skills/ZqSfList.h"
#include "UI/Windows/ZqWindows.h"
#include "server/Core/ServerFeatures.h"
#include "server/World/DarkHoleFeature.h"
#include "server/World/ShipFeature.h"

namespace zq {
namespace {

/// A new character buys five raw ironstones and five raw glowstones with her starting money, clicks the gem trader
/// and chooses "Combine items" in his dialog, drags both stacks from the bag into the combine window and presses
/// combine; the fee is asked and confirmed, the server's three results show, one is ticked and OK takes it. The
/// ores are gone, the result lies in the bag, and the purse agrees with the server's.
TEST(Playable, OresBoughtWithTheStartingMoneyAreCombinedAtTheGemTrader) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "combiner", "1024x640");
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto feature = [](ZqGameApp& app) -> CombineFeature& { return FeatureOf<CombineFeature>(*app.OfLogin()); };
    const auto windows = [feature](ZqGameApp& app) { return feature(app).Windows(); };
    const auto model = [feature](ZqGameApp& app) -> CombineModel& { return feature(app).Combine(); };
    const auto accepted = [&server] {
        return server.With([](ServerContext&, ServerFeatures& f) { return f.Combining.Accepts; });
    };
    Purchase iron{.Item = ItemCoded(server, "ioore01"), .Count = 5},
        glow{.Item = ItemCoded(server, "ioore02"), .Count = 5};
    const ServerContent::ItemName ores[] = {iron.Item, glow.Item};
    EntityRef trader;
    int code = -1;
    uint32_t purse = 0;
    // The result ticked, by its item's table and index.
    std::pair<int, int> chosen{-1, -1};
    const auto pieces = [&chosen](ZqGameApp& app) {
        uint32_t sum = 0;
        for (const HeldItem& item : app.Login()->Step3.Inventory.InStorage(StorageCode::Bag))
            sum += int(TableNumber(item->Table)) == chosen.first && item->Index == chosen.second ? item->Amount() : 0;
        return sum;
    };
    uint32_t before = 0;
    // Drags ore k from the bag onto slot k and takes the whole stack that the quantity box offers.
    const auto fill = [&](ZqGameApp& app, int k) {
        InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
        const HeldItem ore = InBag(app, ores[k]);
        if (!inventory || !ore || !inventory->BagSlotRect(ore->Slot)) return false;
        hand.Drag([inventory, slot = ore->Slot] { return inventory->BagSlotRect(slot); },
                  [w = windows(app), k] { return w->SlotRect(k); });
        hand.Do([] { return ZqUiKit::LastQuantity && ZqUiKit::LastQuantity->Open(); });
        hand.Tap(Key::Return);
        return true;
    };
    BuyFromTheMerchant(road, iron, hand);
    BuyFromTheMerchant(road, glow, hand);
    road.Then("both ores in the bag; the gem trader is clicked",
              [&](ZqGameApp& app) {
                  if (AmountInBag(app, iron.Item) != 5 || AmountInBag(app, glow.Item) != 5) return false;
                  // A Hero combines too, but greets a newcomer with its quest briefing first.
                  trader = NearestNpcWith(app, NpcAction::ItemCombine,
                                          [](const StoreEntry& store) { return !ZqNpcMenu::IsHero(&store); });
                  if (!trader || !OnScreen(app, trader)) return false;
                  purse = app.Login()->Step3.Rizazi;
                  code = MenuCode(*ZqTables::Store(trader->StoreIndex), NpcAction::ItemCombine);
                  hand.ClickPoint([&app, &trader] { return OnScreen(app, trader); });
                  return true;
              })
        .Then("clicked", played)
        .Then("his dialog opens and \"Combine items\" is pressed", PressDialogButtonAfterClick(hand, trader, code))
        .Then("pressed", played)
        .Then(
            "the combine window opens beside the bag; the ironstones are dragged in",
            [&](ZqGameApp& app) {
                ZqCombineWindows* w = windows(app);
                if (!w || !w->CombineVisible() || !FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->InventoryVisible())
                    return false;
                return fill(app, 0);
            })
        .Then("dragged", played)
        .Then("the glowstones",
              [&](ZqGameApp& app) {
                  if (!model(app).Slots[0] || model(app).Slots[0]->Amount != 5) return false;
                  return fill(app, 1);
              })
        .Then("dragged too", played)
        .Then("both stacks in their slots; combine",
              [&](ZqGameApp& app) {
                  if (!model(app).Slots[1] || model(app).Slots[1]->Amount != 5) return false;
                  hand.Click([w = windows(app)] { return w->CombineButton(); });
                  return true;
              })
        .Then("combine pressed", played)
        .Then("the fee is asked and confirmed",
              [&](ZqGameApp&) {
                  const auto& box = ZqUiKit::LastMessage;
                  if (!box || !box->Open() || box->Type != 3) return false;
                  hand.Click([] { return BoxOk(); });
                  return true;
              })
        .Then("confirmed", played)
        .Then("the server's results show, the fee paid and the ores gone; the first is ticked",
              [&](ZqGameApp& app) {
                  ZqCombineWindows* w = windows(app);
                  if (!w->ResultVisible()) return false;
                  EXPECT_FALSE(InBag(app, iron.Item));
                  EXPECT_FALSE(InBag(app, glow.Item));
                  EXPECT_LT(app.Login()->Step3.Rizazi, purse) << "the fee";
                  EXPECT_EQ(w->CounterText(), "0/1");
                  const std::shared_ptr<InvItem> first = w->ItemAt(0);
                  if (!first) return false;
                  chosen = {int(TableNumber(first->Table)), int(first->Index)};
                  before = pieces(app);
                  PlayRoad::Shot("playable-combine-result.png");
                  hand.Click([w] { return w->ItemRect(0); });
                  return true;
              })
        .Then("ticked", played)
        .Then("OK",
              [&](ZqGameApp& app) {
                  if (windows(app)->CounterText() != "1/1") return false;
                  hand.Click([w = windows(app)] { return w->OkButton(); });
                  return true;
              })
        .Then("OK pressed", played)
        .Then("the ticked result lies in the bag as the server has it, both windows are shut and the purse agrees",
              [&](ZqGameApp& app) {
                  if (accepted() < 1 || windows(app)->ResultVisible() || windows(app)->CombineVisible()) return false;
                  if (pieces(app) <= before) return false;
                  EXPECT_EQ(BagOfClient(app.Login()->Step3), BagOnServer(server, app.Session()->Base.ZoneIndex));
                  return ClientPurse(app) == ServerPurse(server, app);
              });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The airship's ride out and home on its own timetable, which the test runs faster. A new character buys a pass each
/// way from the pedlar with her starting money, by his dialog's shop button and clicks in his shop window, walks
/// through the quay's portal onto the deck while the ship lies at the home town, and the ship sails at its hour, taking
/// the outward pass; at the far port she goes down the deck's portal onto Ether, walks back up through Ether's airship
/// dock while the ship still lies there, and it sails home at its hour, taking the return pass; at the home quay the
/// deck's portal leads her into her home town again.
TEST(Playable, TheAirshipTakesANewCharacterToEtherAndHomeOnPassesFromThePedlar) {
    LocalServer server([](ServerOptions& options) {
        AsPlayed(options);
        // Nine timetable minutes of the ship at the home quay, then five of sailing and ten at the far port; eight
        // timetable seconds pass in each real one.
        options.ShipMinute = 21;
        options.ShipPace = 8;
    });
    PlayRoad road(server, "voyager", "1024x640");
    Hand hand;
    const auto played = [&hand](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    Purchase out{.Item = ItemCoded(server, ShipFeature::OutTickets[0]), .Count = 1},
        back{.Item = ItemCoded(server, ShipFeature::BackTickets[0]), .Count = 1};
    const auto ship = [](ZqGameApp& app) -> const ZqShip& { return FeatureOf<ShipNotices>(*app.OfLogin()).Ship; };
    const auto on = [](ZqGameApp& app, int map) {
        return app.Session()->Base.MapIndex == map && app.MapReady() && app.Session()->State == SessionState::InWorld;
    };
    int home = -1;
    road.Then("the ship lies at the home quay; to the pedlar",
              [&](ZqGameApp& app) {
                  if (!ship(app).Known) return false;
                  EXPECT_FALSE(ship(app).Sailing);
                  EXPECT_EQ(ship(app).Direct, 0) << "at the headquarters";
                  home = app.Session()->Base.MapIndex;
                  return out.FindAndWalk(app);
              })
        .Then("his dialog's shop button pressed",
              [&](ZqGameApp& app) {
                  return PressDialogButton(app, hand, out.Npc,
                                           MenuCode(*ZqTables::Store(out.Npc->StoreIndex), NpcAction::Shop));
              })
        .Then("pressed", played)
        .Then("the outward pass put in the cart and OK pressed",
              [&](ZqGameApp& app) { return out.BuyByHand(app, hand); })
        .Then("pressed", played)
        .Then("in the bag; the return pass from the same shop",
              [&](ZqGameApp& app) { return out.Bought(app) && back.Find(app) && back.BuyByHand(app, hand); })
        .Then("pressed", played)
        .Then("both passes in the bag; Esc until the shop is shut, then to the quay's portal",
              [&](ZqGameApp& app) {
                  if (!back.Bought(app) || !hand.Frame(*CanvasSystem::Current().Input())) return false;
                  EXPECT_EQ(AmountInBag(app, out.Item), 1);
                  EXPECT_EQ(AmountInBag(app, back.Item), 1);
                  if (FeatureOf<ShopWindowFeature>(*app.OfLogin()).Window()->ShopVisible()) {
                      hand.Tap(Key::Escape);
                      return false;
                  }
                  return WalkIntoPortal(app, "transport01") != nullptr;
              })
        .Then("aboard", ChooseTheMove)
        .Then("on the deck at the home quay",
              [&](ZqGameApp& app) {
                  if (!on(app, ShipFeature::ShipMap)) return false;
                  EXPECT_FALSE(ship(app).Sailing) << "the ship waited for its hour";
                  return true;
              })
        .Then("the ship sails out at its hour and the crew takes the outward pass",
              [&](ZqGameApp& app) {
                  return ship(app).Sailing && ship(app).Direct == 1 && !InBag(app, out.Item) && InBag(app, back.Item);
              })
        .Then("it lies at the far port; down the deck's portal",
              [&](ZqGameApp& app) {
                  return !ship(app).Sailing && ship(app).Direct == 1 && on(app, ShipFeature::ShipMap) &&
                         WalkIntoPortal(app, "ether");
              })
        .Then("ashore", ChooseTheMove)
        .Then("on Ether; up through the airship dock while the ship lies there",
              [&](ZqGameApp& app) {
                  if (!on(app, ShipFeature::FarPortMap)) return false;
                  EXPECT_FALSE(ship(app).Sailing) << "still at the far port";
                  return WalkIntoPortal(app, "transport01") != nullptr;
              })
        .Then("aboard again", ChooseTheMove)
        .Then("on the deck at the far port",
              [&](ZqGameApp& app) { return on(app, ShipFeature::ShipMap) && !ship(app).Sailing; })
        .Then("the ship sails home at its hour and the crew takes the return pass",
              [&](ZqGameApp& app) { return ship(app).Sailing && ship(app).Direct == 0 && !InBag(app, back.Item); })
        .Then("it lies at the home quay; down the deck's portal home",
              [&](ZqGameApp& app) {
                  return !ship(app).Sailing && ship(app).Direct == 0 && on(app, ShipFeature::ShipMap) &&
                         WalkIntoPortal(app, "hq");
              })
        .Then("ashore at home", ChooseTheMove)
        .Then("in the home town again; the purse agrees with the server's",
              [&](ZqGameApp& app) { return on(app, home) && ClientPurse(app) == ServerPurse(server, app); });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Ship.TicketsTaken; }), 2);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The living monster nearest the avatar that she can take, other than a training dummy, which never falls; or null.
EntityRef NearestTakeableBesidesDummies(ZqGameApp& app) {
    const ZqTraining& training = FeatureOf<TrainingFeature>(*app.OfLogin()).Training();
    EntityRef nearest;
    const glm::vec3 at = app.Local()->Pos;
    const int level = std::max(app.Login()->Combat.Level, 1);
    for (const EntityRef& entity : app.Login()->Model.Entities()) {
        if (entity->Kind != ObjKind::Monster || entity->Dead || MonsterLevel(*entity) > level + TakenAbove) continue;
        if (std::ranges::any_of(training.Dummies,
                                [&](const ZqTraining::Dummy& d) { return d.MonSerial == entity->Serial; }))
            continue;
        if (!nearest || Flat(entity->Pos, at) < Flat(nearest->Pos, at)) nearest = entity;
    }
    return nearest;
}

/// The dark hole of the player's character on the server: "outside", or the kills counted towards its hunt and
/// whether its mission is complete.
std::string MissionOnServer(LocalServer& server, ZqGameApp& app) {
    const uint32_t avatar = app.Session()->AvatarSerial;
    return server.With([avatar](ServerContext&, ServerFeatures& f) -> std::string {
        const ZoneClient* client = f.Clients.ByAvatar(avatar);
        const auto inside = client ? f.DarkHole.Inside.find(client->Character->Serial) : f.DarkHole.Inside.end();
        if (inside == f.DarkHole.Inside.end()) return "outside";
        return Format("kills {0}{1}", inside->second.Kills, inside->second.Complete ? " complete" : "");
    });
}

DungeonFeature& DungeonOf(ZqGameApp& app) {
    return FeatureOf<DungeonFeature>(*app.OfLogin());
}

/// Into the burrow's dark hole as a new character goes: the key bought from the gatekeeper with her starting money,
/// his gate opened from his dialog, the key from her bag put onto the gate's slot and Open pressed; the hole opens and
/// she walks into the dungeon door beside the gate, where the mission's clock runs. `home` is the map she came from.
PlayRoad& IntoTheBurrow(PlayRoad& road, LocalServer& server, Hand& hand, int& home) {
    const auto played = [&hand](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto key = [](ZqGameApp& app) {
        return app.Login()->Step3.Items.FindIf(
            [](const InvItem& item) { return int(item.Table) == DungeonFeature::KeyTableA; });
    };
    auto burrowKey = std::make_shared<Purchase>(
        Purchase{.Item = ItemCoded(server, "idgky01"), .Also = NpcAction::DungeonGate, .Count = 1});
    BuyFromTheMerchant(road, *burrowKey, hand);
    return road
        .Then("the key in the bag; the gatekeeper's gate from his dialog",
              [&home, key, burrowKey, asked = false](ZqGameApp& app) mutable {
                  if (!key(app)) return false;
                  home = app.Session()->Base.MapIndex;
                  return ChooseAt(app, burrowKey->Npc, NpcAction::DungeonGate, asked) && DungeonOf(app).GateOpen();
              })
        .Then("the key picked in the bag and put down on the gate's slot",
              [&hand, key](ZqGameApp& app) {
                  if (!DungeonOf(app).Window()) return false;
                  OpenTheBag(app, hand);
                  hand.Click([&app, key] {
                      const HeldItem item = key(app);
                      InventoryWindow* bag = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                      return item && bag ? bag->BagSlotRect(item->Slot) : nullptr;
                  });
                  hand.Click([&app] { return &DungeonOf(app).Window()->KeySlot(); });
                  return true;
              })
        .Then("put down", played)
        .Then("the key shows in the slot; Open",
              [&hand, key](ZqGameApp& app) {
                  const HeldItem item = key(app);
                  if (!item || DungeonOf(app).GateKey() != item->Serial) return false;
                  hand.Click([&app] { return &DungeonOf(app).Window()->OpenButton(); });
                  return true;
              })
        .Then("pressed", played)
        .Then("the hole opens and takes the key; the bag, if still open, is put away by its key",
              [&hand, key](ZqGameApp& app) {
                  if (DungeonOf(app).HoleIndex == DungeonFeature::NoHole) return false;
                  EXPECT_FALSE(key(app)) << "the key was used up";
                  // The bag that opened with the gate closes with it; one the player opened is hers to put away.
                  if (FeatureOf<PlayWindows>(*app.OfLogin()).EnsureWindows()->InventoryVisible()) hand.Tap(Key::I);
                  return true;
              })
        .Then("put away", played)
        .Then("into the dungeon door",
              [](ZqGameApp& app) {
                  if (FeatureOf<PlayWindows>(*app.OfLogin()).EnsureWindows()->InventoryVisible()) return false;
                  PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                  for (const ZqPortal& portal : portals.Portals) {
                      const auto centre =
                          portal.Code.starts_with("dp_bd") ? portals.PortalCentre(portal.Index) : std::nullopt;
                      if (centre) return app.Local()->MoveTo(*centre), true;
                  }
                  return false;
              })
        .Then("inside the dungeon with the mission's clock running", [&server, &home](ZqGameApp& app) {
            if (app.Session()->Base.MapIndex == home || !app.MapReady() ||
                app.Session()->State != SessionState::InWorld)
                return false;
            const ZqMissionStateWin* w = DungeonOf(app).MissionWin();
            if (!w || !w->TimerVisible() || DungeonOf(app).DarkHole.DungeonMap != app.Session()->Base.MapIndex)
                return false;
            EXPECT_EQ(MissionOnServer(server, app), "kills 0");
            return true;
        });
}

/// Home again after the dark hole: the banner of how the mission ended shows while its clock and buttons are put
/// away, and the server has let her out and closed the hole behind her.
bool HomeFromTheHole(LocalServer& server, ZqGameApp& app, int home, int banner) {
    if (app.Session()->Base.MapIndex != home || !app.MapReady()) return false;
    const ZqMissionStateWin* w = DungeonOf(app).MissionWin();
    if (w->Banner() != banner) return false;
    EXPECT_FALSE(w->TimerVisible());
    EXPECT_FALSE(w->ButtonVisible());
    EXPECT_FALSE(w->LeaveVisible());
    EXPECT_EQ(MissionOnServer(server, app), "outside");
    EXPECT_EQ(DungeonOf(app).HoleIndex, DungeonFeature::NoHole) << "the hole closed";
    // The way home carries no points: the gauges keep what the fights inside left her, as the server has it.
    EXPECT_EQ(ClientPoints(app), ServerPoints(server, app));
    return ClientPurse(app) == ServerPurse(server, app);
}

/// The burrow key's dark hole played to its end: inside, five monsters of the herd there (not the training dummy by
/// the spawn, which never falls), felled one by one, pass its hunt and complete it, as the server counts them. She
/// leaves through the map's portal home, with the banner of a completed mission.
TEST(Playable, ABurrowKeyFromTheGatekeeperOpensADarkHoleWhoseHuntIsPlayedToItsEnd) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "burrower", "1280x720");
    // A walk to the gate, a walk to the herd inside, five kills and the way out.
    road.Patience = PlayRoad::LongestPatience;
    Hand hand;
    int home = -1;
    IntoTheBurrow(road, server, hand, home)
        .Then("to the burrow's herd", [&](ZqGameApp& app) { return GoToTheHerd(server, app); })
        .Then("near the burrow's herd", [](ZqGameApp& app) { return NearestTakeableBesidesDummies(app) != nullptr; })
        .Then("five monsters felled inside", Hunt(DarkHoleFeature::MissionKills, NearestTakeableBesidesDummies))
        .Then("the hunt is passed and the mission complete, on both sides",
              [&](ZqGameApp& app) {
                  const ZqDarkHole& hole = DungeonOf(app).DarkHole;
                  if (hole.State != ZqDarkHole::StateComplete) return false;
                  EXPECT_TRUE(hole.Mission && !hole.Mission->Jobs.empty() && hole.Mission->Jobs[0].Pass);
                  EXPECT_EQ(MissionOnServer(server, app), Format("kills {0} complete", DarkHoleFeature::MissionKills));
                  PlayRoad::Shot("playable-dungeon-done.png");
                  CombatModel& combat = app.Login()->Combat;
                  combat.AutoAttack = false;
                  if (combat.Attacking) combat.StopAttack();
                  return true;
              })
        .Then("out through the portal home", [](ZqGameApp& app) { return WalkIntoPortal(app, "_hq") != nullptr; })
        .Then("the way home chosen", ChooseTheMove)
        .Then("home, with the banner of a completed mission and no clock",
              [&](ZqGameApp& app) { return HomeFromTheHole(server, app, home, 1); });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.DarkHole.Entered; }), 1);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A new character who has had enough of the burrow gives its mission up: the way out beside the mission's button
/// reads so, its question is answered yes, and the server takes her home, with the banner of a mission not done.
TEST(Playable, ADarkHoleIsGivenUpByTheMissionsOwnButtonAndLeftForHome) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "quitter", "1024x640");
    road.Patience = PlayRoad::LongestPatience;
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    int home = -1;
    IntoTheBurrow(road, server, hand, home)
        .Then("the start banner has come and gone; the way out reads as giving up and is pressed",
              [&](ZqGameApp& app) {
                  ZqMissionStateWin* w = DungeonOf(app).MissionWin();
                  if (app.App.Queries.Any(Query::LoadingShown) || w->BannersShown < 1 || w->Banner() != -1 ||
                      !w->LeaveVisible())
                      return false;
                  EXPECT_EQ(w->LeaveText(), ZqLang::T(ZqMissionStateWin::TextGiveUp, ""));
                  PlayRoad::Shot("playable-dungeon-giveup.png");
                  hand.Click([w] { return w->LeaveElement(); });
                  return true;
              })
        .Then("pressed", played)
        .Then("asked whether to give the mission up; yes",
              [&](ZqGameApp& app) {
                  const ZqUiKit::MessageBox* question = DungeonOf(app).LeaveQuestion();
                  if (!question) return false;
                  EXPECT_EQ(question->Text, ZqLang::T(ZqMissionStateWin::TextAskGiveUp, ""));
                  PlayRoad::Shot("playable-dungeon-giveup-question.png");
                  hand.Click([] { return BoxOk(); });
                  return true;
              })
        .Then("answered", played)
        .Then("home, with the banner of a mission given up and no clock",
              [&](ZqGameApp& app) { return HomeFromTheHole(server, app, home, 2); });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.DarkHole.GivenUp; }), 1);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// With the server menu open on `tab` and the skill list beside it, an attack skill that the character knows is
/// dragged from the list onto the first slot of the tab's attack bar, the list is shut and Start pressed; false while
/// the list shows no such skill.
bool SkillOntoTheBarAndStart(ZqGameApp& app, Hand& hand, ZqServerMenuWindow::Tab tab) {
    ZqServerMenuWindow* menu = MenuOf(app);
    ZqSfList* list = FeatureOf<SfListsFeature>(*app.OfLogin()).Skills();
    if (!menu || !menu->Open() || menu->Current() != tab || !list || list->RowsShown.empty()) return false;
    const SfDef* strike = nullptr;
    for (const SfDef* sf : list->RowsShown)
        if (!strike && sf->Attack && sf->Active && sf->OnEnemy()) strike = sf;
    if (!strike) return false;
    ZqGameApp* client = &app;
    hand.Drag([list, strike] { return list->SfRow(strike); },
              [menu] { return menu->BarSlotRect(ZqFarmBars::Attack, 0); });
    hand.Do([client] {
        if (ZqWindows* windows = FeatureOf<WindowsFeature>(*client->OfLogin()).Windows())
            windows->SetOpen(ZqWindows::Kind::Skill, false);
        return true;
    });
    hand.Do([menu] { return menu->StartEnabled(); });
    hand.Click([menu, tab]() -> const Element* {
        return menu->FarmPage(tab == ZqServerMenuWindow::Tab::Training).Start->Rect.Get();
    });
    return true;
}

/// The server menu opened by its key on `tab`, with the skill list beside it.
void OpenTheMenuOn(ZqGameApp& app, Hand& hand, ZqServerMenuWindow::Tab tab) {
    ZqGameApp* client = &app;
    hand.Tap(Key::Home);
    hand.Do([client] { return MenuOf(*client) && MenuOf(*client)->Open(); });
    hand.Click([client, tab]() -> const Element* { return MenuOf(*client)->TabButton(tab)->Rect.Get(); });
    hand.Do([client, tab] { return MenuOf(*client)->Current() == tab; });
    hand.Do(
        [client] { return client->App.Commands.Run(Command::OpenWindow, static_cast<int>(ZqWindows::Kind::Skill)); });
}

/// The server menu opened again by its key and the shown page's Stop pressed.
void PressStop(ZqGameApp& app, Hand& hand) {
    ZqGameApp* client = &app;
    hand.Tap(Key::Home);
    hand.Do([client] { return MenuOf(*client) && MenuOf(*client)->Open() && MenuOf(*client)->StopEnabled(); });
    hand.Click([client]() -> const Element* {
        const bool training = MenuOf(*client)->Current() == ZqServerMenuWindow::Tab::Training;
        return MenuOf(*client)->FarmPage(training).Stop->Rect.Get();
    });
}

/// Whether the server runs a farm, or with `training` a training, for any character.
bool ServerRuns(LocalServer& server, bool training) {
    return server.With([training](ServerContext& context, ServerFeatures& features) {
        bool active = false;
        context.Clients->ForEach([&](ZoneClient& client) {
            if (!client.Character) return;
            auto& of = features.Farm.Of(client);
            active = active || (training ? of.Training.Active : of.Farm.Active);
        });
        return active;
    });
}

/// From the server menu on `tab`, which the step before opened: an attack skill onto the tab's bar and Start. Once the
/// run plays on both sides, `playing` is told and the menu goes by its key.
PlayRoad& StartFromTheMenu(
    PlayRoad& road, LocalServer& server, Hand& hand, ZqServerMenuWindow::Tab tab,
    std::function<void()> playing = [] {}) {
    const bool training = tab == ZqServerMenuWindow::Tab::Training;
    const auto played = [&hand](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    return road.Then("opened", played)
        .Then("a skill onto the attack bar; Start",
              [&hand, tab](ZqGameApp& app) { return SkillOntoTheBarAndStart(app, hand, tab); })
        .Then("Start pressed", played)
        .Then(training ? "the training plays on both sides; the menu goes by its key"
                       : "the farm plays on both sides; the menu goes by its key",
              [&server, &hand, training, playing](ZqGameApp& app) {
                  const bool client = training ? FeatureOf<TrainingFeature>(*app.OfLogin()).TrainingPlaying()
                                               : FeatureOf<AutofarmFeature>(*app.OfLogin()).AutofarmPlaying();
                  if (!client || !ServerRuns(server, training)) return false;
                  playing();
                  ZqGameApp* at = &app;
                  hand.Tap(Key::Home);
                  hand.Do([at] { return !MenuOf(*at)->Open(); });
                  return true;
              })
        .Then("the menu shut", played);
}

/// The monsters that have fallen on the server since the call.
std::function<int()> KillsFrom(LocalServer& server) {
    auto killed = std::make_shared<int>(0);
    server.With([killed](ServerContext&, ServerFeatures& features) {
        features.Combat.Killed.push_back([killed](const Monster&, ZoneClient&) { ++*killed; });
    });
    return [&server, killed] { return server.With([killed](ServerContext&, ServerFeatures&) { return *killed; }); };
}

/// A new character buys healing draughts from the pedlar, finds the farm zone of her home map in the server menu's
/// list and walks into its circle; she drags an attack skill onto the Autofarm tab's attack bar and presses Start.
/// The farm plays on the server and fells a monster of the zone's herd unattended; Stop in the menu ends it on both
/// sides.
TEST(Playable, AnAutofarmZoneFromTheServerMenuIsFoundAndFarmed) {
    ZqServerMenuKeys::Reset();
    LocalServer server(AsPlayed);
    PlayRoad road(server, "autofarmer", "1280x720");
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto farm = [](ZqGameApp& app) -> AutofarmFeature& { return FeatureOf<AutofarmFeature>(*app.OfLogin()); };
    const std::function<int()> kills = KillsFrom(server);
    Purchase draughts{.Item = ItemCoded(server, "ipbhp01"), .Count = 10};
    std::optional<ZqAutofarm::Zone> zone;
    int killsAtStart = 0;
    BuyFromTheMerchant(road, draughts, hand);
    road.Then("the nearest farm zone of her map, from the menu's list; into its circle",
              [&](ZqGameApp& app) {
                  const ZqAutofarm& list = farm(app).Autofarm();
                  if (!list.ZonesKnown) return false;
                  const glm::vec3 at = app.Local()->Pos;
                  for (const ZqAutofarm::Zone& z : list.Zones)
                      if (z.Map == app.Session()->Base.MapIndex && (!zone || z.Dist(at) < zone->Dist(at))) zone = z;
                  EXPECT_TRUE(zone) << "the home map has a farm zone";
                  if (!zone) return true;
                  return WalkNear(app, zone->Center(at.y), zone->Radius / 2);
              })
        .Then("in the zone; the menu's Autofarm tab", [&](ZqGameApp& app) {
            if (app.Local()->Moving() || !zone->Contains(app.Local()->Pos)) return false;
            // The herd may have come for her on the way: she stops fighting it by hand.
            CombatModel& combat = app.Login()->Combat;
            combat.AutoAttack = false;
            if (combat.Attacking) combat.StopAttack();
            OpenTheMenuOn(app, hand, ZqServerMenuWindow::Tab::Autofarm);
            return true;
        });
    StartFromTheMenu(road, server, hand, ZqServerMenuWindow::Tab::Autofarm, [&] { killsAtStart = kills(); })
        .Then("a monster of the herd falls to the farm",
              [&](ZqGameApp& app) {
                  EXPECT_TRUE(farm(app).AutofarmPlaying()) << "the farm stopped by itself";
                  if (!farm(app).AutofarmPlaying()) return true;
                  if (kills() <= killsAtStart) return false;
                  PlayRoad::Shot("playable-autofarm.png");
                  PressStop(app, hand);
                  return true;
              })
        .Then("Stop pressed", played)
        .Then("the farm has stopped on both sides", [&](ZqGameApp& app) {
            return !farm(app).AutofarmPlaying() && !ServerRuns(server, false) &&
                   ClientPurse(app) == ServerPurse(server, app);
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    ZqServerMenuKeys::Reset();
}

/// A new character buys stamina tea from the pedlar, walks through the portal to the outpost, where a training dummy
/// stands by the spawn, and finds it from the server menu's list; beside it she drags an attack skill onto the
/// Training tab's attack bar and presses Start. Casts go out at the dummy, which stands through them; Stop in the menu
/// ends the training on both sides.
TEST(Playable, ATrainingDummyAtTheOutpostIsFoundAndTrainedAt) {
    ZqServerMenuKeys::Reset();
    LocalServer server(AsPlayed);
    PlayRoad road(server, "dummytrainer", "1280x720");
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto training = [](ZqGameApp& app) -> TrainingFeature& { return FeatureOf<TrainingFeature>(*app.OfLogin()); };
    Purchase tea{.Item = ItemCoded(server, "ipsp01"), .Count = 20};
    std::optional<ZqTraining::Dummy> dummy;
    int home = -1;
    BuyFromTheMerchant(road, tea, hand);
    road.Then("to the outpost's portal",
              [&](ZqGameApp& app) {
                  home = app.Session()->Base.MapIndex;
                  return WalkIntoPortal(app, "_outpost") != nullptr;
              })
        .Then("through", ChooseTheMove)
        .Then("at the outpost, the dummy of its map from the menu's list; to it",
              [&](ZqGameApp& app) {
                  if (app.Session()->Base.MapIndex == home || !app.MapReady() ||
                      app.Session()->State != SessionState::InWorld || !training(app).Training().DummiesKnown)
                      return false;
                  for (const ZqTraining::Dummy& d : training(app).Training().Dummies)
                      if (d.Map == app.Session()->Base.MapIndex) dummy = d;
                  EXPECT_TRUE(dummy) << "a dummy stands at the outpost";
                  if (!dummy) return true;
                  return WalkNear(app, glm::vec3(dummy->X, dummy->Y, dummy->Z), dummy->Radius / 2);
              })
        .Then("beside the dummy; the menu's Training tab", [&](ZqGameApp& app) {
            if (app.Local()->Moving() || !dummy->Near(app.Local()->Pos)) return false;
            if (app.App.Queries.Any(Query::LoadingShown)) return false;
            OpenTheMenuOn(app, hand, ZqServerMenuWindow::Tab::Training);
            return true;
        });
    StartFromTheMenu(road, server, hand, ZqServerMenuWindow::Tab::Training)
        .Then("casts go out at the dummy",
              [&](ZqGameApp& app) {
                  EXPECT_TRUE(training(app).TrainingPlaying()) << "the training stopped by itself";
                  if (!training(app).TrainingPlaying()) return true;
                  if (training(app).Casts < 3) return false;
                  PlayRoad::Shot("playable-training.png");
                  PressStop(app, hand);
                  return true;
              })
        .Then("Stop pressed", played)
        .Then("the training has stopped on both sides and the dummy stands", [&](ZqGameApp& app) {
            if (training(app).TrainingPlaying() || ServerRuns(server, true)) return false;
            const EntityRef body = app.Login()->Model.TryGet(ObjKind::Monster, dummy->MonSerial);
            EXPECT_TRUE(body && !body->Dead) << "the dummy";
            return ClientPurse(app) == ServerPurse(server, app);
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    ZqServerMenuKeys::Reset();
}

/// A new character buys a miner's pick and a battery with her starting money, walks into the mine of her home map,
/// where the home herd grazes, wears the pick by dragging it onto the weapon slot and turns combat mode on; in the
/// mining window that stands then she chooses an ore and presses the mode button. Each cycle, run in the mine's
/// area, grows one stack of the ore in the bag as the server has it; the button switches the mode off again.
TEST(Playable, AMinersPickAndABatteryFromTheForemanWorkTheMineOfTheHomeMap) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "handminer", "1024x640");
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto feature = [](ZqGameApp& app) -> FieldMining& { return FeatureOf<FieldMining>(*app.OfLogin()); };
    constexpr int Ore = 2;
    const auto ore = [](ZqGameApp& app) {
        uint32_t sum = 0;
        for (const HeldItem& item : app.Login()->Step3.Inventory.InStorage(StorageCode::Bag))
            sum += item->Table == ZqField::TblOre && item->Index == Ore ? item->Amount() : 0;
        return sum;
    };
    Purchase pick{.Item = ItemCoded(server, "iwmin01")}, battery{.Item = ItemCoded(server, "ibbat01")};
    int mine = -1;
    uint32_t before = 0;
    BuyFromTheMerchant(road, pick, hand);
    BuyFromTheMerchant(road, battery, hand);
    road.Then("both in the bag; into the mine of her map",
              [&](ZqGameApp& app) {
                  if (!InBag(app, pick.Item) || !InBag(app, battery.Item)) return false;
                  const int map = app.Session()->Base.MapIndex;
                  const MiningArea* area = ZqField::MineArea(map, 0);
                  EXPECT_TRUE(area) << "the home map has a mine";
                  if (!area) return true;
                  const glm::vec3 middle((area->MinX + area->MaxX) / 2, app.Local()->Pos.y,
                                         (area->MinZ + area->MaxZ) / 2);
                  if (!WalkNear(app, middle, 20)) return false;
                  mine = ZqField::MineIndexAt(map, app.Local()->Pos.x, app.Local()->Pos.z);
                  return mine != ZqField::NoMineArea && !app.Local()->Moving();
              })
        .Then("in the mine; the bag opens",
              [&](ZqGameApp& app) {
                  CombatModel& combat = app.Login()->Combat;
                  combat.AutoAttack = false;
                  if (combat.Attacking) combat.StopAttack();
                  before = ore(app);
                  return OpenTheBag(app, hand);
              })
        .Then("opened", played)
        .Then("the pick is dragged onto the weapon slot",
              [&](ZqGameApp& app) {
                  InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                  const HeldItem tool = InBag(app, pick.Item);
                  if (!inventory || !tool || !inventory->BagSlotRect(tool->Slot)) return false;
                  hand.Drag([inventory, slot = tool->Slot] { return inventory->BagSlotRect(slot); },
                            [inventory] { return inventory->EquipSlotRect("slot_weapon"); });
                  return true;
              })
        .Then("dragged", played)
        .Then("the pick is worn; the bag closes and combat mode goes on",
              [&](ZqGameApp& app) {
                  if (InBag(app, pick.Item)) return false;
                  hand.Tap(Key::I);
                  hand.Tap(Key::A);
                  return true;
              })
        .Then("keys", played)
        .Then("the mining window stands; an ore is chosen",
              [&](ZqGameApp& app) {
                  ZqMiningWindow* w = feature(app).Window();
                  if (!app.Login()->Combat.CombatMode || !w || !w->MiningVisible()) return false;
                  hand.Click([w] { return w->OreCell(Ore); });
                  return true;
              })
        .Then("chosen", played)
        .Then("the mode button starts mining",
              [&](ZqGameApp& app) {
                  ZqMiningWindow* w = feature(app).Window();
                  if (w->OreSelected() != Ore) return false;
                  hand.Click([w] { return w->ModeButton(); });
                  return true;
              })
        .Then("pressed", played)
        .Then("two cycles in the mine's area grow the ore in the bag, as the server has it",
              [&](ZqGameApp& app) {
                  const ZqMining& m = feature(app).Mining;
                  if (m.Completed < 2 || ore(app) < before + 2) return false;
                  EXPECT_EQ(int(m.Area), mine) << "the run names the mine she stands in";
                  if (BagOfClient(app.Login()->Step3) != BagOnServer(server, app.Session()->Base.ZoneIndex))
                      return false;
                  PlayRoad::Shot("playable-mine.png");
                  hand.Click([w = feature(app).Window()] { return w->ModeButton(); });
                  return true;
              })
        .Then("pressed again", played)
        .Then("the mode is off and the purse agrees with the server's", [&](ZqGameApp& app) {
            return !feature(app).Mining.Mode && !feature(app).Mining.Mining &&
                   ClientPurse(app) == ServerPurse(server, app);
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
