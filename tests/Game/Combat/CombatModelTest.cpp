/*
 * Drives a CombatModel with clicks, ticks and messages and checks which frames leave it and what
 * state it ends in. The world feed creates and destroys the monster, the game feed reports blows,
 * errors, points and equipment, and combat.Tick turns a running attack into a frame or a point to
 * walk to. Delays are measured on the session clock, which moves only when a test advances it.
 */
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Combat/CombatModel.h"
#include "Net/Feeds/World/ZqGameFeed.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/Game/GameData.h"
#include "Support/Game/WorldWire.h"

namespace zq {
namespace {

/// A world and a combat model fed through the real feeds, with every sent frame kept.
class Combat : public testing::Test {
protected:
    Combat() {
        data.Write("monsters.json", R"({"monsters": [{"index": 0, "name": "Slime", "walk": 2}]})");
        // Both models get the same own serial, so serial 1 means the character in either. Send
        // stores the frame before it returns sendWorks, which is why a failed send still counts in
        // sent.
        world.SelfSerial = combat.SelfSerial = 1;
        combat.Send = [this](const Bytes& frame) {
            sent.push_back(frame);
            return sendWorks;
        };
        combat.Loop.PartRng.seed(7);
    }

    void World(ZqOp op, const Bytes& body) { ASSERT_TRUE(ZqWorldFeed::Dispatch(op, body, world)); }
    void Game(ZqOp op, const Bytes& body) { ASSERT_TRUE(ZqGameFeed::Dispatch(op, body, combat)); }
    template <WireMessage T>
    void Game(const T& record) {
        const auto body = EncodeRecord(record);
        Game(T::Op, Bytes(body.begin(), body.end()));
    }
    EntityRef Slime(int x = 100) {
        World(WorldWire::MonsterCreateOp, WorldWire::MonsterCreate(0, 7, 500, x, 0));
        return world.TryGet(ObjKind::Monster, 500);
    }
    /// The opcodes of the frames sent so far, which are then forgotten.
    std::vector<ZqOp> TakeSent() {
        std::vector<ZqOp> ops;
        for (const Bytes& frame : sent)
            ops.push_back(ZqWire::TryRead(frame)->Op);
        sent.clear();
        return ops;
    }

