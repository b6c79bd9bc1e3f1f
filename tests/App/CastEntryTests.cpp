/*
 * Follows a skill press from the hot key to the frame that would reach the server, in a map
 * without one. CastSf sends the cast, refuses it with a code in LastCastRefusal, or keeps it while
 * the avatar walks, ends its attack motion or lacks a target. TickCasts takes up a kept cast on
 * the test's own clock; a click or a second press settles an aim. Outgoing frames are reduced to
 * opcodes, so the tests count sends. A cast that is still unanswered blocks the next, hence the
 * places that clear Pending by hand.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CastEntry.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

// Builds a skill with a reach of 20 that any of the five race flags admits. The targets are flags
// too: the tests set the fourth for an enemy skill and the second for an own-race buff.
SfDef Skill(int index, bool attack, std::array<uint8_t, 5> targets) {
    SfDef sf{.Type = SfDef::SkillType, .Index = index};
    sf.Active = true;
    sf.Attack = attack;
    sf.Range = 20;
    sf.Race = {1, 1, 1, 1, 1};
    sf.Dst = targets;
    sf.NameEn = "test skill";
    return sf;
}

/// A controller in a map without a server: the avatar at the origin, and the character and combat models' requests
/// caught by opcode.
class CastEntryTest : public ::testing::Test {
protected:
    CastEntryTest() {
        _app.Start();
        // The mover's sender accepts its bytes and drops them. The avatar can walk without a
        // connection, and walking leaves nothing in _sent to disturb the counts.
        _app.Session()->Mover.emplace(0, [](Bytes) { return true; });
        _app.ReplaceMap({0, 0, 0}, 0);
        _app.Session()->AvatarSerial = 7;
        Step3().Send = [this](const Bytes& frame) { return Sent(frame); };
        Combat().Send = [this](const Bytes& frame) { return Sent(frame); };
        // Points enough for the free test skill; a test that wants a cost refusal lowers one of
        // them.
        Combat().Hp = Combat().Fp = Combat().Sp = 100;
    }

    // The opcode is the third and fourth byte of a frame, so the frame must have at least four.
    // True reports it as sent.
    bool Sent(const Bytes& frame) {
        _sent.push_back(ZqOp{frame[2], frame[3]});
        return true;
    }
    int Count(ZqOp op) const { return int(std::ranges::count(_sent, op)); }

    Step3Model& Step3() { return _app.Login()->Step3; }
    CombatModel& Combat() { return _app.Login()->Combat; }
    CastEntry& Cast() { return FeatureOf<CastEntry>(*_app.OfLogin()); }
    LocalPlayer& Local() { return *_app.Local(); }

    // The appearance carries X and Z but no height, so Pos is set afterwards to the exact point.
    // The index is the serial cut to 16 bits.
    EntityRef Appear(ObjKind kind, uint32_t serial, glm::vec3 at, uint8_t raceSex = 0) {
        WorldModel& model = _app.Login()->Model;
        model.OnAppear(
            {.Kind = kind, .Index = uint16_t(serial), .Serial = serial, .X = at.x, .Z = at.z, .RaceSex = raceSex});
        EntityRef entity = model.TryGet(kind, serial);
        entity->Pos = at;
        return entity;
    }
    EntityRef Monster(uint32_t serial, glm::vec3 at) { return Appear(ObjKind::Monster, serial, at); }
    /// The avatar stops where it is told, as if its walk had ended there.
    void Arrive(glm::vec3 at) {
        // Both steps are needed: the halt ends the walk, and the position then decides whether the
        // target is in reach.
        Local().Halt();
        Local().Pos = at;
    }
    // Takes a point in time, not a step, so successive calls in a test pass growing values.
    void Tick(double seconds) {
        _app.App.Clock.Real = float(seconds);
        Cast().TickCasts();
    }

    ScopedPlatform _platform;
    MemoryLog _log;
    ZqGameApp _app{_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
    std::vector<ZqOp> _sent;
    const SfDef _strike = Skill(1, true, {0, 0, 0, 1, 0});
};

TEST_F(CastEntryTest, AHotKeyOnAFarMonsterFirstSwitchesCombatModeThenWalksAndCastsInReach) {
    const EntityRef monster = Monster(40, {100, 0, 0});
    Combat().Target = monster;

    // This press is spent on the mode switch. It returns false but leaves CombatMode on, which the
    // second press relies on.
    EXPECT_FALSE(Cast().CastSf(&_strike));
    EXPECT_EQ(Cast().LastCastRefusal, CastEntry::CombatModeRefusal);
    EXPECT_TRUE(Combat().CombatMode);
    EXPECT_EQ(Count({5, 2}), 0) << "the first press sends no cast";

    // The monster is 100 away against a reach of 20. True therefore means accepted and waiting,
    // and no cast has been sent yet.
    EXPECT_TRUE(Cast().CastSf(&_strike)) << "the second press walks";
    EXPECT_EQ(Cast().LastCastRefusal, 0);
    EXPECT_TRUE(Cast().CastWaiting());
    EXPECT_TRUE(_app.App.Queries.Any(Query::CastPending)) << "the attack loop holds its blows meanwhile";
    EXPECT_EQ(Count({5, 2}), 0);

    // From 95 the monster at 100 is 5 away, within the reach of 20, so the next tick can send.
    Arrive({95, 0, 0});
    Tick(1);
    EXPECT_EQ(Count({5, 2}), 1) << "the walk ended within reach";
    EXPECT_FALSE(Cast().CastWaiting());
    EXPECT_EQ(Cast().Reapproaches, 0);
}

TEST_F(CastEntryTest, AFleeingTargetIsFollowedFourTimesAndThenCastAtOutOfReach) {
    Combat().CombatMode = true;
    const EntityRef monster = Monster(41, {100, 0, 0});
    Combat().Target = monster;
    ASSERT_TRUE(Cast().CastSf(&_strike));
    for (int walk = 1; walk <= CastEntry::MaxReapproaches; ++walk) {
        // The target runs 60 on and the avatar halts 70 short of it, still beyond 20, so each tick
        // starts another approach.
        monster->Pos.x += 60;
        Arrive({monster->Pos.x - 70, 0, 0});
        Tick(walk);
        EXPECT_EQ(Cast().Reapproaches, walk);
        EXPECT_EQ(Count({5, 2}), 0);
    }
    // The distance is again 70, but Reapproaches already stands at its limit, so this tick sends
    // instead of walking.
    Arrive({monster->Pos.x - 70, 0, 0});
    Tick(10);
    EXPECT_EQ(Count({5, 2}), 1) << "after the last approach the cast goes anyway";

    // A target that dies while the avatar walks takes the cast with it.
    Step3().Casting.Pending = nullptr;  // the server answered the first
    ASSERT_TRUE(Cast().CastSf(&_strike));
    monster->Dead = true;
    Arrive({0, 0, 0});
    Tick(11);
    EXPECT_EQ(Count({5, 2}), 1);
    EXPECT_FALSE(Cast().CastWaiting());
}

TEST_F(CastEntryTest, APressThatCastsWhileAnApproachCastWaitsSendsOnce) {
    Combat().CombatMode = true;
    const EntityRef monster = Monster(42, {100, 0, 0});
    Combat().Target = monster;
    ASSERT_TRUE(Cast().CastSf(&_strike));
    ASSERT_TRUE(Cast().CastWaiting());

    // The walk has brought the avatar into reach when the key is pressed again: that press casts, and the halted
    // walk must not send the same cast a second time.
    Local().Pos = {90, 0, 0};
    // From 90 the target is 10 away, so the press sends at once and must drop the waiting
    // approach. The two ticks after it would bring a second send to light.
    EXPECT_TRUE(Cast().CastSf(&_strike));
    EXPECT_EQ(Count({5, 2}), 1);
    EXPECT_FALSE(Cast().CastWaiting());
    Tick(1);
    Tick(2);
    EXPECT_EQ(Count({5, 2}), 1) << "one press in reach, one cast";

    // A press refused while the cast is unanswered keeps the approach that waits.
    Step3().Casting.Pending = nullptr;
    Local().Pos = {0, 0, 0};
    ASSERT_TRUE(Cast().CastSf(&_strike));
    // Marks a cast as sent and unanswered without sending one. The press then gets 147, and that
    // refusal has to come before anything touches the waiting approach.
    Step3().Casting.Sent(&_strike);
    EXPECT_FALSE(Cast().CastSf(&_strike));
    EXPECT_EQ(Cast().LastCastRefusal, 147);
    EXPECT_TRUE(Cast().CastWaiting());
}

TEST_F(CastEntryTest, ACastDuringTheAttackMotionWaitsForItsEndAndLapsesAfterThreeSeconds) {
    Combat().CombatMode = true;
    Combat().Target = Monster(42, {10, 0, 0});
    bool busy = true;
    // The flag is captured by reference, so the test starts and ends the motion by changing one
    // variable.
    Combat().MotionBusy = [&busy] { return busy; };
    _app.App.Clock.Real = 5;
    // The press returns true together with a refusal code: the cast is parked, not lost.
    // MacroActionIdle reports false meanwhile.
    EXPECT_TRUE(Cast().CastSf(&_strike));
    EXPECT_EQ(Cast().LastCastRefusal, CastEntry::MotionRefusal);
    EXPECT_FALSE(Cast().MacroActionIdle());
    Tick(7);
    EXPECT_EQ(Count({5, 2}), 0) << "still in the motion";
    busy = false;
    // Parked at 5 and sent at 7.5, the cast is 2.5 seconds old and inside the limit of three.
    Tick(7.5);
    EXPECT_EQ(Count({5, 2}), 1) << "sent on the first free frame";
    EXPECT_FALSE(Cast().CastWaiting());

    busy = true;
    _app.App.Clock.Real = 20;
    Cast().CastSf(&_strike);
    // Parked at 20, the cast is 3.5 seconds old here. When the motion ends at 23.6, the free frame
    // finds nothing left to send.
    Tick(23.5);
    busy = false;
    Tick(23.6);
    EXPECT_EQ(Count({5, 2}), 1) << "a park older than three seconds is dropped";
}

TEST_F(CastEntryTest, RefusalsComeInTheirOrderAndOnlyTextsAreShown) {
    Combat().CombatMode = true;
    Combat().Target = Monster(43, {10, 0, 0});
    Combat().MotionBusy = [] { return true; };
    // Flying and the busy motion now both stand in the way, so the code that comes back shows
    // which is checked first.
    Local().Mode = MoveType::Fly;
    EXPECT_FALSE(Cast().CastSf(&_strike));
    EXPECT_EQ(Cast().LastCastRefusal, CastEntry::TextFlying) << "flying goes before the motion";
    Local().Mode = MoveType::Run;

    // The rule's negative answer becomes the refusal code unchanged. The motion is still busy
    // here, so this rule comes before it as well.
    Cast().SiegeRule = [](uint32_t) { return -1; };
    EXPECT_FALSE(Cast().CastSf(&_strike));
    EXPECT_EQ(Cast().LastCastRefusal, -1);
    Cast().SiegeRule = nullptr;

    Combat().MotionBusy = nullptr;
    Combat().Sp = 0;
    // A copy that costs 10 while the avatar has 0, which leads to 143. The other obstacles were
    // removed first, because an earlier refusal would hide this one.
    SfDef costly = _strike;
    costly.Sp = 10;
    const size_t lines = Combat().System.size();
    EXPECT_FALSE(Cast().CastSf(&costly));
    EXPECT_EQ(Cast().LastCastRefusal, 143);
    EXPECT_EQ(Combat().System.size(), lines + 1) << "a text refusal is said";
    EXPECT_TRUE(_sent.empty());
}

TEST_F(CastEntryTest, AnEnemySkillWithoutATargetAimsAndTheNextClickOrEscDecides) {
    Combat().CombatMode = true;
    // False here does not end the press: the skill is kept in AimingSf until a click, a second
    // press or Esc.
    EXPECT_FALSE(Cast().CastSf(&_strike));
    EXPECT_EQ(Cast().LastCastRefusal, CastEntry::AimRefusal);
    EXPECT_TRUE(_app.App.Queries.Any(Query::AimingSkill));
    EXPECT_TRUE(_app.App.Commands.Run(Command::EndAim)) << "Esc ends the aim";
    EXPECT_EQ(Cast().AimingSf, nullptr);
    EXPECT_TRUE(_sent.empty());

    Cast().CastSf(&_strike);
    const EntityRef monster = Monster(44, {10, 0, 0});
    // Offer returns whether someone took the click. The monster is 10 away, so the aimed skill
    // goes out without a walk.
    EXPECT_TRUE(_app.App.Interceptors.Offer(monster)) << "the click goes to the aim";
    EXPECT_EQ(Count({5, 2}), 1);
    EXPECT_EQ(Cast().AimingSf, nullptr);
    EXPECT_FALSE(_app.App.Interceptors.Offer(monster)) << "without an aim a click is the world's";
}

TEST_F(CastEntryTest, AnOwnRaceBuffAimsPastOtherRacesAndCastsOnSelfOnASecondPress) {
    const SfDef buff = Skill(2, false, {0, 1, 0, 0, 0});
    // RaceSex 2 against the avatar's 0 makes this player one of another race, which the buff's
    // single target flag does not cover.
    const EntityRef stranger = Appear(ObjKind::Player, 90, {10, 0, 0}, 2);
    Step3().RaceSex = 0;

    EXPECT_FALSE(Cast().CastSf(&buff));
    ASSERT_EQ(Cast().AimingSf, &buff);
    EXPECT_TRUE(Cast().AimClick(stranger)) << "the click is taken";
    EXPECT_EQ(Cast().LastCastRefusal, CastEntry::AimRefusal) << "another race does not fit an own-race buff";
    EXPECT_EQ(Cast().AimingSf, &buff) << "and the aim stays";
    EXPECT_TRUE(Cast().CastSf(&buff)) << "pressing the aimed key again casts on self";
    // The buff goes out as (17,4), while the enemy skill in the other tests goes as (5,2).
    EXPECT_EQ(Count({17, 4}), 1);
    EXPECT_EQ(Cast().AimingSf, nullptr);
}

TEST_F(CastEntryTest, HotBarSlotsCastWhatTheyLinkAndIgnoreTheRest) {
    Step3().HotBar.Links.fill(0xFFFF);
    // A link packs its kind into the top four bits and its value into the lower twelve: 3 << 12 |
    // 5 is 0x3005. The later 7 << 12 | 9 is 0x7009 and hands 9 to UseScenario.
    Step3().HotBar.Links[3] = uint16_t(3 << 12 | 5);  // a kind that does nothing
    // The list mixes an index below zero, a slot holding 0xFFFF, the idle kind and a high index.
    // None may leave a refusal or a frame behind.
    for (const int slot : {-1, 0, 3, 50})
        Cast().UseLinkSlot(slot);
    EXPECT_EQ(Cast().LastCastRefusal, 0);
    EXPECT_TRUE(_sent.empty());

    int scenario = -1;
    Cast().UseScenario = [&scenario](int value) { scenario = value; };
    Step3().HotBar.Links[12] = uint16_t(7 << 12 | 9);
    EXPECT_TRUE(_app.App.Commands.Run(Command::UseLinkSlot, 12));
    EXPECT_EQ(scenario, 9);
}

}  // namespace
}  // namespace zq
