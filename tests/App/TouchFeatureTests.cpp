// The game's side of the touch buttons and the pad: the enemy search's choice, the attack button without a target,
// quick slots by page and with something held, potions by slot, and every acting entry standing still until the
// world is ready.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "App/Features/TouchFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Files.h"
#include "Support/App/LoginFixture.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"

namespace zq {
namespace {

/// A login in the world with the own character (race-sex 0, serial 7) at the origin; the commands that the touch
/// entries hand on to are caught.
class TouchFeatureTest : public testing::Test {
protected:
    // Builds the state in which the touch entries may act: a map, the ready answer, the session in
    // the world and the own serial. Tests take single conditions away again.
    TouchFeatureTest() {
        // Potions 3 and 4 differ in their first number, 0 and 1, which is the kind that
        // TouchPotion is asked for.
        Files::Write(_dir / "item_use.json", R"({"potion": {"3": [0, [1, 0, 0, 0], 0], "4": [1, [1, 0, 0, 0], 0]}})");
        // The path is static and outlives the test, so the destructor takes it back; otherwise
        // later tests would look in a folder that is gone.
        ZqItemUse::Data::PathOverride = _dir / "item_use.json";
        ZqItemUse::Data::ResetForTests();
        _login.NewMap();
        _login.Answers.Ready = true;
        _login.Login().Session.State = SessionState::InWorld;
        _login.Login().Session.AvatarSerial = 7;
        // Each handler notes its command and argument and returns true, so the entry sees its
        // command as done. _ran then holds the exact order of calls.
        for (const Command command :
             {Command::LootNearest, Command::UseLinkSlot, Command::DropOnLink, Command::Revive}) {
            _caught.push_back(_login.App.Commands.Add(command, [this, command](int argument) {
                _ran.push_back({command, argument});
                return true;
            }));
        }
        // Answers whether the player holds something; tests flip _holding to turn a tap on a slot
        // from using it into dropping on it.
        _caught.push_back(_login.App.Queries.Add(Query::Holding, [this] { return _holding; }));
    }
    ~TouchFeatureTest() override {
        ZqItemUse::Data::PathOverride.reset();
        ZqItemUse::Data::ResetForTests();
    }

    TouchFeature& Touch() { return _login.Feature<TouchFeature>(); }
    CombatModel& Combat() { return _login.Login().Combat; }
    WorldModel& Model() { return _login.Login().Model; }
    // Z stays 0 and the own character is at the origin, so `x` is simply the distance. All players
    // share index 1 and are told apart by serial.
    void Player(uint32_t serial, uint8_t raceSex, float x) {
        Model().OnAppear({.Kind = ObjKind::Player, .Index = 1, .Serial = serial, .X = x, .RaceSex = raceSex});
    }

