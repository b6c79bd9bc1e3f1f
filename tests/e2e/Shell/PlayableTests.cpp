// A new character of the sample game reaches each feature by play alone: what it needs is bought with money won in
// the field, and the server's own rules and timetable move it on. No console line is given.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "App/Features/AnimusFeature.h"
#include "App/Features/CharInfoFeature.h"
#include "App/Features/FieldMiner.h"
#include "App/Features/MakeFeature.h"
#include "App/Features/NoticeFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/NpcStubsFeature.h"
#include "App/Features/OreFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/PortalPrompts.h"
#include "App/Features/ServerEventsFeature.h"
#include "App/Features/ShipNotices.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Field/ZqMiners.h"
#include "Game/Make/MakeModel.h"
#include "Game/Ore/ZqOreProc.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Ship/ZqShip.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "MinerSteps.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Animus/ZqWindows6.h"
#include "UI/Windows/CharInfo/ZqCharInfoWindow.h"
#include "UI/Windows/Field/ZqMinerWindows.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Make/ZqMakeWindow.h"
#include "UI/Windows/Ore/ZqOreProcWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Effects/ZqFx.h"
#include "server/Core/ServerFeatures.h"
#include "server/People/StoreFeature.h"
#include "server/World/MinerFeature.h"
#include "server/World/ShipFeature.h"

