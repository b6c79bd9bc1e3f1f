/*
 * Drives dummy training with hand-built server messages and a clock that the tests set. ZqTraining
 * reads the messages and keeps the session, ZqTrainingBrain picks the next skill and decides when
 * to stop, and ZqTrainingRecast remembers casts and results so that a skill isn't repeated too
 * early. Together they form a loop: pick a skill that isn't blocked, record the sending and its
 * result, and pick again once the removal message arrives.
 */
#include <limits>

#include <gtest/gtest.h>

#include "Game/Training/ZqTraining.h"
#include "Game/Training/ZqTrainingBrain.h"
#include "Support/Game/GameData.h"
#include "Support/Game/Skills.h"

namespace zq {
namespace {

// Builds a 32-byte state message with 600 s of training left. A monster pair of 0xFFFF and
// 0xFFFFFFFF means that the message names no monster.
Bytes State(bool active, uint16_t dummy, uint16_t monIndex, uint32_t monSerial, uint8_t event = 0) {
    return ByteWriter()
        .U8(1)
        .U8(event)
        .U8(0)
        .U8(0)
        .U8(active ? 1 : 0)
        .U16(dummy)
        .U32(600)
        .U32(0)
        .U32(0)
        .U32(900)
        .U8(0)
        .U8(2)
        .U8(8)
        .U16(monIndex)
        .U32(monSerial)
        .Take();
}

// Writes one list entry of 27 bytes: a dummy on map 3 with a reach of 50 units. Race 255 admits
// any race.
void Dummy(ByteWriter& out, uint16_t id, float x, float y, uint8_t race, uint16_t monIndex, uint32_t monSerial) {
    out.U16(id).U16(3).F32(x).F32(y).F32(0).U16(50).U8(race).U16(77).U16(monIndex).U32(monSerial);
}

struct TrainingFixture : testing::Test {
    GameData data;
    double now = 10;
    ZqTraining training{[this] { return now; }};

