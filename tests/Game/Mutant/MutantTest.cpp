/*
 * Feeds raw state and debuff messages to ZqMutant and compares the lines it announces. OnState
 * compares a new state with the one kept in Front, so the order of the messages decides what is
 * said: a line marks a change of phase, wave or threshold. Countdowns are worked out from the
 * fixture's clock, which the tests move by hand between messages.
 */
#include <gtest/gtest.h>

#include "Game/Mutant/ZqMutant.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

// The body is 25 bytes: seven single ones, then 2 + 4 + 4 + 4 + 4. The 5 is the number of waves,
// and 7 with 70 identifies the terminal that IsTerminal looks for.
Bytes State(uint8_t phase, uint8_t wave, uint8_t pct, uint32_t event = 1, uint32_t reward = 0, int32_t seconds = 600) {
    return ByteWriter()
        .U8(1)
        .U8(phase)
        .U8(0)
        .U8(wave)
        .U8(5)
        .U8(pct)
        .U8(3)
        .U16(7)
        .U32(70)
        .I32(seconds)
        .U32(event)
        .U32(reward)
        .Take();
}

struct MutantFixture : testing::Test {
    GameData data;
    double now = 100;
    ZqMutant mutant{[this] { return now; }};
    ZqMutant::StateMsg m;

    // A refused message also gives an empty list here, so an empty result alone does not prove
    // that the state was accepted.
    std::vector<std::string> Lines(Bytes body) { return mutant.OnState(body, m).value_or(std::vector<std::string>{}); }
};

TEST_F(MutantFixture, AnnouncesTheAttackItsWavesAndThresholds) {
    // One byte short of a full body. This and the unknown phase 6 below are both refused and
    // counted as malformed.
    EXPECT_FALSE(mutant.OnState(Bytes(24), m));
    Bytes badPhase = State(6, 1, 100);
    EXPECT_FALSE(mutant.OnState(badPhase, m));
    EXPECT_EQ(mutant.Malformed, 2);

    EXPECT_EQ(Lines(State(1, 0, 100, 1, 0, 59)),
              std::vector<std::string>{"Cartel lab mutants will attack our HQ in 0:59! Defend the terminal."});
    // The start of the attack covers wave 1, which gets no line of its own, and 150 percent is
    // held to 100.
    EXPECT_EQ(Lines(State(2, 1, 150)),
              std::vector<std::string>{"The mutants are attacking our HQ! Defend the terminal."});
    EXPECT_EQ(mutant.Front.Pct, 100);
    EXPECT_TRUE(Lines(State(2, 1, 80)).empty());
    EXPECT_EQ(Lines(State(2, 2, 60)),
              (std::vector<std::string>{"Mutant wave 2 of 5!", "The terminal is under attack: 60% left!"}));
    EXPECT_FALSE(mutant.LastBig);
    // Falling from 60 to 20 gives one line with the current value, not one for each threshold
    // passed.
    EXPECT_EQ(Lines(State(2, 2, 20)), std::vector<std::string>{"The terminal is under attack: 20% left!"});
    EXPECT_TRUE(mutant.IsTerminal(7, 70));
    EXPECT_TRUE(mutant.IndicatorAlarm());
    // The clock started at 100, so 60 of the 600 seconds are gone and 9:00 is left.
    now = 160;
    EXPECT_EQ(mutant.IndicatorText(), "Terminal 20%  wave 2/5  9:00");
    EXPECT_EQ(Lines(State(2, 1, 90, 2)).size(), 1u);  // a new event starts over

    EXPECT_EQ(Lines(State(5, 0, 0, 2, 30)),
              std::vector<std::string>{"HQ defence: +30 credits to the Quilm Market account."});
    // The reward message with phase 5 gives its line but does not replace the state of the running
    // attack.
    EXPECT_EQ(mutant.Front.Phase, 2);
    Lines(State(3, 0, 50, 2));
    EXPECT_FALSE(mutant.IsTerminal(7, 70));
    EXPECT_TRUE(mutant.PillShown());
    now += 90;
    EXPECT_FALSE(mutant.PillShown());
}

TEST_F(MutantFixture, WeakensTheRaceAndSaysWhenItEnds) {
    ZqMutant::DebuffMsg debuff;
    std::optional<std::string> text;
    // The two strengths are in tenths of a percent: 125 reads as 12.5%. Minutes are rounded up, so
    // 3541 seconds, a little over 59 minutes, read as 1 h 0 min.
    const Bytes on = ByteWriter().U8(1).U8(1).U16(125).U16(120).U32(3541).Take();
    EXPECT_TRUE(mutant.OnDebuff(on, debuff, false, text));
    EXPECT_EQ(text, "The terminal is destroyed! Our race is weakened for 1 h 0 min: attack -12.5%, defence -12%.");
    now += 3000;
    EXPECT_EQ(mutant.DebuffLeft(), 541);
    EXPECT_TRUE(mutant.OnDebuff(ByteWriter().U8(1).U8(0).U16(0).U16(0).U32(0).Take(), debuff, false, text));
    EXPECT_EQ(text, "Our race is no longer weakened by the destroyed terminal.");
    // A debuff switched on with no seconds left counts as off.
    EXPECT_TRUE(mutant.OnDebuff(ByteWriter().U8(1).U8(1).U16(1).U16(1).U32(0).Take(), debuff, false, text));
    EXPECT_FALSE(mutant.DebuffOn);
    EXPECT_FALSE(mutant.OnDebuff(ByteWriter().U8(1).U8(2).U16(1).U16(1).U32(5).Take(), debuff, false, text));
    EXPECT_TRUE(mutant.OnDebuff(on, debuff, true, text));
    EXPECT_EQ(text, std::nullopt);  // already running at login: no line
    EXPECT_EQ(ZqMutant::Minutes(0), "0 min");
    EXPECT_EQ(ZqMutant::Minutes(1), "1 min");
    EXPECT_EQ(ZqMutant::Clock(3600), "1:00:00");
}

}  // namespace
}  // namespace zq