namespace zq {
namespace {

/// Two monsters of the field near the home town fall to the client's attack: the first leaves an item, the second a
/// pouch of money, both taken by the loot key's command. The purse grows by the pouch and agrees with the server's,
/// and the daily hunt task and the weekly chain's hunting stage count both kills in the server menu's models. Each
/// body dissolves with the effect of its material, and no script that the fight asks for is missing.
TEST(Playable, FightingEarnsMoneyAndMovesTheDailyHunt) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "hunter", "1024x640");
    uint32_t before = 0;
    size_t held = 0;
    int missing = 0;
    std::set<std::string> dissolves;
    ToTheHerd(road, server, [&](ZqGameApp& app) {
        before = app.Login()->Step3.Rizazi;
        EXPECT_EQ(before, ServerOptions{}.StartMoney) << "a new character's money";
        held = app.Login()->Step3.Inventory.InStorage(StorageCode::Bag).size();
        missing = ZqFx::Missing;
    });
    road.Then("two monsters felled and their loot taken", Hunt(2))
        .Then("both bodies dissolved with their material's effect",
              [&](ZqGameApp&) {
                  for (const std::string& line : ZqFx::Log()) {
                      if (line.find(" corpse vanish ") != line.npos &&
                          line.find(" magic/effect/mob/stndd/dspr_") != line.npos)
                          dissolves.insert(line);
                  }
                  if (dissolves.size() < 2) return false;
                  EXPECT_EQ(ZqFx::Missing - missing, 0) << testing::PrintToString(ZqFx::Log());
                  return true;
              })
        .Then("an item and money in hand, as the server has them",
              [&](ZqGameApp& app) {
                  const Step3Model& step3 = app.Login()->Step3;
                  if (step3.Rizazi <= before || step3.Inventory.InStorage(StorageCode::Bag).size() <= held)
                      return false;
                  return ClientPurse(app) == ServerPurse(server, app);
              })
        .Then("the hunt task and the hunting stage count the kills", [&](ZqGameApp& app) {
            const ServerEventsFeature& events = FeatureOf<ServerEventsFeature>(*app.OfLogin());
            const auto weekly = events.Chains.Find(1);
            return events.Daily.Entries[0].Progress == 2 && weekly && weekly->StageAt(1) &&
                   weekly->StageAt(1)->Progress == 2;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The airship keeps its own timetable, which the test runs faster: the ship lies at the home town's quay when the
/// player comes in. A pass bought from the pedlar with the starting money, a walk through the quay's portal onto the
/// deck, and the ship sails at its hour, taking the pass; it lies at the far port five timetable minutes later, and
/// the deck's portal there leads onto Ether.
TEST(Playable, TheAirshipSailsAtItsOwnTimeWithAPassFromThePedlar) {
    LocalServer server([](ServerOptions& options) {
        AsPlayed(options);
        options.ShipMinute = 21;
        options.ShipPace = 12;
    });
    PlayRoad road(server, "sailor", "1024x640");
    Purchase pass{.Item = ItemCoded(server, ShipFeature::OutTickets[0])};
    const auto ship = [](ZqGameApp& app) -> const ZqShip& { return FeatureOf<ShipNotices>(*app.OfLogin()).Ship; };
    const auto passes = [&pass](ZqGameApp& app) {
        int count = 0;
        for (const HeldItem& item : app.Login()->Step3.Inventory.InStorage(StorageCode::Bag))
            count += TableNumber(item->Table) == pass.Item.Table && item->Index == pass.Item.Index ? 1 : 0;
        return count;
    };
    road.Then("the ship lies at the quay; to the pedlar",
              [&](ZqGameApp& app) {
                  if (!ship(app).Known) return false;
                  EXPECT_FALSE(ship(app).Sailing);
                  EXPECT_EQ(ship(app).Direct, 0) << "at the headquarters";
                  return pass.FindAndWalk(app);
              })
        .Then("his shop", [&](ZqGameApp& app) { return pass.Talking(app); })
        .Then("the pass bought", [&](ZqGameApp& app) { return pass.Buy(app); })
        .Then(
            "the pass in the bag; to the quay's portal",
            [&](ZqGameApp& app) { return pass.Bought(app) && passes(app) == 1 && WalkIntoPortal(app, "transport01"); })
        .Then("aboard", ChooseTheMove)
        .Then("on the deck, still at the quay",
              [&](ZqGameApp& app) {
                  if (app.Session()->Base.MapIndex != ShipFeature::ShipMap || !app.MapReady()) return false;
                  EXPECT_FALSE(ship(app).Sailing) << "the ship waited for its hour";
                  return app.Session()->State == SessionState::InWorld;
              })
        .Then("the ship sails at its hour and the crew takes the pass",
              [&](ZqGameApp& app) { return ship(app).Sailing && ship(app).Direct == 1 && passes(app) == 0; })
        .Then("it lies at the far port; down the deck's portal",
              [&](ZqGameApp& app) {
                  return !ship(app).Sailing && ship(app).Direct == 1 &&
                         app.Session()->Base.MapIndex == ShipFeature::ShipMap && WalkIntoPortal(app, "ether");
              })
        .Then("ashore", ChooseTheMove)
        .Then("on Ether", [&](ZqGameApp& app) {
            return app.Session()->Base.MapIndex == ShipFeature::FarPortMap && app.MapReady() &&
                   app.Session()->State == SessionState::InWorld;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Ship.TicketsTaken; }), 1);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// With the starting money alone: raw ironstone bought at the ore smelter, one of them cut by his ore processing and
/// the first kind of what it gave taken into the bag; an iron ingot smelted from five more by his recipe; and a
/// smith's hammer from the weaponsmith, used from the bag, makes a hunting knife of two ingots and the last
/// ironstone. The purse agrees with the server's then; out of the crafting window, the new knife is dragged from the
/// bag onto the weapon slot and worn.
TEST(Playable, OreIsBoughtProcessedAndSmeltedAndAHammerMakesAKnifeOfIt) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "smith", "1024x640");
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const ServerContent::ItemName ironstone = ItemCoded(server, "ioore01"), ingot = ItemCoded(server, "irres01"),
                                  knife = ItemCoded(server, "iwkna01");
    Purchase ore{.Item = ironstone, .Amount = 7, .Also = NpcAction::OreProcess},
        hammer{.Item = ItemCoded(server, "itmkw01")};
    const auto cutter = [](ZqGameApp& app) { return FeatureOf<OreFeature>(*app.OfLogin()).Window(); };
    const auto cutting = [](ZqGameApp& app) -> ZqOreProc& {
        return FeatureOf<NpcStubsFeature>(*app.OfLogin()).OreProc;
    };
    const auto maker = [](ZqGameApp& app) { return FeatureOf<MakeFeature>(*app.OfLogin()).Window(); };
    bool asked = false;
    const auto smelter = [&ore, &asked](ZqGameApp& app, NpcAction action) {
        return ChooseAt(app, ore.Npc, action, asked);
    };
    size_t resources = 0;
    uint32_t ingots = 0;
    uint16_t madeKnife = 0;
    road.Then("to the ore smelter", [&](ZqGameApp& app) { return ore.FindAndWalk(app); })
        .Then("his shop", [&](ZqGameApp& app) { return ore.Talking(app); })
        .Then("seven ironstones bought", [&](ZqGameApp& app) { return ore.Buy(app); })
        .Then("in the bag; his ore processing",
              [&](ZqGameApp& app) { return AmountInBag(app, ironstone) == 7 && smelter(app, NpcAction::OreProcess); })
        .Then("an ironstone put in and processed",
              [&](ZqGameApp& app) {
                  if (!cutter(app) || !cutter(app)->Open()) return false;
                  cutting(app).PutOre(*InBag(app, ironstone), 1);
                  hand.Click([w = cutter(app)] { return w->ProcessButton(); });
                  return true;
              })
        .Then("processed", played)
        .Then("what they gave waits at the smelter; its first kind is taken",
              [&](ZqGameApp& app) {
                  if (cutting(app).Results.empty() || cutting(app).Waiting != 0) return false;
                  resources = cutting(app).Results.size();
                  hand.Click([w = cutter(app)] { return w->ResultCell(0); });
                  return true;
              })
        .Then("taken", played)
        .Then("it lies in the bag; an ingot is smelted",
              [&](ZqGameApp& app) {
                  if (cutting(app).Results.size() != resources - 1 || cutting(app).Waiting != 0) return false;
                  EXPECT_EQ(AmountInBag(app, ironstone), 6u);
                  ingots = AmountInBag(app, ingot);
                  return smelter(app, NpcAction::Recipe);
              })
        .Then("one ingot more of five ironstones; to the weaponsmith",
              [&](ZqGameApp& app) {
                  if (AmountInBag(app, ingot) != ingots + 1) return false;
                  ingots += 1;
                  EXPECT_GE(ingots, 2u);
                  EXPECT_EQ(AmountInBag(app, ironstone), 1u);
                  return hammer.FindAndWalk(app);
              })
        .Then("his shop", [&](ZqGameApp& app) { return hammer.Talking(app); })
        .Then("a hammer bought", [&](ZqGameApp& app) { return hammer.Buy(app); })
        .Then("the hammer in the bag, which the shop opened beside it",
              [&](ZqGameApp& app) {
                  if (!InBag(app, hammer.Item)) return false;
                  if (!FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->InventoryVisible()) hand.Tap(Key::I);
                  return true;
              })
        .Then("opened", played)
        .Then("the hammer is used from the bag", UseFromBag(hand, hammer.Item))
        .Then("used", played)
        .Then("the crafting window opens; the blade tab",
              [&](ZqGameApp& app) {
                  ZqMakeWindow* w = maker(app);
                  if (!w || !w->Visible()) return false;
                  hand.Click([w] { return w->TabRect(1); });
                  return true;
              })
        .Then("chosen", played)
        .Then("the knife's recipe",
              [&](ZqGameApp& app) {
                  ZqMakeWindow* w = maker(app);
                  if (w->M()->Tab != 1 || !w->SlotIcon(0)) return false;
                  hand.Click([w] { return w->SlotRect(0); });
                  return true;
              })
        .Then("picked", played)
        .Then("the bag holds enough; produce",
              [&](ZqGameApp& app) {
                  ZqMakeWindow* w = maker(app);
                  if (w->M()->Selected != 0 || !w->ProduceEnabled()) return false;
                  hand.Click([w] { return w->ProduceButton(); });
                  return true;
              })
        .Then("produced", played)
        .Then("a knife made of the ingots and the last ironstone; the purse agrees with the server's",
              [&](ZqGameApp& app) {
                  if (AmountInBag(app, ingot) != ingots - 2 || AmountInBag(app, ironstone) != 0) return false;
                  const auto held = [&](const HeldItem& item) {
                      return TableNumber(item->Table) == knife.Table && item->Index == knife.Index;
                  };
                  const auto bag = app.Login()->Step3.Inventory.InStorage(StorageCode::Bag);
                  // The starter's worn knife is no bag item; the new one is.
                  const auto made = std::ranges::find_if(bag, held);
                  if (made == bag.end() || ClientPurse(app) != ServerPurse(server, app)) return false;
                  madeKnife = (*made)->Serial;
                  hand.Tap(Key::Escape);
                  return true;
              })
        .Then("Esc until the crafting window is shut; the bag stays open",
              [&](ZqGameApp& app) {
                  if (!played(app)) return false;
                  if (maker(app)->Visible()) {
                      hand.Tap(Key::Escape);
                      return false;
                  }
                  return OpenTheBag(app, hand);
              })
        .Then("the bag shown", played)
        .Then("the new knife is dragged onto the weapon slot",
              [&](ZqGameApp& app) {
                  InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                  const HeldItem made = app.Login()->Step3.Items.Find(madeKnife);
                  if (!inventory || !made || !inventory->BagSlotRect(made->Slot)) return false;
                  hand.Drag([inventory, slot = made->Slot] { return inventory->BagSlotRect(slot); },
                            [inventory] { return inventory->EquipSlotRect("slot_weapon"); });
                  return true;
              })
        .Then("dragged", played)
        .Then("the knife she made is worn, as the server has her things, and reads as sound as a bought one",
              [&](ZqGameApp& app) {
                  const HeldItem made = app.Login()->Step3.Items.Find(madeKnife);
                  if (!made || made->Storage != StorageCode::Worn) return false;
                  const ItemDef* def = made->Def();
                  if (!def) return ADD_FAILURE() << "no definition", true;
                  // Neither worn down to its last use nor a durability that the server does not keep.
                  const std::string tip = ZqTipText::ItemTip(def, made.get(), -1, &app.Login()->Step3);
                  EXPECT_NE(tip.find(ZqStep3Data::Text(888)), std::string::npos) << tip;
                  return BagOfClient(app.Login()->Step3) == BagOnServer(server, app.Session()->Base.ZoneIndex);
              });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A new Grove Specialist, who builds with devices, buys the smith's hammer from the weaponsmith with his starting
/// money: its tooltip names the classes that can use it and reads its whole durability, which the server holds too;
/// used from the bag it opens the crafting window, and the character window names his class, not its code.
TEST(Playable, ASpecialistUsesTheHammerSoldToHimAndReadsHisClass) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "specialist", "1024x640", {"-zqRace", "2"}, {{"ZQ_CREATE_CLASS", "CSB0"}});
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    Purchase hammer{.Item = ItemCoded(server, "itmkw01")};
    const auto maker = [](ZqGameApp& app) { return FeatureOf<MakeFeature>(*app.OfLogin()).Window(); };
    road.Then("to the weaponsmith", [&](ZqGameApp& app) { return hammer.FindAndWalk(app); })
        .Then("his shop", [&](ZqGameApp& app) { return hammer.Talking(app); })
        .Then("a hammer bought", [&](ZqGameApp& app) { return hammer.Buy(app); })
        .Then("whole in the bag, as the server holds it, and its tooltip says who uses it",
              [&](ZqGameApp& app) {
                  const HeldItem held = InBag(app, hammer.Item);
                  if (!held) return false;
                  const ItemDef* def = held->Def();
                  if (!def) return ADD_FAILURE() << "no definition", true;
                  EXPECT_EQ(held->Dur, static_cast<uint32_t>(def->Durability));
                  const uint32_t stored = server.With([&](ServerContext&, ServerFeatures& features) {
                      const CharacterRecord& c = *features.Clients.ByName(app.Session()->Selected->Name)->Character;
                      for (const StoredItem& item : c.Items)
                          if (item.Storage == StorageCode::Bag && item.Serial == held->Serial) return item.Dur;
                      return 0u;
                  });
                  EXPECT_EQ(stored, held->Dur) << "the server's hammer";
                  const std::string tip = ZqTipText::ItemTip(def, held.get(), -1, &app.Login()->Step3);
                  EXPECT_NE(tip.find(Format("{0} / {0}", def->Durability)), std::string::npos) << tip;
                  EXPECT_NE(tip.find("specialists"), std::string::npos) << tip;
                  if (!FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->InventoryVisible()) hand.Tap(Key::I);
                  return true;
              })
        .Then("the bag open", played)
        .Then("the hammer is used from the bag", UseFromBag(hand, hammer.Item))
        .Then("used", played)
        .Then("the crafting window opens; C pressed",
              [&](ZqGameApp& app) {
                  ZqMakeWindow* w = maker(app);
                  if (!w || !w->Visible()) return false;
                  hand.Tap(Key::C);
                  return true;
              })
        .Then("C", played)
        .Then("the character window names the class", [&](ZqGameApp& app) {
            ZqCharInfoWindow* window = FeatureOf<CharInfoFeature>(*app.OfLogin()).Window();
            if (!window || !window->InfoVisible()) return false;
            EXPECT_EQ(window->ValueText(4), "Grove Specialist");
            EXPECT_EQ(window->ValueText(5), "Grove Specialist");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A new Rivo buys an animus stone from the force mentor with her starting money, sets it into the animus storage
/// with a right click in the bag, opens the recall list with the animus key and finds the stone there, summons the
/// animus with a right click on its row, puts it into attack mode from its control panel, and sends it home again.
/// The mentor's shop stays open throughout, and the purchase leaves nothing that holds the keys. The purse agrees
/// with the server's at the end.
TEST(Playable, AStoneBoughtFromTheForceMentorCallsAnAnimus) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "anmus", "1280x720", {"-zqRace", "2"});
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const ServerContent::ItemName kind = ItemCoded(server, "iabrk01");
    Purchase stone{.Item = kind};
    int32_t serial = -1;
    const auto feature = [](ZqGameApp& app) -> AnimusFeature& { return FeatureOf<AnimusFeature>(*app.OfLogin()); };
    const auto windows = [feature](ZqGameApp& app) { return feature(app).Windows6(); };
    const auto summons = [&server] {
        return server.With([](ServerContext&, ServerFeatures& f) {
            return Format("summoned {0} returned {1} commands {2}", f.Summons.Summoned, f.Summons.Returned,
                          f.Summons.Commands);
        });
    };
    road.Then("to the force mentor", [&](ZqGameApp& app) { return stone.FindAndWalk(app); })
        .Then("his shop", [&](ZqGameApp& app) { return stone.Talking(app); })
        .Then("a stone bought", [&](ZqGameApp& app) { return stone.Buy(app); })
        .Then("it is in the bag, which the shop opened beside it",
              [&](ZqGameApp& app) {
                  const HeldItem held = InBag(app, kind);
                  if (!stone.Bought(app) || !held) return false;
                  serial = held->Serial;
                  ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
                  if (!windows->InventoryVisible()) hand.Tap(Key::I);
                  return true;
              })
        .Then("opened", played)
        .Then("the stone is used with a right click", UseFromBag(hand, kind))
        .Then("used", played)
        .Then("the stone is in the animus storage; the bag closes and the animus key opens the list",
              [&](ZqGameApp& app) {
                  const HeldItem held = app.Login()->Step3.Items.Find(serial);
                  if (!held || held->Storage != ZqAnimusFlow::StorageAnimus || held->Upt == 0) return false;
                  hand.Tap(Key::I);
                  hand.Tap(Key::N);
                  return true;
              })
        .Then("keys", played)
        .Then("the list shows the bought stone; a right click on its row summons",
              [&](ZqGameApp& app) {
                  ZqWindows6* w = windows(app);
                  if (!w || !w->RecallVisible()) return false;
                  EXPECT_EQ(w->RecallSerials(), std::vector<int>{serial});
                  if (w->RecallSerials() != std::vector<int>{serial}) return false;
                  EXPECT_EQ(w->EntryOf(0).Level, "Lv 1");
                  hand.Click([w] { return w->Row(0)->Back; }, 1);
                  return true;
              })
        .Then("clicked", played)
        .Then("the animus stands in the world and its panel shows; the attack mode button",
              [&](ZqGameApp& app) {
                  const ZqAnimusState& s = *feature(app).State;
                  ZqWindows6* w = windows(app);
                  if (!s.Recalled() || !app.Login()->Model.TryGet(ObjKind::Animus, s.ObjectSerial) || !w->MobVisible())
                      return false;
                  EXPECT_EQ(summons(), "summoned 1 returned 0 commands 0");
                  hand.Hover([w] { return w->Toggle(); });
                  return true;
              })
        .Then("hovered", played)
        .Then("the strip slides out; attack mode is pressed",
              [&](ZqGameApp& app) {
                  ZqWindows6* w = windows(app);
                  if (w->StripOut() < 1) return false;
                  hand.Click([w] { return w->CommandButton(1); });
                  return true;
              })
        .Then("pressed", played)
        .Then("the server takes the command; a right click on the row sends the animus home",
              [&](ZqGameApp& app) {
                  if (feature(app).State->Mode != 0 || summons() != "summoned 1 returned 0 commands 1") return false;
                  ZqWindows6* w = windows(app);
                  hand.Click([w] { return w->Row(0)->Back; }, 1);
                  return true;
              })
        .Then("clicked again", played)
        .Then("the animus is gone from the world and the server", [&](ZqGameApp& app) {
            const ZqAnimusState& s = *feature(app).State;
            if (s.Held() || windows(app)->MobVisible()) return false;
            EXPECT_EQ(summons(), "summoned 1 returned 1 commands 1");
            return ClientPurse(app) == ServerPurse(server, app);
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A new character hunts the field near the home town for money and for gold, buys an ore drill and a battery from
/// the mine foreman and pays him for the ore storage, sets the drill down with a right click in the bag, chooses the
/// ore in its control window and drags the battery onto its slot; once the drill has dug, the foreman's storage shows
/// the ore and a click takes it into the bag. Halfway through the hunt she drinks one of the healing draughts that it
/// brought. The purse agrees with the server's at the end.
TEST(Playable, AHuntPaysForTheForemansDrillWhichDigsOreOnABattery) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "driller", "1024x640");
    // A hunt of about seven kills, a round of shopping and the drill's first ore.
    road.Patience = PlayRoad::LongestPatience;
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    Purchase drill{.Item = ItemCoded(server, "imnr01")}, battery{.Item = ItemCoded(server, "ibbat01")};
    const ServerContent::ItemName draught = ItemCoded(server, "ipbhp01");
    const auto feature = [](ZqGameApp& app) -> FieldMiner& { return FeatureOf<FieldMiner>(*app.OfLogin()); };
    const auto miners = [feature](ZqGameApp& app) -> ZqMiners& { return feature(app).Miners; };
    const auto inventory = [](ZqGameApp& app) { return FeatureOf<PlayWindows>(*app.OfLogin()).Inventory(); };
    const auto bagSlot = [inventory](ZqGameApp& app, ServerContent::ItemName item) {
        return [inv = inventory(app), &app, item]() -> const Element* {
            const HeldItem held = InBag(app, item);
            return held && inv ? inv->BagSlotRect(held->Slot) : nullptr;
        };
    };
    const auto oreOnServer = [&server](ZqGameApp& app) {
        const uint32_t avatar = app.Session()->AvatarSerial;
        return server.With([avatar](ServerContext&, ServerFeatures& f) {
            const ZoneClient* client = f.Clients.ByAvatar(avatar);
            const MinerFeature::Player* player = client ? f.Miners.Of(client->Character->Serial) : nullptr;
            return player ? static_cast<int>(player->Storage.size()) : -1;
        });
    };
    constexpr int Ore = 2;
    // The ore of that kind in the bag; the hunt may have brought some.
    const auto oreInBag = [](ZqGameApp& app) {
        uint32_t sum = 0;
        for (const HeldItem& item : app.Login()->Step3.Inventory.InStorage(StorageCode::Bag))
            sum += item->Table == ZqField::TblOre && item->Index == Ore ? item->Amount() : 0;
        return sum;
    };
    // What the drill, the battery and the storage cost, as the client's item table and the foreman's offer give it.
    const auto price = [](ServerContent::ItemName item) {
        const ItemDef* def = ZqStep3Data::ItemOf(ServerItemTable(item.Table), item.Index);
        return def ? static_cast<uint32_t>(def->Price) : 0u;
    };
    const uint32_t rizazi = price(drill.Item) + price(battery.Item);
    ASSERT_GT(rizazi, price(drill.Item)) << "both in the item table";
    bool asked = false;
    int64_t gold = 0;
    uint32_t before = 0, draughts = 0;
    ToTheHerd(road, server);
    // A long hunt can fell a new character: halfway the hunter drinks one of the draughts it brought, once a fight
    // has left her wounded (a new level fills her points up, and a full draught is not drunk).
    road.Then("the hunt brings a healing draught and a wound", HuntUntil([&](ZqGameApp& app) {
                  const CombatModel& combat = app.Login()->Combat;
                  return InBag(app, draught) != nullptr && combat.Hp < combat.MaxHp;
              }))
        .Then("the bag opens",
              [&](ZqGameApp& app) {
                  draughts = AmountInBag(app, draught);
                  return OpenTheBag(app, hand);
              })
        .Then("opened", played)
        .Then("a healing draught is drunk", UseFromBag(hand, draught))
        .Then("drunk; the bag closes",
              [&](ZqGameApp& app) {
                  if (!played(app) || AmountInBag(app, draught) != draughts - 1) return false;
                  hand.Tap(Key::I);
                  return true;
              })
        .Then("closed", played)
        .Then(Format("the hunt pays {0} in money and {1} in gold", rizazi, FieldMiner::StoragePrice),
              Earn(rizazi, FieldMiner::StoragePrice))
        .Then("the purse as the server has it; to the foreman",
              [&](ZqGameApp& app) { return ClientPurse(app) == ServerPurse(server, app) && drill.FindAndWalk(app); })
        .Then("his shop", [&](ZqGameApp& app) { return drill.Talking(app); })
        .Then("the drill bought", [&](ZqGameApp& app) { return drill.Buy(app); })
        .Then("it is in the bag; a battery from the same shop",
              [&](ZqGameApp& app) { return drill.Bought(app) && battery.FindAndWalk(app); })
        .Then("his shop again", [&](ZqGameApp& app) { return battery.Talking(app); })
        .Then("the battery bought", [&](ZqGameApp& app) { return battery.Buy(app); })
        .Then("both in the bag, paid as the server has it; the foreman's ore storage is asked for",
              [&](ZqGameApp& app) {
                  // The hunt may have brought a battery already, which the bought one can join.
                  if (app.Login()->Step3.Store.Buys != 2 || !InBag(app, battery.Item) ||
                      ClientPurse(app) != ServerPurse(server, app))
                      return false;
                  EXPECT_EQ(battery.Npc, drill.Npc) << "the foreman sells both";
                  gold = app.Login()->Step3.Gold;
                  return ChooseAt(app, drill.Npc, NpcAction::MachineStorage, asked);
              })
        .Then("the storage is offered for its price; OK", AcceptTheStorageOffer(hand))
        .Then("OK pressed", played)
        .Then("the storage is made and paid for in gold; its close button",
              [&](ZqGameApp& app) {
                  ZqMinerStorageWindow* w = feature(app).StorageWindow();
                  if (!miners(app).HasBox || !w || !w->Visible()) return false;
                  EXPECT_EQ(app.Login()->Step3.Gold, gold - FieldMiner::StoragePrice);
                  hand.Click([w] { return w->CloseButton(); });
                  return true;
              })
        .Then("closed", played)
        .Then("Esc shuts his shop, which would stand over the drill's window; the avatar steps away",
              [&](ZqGameApp& app) {
                  if (!played(app) || feature(app).StorageShown || feature(app).StorageWindow()->Visible())
                      return false;
                  if (FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->IsOpen(ZqWindows::Kind::Shop)) {
                      hand.Tap(Key::Escape);
                      return false;
                  }
                  app.Local()->MoveTo(app.Local()->Pos + glm::vec3(0, 0, -75));
                  return true;
              })
        .Then("stepped; the bag is open",
              [&](ZqGameApp& app) {
                  if (app.Local()->Moving()) return false;
                  ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
                  if (!windows->InventoryVisible()) hand.Tap(Key::I);
                  return true;
              })
        .Then("bag shown", played)
        .Then("the drill is used with a right click",
              [&](ZqGameApp& app) {
                  if (!inventory(app) || !bagSlot(app, drill.Item)()) return false;
                  hand.Click(bagSlot(app, drill.Item), 1);
                  return true;
              })
        .Then("used", played)
        .Then("the drill stands in the world with its control window; an ore is chosen",
              [&](ZqGameApp& app) {
                  const MinerInfo* own = miners(app).Own();
                  ZqMinerControlWindow* w = feature(app).Control();
                  if (!own || !w || !w->Visible() || !miners(app).ControlOpen) return false;
                  EXPECT_TRUE(app.Login()->Model.TryGet(ObjKind::Miner, own->Obj)) << "its object is in the world";
                  hand.Click([w] { return w->OreCell(Ore); });
                  return true;
              })
        .Then("chosen", played)
        .Then("the server confirms the ore; the battery is dragged onto the first slot",
              [&](ZqGameApp& app) {
                  ZqMinerControlWindow* w = feature(app).Control();
                  if (miners(app).Ore != Ore || w->OreShown() != Ore) return false;
                  hand.Drag(bagSlot(app, battery.Item), [w] { return w->Slot(0); });
                  return true;
              })
        .Then("dragged", played)
        .Then("the battery feeds the drill, which digs the ore chosen into the storage; back to the foreman",
              [&](ZqGameApp& app) {
                  if (miners(app).Battery[0] == ZqMiners::NoSerial || miners(app).Storage.empty()) return false;
                  EXPECT_EQ(miners(app).Storage.begin()->second.Index, Ore);
                  EXPECT_GT(oreOnServer(app), 0);
                  return ChooseAt(app, drill.Npc, NpcAction::MachineStorage, asked);
              })
        .Then("the storage shows the ore dug; the first cell is clicked",
              [&](ZqGameApp& app) {
                  ZqMinerStorageWindow* w = feature(app).StorageWindow();
                  if (!w->Visible() || w->CountShown(0) < 1) return false;
                  before = oreInBag(app);
                  hand.Click([w] { return w->Cell(0); });
                  return true;
              })
        .Then("taken", played)
        .Then("more of the ore lies in the bag; the purse agrees with the server's",
              [&](ZqGameApp& app) { return oreInBag(app) > before && ClientPurse(app) == ServerPurse(server, app); });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A new character buys the Scout's Radar from the pedlar with her starting money, walks to the herd and uses it with
/// a right press in the bag: the server answers with the radar's delay, the big map's scan starts and the pages of
/// what stands around her fill it with the herd, and the radar waits for its delay before it can scan again.
TEST(Playable, TheScoutsRadarFromThePedlarShowsTheHerd) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "scout", "1024x640");
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    Purchase radar{.Item = ItemCoded(server, "irdar01")};
    const auto scans = [&server] {
        return server.With([](ServerContext&, ServerFeatures& f) { return f.Charms.RadarScans; });
    };
    road.Then("to the pedlar", [&](ZqGameApp& app) { return radar.FindAndWalk(app); })
        .Then("his shop", [&](ZqGameApp& app) { return radar.Talking(app); })
        .Then("the radar bought", [&](ZqGameApp& app) { return radar.Buy(app); })
        .Then("in the bag; Esc until the shop is shut", [&](ZqGameApp& app) {
            if (!radar.Bought(app) || !played(app)) return false;
            if (!FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->IsOpen(ZqWindows::Kind::Shop)) return true;
            hand.Tap(Key::Escape);
            return false;
        });
    ToTheHerd(road, server);
    road.Then("at the herd; the bag opens",
              [&](ZqGameApp& app) { return !app.Local()->Moving() && OpenTheBag(app, hand); })
        .Then("opened", played)
        .Then("the radar used with a right press", UseFromBag(hand, radar.Item))
        .Then("pressed", played)
        .Then("the scan shows the herd that the server's pages name, and the radar waits for its delay",
              [&](ZqGameApp& app) {
                  const ZqRadarScan& scan = app.Hud->Notices->Scan;
                  if (!scan.Active || scan.Blips().empty() || FeatureOf<NoticeFeature>(*app.OfLogin()).RadarPages < 1)
                      return false;
                  EXPECT_EQ(scans(), 1);
                  EXPECT_GT(scan.DelayUntil, 0) << "the reuse delay, as the inventory shows it";
                  EXPECT_EQ(scan.DelayTotal, int64_t{BagCharmsFeature::RadarDelaySec} * 1000);
                  return ClientPurse(app) == ServerPurse(server, app);
              });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