    // The second dummy has an infinite x and is dropped, while the third, with a NaN y, is kept,
    // so indexes 0, 1 and 2 hold the ids 1, 3 and 4. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void Dummies() {
        ByteWriter out;
        out.U8(1).U8(4).U32(2);
        Dummy(out, 1, 0, 0, 255, 11, 110);
        Dummy(out, 2, std::numeric_limits<float>::infinity(), 0, 255, 12, 120);
        Dummy(out, 3, 40, std::numeric_limits<float>::quiet_NaN(), 1, 13, 130);
        Dummy(out, 4, 20, 0, 255, 0xFFFF, 0xFFFFFFFF);
        ASSERT_TRUE(training.OnDummies(out.View()));
    }
};

TEST_F(TrainingFixture, FollowsTheSessionMonsterOnlyWhileActive) {
    ZqTraining::StateMsg m;
    ASSERT_TRUE(training.OnState(State(false, 5, 9, 99), m));
    // An inactive state clears the session even though the message names a dummy and a monster.
    EXPECT_EQ(training.SessionDummy, 0);
    EXPECT_EQ(training.SessionMonIndex, ZqTraining::NoIndex);
    EXPECT_EQ(training.SessionMonSerial, ZqTraining::NoSerial);

    Dummies();
    ASSERT_EQ(training.Dummies.size(), 3u);
    EXPECT_TRUE(training.IsDummy(11, 110));
    EXPECT_FALSE(training.IsDummy(0xFFFF, 110));
    training.StartSent(1);
    EXPECT_TRUE(training.StartPending);
    EXPECT_EQ(training.StartDummy, 1);
    ASSERT_TRUE(training.OnState(State(true, 9, 0xFFFF, 0xFFFFFFFF), m));
    EXPECT_TRUE(training.StartPending);  // only the answer to the start ends the wait
    ASSERT_TRUE(training.OnState(State(true, 1, 0xFFFF, 0xFFFFFFFF, 1), m));
    EXPECT_FALSE(training.StartPending);
    // The state named no monster, so the pair comes from the list entry of dummy 1.
    EXPECT_TRUE(training.IsSessionDummy(11, 110));
    uint16_t index = 0;
    uint32_t serial = 0;
    EXPECT_TRUE(training.SessionMonster(index, serial));
    EXPECT_EQ(serial, 110u);
    // Dummy 9 isn't in the list, so without a pair in the message there is no session monster.
    ASSERT_TRUE(training.OnState(State(true, 9, 0xFFFF, 0xFFFFFFFF), m));
    EXPECT_FALSE(training.IsSessionDummy(11, 110));
    EXPECT_FALSE(training.SessionMonster(index, serial));
    ASSERT_TRUE(training.OnState(State(true, 9, 5, 55), m));
    EXPECT_TRUE(training.IsSessionDummy(5, 55));
    EXPECT_TRUE(training.IsDummy(5, 55));
    now += 61;
    // The 600 s run down with the clock: 600 - 61 = 539. The 6 s in the away text equal the
    // message's 8 less its 2 and didn't run down.
    EXPECT_EQ(training.Remaining(), 539);
    EXPECT_EQ(training.AwayText(), "Back to the dummy! Training stops in 6 s");
}

TEST_F(TrainingFixture, TellsWhereADummyStands) {
    Dummies();
    using Status = ZqTraining::DummyStatus;
    const ZqTraining::Dummy& any = training.Dummies[0];
    const ZqTraining::Dummy& forRace1 = training.Dummies[1];
    const ZqTraining::Dummy& gone = training.Dummies[2];
    EXPECT_EQ(ZqTraining::StatusOf(any, 4, {}, 0), Status::OtherMap);
    EXPECT_EQ(ZqTraining::StatusOf(any, 3, {}, 7), Status::Here);
    EXPECT_EQ(ZqTraining::StatusOf(forRace1, 3, {40, 0, 0}, 0), Status::WrongRace);
    EXPECT_EQ(ZqTraining::StatusOf(gone, 3, {20, 0, 0}, 0), Status::NotStanding);
    EXPECT_EQ(ZqTraining::StatusOf(any, 3, {51, 0, 0}, 0), Status::TooFar);
    // At x = 30 the dummies 3 and 4 are both 10 units away, but 4 has no monster, so 3 is found.
    EXPECT_EQ(training.DummyAt(3, {30, 0, 0}, 1)->Id, 3);
    // Ten units make a metre and a started metre counts in full, so 123 gives 13. A negative
    // distance shows as 0.
    EXPECT_EQ(ZqTraining::StatusText(Status::TooFar, 123), "13 m away");
    EXPECT_EQ(ZqTraining::StatusText(Status::TooFar, -5), "0 m away");
    EXPECT_EQ(ZqTraining::DummyTitle(&any), "Training dummy 1");
}

TEST_F(TrainingFixture, RefusesWhatItCannotRead) {
    ZqTraining::RemovedMsg removed;
    EXPECT_FALSE(training.OnRemoved(Bytes{1, 2, 1, 5, 0}, removed));
    ASSERT_TRUE(training.OnRemoved(Bytes{1, 0, 1, 0x05, 0x10}, removed));
    EXPECT_EQ(removed.SfCode(), 0x1005);
    ZqTraining::StateMsg m;
    // One byte short of a whole state message. Each refused message adds to Malformed, which
    // reaches 3 with the dummy list below, whose count promises an entry that doesn't follow.
    EXPECT_FALSE(training.OnState(Bytes(31, 1), m));
    EXPECT_FALSE(training.OnDummies(Bytes{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(training.Malformed, 3);
    EXPECT_TRUE(ZqTraining::StartBody(0).empty());
    EXPECT_EQ(ZqTraining::QueryBody(2), (Bytes{1, 2}));
    EXPECT_EQ(ZqTraining::LocalStopText(ZqTraining::LocalStop::Died), std::nullopt);
    EXPECT_EQ(ZqTraining::ResultText(14, 59), "Today's training time is used up. It comes back in 59s");
}

TEST(TrainingBrain, OrdersPicksAndCosts) {
    const SfDef attack = SkillMaker::Attack(1);
    const SfDef debuff = SkillMaker::Debuff(2);
    const SfDef buff = SkillMaker::SelfBuff(3);
    const SfDef area = SkillMaker::Make(SfDef::SkillType, 4, {0, 0, 0, 0, 1}, true);
    const std::vector<const SfDef*> list = {&attack, &debuff, &buff, &attack, &area};
    // Self-buffs come first, then debuffs, then attacks. The repeated attack is kept once and the
    // area skill is left out.
    EXPECT_EQ(ZqTrainingBrain::Ordered(list), (std::vector<const SfDef*>{&buff, &debuff, &attack}));

    const std::map<uint16_t, double> cast = {{attack.Code(), 10}, {buff.Code(), 5}};
    const auto lastCast = [&](uint16_t code) {
        const auto found = cast.find(code);
        // A skill without a cast counts as cast infinitely long ago, so it goes first. After it
        // comes the oldest cast: the buff at 5 before the attack at 10.
        return found == cast.end() ? -std::numeric_limits<double>::infinity() : found->second;
    };
    const std::vector<const SfDef*> three = {&attack, &debuff, &buff};
    EXPECT_EQ(ZqTrainingBrain::Pick(three, [](const SfDef&) { return true; }, lastCast), &debuff);
    EXPECT_EQ(ZqTrainingBrain::Pick(three, [&](const SfDef& sf) { return &sf != &debuff; }, lastCast), &buff);
    EXPECT_EQ(ZqTrainingBrain::Pick(three, [](const SfDef&) { return false; }, lastCast), nullptr);

    SfDef costly = SkillMaker::Attack(5);
    costly.Fp = 20;
    costly.Hp = 30;
    EXPECT_EQ(ZqTrainingBrain::Cost(&attack, 0), 0);
    // A price of 30 HP asks for 31, so that paying it leaves 1 HP.
    EXPECT_EQ(ZqTrainingBrain::Cost(&costly, 0), 31);
    const auto both = [](int) { return 1; };
    const auto noFp = [](int kind) { return kind == 1 ? 0 : 1; };
    // HP and FP both fall short, yet the answer is -1 as long as potions can fill them. Without FP
    // potions it is 1, the kind that is missing.
    EXPECT_EQ(ZqTrainingBrain::Lacks(&costly, 10, 10, 0, both), -1);
    EXPECT_EQ(ZqTrainingBrain::Lacks(&costly, 10, 10, 0, noFp), 1);
    EXPECT_TRUE(ZqTrainingBrain::PotionWanted(40, 1000, 0, 50));
    EXPECT_TRUE(ZqTrainingBrain::AtCap(5, 5, 0, 1));
    EXPECT_FALSE(ZqTrainingBrain::AtCap(5, 5, 1, 6));
    EXPECT_TRUE(ZqTrainingBrain::AtCap(5, 5, 1, 7));
    EXPECT_FALSE(ZqTrainingBrain::AtCap(9, 0, 0, 1));
}

TEST(TrainingBrain, StopsOnlyWhenNothingCanBeCast) {
    SfDef needsSp = SkillMaker::Attack(1);
    needsSp.Sp = 50;
    SfDef needsFp = SkillMaker::Attack(2);
    needsFp.Fp = 50;
    const SfDef free = SkillMaker::Attack(3);
    const auto none = [](int) { return 0; };
    using Stop = ZqTraining::LocalStop;
    EXPECT_EQ(ZqTrainingBrain::CheckStop(std::vector<const SfDef*>{&needsSp, &free}, false, 9, 9, 9, none), Stop::None);
    EXPECT_EQ(ZqTrainingBrain::CheckStop(std::vector<const SfDef*>{&needsFp, &needsSp}, false, 9, 9, 9, none),
              Stop::NoPotionFp);
    // The flag holds off the stop for the same shortage, and an empty list gives no reason to stop
    // either.
    EXPECT_EQ(ZqTrainingBrain::CheckStop(std::vector<const SfDef*>{&needsFp, &needsSp}, true, 9, 9, 9, none),
              Stop::None);
    EXPECT_EQ(ZqTrainingBrain::CheckStop({}, false, 9, 9, 9, none), Stop::None);
}

TEST(TrainingRecast, WaitsForRemovalsAndHoldsRefusals) {
    ZqTrainingRecast recast;
    constexpr uint16_t C = 0x1005;
    recast.Result(C, 0, true, 100);
    EXPECT_TRUE(recast.Blocked(C, 105, false));
    // Blocked itself notices an overdue removal: the wait still holds after 5 s, is given up by 11
    // s, and this question is what adds the timeout.
    EXPECT_FALSE(recast.Blocked(C, 111, false));
    EXPECT_EQ(recast.Timeouts, 1);

    // The removal may arrive before the result, and then the result must not start a wait.
    recast.Removed(C, 100);
    recast.Result(C, 0, true, 101);
    EXPECT_FALSE(recast.Blocked(C, 101.5, false));

    recast.Result(C, 12, false, 100);
    // After result 12 the flag matters: the skill is still blocked 20 s later when it is true, but
    // free after 11 s when it is false. Result 7 is a plain hold of 5 s.
    EXPECT_TRUE(recast.Blocked(C, 120, true));
    EXPECT_FALSE(recast.Blocked(C, 111, false));
    recast.Result(C, 7, false, 100);
    EXPECT_TRUE(recast.Blocked(C, 104.9, false));
    EXPECT_FALSE(recast.Blocked(C, 105, false));

    recast.Sent(C, 200);
    EXPECT_EQ(recast.LastCast(C), 200);
    recast.Clear();
    EXPECT_EQ(recast.LastCast(C), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(recast.Removals, 1);
}

// The "Must show" recast: a self-buff is cast, lands, waits for its removal and is cast again.
TEST(TrainingRecast, CastsABuffAgainAfterItsRemovalArrives) {
    double now = 0;
    ZqTraining training([&] { return now; });
    ZqTrainingRecast recast;
    const SfDef buff = SkillMaker::SelfBuff(9);
    const std::vector<const SfDef*> chosen = {&buff};
    const auto ready = [&](const SfDef& sf) { return !recast.Blocked(sf.Code(), now, false); };
    const auto last = [&](uint16_t code) { return recast.LastCast(code); };

    ASSERT_EQ(ZqTrainingBrain::Pick(chosen, ready, last), &buff);
    recast.Sent(buff.Code(), now);
    recast.Result(buff.Code(), 0, ZqTrainingBrain::WaitsForRemoval(&buff, ZqTrainingBrain::KindOf(&buff)), now);
    now = 4;
    EXPECT_EQ(ZqTrainingBrain::Pick(chosen, ready, last), nullptr);
    ZqTraining::RemovedMsg removed;
    // The last two bytes are the skill code, low byte first. It has to match the buff's code to
    // end the wait, which at 4 s would otherwise still hold.
    ASSERT_TRUE(training.OnRemoved(Bytes{1, 0, 1, 9, 0}, removed));
    recast.Removed(removed.SfCode(), now);
    EXPECT_EQ(ZqTrainingBrain::Pick(chosen, ready, last), &buff);
}

}  // namespace
}  // namespace zq
