/*
 * Plays the gatekeeper's shop, his key gate, the dungeon doors, the cauldron and the dungeon
 * mission in a running client against a local server. Each test queues named steps on a PlayRoad
 * and then runs them with Play; a step that returns false is called again, which is how it waits.
 * ToTheGate and IntoTheDungeon queue the shared beginnings, in that order, since the second needs
 * the key and the open gate that the first leaves. Steps share the test's locals (keeper, hand,
 * key, home) by reference, so these must outlive Play. Several tests also compare the server's
 * counters afterwards.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/DungeonFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/PortalPrompts.h"
#include "App/Features/QuestFeature.h"
#include "App/Features/ShopWindowFeature.h"
#include "App/Features/WindowsFeature.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "UI/Hud/HudSystemLog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Windows/Dungeon/ZqDungeonGateWindow.h"
#include "UI/Windows/Dungeon/ZqMissionStateWin.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"
#include "UI/Windows/Shop/ZqShopWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

// The StoreIndex by which the gatekeeper is picked out among the NPCs; ToTheGate takes another one
// for the other towns.
constexpr uint16_t GateStore = 91;
// Arguments of Command::NpcMenu, which act on the NPC being talked to, so the steps check
// `Talking` before they run them.
constexpr int GateMenu = 32, CauldronMenu = 35;

// Finds the gate's key by its item table rather than by the code it was bought under. The result
// tests false when the bag holds no such item, which the tests use to see that the key was used
// up.
HeldItem KeyOf(const Step3Model& model) {
    return model.Items.FindIf([](const InvItem& item) { return int(item.Table) == DungeonFeature::KeyTableA; });
}

/// The road to a gate: a key bought from the gatekeeper with the starting money, a walk back to him and the gate's
/// window.
PlayRoad& ToTheGate(PlayRoad& road, LocalServer& server, EntityRef& keeper, Hand& hand, Purchase& key,
                    uint16_t store = GateStore) {
    // The purchase is filled in here, while the road is still being queued; the buying itself
    // happens when the road is played.
    key.Item = ItemCoded(server, "idgky01");
    key.Count = 1;
    BuyFromTheMerchant(road, key, hand);
    // `store` is captured by value because it is a parameter of this function, which has returned
    // by the time the step runs. The other captures are references to objects of the caller.
    return road
        .Then("walk to the gatekeeper",
              [&, store](ZqGameApp& app) {
                  EXPECT_TRUE(KeyOf(app.Login()->Step3)) << "the key bought is in the bag";
                  // The money is compared on both sides once the key is paid for, so a purchase
                  // booked by only one side shows up here.
                  EXPECT_EQ(ClientPurse(app), ServerPurse(server, app));
                  for (const EntityRef& entity : app.Login()->Model.Entities()) {
                      // The loop does not break, so the last match wins. Until the NPC is among
                      // the client's entities `keeper` stays null, and the return below then gives
                      // false without touching it.
                      if (entity->Kind == ObjKind::Npc && entity->StoreIndex == store) keeper = entity;
                  }
                  return keeper && app.App.Commands.Run(Command::ClickNpc, int(keeper->Serial));
              })
        .Then("the gate", [&](ZqGameApp& app) {
            // The talk begins only after the walk that the click started, so the menu choice waits
            // for it.
            if (FeatureOf<NpcFeature>(*app.OfLogin()).Talking != keeper) return false;
            // Both must hold in one call. If the choice is taken but the gate is not open yet, the
            // step repeats and makes the choice again.
            return app.App.Commands.Run(Command::NpcMenu, GateMenu) &&
                   FeatureOf<DungeonFeature>(*app.OfLogin()).GateOpen();
        });
}

/// From the gate into the dungeon: the key put down on the gate's slot, the hole opened and the door walked into.
PlayRoad& IntoTheDungeon(PlayRoad& road, int& home, std::string shot) {
    // `shot` is copied into the step, as the parameter is gone when the step runs; an empty one
    // takes no picture. `home` belongs to the caller and is written by the first step for the last
    // one to compare with.
    return road
        .Then("the key in the slot",
              [&home, shot](ZqGameApp& app) {
                  DungeonFeature& gate = FeatureOf<DungeonFeature>(*app.OfLogin());
                  ZqWindows* windows = FeatureOf<WindowsFeature>(*app.OfLogin()).Windows();
                  const HeldItem key = KeyOf(app.Login()->Step3);
                  // Picked up from the bag and put down on the gate's slot.
                  windows->PickUp(windows->HeldItemOf(*key), key->Slot, DragSource::Bag);
                  // Drops what the windows hold at this moment, so the PickUp has to come first.
                  // The gate then names the key by its serial, and any other serial there makes
                  // the step pick up and drop again.
                  gate.GateDropHeld();
                  if (gate.GateKey() != key->Serial) return false;
                  EXPECT_TRUE(gate.GateOpen()) << "the gate stays open beside its keeper";
                  EXPECT_TRUE(gate.Window()->Key().IconShown()) << "the key shows in its slot";
                  if (!shot.empty()) PlayRoad::Shot(shot);
                  // Noted before the request goes out, while the player is surely still on the
                  // town's map; the last step knows the dungeon by a map index that differs from
                  // this one.
                  home = app.Session()->Base.MapIndex;
                  return gate.OpenGateRequest();
              })
        .Then("the hole opens",
              [&](ZqGameApp& app) {
                  DungeonFeature& gate = FeatureOf<DungeonFeature>(*app.OfLogin());
                  // NoHole means that the answer to the request has not come yet. The key and the
                  // gate are looked at only after it, since they change through the opening.
                  if (gate.HoleIndex == DungeonFeature::NoHole) return false;
                  EXPECT_FALSE(KeyOf(app.Login()->Step3)) << "the key was used up";
                  EXPECT_FALSE(gate.GateOpen()) << "the gate closed";
                  return true;
              })
        .Then("walk into the dungeon door",
              [&](ZqGameApp& app) {
                  PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                  for (const ZqPortal& portal : portals.Portals) {
                      // Only the first portal with this prefix is used, because the loop returns
                      // within that pass. If its centre is not known yet, nothing is walked and
                      // the step tries again.
                      if (!portal.Code.starts_with("dp_bd")) continue;
                      const auto centre = portals.PortalCentre(portal.Index);
                      if (centre) app.Local()->MoveTo(*centre);
                      return centre.has_value();
                  }
                  // No such door is listed yet, so the portals are searched again on the next
                  // call.
                  return false;
              })
        .Then("inside the dungeon", [&home](ZqGameApp& app) {
            // A changed map index is not enough: the map must also be ready and the session back
            // in the world before the checks below mean anything.
            if (app.Session()->Base.MapIndex == home || !app.MapReady()) return false;
            if (app.Session()->State != SessionState::InWorld) return false;
            // Tells an entry through the dungeon door from other ways of changing the map, which
            // the map index alone would not.
            EXPECT_EQ(app.Session()->MapInMode, DungeonFeature::DungeonMapIn);
            EXPECT_TRUE(FeatureOf<PortalPrompts>(*app.OfMap()).Prompt.empty()) << "the door offered no map move";
            return true;
        });
}

/// A new character clicks the gatekeeper from where she enters the world: she walks up, talks, and his shop opens
/// and stays open beside him, near enough for the shop's range, for as long as she stands there.
class GatekeeperShop : public testing::TestWithParam<NpcScreen> {};

// Unlike ToTheGate, this test clicks the gatekeeper's place on the screen, so the walk, the talk
// range and the shop's own range are all tried together from the spawn.
TEST_P(GatekeeperShop, AClickFromTheSpawnOpensAShopThatStaysOpen) {
    const NpcScreen& screen = GetParam();
    LocalServer server(AsPlayed);
    PlayRoad road(server, "browser" + screen.Lang, screen.Size, {"-zqLang", screen.Lang});
    EntityRef keeper;
    Hand hand;
    // Counts the calls in which the shop was open and the avatar stood still. The test in the last
    // step stops at the first condition that holds, so walking adds nothing; the count is not
    // reset, and the 90th call ends the wait.
    int shown = 0;
    // Gives the window only while the shop in it is visible, so that a window that exists but is
    // hidden counts as closed.
    const auto shop = [](ZqGameApp& app) {
        const ZqShopWindow* window = FeatureOf<ShopWindowFeature>(*app.OfLogin()).Window();
        return window && window->ShopVisible() ? window : nullptr;
    };
    road.Then("click the gatekeeper",
              [&](ZqGameApp& app) {
                  for (const EntityRef& entity : app.Login()->Model.Entities()) {
                      if (entity->Kind == ObjKind::Npc && entity->StoreIndex == GateStore) keeper = entity;
                  }
                  if (!keeper) return false;
                  // A precondition of the test: were the spawn within the talk range, the click
                  // would open the dialog without a walk and the walk would go untested.
                  EXPECT_GT(Flat(app.Local()->Pos, keeper->Pos), NpcFeature::ClickTalkRange)
                      << "the spawn lies beyond the talk range of a click, so the click walks";
                  // Without a point on the screen no click is queued and the step is tried again;
                  // with one, the click is queued once and the step ends.
                  const std::optional<Vec2> at = OnScreen(app, keeper);
                  if (at) hand.ClickPoint([at] { return at; });
                  return at.has_value();
              })
        .Then("his dialog",
              [&](ZqGameApp& app) {
                  // Plays the queued click on, one call at a time. Its result is not used, because
                  // what ends the step is the dialog after the walk, not the end of the click.
                  hand.Frame(*CanvasSystem::Current().Input());
                  return FeatureOf<NpcFeature>(*app.OfLogin()).Talking == keeper;
              })
        .Then("his shop chosen",
              [&](ZqGameApp& app) {
                  // The choice is worked out from the menu of this NPC's own store, where the gate
                  // and the cauldron use fixed numbers.
                  return app.App.Commands.Run(Command::NpcMenu,
                                              MenuCode(*ZqTables::Store(keeper->StoreIndex), NpcAction::Shop));
              })
        .Then("his shop opens and stays open", [&](ZqGameApp& app) {
            const NpcFeature& npc = FeatureOf<NpcFeature>(*app.OfLogin());
            const ZqShopWindow* window = shop(app);
            // A shop that has opened and is no longer shown has closed by itself. The failure is
            // recorded with the distance, and the step ends with true, so the road does not go on
            // waiting for a window that has gone.
            if (npc.ShopOpens > 0 && !window) {
                ADD_FAILURE() << "the shop closed " << Flat(app.Local()->Pos, keeper->Pos)
                              << " units from him, whose block radius is " << npc.BlockRadiusOf(keeper);
                return true;
            }
            // Three seconds of standing beside him, as a player reads the goods.
            if (!window || app.Local()->Moving() || ++shown < 90) return false;
            // The range rule itself is asked as well, with the NPC's block radius, so a shop that
            // merely has not been closed yet does not pass.
            EXPECT_FALSE(NpcFeature::ShopOutOfRange(app.Local()->Pos, keeper->Pos, npc.BlockRadiusOf(keeper)));
            EXPECT_EQ(window->ShopStore(), GateStore);
            PlayRoad::Shot("gatekeeper-shop-" + screen.Tag() + ".png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

INSTANTIATE_TEST_SUITE_P(Screens, GatekeeperShop, NpcScreens, NpcScreenName);

/// The gatekeeper's gate takes a key from the bag, the server opens a dark hole and the key is gone on both sides;
/// walking into the dungeon door then takes the player into the dungeon's map.
TEST(DungeonGate, AKeyOpensADarkHoleAndTheDoorLeadsIntoIt) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "delver", "1280x720");
    EntityRef keeper;
    Hand hand;
    Purchase key;
    int home = -1;
    ToTheGate(road, server, keeper, hand, key);
    IntoTheDungeon(road, home, "dungeon-gate-1280.png");
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    // The counts are copied out of the server in a tuple, in the order of the names bound here, so
    // nothing of the server's state is held after the call.
    const auto [opened, entered, keys] = server.With([](ServerContext& context, ServerFeatures& features) {
        int left = 0;
        if (const CharacterRecord* character = context.Accounts.FindCharacter("Marta")) {
            // Counts the keys by the same table as KeyOf, but in the server's stored character, so
            // that both bags are judged alike.
            for (const StoredItem& item : character->Items)
                left += item.Table == DungeonFeature::KeyTableA ? 1 : 0;
        }
        return std::tuple{features.DarkHole.Opened, features.DarkHole.Entered, left};
    });
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(keys, 0) << "the server's bag agrees";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The gate the player's way: Open pressed before a key lies in the slot says what it waits for; the key picked in
/// the bag and put down on the slot, Open opens the dark hole, and the screen says so.
/// A town and its gatekeeper, for a character of its race.
struct Town {
    std::string Race;  ///< The race and sex that the character is made with.
    // The StoreIndex of the town's gatekeeper, given to ToTheGate in place of GateStore.
    uint16_t Keeper;
    int Outpost;  ///< The map that the town's dungeon door leads into.
};

/// Every home town's gatekeeper opens a hole, and every home town has the door that leads into it.
class DungeonDoors : public testing::TestWithParam<Town> {};

// Runs the same two stretches as the first gate test, but starts in the town of the race. For
// Town{"2", 30, 6} the hole is opened at the keeper with store 30, and the door there must end on
// map 6.
TEST_P(DungeonDoors, TheTownsDoorLeadsIntoTheHoleItsGatekeeperOpened) {
    const Town& town = GetParam();
    LocalServer server(AsPlayed);
    PlayRoad road(server, "delver" + town.Race, "1280x720", {"-zqRace", town.Race});
    EntityRef keeper;
    Hand hand;
    Purchase key;
    int home = -1;
    ToTheGate(road, server, keeper, hand, key, town.Keeper);
    // IntoTheDungeon hands back the road it was given, so this check is queued behind its last
    // step and sees the map only once the player is in the world there.
    IntoTheDungeon(road, home, "").Then("the town's dungeon", [&town](ZqGameApp& app) {
        EXPECT_EQ(app.Session()->Base.MapIndex, town.Outpost);
        return true;
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& features) { return features.DarkHole.Entered; }), 1);
}

// The cases are named by race, "race2" and "race4", so two towns of one race would clash in name.
INSTANTIATE_TEST_SUITE_P(Towns, DungeonDoors, testing::Values(Town{"2", 30, 6}, Town{"4", 46, 5}),
                         [](const testing::TestParamInfo<Town>& info) { return "race" + info.param.Race; });

// Works the gate by mouse clicks on its window and the bag, where IntoTheDungeon calls the feature
// directly; this covers the buttons, the slots and the messages that the short way passes by.
TEST(DungeonGate, OpenSaysWhatItWaitsForAndTellsTheOpening) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "delver3", "1280x720");
    EntityRef keeper;
    Hand hand;
    Purchase key;
    // A step of its own after each batch of clicks: it is called until the hand has played all
    // that was queued, so the next step looks at the outcome and not at a click half done.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    // The return type is spelled out because a plain lambda would deduce a value and try to copy
    // the feature instead of referring to it.
    const auto gate = [](ZqGameApp& app) -> DungeonFeature& { return FeatureOf<DungeonFeature>(*app.OfLogin()); };
    const auto shown = [](ZqGameApp& app) { return app.Hud->System->ShownText(); };
    ToTheGate(road, server, keeper, hand, key)
        .Then("the gate says what to do, beside the open bag; Open without a key",
              [&](ZqGameApp& app) {
                  if (!gate(app).GateOpen()) return false;
                  const std::string hint = ZqLang::T(ZqDungeonGateWindow::TextHint, "");
                  // Checked before the comparison, since a missing hint and a blank label would
                  // otherwise agree.
                  EXPECT_FALSE(hint.empty()) << "the sample game has the gate's hint";
                  EXPECT_EQ(gate(app).Window()->Hint().Text(), hint);
                  EXPECT_TRUE(gate(app).Window()->Hint().Owner()->IsActive());
                  EXPECT_TRUE(FeatureOf<WindowsFeature>(*app.OfLogin()).Windows()->InventoryVisible())
                      << "the bag that the key comes from opened with the gate";
                  hand.Click([&app, gate] { return &gate(app).Window()->OpenButton(); });
                  return true;
              })
        .Then("pressed", played)
        .Then("told to put a key in; the key picked in the bag and put down on the slot",
              [&](ZqGameApp& app) {
                  // The log may show more than this text, so it is searched for as a part. Until
                  // it appears the press has not been answered and the step repeats.
                  if (shown(app).find(ZqLang::T(901985, "")) == std::string::npos) return false;
                  // The refusal must come without a request having been made; once the message
                  // shows, the press has been handled and the count can be trusted to include it.
                  EXPECT_EQ(gate(app).GateRequests, 0);
                  PlayRoad::Shot("dungeon-gate-nokey-1280.png");
                  // Two clicks in a fixed order: the first picks the key up from its bag slot, the
                  // second puts it down on the gate's slot. Without a key in the bag the first has
                  // no element to click.
                  hand.Click([&app] {
                      const HeldItem item = KeyOf(app.Login()->Step3);
                      return item ? FeatureOf<PlayWindows>(*app.OfLogin()).Inventory()->BagSlotRect(item->Slot)
                                  : nullptr;
                  });
                  hand.Click([&app, gate] { return &gate(app).Window()->KeySlot(); });
                  return true;
              })
        .Then("put down", played)
        .Then("the key in the slot; Open",
              [&](ZqGameApp& app) {
                  const HeldItem item = KeyOf(app.Login()->Step3);
                  // Open is pressed only once the slot holds this very key, compared by serial;
                  // pressed earlier, it would be the keyless case again.
                  if (!item || gate(app).GateKey() != item->Serial) return false;
                  hand.Click([&app, gate] { return &gate(app).Window()->OpenButton(); });
                  return true;
              })
        .Then("pressed Open", played)
        .Then("the hole is open, and the screen says so", [&](ZqGameApp& app) {
            if (gate(app).HoleIndex == DungeonFeature::NoHole) return false;
            EXPECT_FALSE(KeyOf(app.Login()->Step3)) << "the key was used up";
            // The step repeats until the message shows. The checks below therefore run once, in
            // the call that ends the step, while the one above runs in each call after the hole
            // has opened.
            if (shown(app).find(ZqStep3Data::Text(DungeonFeature::TextOpened)) == std::string::npos) return false;
            EXPECT_FALSE(gate(app).GateOpen());
            EXPECT_FALSE(FeatureOf<WindowsFeature>(*app.OfLogin()).Windows()->InventoryVisible())
                << "the bag that opened with the gate closed with it";
            PlayRoad::Shot("dungeon-gate-opened-1280.png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& features) { return features.DarkHole.Opened; }), 1);
}

TEST(DungeonGate, TheGateWindowAtTheSmallerScreen) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "delver2", "1024x640");
    EntityRef keeper;
    Hand hand;
    Purchase key;
    ToTheGate(road, server, keeper, hand, key).Then("look at it", [&](ZqGameApp& app) {
        if (!FeatureOf<DungeonFeature>(*app.OfLogin()).GateOpen()) return false;
        const ZqDungeonGateWindow* window = FeatureOf<DungeonFeature>(*app.OfLogin()).Window();
        const Vec2 at = window->Frame().Pos();
        // Both side edges must lie on the screen: a window whose left edge is at 700 may be at
        // most 324 wide, as 700 + 324 = 1024. The height is left to the picture.
        EXPECT_GE(at.x, 0);
        EXPECT_LE(at.x + ZqDungeonGateWindow::Size.x, 1024);
        PlayRoad::Shot("dungeon-gate-1024.png");
        return true;
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

/// The gatekeeper's cauldron turns a character below level 40 away with its text and sends nothing; at level 40 the
/// same choice takes the player through the cauldron's portal to its map.
TEST(DungeonGate, TheCauldronWantsLevelFortyAndThenLeadsThrough) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "cauldron", "1280x720");
    EntityRef keeper;
    Hand hand;
    Purchase key;
    int home = -1;
    // The key plays no part in the cauldron; this stretch is used because it finds the keeper and
    // leaves the player beside him, which both choices below rely on.
    ToTheGate(road, server, keeper, hand, key)
        .Then("turned away below level 40",
              [&](ZqGameApp& app) {
                  EXPECT_LT(app.Login()->Combat.Level, DungeonFeature::CauldronLevel);
                  // Kept from before the refused choice, to show later that it moved nobody and
                  // then that the second one did.
                  home = app.Session()->Base.MapIndex;
                  if (!app.App.Commands.Run(Command::ClickNpc, int(keeper->Serial))) return false;
                  if (FeatureOf<NpcFeature>(*app.OfLogin()).Talking != keeper) return false;
                  EXPECT_TRUE(app.App.Commands.Run(Command::NpcMenu, CauldronMenu));
                  const std::deque<std::string>& lines = app.Login()->Combat.System;
                  EXPECT_FALSE(lines.empty());
                  // The newest line has to be the refusal, word for word. The guard is needed
                  // because a failed EXPECT does not leave the step, and `back` on an empty deque
                  // is undefined.
                  if (!lines.empty()) EXPECT_EQ(lines.back(), "You need level 40 to enter the cauldron.");
                  // Sent after the refusal has been checked; the next step waits until the new
                  // level has reached the client.
                  server.Command("/gm as Marta lv 40");
                  return true;
              })
        .Then("through the cauldron at level 40",
              [&](ZqGameApp& app) {
                  if (app.Login()->Combat.Level < DungeonFeature::CauldronLevel) return false;
                  // Looked at only after the level has arrived, which gives a wrongly sent move
                  // time to show.
                  EXPECT_EQ(app.Session()->Base.MapIndex, home) << "the first choice moved nobody";
                  if (!app.App.Commands.Run(Command::ClickNpc, int(keeper->Serial))) return false;
                  if (FeatureOf<NpcFeature>(*app.OfLogin()).Talking != keeper) return false;
                  return app.App.Commands.Run(Command::NpcMenu, CauldronMenu);
              })
        .Then("on the cauldron's map", [&](ZqGameApp& app) {
            if (app.Session()->Base.MapIndex == home || !app.MapReady()) return false;
            if (app.Session()->State != SessionState::InWorld) return false;
            const auto map = std::ranges::find(ZqTables::Maps(), app.Session()->Base.MapIndex, &MapEntry::index);
            // The end is tested first, so an index that is not in the table fails the check
            // instead of being dereferenced.
            EXPECT_TRUE(map != ZqTables::Maps().end() && map->code == "NeutralBS1");
            PlayRoad::Shot("cauldron-1280.png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// One case of the mission test: the window's size as "WIDTHxHEIGHT" and the client's language,
// which also chooses the expected tracker texts.
struct Screen {
    std::string Size;
    std::string Lang;
};

class DungeonMission : public testing::TestWithParam<Screen> {};

// The result can be null, so the first step of the mission test checks it before use.
ZqMissionStateWin* MissionOf(ZqGameApp& app) {
    return FeatureOf<DungeonFeature>(*app.OfLogin()).MissionWin();
}

/// Whether the banner's left piece has slid in to the middle of the screen's left half.
bool BannerIn(const ZqMissionStateWin& mission) {
    const Element* banner = mission.BannerElement();
    const Element* piece = banner ? banner->FindDeep("piece_a") : nullptr;
    if (!piece) return false;
    // With a screen 1280 units wide and a piece of 400, the place is (640 - 400) / 2 = 120. The
    // comparison is exact, against the same rounded value, so a piece still a unit away does not
    // count as in.
    const float width = piece->Layout().SizeDelta.x;
    return piece->Layout().Position.x == ZqUi::Round((mission.SW() / 2 - width) / 2);
}

ZqQuestWindows* QuestWindowsOf(ZqGameApp& app) {
    return FeatureOf<QuestFeature>(*app.OfLogin()).QuestWindows();
}

/// A monster put beside the player and killed by the player, as the server counts it.
void KillBeside(ZqGameApp& app, LocalServer& server, int zone) {
    // The monster is put 8 units along x from the player, on the player's own map, so the kill
    // happens in the dungeon.
    const glm::vec3 at = app.Local()->Pos;
    const std::string spawned = server.Command(
        Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}", app.Session()->Base.MapIndex, at.x + 8, at.y, at.z));
    // ASSERT leaves only this helper, which is why it returns void; the calling step runs on and
    // then waits for a count that does not move.
    ASSERT_TRUE(spawned.starts_with("#")) << spawned;
    // Takes what lies between the "#" and the first space: for "#42 ..." the space is at 3, so two
    // characters from position 1 give "42".
    const std::string id = spawned.substr(1, spawned.find(' ') - 1);
    EXPECT_EQ(server.Command(Format("/monster kill {0} die {1}", id, zone)), "killed");
}

/// The hunt's line in the tracker's dungeon tab, empty while it shows none.
std::string JobLine(ZqGameApp& app) {
    const ZqQuestWindows* windows = QuestWindowsOf(app);
    // The hunt's jobs are read from the last group, and only when there are at least two; with
    // fewer, the last group is not taken for them.
    if (!windows || windows->TrackerTab != ZqQuestWindows::DungeonTab || windows->TrackerGroups.size() < 2) return {};
    const auto& jobs = windows->TrackerGroups.back();
    return jobs.empty() ? std::string() : jobs.front().Text;
}

/// Inside the dark hole the mission shows on the HUD: its start banner, then its briefing; the clock runs, the button
/// beside the quest tracker opens the briefing again by a click, the server's added time pops up and moves the clock,
/// each kill moves the hunt's line in the tracker until the fifth completes the mission, and the way out beside the
/// button, pressed after that, takes her home with the banner of a completed mission and puts the clock and buttons
/// away.
TEST_P(DungeonMission, TheMissionWindowFollowsTheDarkHoleFromStartToEnd) {
    const Screen& screen = GetParam();
    // Built from the width and the language, so "1280x720" with "en" gives "1280-en" and the
    // pictures of the two cases do not overwrite each other.
    const std::string tag = screen.Size.substr(0, screen.Size.find('x')) + "-" + screen.Lang;
    LocalServer server(AsPlayed);
    PlayRoad road(server, "mission" + screen.Lang, screen.Size, {"-zqLang", screen.Lang});
    EntityRef keeper;
    int home = -1;
    int zone = -1;
    int clockBefore = 0;
    Hand hand;
    Purchase key;
    const auto input = [] { return CanvasSystem::Current().Input(); };
    // The briefing's cross closes it whatever page it shows.
    const auto closeBriefing = [&](ZqGameApp& app) {
        // This only queues the click and the check that the briefing has gone; the step that
        // follows has to play the hand.
        ZqQuestWindows* windows = QuestWindowsOf(app);
        hand.Click([windows] { return windows->BriefingWindow()->Root.FindDeep("btn_close"); });
        hand.Do([windows] { return !windows->BriefingVisible(); });
    };
    ToTheGate(road, server, keeper, hand, key);
    IntoTheDungeon(road, home, "");
    road.Then("the start banner, the clock and the button",
              [&](ZqGameApp& app) {
                  // The zone that the server commands below are aimed at. It can be read only
                  // here, once the player is inside.
                  zone = app.Session()->Base.ZoneIndex;
                  const ZqMissionStateWin* mission = MissionOf(app);
                  // The banner's number tells its state: 0 is the start banner, 1 the one of a
                  // completed mission and -1 none.
                  if (!mission || mission->Banner() != 0 || !mission->TimerVisible() || !mission->ButtonVisible())
                      return false;
                  // The banner is seen once the loading screen has gone and the pieces have slid in.
                  if (app.App.Queries.Any(Query::LoadingShown) || !BannerIn(*mission)) return false;
                  EXPECT_FALSE(mission->TimerText().empty());
                  const Rect button = *mission->ButtonHud();
                  EXPECT_LE(button.X + button.Width, mission->SW());
                  // The tracker may not be showing, and then there is nothing to keep clear of.
                  // Otherwise two rectangles are apart as soon as one lies wholly above, below,
                  // left or right of the other; touching edges count as apart.
                  if (const auto tracker = QuestWindowsOf(app)->TrackerHud()) {
                      const bool apart =
                          button.Y + button.Height <= tracker->Y || button.Y >= tracker->Y + tracker->Height ||
                          button.X + button.Width <= tracker->X || button.X >= tracker->X + tracker->Width;
                      EXPECT_TRUE(apart) << "the button keeps clear of the tracker";
                  }
                  PlayRoad::Shot("dungeon-mission-start-" + tag + ".png");
                  return true;
              })
        .Then("the banner's end opens the briefing",
              [&](ZqGameApp& app) {
                  const ZqQuestWindows* windows = QuestWindowsOf(app);
                  if (MissionOf(app)->Banner() != -1 || !windows || !windows->BriefingIsPlain()) return false;
                  // Waits for the text to be typed out, so that the picture shows the whole
                  // briefing.
                  if (windows->BriefingTyping()) return false;
                  PlayRoad::Shot("dungeon-mission-briefing-" + tag + ".png");
                  closeBriefing(app);
                  return true;
              })
        .Then("the briefing closed by its button", [&](ZqGameApp&) { return hand.Frame(*input()); })
        .Then("the mission button opens it again",
              [&, clicked = false](ZqGameApp& app) mutable {
                  // The flag lives in the step between its calls (hence `mutable`), so the click
                  // is queued once and not again on each call.
                  if (!clicked) {
                      clicked = true;
                      ZqMissionStateWin* mission = MissionOf(app);
                      hand.Click([mission] { return mission->ButtonElement(); });
                  }
                  if (!hand.Frame(*input())) return false;
                  if (!QuestWindowsOf(app)->BriefingIsPlain()) return false;
                  closeBriefing(app);
                  return true;
              })
        .Then("and it closes", [&](ZqGameApp&) { return hand.Frame(*input()); })
        .Then("the server adds a minute and a half",
              [&, sent = false](ZqGameApp& app) mutable {
                  ZqMissionStateWin* mission = MissionOf(app);
                  if (!sent) {
                      // The clock has to be read before the command goes out, and the command sent
                      // just once: each further one would add another 90 seconds and spoil the
                      // comparison below.
                      clockBefore = FeatureOf<DungeonFeature>(*app.OfLogin()).DarkHole.SecondsLeft(app.App.Clock.Real);
                      EXPECT_EQ(server.Command(Format("/darkhole time {0} 90", zone)).find("error"), std::string::npos);
                      sent = true;
                  }
                  if (mission->PopText() != "+01:30") return false;
                  const int left = FeatureOf<DungeonFeature>(*app.OfLogin()).DarkHole.SecondsLeft(app.App.Clock.Real);
                  // The clock runs on while the popup is awaited, so the full 90 is not asked for.
                  // From 600, a popup seen after 2 seconds leaves 688, above the 660 required; up
                  // to half a minute of waiting is allowed for.
                  EXPECT_GT(left, clockBefore + 60) << "the clock moved on";
                  // The clock and the popup leave the tracker free.
                  const std::optional<Rect> clock = mission->TimerHud(), pop = mission->PopHud();
                  const std::optional<Rect> tracker = QuestWindowsOf(app)->TrackerHud();
                  EXPECT_TRUE(clock && pop && tracker);
                  if (clock && pop && tracker) {
                      EXPECT_FALSE(clock->Overlaps(*tracker)) << "the clock";
                      EXPECT_FALSE(pop->Overlaps(*tracker)) << "the popup at " << pop->Y;
                      EXPECT_FALSE(pop->Overlaps(*clock)) << "the popup beside the clock";
                  }
                  PlayRoad::Shot("dungeon-mission-time-" + tag + ".png");
                  return true;
              })
        .Then("a first kill moves the hunt's line in the tracker",
              [&, killed = false](ZqGameApp& app) mutable {
                  // KillBeside returns nothing, so the comma runs it and then yields true for the
                  // flag; later calls only wait for the line.
                  if (!killed) killed = (KillBeside(app, server, zone), true);
                  // Five kills are wanted, so one leaves four. The whole line is compared, in the
                  // language of the case.
                  if (JobLine(app) != (screen.Lang == "uk" ? "Переможіть ще 4" : "Defeat 4 more")) return false;
                  PlayRoad::Shot("dungeon-mission-kill-" + tag + ".png");
                  return true;
              })
        .Then("four more kills pass the hunt and complete the mission",
              [&, killed = false](ZqGameApp& app) mutable {
                  // The flag is part of the loop's condition: the first call makes all four kills,
                  // and later calls make none while the completion is awaited.
                  for (int i = 0; !killed && i < 4; ++i)
                      KillBeside(app, server, zone);
                  killed = true;
                  const ZqDarkHole& hole = FeatureOf<DungeonFeature>(*app.OfLogin()).DarkHole;
                  if (hole.State != ZqDarkHole::StateComplete) return false;
                  EXPECT_EQ(JobLine(app), screen.Lang == "uk" ? "Виконано" : "Done");
                  // Read from left to right, each part guards the next, so a missing mission or an
                  // empty job list fails the check without being accessed.
                  EXPECT_TRUE(hole.Mission && !hole.Mission->Jobs.empty() && hole.Mission->Jobs[0].Pass);
                  return true;
              })
        .Then("the way out beside the button now reads as leaving; pressed",
              [&](ZqGameApp& app) {
                  ZqMissionStateWin* mission = MissionOf(app);
                  // The button's words change with the completion, and pressing waits for them; so
                  // it is the completed mission that is left, which the banner checked after the
                  // way out depends on.
                  if (mission->LeaveText() != ZqLang::T(ZqMissionStateWin::TextClearOut, "")) return false;
                  const std::optional<Rect> leave = mission->LeaveHud(), tracker = QuestWindowsOf(app)->TrackerHud();
                  EXPECT_TRUE(leave && leave->X >= 0) << "on the screen";
                  if (leave && tracker) EXPECT_FALSE(leave->Overlaps(*tracker)) << "clear of the tracker";
                  PlayRoad::Shot("dungeon-mission-leave-" + tag + ".png");
                  hand.Click([mission] { return mission->LeaveElement(); });
                  return true;
              })
        .Then("pressed", [&](ZqGameApp&) { return hand.Frame(*input()); })
        .Then("out of the dungeon",
              [&](ZqGameApp& app) {
                  const ZqMissionStateWin* mission = MissionOf(app);
                  // All three are needed: the town's map, loaded, and the banner of completion.
                  // The clock and the buttons are then checked while that banner is still
                  // standing.
                  if (app.Session()->Base.MapIndex != home || !app.MapReady() || mission->Banner() != 1) return false;
                  // The pieces slide in from the screen's edges.
                  if (!BannerIn(*mission)) return false;
                  EXPECT_FALSE(mission->TimerVisible());
                  EXPECT_FALSE(mission->ButtonVisible());
                  EXPECT_FALSE(mission->LeaveVisible());
                  PlayRoad::Shot("dungeon-mission-done-" + tag + ".png");
                  return true;
              })
        .Then("the banner goes by itself", [&](ZqGameApp& app) { return MissionOf(app)->Banner() == -1; });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, DungeonMission, testing::Values(Screen{"1280x720", "en"}, Screen{"1024x640", "uk"}),
                         [](const testing::TestParamInfo<Screen>& info) {
                             // Gives the case names "1280en" and "1024uk"; test names have to
                             // differ, so a further case needs another width or language.
                             return info.param.Size.substr(0, info.param.Size.find('x')) + info.param.Lang;
                         });

}  // namespace
}  // namespace zq