    GameData data;
    GameClock clock{.Frame = 10, .Real = 10};
    ManualClock session{100000};
    WorldModel world{clock};
    CombatModel combat{world, clock, session.AsClock()};
    std::vector<Bytes> sent;
    bool sendWorks = true;
};

TEST_F(Combat, SelectApproachAndStrikeAtTheDelay) {
    const EntityRef slime = Slime();
    // The two clicks together select the target, turn combat mode on and send a single {13, 21},
    // yet the second still returns false. With AutoAttack on, the next click returns true and the
    // attack runs.
    combat.ClickMonster(slime, false);
    EXPECT_EQ(combat.Target, slime);
    EXPECT_TRUE(combat.ClickMonster(slime, false) == false && combat.CombatMode);
    EXPECT_EQ(TakeSent(), std::vector<ZqOp>{ZqOp(13, 21)});
    combat.AutoAttack = true;
    EXPECT_TRUE(combat.ClickMonster(slime, false));

    // Before the item table is loaded a blow reaches 40 + the target's radius - 4.
    const float reach = 40 + slime->Radius() - 4;
    // The approach point lies 2 inside the reach, so an avatar that arrives there can strike
    // without another step.
    const std::optional<glm::vec3> approach = combat.Tick({0, 0, 0});
    ASSERT_TRUE(approach);
    EXPECT_NEAR(approach->x, 100 - reach + 2, 1e-3f);
    EXPECT_TRUE(TakeSent().empty());

    EXPECT_FALSE(combat.Tick({70, 0, 0}));
    // TakeSent empties sent, so the frames are copied first; body is read from the copy.
    const std::vector<Bytes> blows = sent;
    ASSERT_EQ(TakeSent(), std::vector<ZqOp>{ZqOp(5, 1)});
    const ByteView body = ZqWire::TryRead(blows[0])->Body;
    EXPECT_EQ(body[0], 1);  // the attack counter
    EXPECT_EQ(body[6], 1);  // a monster
    EXPECT_EQ(body[8] | body[9] << 8, 7);

    // The next blow is due exactly 1100 ms after the last: nothing at 1099, a frame one
    // millisecond later.
    session.Advance(1099);
    combat.Tick({70, 0, 0});
    EXPECT_TRUE(TakeSent().empty());
    session.Advance(1);
    combat.Tick({70, 0, 0});
    EXPECT_EQ(TakeSent(), std::vector<ZqOp>{ZqOp(5, 1)});

    // The blow lands, and the monster dies of it.
    Game({5, 7}, Wire("b0 d1 b2 b0 b0 b0 b1 b1 d500 w25 b0 w0"));
    EXPECT_EQ(combat.DamageDealt, 25);
    EXPECT_TRUE(combat.InBattle());
    World(WorldWire::MonsterDestroyOp, WorldWire::Destroy(7, 500, 0));
    session.Advance(5000);
    combat.Tick({70, 0, 0});
    EXPECT_FALSE(combat.Attacking);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(Combat, OneBlowPerStartWithoutAutoAttackAndTheDelayCountsFailedSends) {
    const EntityRef slime = Slime(10);
    combat.Select(slime);
    combat.StartAttack();
    TakeSent();
    sendWorks = false;
    // The blow is tried and fails: without AutoAttack the attack ends, and AttacksSent stays 0.
    // The delay still runs from that try, so the second start, 500 ms later, has to wait, and the
    // single frame counted below is the failed one.
    combat.Tick({0, 0, 0});
    EXPECT_FALSE(combat.Attacking);
    EXPECT_EQ(combat.Loop.AttacksSent, 0);
    combat.StartAttack();
    session.Advance(500);
    combat.Tick({0, 0, 0});
    EXPECT_EQ(TakeSent().size(), 1u);
    EXPECT_TRUE(combat.Attacking);
}

TEST_F(Combat, WaitsComeInTheirOrder) {
    const EntityRef slime = Slime(10);
    combat.Select(slime);
    combat.StartAttack();
    TakeSent();
    bool moving = true;
    int stops = 0;
    combat.Loop.CannotAct = [] { return true; };
    combat.Loop.AmmoCheck = [] { return 151; };
    // Both hooks would hold the blow back. The tick counts a wait and the attack goes on, so
    // CannotAct is asked first; with it gone, the nonzero 151 from AmmoCheck ends the attack.
    combat.Tick({0, 0, 0});
    EXPECT_EQ(combat.Loop.ActionWaits, 1);
    combat.Loop.CannotAct = nullptr;
    combat.Tick({0, 0, 0});
    EXPECT_FALSE(combat.Attacking);
    combat.Loop.AmmoCheck = nullptr;

    combat.StartAttack();
    combat.Loop.SelfMoving = [&] { return moving; };
    combat.Loop.StopSelf = [&] { ++stops; };
    // moving stays true after StopSelf, so this tick halts the avatar and strikes nothing; the
    // blow follows once SelfMoving says false.
    combat.Tick({0, 0, 0});
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(TakeSent().empty());
    moving = false;
    combat.Tick({0, 0, 0});
    EXPECT_EQ(TakeSent().size(), 1u);

    // Halting the avatar can drop the selection; the frame then strikes nothing.
    session.Advance(2000);
    combat.StartAttack();
    // std::exchange answers true once and false afterwards, so the avatar halts within one tick.
    // StopSelf has dropped the target by then, so the loop must look at it again after the call.
    // The 2000 ms rule out the delay as the reason for the silence.
    combat.Loop.SelfMoving = [&] { return std::exchange(moving, false); };
    combat.Loop.StopSelf = [&] { combat.CancelTarget(); };
    moving = true;
    combat.Tick({0, 0, 0});
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_FALSE(combat.Attacking);
    combat.Select(slime);
    combat.StartAttack();
    TakeSent();
    combat.Loop.SelfMoving = nullptr;

    // A solid target is reached from just outside its circle.
    combat.StartAttack();
    slime->Pos.x = 50;
    combat.Loop.BlockedWithin = [](const WorldEntity&) { return 49.5f; };
    session.Advance(2000);
    EXPECT_FALSE(combat.Tick({0, 0, 0}));
    EXPECT_EQ(TakeSent().size(), 1u);
}

TEST_F(Combat, DelayAndReachFollowTheWornWeapon) {
    data.WriteItems({{ClientItemTable{6}, R"([{"i": 3, "spd": 200, "wt": 7, "rng": 30}])"}});
    EXPECT_EQ(combat.Loop.GeneralDelayMs(), 1050);
    combat.Loop.DelayPlus = [] { return -2000.0f; };
    // A large negative bonus still leaves 50 ms. The worn weapon's spd of 200 raises the 1050 to
    // 1250.
    EXPECT_EQ(combat.Loop.GeneralDelayMs(), 50);
    combat.Loop.DelayPlus = nullptr;
    combat.SelfEquip[6] = 3;
    EXPECT_EQ(combat.Loop.GeneralDelayMs(), 1250);
    EXPECT_EQ(combat.Loop.WeaponType(), 7);
    combat.RaceSex = 0;
    std::vector<int> asked;
    combat.Loop.RangePlus = [&](int index) {
        asked.push_back(index);
        return 1.0f;
    };
    WorldEntity wide{.Kind = ObjKind::Monster};
    const float g = ZqStep3Data::GeneralAttackRange(0, 3);
    EXPECT_FLOAT_EQ(combat.Loop.Reach(&wide), g + 1 + combat.Loop.TargetHalfWidth(&wide));
    EXPECT_EQ(asked, std::vector<int>{36});

    SfDef area{.Grade = 2, .Attack = true};
    area.AttackTypes = std::array<uint8_t, 7>{4, 4, 4, 4, 4, 4, 4};
    EXPECT_FLOAT_EQ(combat.Loop.SfReach(&area, 1, &wide), 70);
    const SfDef force{.Type = SfDef::ForceType, .Range = 25};
    EXPECT_FLOAT_EQ(combat.Loop.SfReach(&force, 1, nullptr), 26);
    // The target is at almost the same ground point, which gives no usable direction, and the
    // start comes back unchanged.
    EXPECT_EQ(ZqAttackLoop::ApproachPoint({0, 0, 0}, {0.0005f, 5, 0}, 10), glm::vec3(0, 0, 0));
}

TEST_F(Combat, AttackErrorsStopTheLoopOrNot) {
    // Stops says whether the code ends the attack, Line whether it adds a system line. The two are
    // independent: -5 does neither, -71 stops without a line, and -40 adds a line and lets the
    // attack go on.
    struct Case {
        int8_t Code;
        bool Stops;
        bool Line;
    };
    const Case cases[] = {{-5, false, false}, {-3, true, true},  {-9, true, true},
                          {-71, true, false}, {-72, true, true}, {-40, false, true}};
    const EntityRef slime = Slime(10);
    int engaged = 0;
    const Subscription s = combat.EngagedRefused.Connect([&](const EntityRef&) { ++engaged; });
    for (const Case& c : cases) {
        combat.Select(slime);
        combat.StartAttack();
        const int lines = combat.SystemSeq;
        Game({5, 6}, Wire(fmt::format("b{}", c.Code)));
        EXPECT_EQ(combat.Attacking, !c.Stops) << int(c.Code);
        EXPECT_EQ(combat.SystemSeq > lines, c.Line) << int(c.Code);
    }
    EXPECT_EQ(engaged, 1);
    EXPECT_EQ(AttackErrorText::Describe(-40), "Attack failed (-40)");
}

TEST_F(Combat, PointsKeepWideValuesAndDeathEndsTheBattle) {
    combat.OnSelfPointsExt(70000, 10, 10, 80000, 100, 100);
    // 65535 is the most a 16-bit field can hold, so it does not replace the wider 70000 known
    // already; 65534 is taken as it is.
    Game({11, 2}, Wire("w65535 w65534 w5 w3"));
    EXPECT_EQ(combat.Hp, 70000);
    EXPECT_EQ(combat.Fp, 65534);
    // A blow of 0 damage against the character is enough to start the battle.
    Game({5, 7}, Wire("b1 d500 b0 b0 b0 b0 b1 b0 d1 w0 b0 w0"));
    EXPECT_TRUE(combat.InBattle());
    std::vector<bool> deaths;
    const Subscription s = combat.SelfDeath.Connect([&](bool dead) { deaths.push_back(dead); });
    Game({3, 23}, Wire("w0 d1"));
    EXPECT_TRUE(combat.Dead);
    EXPECT_FALSE(combat.InBattle());
    Game(player_revival{.wMapIndex = 1, .byLevel = 9, .wHP = 50, .wFP = 40, .wSP = 30});
    EXPECT_FALSE(combat.Dead);
    EXPECT_EQ(combat.Level, 9);
    EXPECT_EQ(deaths, (std::vector<bool>{true, false}));
}

TEST_F(Combat, ToggleWaitsASecondAndRefusesPeaceInBattle) {
    EXPECT_TRUE(combat.ToggleCombatMode());
    EXPECT_TRUE(combat.CombatMode);
    const int lines = combat.SystemSeq;
    // Within the second the toggle is refused without a line. At 1000 ms that wait is over, so the
    // refusal with a line comes from the battle.
    session.Advance(999);
    EXPECT_FALSE(combat.ToggleCombatMode());
    EXPECT_EQ(combat.SystemSeq, lines);
    combat.Battle.Attacked(session.NowMs());
    session.Advance(1);
    EXPECT_FALSE(combat.ToggleCombatMode());
    EXPECT_EQ(combat.System.back(), "Currently in battle mode. Cannot switch to peace mode.");
}

TEST_F(Combat, EquipActsOnlyOnItsOwnAnswer) {
    // This answer comes with no request waiting and is counted all the same. The last one below is
    // the same case and must not signal a change, because the answer before it used up the
    // request.
    Game({7, 10}, Wire("b0"));
    EXPECT_EQ(combat.EquipResults, 1);
    Game(_insert_item_inform_zocl{.byTableCode = 6, .wItemIndex = 3, .wSerial = 9});
    EXPECT_TRUE(combat.Equip(9));
    EXPECT_FALSE(combat.Equip(10));
    int changes = 0;
    const Subscription s = combat.SelfEquipChanged.Connect([&] { ++changes; });
    Game({7, 10}, Wire("b0"));
    EXPECT_EQ(combat.SelfEquip[6], 3);
    EXPECT_EQ(changes, 1);
    Game({7, 10}, Wire("b0"));
    EXPECT_EQ(changes, 1);
}

TEST(DamagePopups, ShowEachNumberOnceAndHeldOnesLate) {
    EXPECT_EQ(DamageText::From(0, false).Text, "Miss");
    EXPECT_EQ(DamageText::From(65534, false).Kind, DamageKind::Block);
    EXPECT_EQ(DamageText::From(12, true).Text, "12!");
    EXPECT_EQ(DamageText::Applied(65535), 0);

    DamagePopups popups;
    for (int i = 0; i < 65; ++i) {
        popups.Add({.Kind = CombatKind::Monster, .Serial = static_cast<uint32_t>(i), .Held = true});
    }
    // The list holds 64, so the 65th pushes out the oldest, serial 0. Releasing 5 makes it due at
    // time 1; at time 3 the other 63 come out although nothing released them.
    EXPECT_EQ(popups.Items.size(), 64u);
    EXPECT_EQ(popups.Items.front().Serial, 1u);
    popups.ReleasePopupsAs(CombatKind::Monster, 5, 77);
    std::set<int> shown;
    std::vector<DamagePopup> due;
    EXPECT_EQ(popups.TakeDuePopups(shown, 1, &due), 1);
    EXPECT_EQ(due[0].Serial, 5u);
    EXPECT_EQ(popups.TakeDuePopups(shown, 1, nullptr), 0);
    EXPECT_EQ(popups.TakeDuePopups(shown, 3, nullptr), 63);
}

}  // namespace
}  // namespace zq
