// The game's side of the touch buttons and the pad: the enemy search's choice, the attack button without a target,
// quick slots by page and with something held, potions by slot, and every acting entry standing still until the
// world is ready.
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
    TouchFeatureTest() {
        Files::Write(_dir / "item_use.json", R"({"potion": {"3": [0, [1, 0, 0, 0], 0], "4": [1, [1, 0, 0, 0], 0]}})");
        ZqItemUse::Data::PathOverride = _dir / "item_use.json";
        ZqItemUse::Data::ResetForTests();
        _login.NewMap();
        _login.Answers.Ready = true;
        _login.Login().Session.State = SessionState::InWorld;
        _login.Login().Session.AvatarSerial = 7;
        for (const Command command :
             {Command::LootNearest, Command::UseLinkSlot, Command::DropOnLink, Command::Revive}) {
            _caught.push_back(_login.App.Commands.Add(command, [this, command](int argument) {
                _ran.push_back({command, argument});
                return true;
            }));
        }
        _caught.push_back(_login.App.Queries.Add(Query::Holding, [this] { return _holding; }));
    }
    ~TouchFeatureTest() override {
        ZqItemUse::Data::PathOverride.reset();
        ZqItemUse::Data::ResetForTests();
    }

    TouchFeature& Touch() { return _login.Feature<TouchFeature>(); }
    CombatModel& Combat() { return _login.Login().Combat; }
    WorldModel& Model() { return _login.Login().Model; }
    void Player(uint32_t serial, uint8_t raceSex, float x) {
        Model().OnAppear({.Kind = ObjKind::Player, .Index = 1, .Serial = serial, .X = x, .RaceSex = raceSex});
    }

    MemoryLog _log;
    TempDir _dir;
    LoginFixture _login{_log};
    std::vector<std::pair<Command, int>> _ran;
    std::vector<Subscription> _caught;
    bool _holding = false;
};

TEST_F(TouchFeatureTest, EnemySearchTakesTheNearestLivingHostilePlayerInReach) {
    Player(7, 2, 5);     // the own avatar, whatever its race says
    Player(20, 1, 30);   // own race, the other sex
    Player(21, 2, 60);   // dies below
    Player(22, 3, 100);  // hostile
    Player(23, 4, 260);  // hostile, out of reach
    Player(24, 5, 240);  // hostile, farther
    Model().TryGet(ObjKind::Player, 21)->Dead = true;
    Touch().TouchEnemyPlayer();
    ASSERT_NE(Combat().Target, nullptr);
    EXPECT_EQ(Combat().Target->Serial, 22u);

    // With nobody in reach nothing is selected, and the target stays.
    Model().OnRemove({.Kind = ObjKind::Player, .Index = 1, .Serial = 22});
    Model().OnRemove({.Kind = ObjKind::Player, .Index = 1, .Serial = 24});
    const EntityRef before = Combat().Target;
    Touch().TouchEnemyPlayer();
    EXPECT_EQ(Combat().Target, before);
}

TEST_F(TouchFeatureTest, AttackWithoutATargetLootsAndSlotsFollowThePageAndTheHeldObject) {
    Touch().TouchAttack(true);
    Touch().TouchAttack(false);  // held without a target: nothing
    _login.Login().Step3.HotBar.LinkPage = 2;
    Touch().TouchSlot(3);
    _holding = true;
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
    Touch().TouchAttack(true);
    EXPECT_TRUE(Combat().Attacking);
    EXPECT_TRUE(_ran.empty());
}

TEST_F(TouchFeatureTest, NothingActsUntilTheWorldIsReadyAndTheDeadDoNotAttack) {
    Player(22, 3, 100);
    const auto everything = [&] {
        Touch().TouchAttack(true);
        Touch().TouchSlot(0);
        Touch().TouchLoot();
        Touch().TouchEnemyPlayer();
        Touch().TouchNextTarget();
        Touch().TouchUsePotion(0);
    };
    _login.Answers.Ready = false;
    everything();
    _login.Answers.Ready = true;
    _login.Login().Session.State = SessionState::MapLoading;
    everything();
    Touch().TouchRevive();  // needs the world state, not the map
    _login.Login().Session.State = SessionState::InWorld;
    _login.Answers.Ready = false;
    Touch().TouchRevive();
    EXPECT_EQ(_ran, (std::vector<std::pair<Command, int>>{{Command::Revive, 0}}));
    EXPECT_EQ(Combat().Target, nullptr);

    _login.Answers.Ready = true;
    Combat().Dead = true;
    Touch().TouchAttack(true);
    EXPECT_EQ(_ran.size(), 1u);
}

TEST_F(TouchFeatureTest, PotionOfAKindIsTheBagsInTheLowestSlot) {
    Step3Model& step3 = _login.Login().Step3;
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
    put(4, 3, -1);                       // not placed
    put(5, 3, 0, StorageCode::Bag + 1);  // worn or elsewhere
    ASSERT_NE(Touch().TouchPotion(0), nullptr);
    EXPECT_EQ(Touch().TouchPotion(0)->Serial, 2);
    EXPECT_EQ(Touch().TouchPotion(1)->Serial, 3);
    EXPECT_EQ(Touch().TouchPotion(2), nullptr);
}

}  // namespace
}  // namespace zq