    MemoryLog _log;
    TempDir _dir;
    LoginFixture _login{_log};
    std::vector<std::pair<Command, int>> _ran;
    // Declared after _login, so the subscriptions are destroyed before the app they are registered
    // with.
    std::vector<Subscription> _caught;
    bool _holding = false;
};

// Race-sex values go in pairs, so 0 and 1 are the own race and 2 to 5 are hostile. Of those, 22 at
// 100 beats 24 at 240, while 260 is beyond the reach.
TEST_F(TouchFeatureTest, EnemySearchTakesTheNearestLivingHostilePlayerInReach) {
    Player(7, 2, 5);     // the own avatar, whatever its race says
    Player(20, 1, 30);   // own race, the other sex
    Player(21, 2, 60);   // dies below
    Player(22, 3, 100);  // hostile
    Player(23, 4, 260);  // hostile, out of reach
    Player(24, 5, 240);  // hostile, farther
    // At 60 this player would be the nearest hostile one, so choosing 22 proves that the dead are
    // passed over.
    Model().TryGet(ObjKind::Player, 21)->Dead = true;
    Touch().TouchEnemyPlayer();
    ASSERT_NE(Combat().Target, nullptr);
    EXPECT_EQ(Combat().Target->Serial, 22u);

    // With nobody in reach nothing is selected, and the target stays.
    Model().OnRemove({.Kind = ObjKind::Player, .Index = 1, .Serial = 22});
    // Player 24 has to go as well, being the next in reach. The own race, the dead 21 and the too
    // distant 23 remain, and none of them qualifies.
    Model().OnRemove({.Kind = ObjKind::Player, .Index = 1, .Serial = 24});
    const EntityRef before = Combat().Target;
    Touch().TouchEnemyPlayer();
    EXPECT_EQ(Combat().Target, before);
}

TEST_F(TouchFeatureTest, AttackWithoutATargetLootsAndSlotsFollowThePageAndTheHeldObject) {
    // The argument tells a fresh press (true) from a button held down (false). A fresh press
    // without a target turns into looting.
    Touch().TouchAttack(true);
    Touch().TouchAttack(false);  // held without a target: nothing
    _login.Login().Step3.HotBar.LinkPage = 2;
    // Slots are counted by page, ten to a page: page 2, slot 3 is 2 * 10 + 3 = 23.
    Touch().TouchSlot(3);
    _holding = true;
    // Takes the slot's number over all pages, so page 2 adds nothing to it. 49 is the last slot,
    // and with something held the tap drops it there instead of using the slot.
    Touch().TouchSlotAt(49);
    Touch().TouchSlotAt(50);  // no such slot
    Touch().TouchLoot();
    Touch().TouchRevive();
    EXPECT_EQ(_ran, (std::vector<std::pair<Command, int>>{{Command::LootNearest, 0},
                                                          {Command::UseLinkSlot, 23},
                                                          {Command::DropOnLink, 49},
                                                          {Command::LootNearest, 0},
                                                          {Command::Revive, 0}}));

    Player(30, 2, 20);
    Combat().Select(Model().TryGet(ObjKind::Player, 30));
    _ran.clear();
    // The same press with a living target starts the attack and hands on no loot command.
    Touch().TouchAttack(true);
    EXPECT_TRUE(Combat().Attacking);
    EXPECT_TRUE(_ran.empty());
}

TEST_F(TouchFeatureTest, NothingActsUntilTheWorldIsReadyAndTheDeadDoNotAttack) {
    Player(22, 3, 100);
    // Revive is left out because it goes by another rule and is tried separately below.
    const auto everything = [&] {
        Touch().TouchAttack(true);
        Touch().TouchSlot(0);
        Touch().TouchLoot();
        Touch().TouchEnemyPlayer();
        Touch().TouchNextTarget();
        Touch().TouchUsePotion(0);
    };
    // The two conditions are taken away one at a time, so each is shown to be enough to hold
    // everything back.
    _login.Answers.Ready = false;
    everything();
    _login.Answers.Ready = true;
    _login.Login().Session.State = SessionState::MapLoading;
    everything();
    Touch().TouchRevive();  // needs the world state, not the map
    _login.Login().Session.State = SessionState::InWorld;
    _login.Answers.Ready = false;
    // This call alone gives the Revive in _ran: the session is in the world, though the map is not
    // ready. The one before ran while the map was loading and did nothing.
    Touch().TouchRevive();
    EXPECT_EQ(_ran, (std::vector<std::pair<Command, int>>{{Command::Revive, 0}}));
    // Player 22 is hostile and within reach, so an enemy search that had run would have left a
    // target here.
    EXPECT_EQ(Combat().Target, nullptr);

    _login.Answers.Ready = true;
    Combat().Dead = true;
    Touch().TouchAttack(true);
    // Still the one Revive: for the dead, the press does not even fall back to looting.
    EXPECT_EQ(_ran.size(), 1u);
}

TEST_F(TouchFeatureTest, PotionOfAKindIsTheBagsInTheLowestSlot) {
    Step3Model& step3 = _login.Login().Step3;
    // Puts one potion into the model; `index` picks the potion and by that its kind.
    const auto put = [&](uint16_t serial, uint16_t index, int32_t slot, uint8_t storage = StorageCode::Bag) {
        auto item = std::make_shared<InvItem>();
        item->Serial = serial;
        item->Table = ServerItemTable::Potion;
        item->Index = index;
        item->Slot = slot;
        item->Storage = storage;
        step3.Items.Put(item);
    };
    put(1, 3, 7);
    put(2, 3, 3);
    put(3, 4, 1);                        // another kind
    // Slot -1 is lower than 3 and would win a plain search for the smallest slot, so items without
    // a place have to be skipped.
    put(4, 3, -1);                       // not placed
    // Slot 0 would win too if the storage were not compared, since slot numbers repeat from one
    // storage to the next.
    put(5, 3, 0, StorageCode::Bag + 1);  // worn or elsewhere
    ASSERT_NE(Touch().TouchPotion(0), nullptr);
    EXPECT_EQ(Touch().TouchPotion(0)->Serial, 2);
    EXPECT_EQ(Touch().TouchPotion(1)->Serial, 3);
    // No potion of kind 2 is held, so the answer is null, which a caller has to check.
    EXPECT_EQ(Touch().TouchPotion(2), nullptr);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(TouchFeatureTest, TheQuickMenuOffersWhatTheRaceHasAndEachEntryActsThroughItsCommand) {
    // Nineteen entries are common to all; forces and the animus add one each where the race has
    // them: 19 + 1 = 20 for race-sex 0, 19 + 2 = 21 for 3, and 19 for 4.
    const struct {
        uint8_t RaceSex;
        size_t Count;
        bool Force, Animus;
    } races[] = {{0, 20, true, false}, {3, 21, true, true}, {4, 19, false, false}};
    for (const auto& race : races) {
        _login.Login().Step3.RaceSex = race.RaceSex;
        // Asked for again in each round, after the race is set, because the entries depend on it.
        const std::vector<ZqTouchQuickMenu::Entry> items = Touch().TouchMenuItems();
        ASSERT_EQ(items.size(), race.Count) << int(race.RaceSex);
        EXPECT_EQ(items.front().Label, "Inventory");
        EXPECT_EQ(items[items.size() - 2].Label, "Report a bug");
        EXPECT_EQ(items.back().Label, "Options");
        // Local to the round, because the handlers refer to this round's `kinds` and `animus`.
        std::vector<Subscription> windows;
        std::vector<int> kinds;
        bool animus = false;
        windows.push_back(_login.App.Commands.Add(Command::ToggleWindow, [&](int kind) {
            kinds.push_back(kind);
            return true;
        }));
        // The assignment is also the return value, so it marks the call and reports the command as
        // done.
        windows.push_back(_login.App.Commands.Add(Command::ToggleAnimus, [&](int) { return animus = true; }));
        for (const ZqTouchQuickMenu::Entry& item : items)
            item.Action();
        // Inventory, skills, forces where the race has them, party and guild.
        const std::vector<int> want = race.Force ? std::vector<int>{0, 1, 2, 4, 5} : std::vector<int>{0, 1, 4, 5};
        // Compares the order as well: the window kinds arrive in the order of the menu's entries.
        EXPECT_EQ(kinds, want) << int(race.RaceSex);
        EXPECT_EQ(animus, race.Animus) << int(race.RaceSex);
    }
}

TEST_F(TouchFeatureTest, TheMenusSwitchesFlipCombatModeAndAutoAttackAndTheOtherEntriesReachTheirCommands) {
    std::vector<Command> reached;
    std::vector<Subscription> caught;
    for (const Command command :
         {Command::ToggleCharInfo, Command::ToggleJournal, Command::ToggleMacro, Command::ToggleMail,
          Command::ToggleCashShop, Command::ToggleAuction, Command::OpenWiki, Command::OpenServerMenu,
          Command::BugReport, Command::ToggleOptions}) {
        // Takes `command` by value, since the loop variable is gone by the time the handler runs.
        caught.push_back(_login.App.Commands.Add(command, [&reached, command](int argument) {
            // The server menu keeps the tab it had.
            if (command == Command::OpenServerMenu) EXPECT_EQ(argument, -1);
            reached.push_back(command);
            return true;
        }));
    }
    const std::vector<ZqTouchQuickMenu::Entry> items = Touch().TouchMenuItems();
    // Finds an entry by its label, so the test does not depend on its place in the menu. A failed
    // ASSERT leaves just this lambda, and the test goes on.
    const auto run = [&](std::string_view label) {
        const auto found = std::ranges::find(items, label, &ZqTouchQuickMenu::Entry::Label);
        ASSERT_NE(found, items.end()) << label;
        found->Action();
    };
    // The two switches are skipped because running them here would already flip the modes whose
    // first state is checked below.
    for (const ZqTouchQuickMenu::Entry& item : items)
        if (item.Label != "Combat / peace" && item.Label != "Auto attack") item.Action();
    // One call for each of the ten commands caught above; entries with other commands are run too
    // but not counted.
    EXPECT_EQ(reached.size(), 10u);
    ASSERT_FALSE(Combat().CombatMode);
    run("Combat / peace");
    EXPECT_TRUE(Combat().CombatMode);
    run("Auto attack");
    EXPECT_TRUE(Combat().AutoAttack);
    // The same entry turns the mode off again, so it flips the state and does not merely set it.
    run("Auto attack");
    EXPECT_FALSE(Combat().AutoAttack);
}

}  // namespace
}  // namespace zq
