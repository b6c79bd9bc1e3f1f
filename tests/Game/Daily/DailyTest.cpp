/*
 * Feeds hand-built state messages to the daily task model and checks the numbers and sentences
 * that it makes of them. Two body shapes exist, a newer one under version 3 and an older one under
 * version 2, and Grid and Old write them byte by byte with five entries each. The model keeps what
 * the last accepted message said, and its text methods read that state, so each test feeds a
 * message before it asks for words. Request bodies and a few texts are static and need no state.
 */
#include <gtest/gtest.h>

#include "Game/Daily/ZqDaily.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

// One entry of the newer board. The defaults describe an unfinished task with a target of 10, so
// that a test names just the fields it cares about.
struct GridEntry {
    uint8_t Kind = 1, State = 1;
    uint16_t Progress = 0, Target = 10, Arg = 0;
    uint8_t ArgTable = 255;
    uint16_t Points = 0, ExpBp = 0;
    uint32_t Money = 0;
    uint8_t Flags = 0;
};

// Writes a 24-byte header and five entries of 20 bytes, 124 bytes in all. The field order and
// widths are the message layout and must match what OnState reads.
Bytes Grid(std::array<GridEntry, 5> entries, uint32_t points = 0xFFFFFFFF, uint8_t event = 0, uint8_t version = 3) {
    ByteWriter out;
    out.U8(version).U8(event).U8(0).U8(1).U8(1).U8(1).U32(60).U32(25).U32(points);
    out.U8(1).U8(2).U8(30).I8(-5).I8(10).U8(5);
    for (const GridEntry& e : entries) {
        out.U8(e.Kind).U8(e.State).U16(e.Progress).U16(e.Target).U16(0).U8(e.ArgTable).U16(e.Arg).U16(e.Points);
        out.U16(e.ExpBp).U32(e.Money).U8(e.Flags);
    }
    return out.Take();
}

// Writes a 15-byte header and five entries of 14 bytes, 85 bytes in all. It has no points field.
Bytes Old(uint8_t event = 0, uint8_t version = 2) {
    ByteWriter out;
    out.U8(version).U8(event).U8(0).U8(0).U8(1).U8(0).U32(60).U32(25).U8(5);
    for (int slot = 0; slot < 5; ++slot)
        out.U8(1).U8(2).U16(3).U16(9).U8(12).U16(150).U32(1234567).U8(0xFF);
    return out.Take();
}

TEST(Daily, ReadsBothBoardsAndRefusesMixedShapes) {
    const GameData data;
    double now = 0;
    ZqDaily daily([&] { return now; });
    ZqDaily::StateMsg m;
    // The version byte alone does not decide: 85 bytes labelled 3 are refused, and so are 124
    // bytes labelled 2.
    Bytes mixed = Old();
    mixed[0] = 3;
    EXPECT_FALSE(daily.OnState(mixed, m));
    EXPECT_FALSE(daily.OnState(Grid({}, 0, 0, 2), m));
    EXPECT_FALSE(daily.OnState(Old(3), m));
    // Refused messages leave the model as if nothing had arrived.
    EXPECT_FALSE(daily.Known);

    // Points of 0xFFFFFFFF read as -1, which stands for no points and gives an empty line.
    ASSERT_TRUE(daily.OnState(Grid({GridEntry{.State = 2}, {.State = 2}}, 0xFFFFFFFF, 3), m));
    EXPECT_EQ(daily.Points, -1);
    EXPECT_EQ(daily.PointsLine(), "");
    EXPECT_EQ(daily.Entries[0].MinLevel, 1);
    EXPECT_EQ(daily.Entries[1].MinLevel, 30);
    EXPECT_EQ(daily.Claimable(), 3);
    // The message gave 60 seconds at time 0, so at 61 the remainder would be -1 and is held at 0.
    now = 61;
    EXPECT_EQ(daily.ResetIn(), 0);

    ASSERT_TRUE(daily.OnState(Grid({}, 1234), m));
    EXPECT_EQ(daily.PointsLine(), "Battle pass points: 1,234");
    ASSERT_TRUE(daily.OnState(Old(), m));
    EXPECT_EQ(daily.Points, -1);
    EXPECT_EQ(daily.Entries[4].Flags, ZqDaily::FlagBonus);
    // Experience comes in hundredths of a percent: 150 gives 1.5%.
    EXPECT_EQ(daily.RewardText(daily.Entries[0]), "+1.5% exp, 1,234,567 race currency");
    EXPECT_EQ(daily.BonusLine(), "Hunt, Hunt, Hunt, Hunt, Hunt: +25 credits (once a day per account)");
}

TEST(Daily, WordsGoalsWithTheHuntWindow) {
    const GameData data;
    ZqDaily daily;
    ZqDaily::StateMsg m;
    ASSERT_TRUE(daily.OnState(Grid({GridEntry{}, {.Kind = 3, .Arg = 2}, {.Kind = 6, .Arg = 4}, {.Kind = 0}}), m));
    // The header's window of -5 to +10 around level 3 gives -2 to 13, and the lower end is raised
    // to 1. At level 0 there is no level to count from, so the text says "your level".
    EXPECT_EQ(daily.GoalOf(daily.Entries[0], 3), "Kill 10 monsters of level 1-13 (autofarm kills do not count)");
    EXPECT_EQ(daily.GoalOf(daily.Entries[0], 0), "Kill 10 monsters of your level (autofarm kills do not count)");
    EXPECT_EQ(daily.GoalOf(daily.Entries[1], 3), "Mine by hand: Red ore x 10");
    EXPECT_EQ(daily.GoalOf(daily.Entries[2], 3), "Kill: ? x 10 (autofarm kills do not count)");
    // The level is looked at before the empty task: at 20 the entry still names its minimum of 30,
    // and at 40 it admits that there is no quest.
    EXPECT_EQ(daily.StateOf(daily.Entries[3], 40), "No quest today");
    EXPECT_EQ(daily.StateOf(daily.Entries[3], 20), "From level 30");
    EXPECT_EQ(daily.StateOf(daily.Entries[0], 20), "0 / 10");
    EXPECT_EQ(daily.Note(), "Each quest is rewarded once a day per character. Replacements left today: 2");
    EXPECT_EQ(daily.DoneOf(2), "Daily task done: Mining. Take the reward in the server menu");
    EXPECT_EQ(daily.DoneOf(9), "Daily task done: Bonus. Take the reward in the server menu");
    EXPECT_EQ(ZqDaily::RewardOf({.ExpBp = 5, .Points = 3}), "+3 battle pass points, +0.05% exp");
    EXPECT_EQ(ZqDaily::Pct(200), "2");
    EXPECT_EQ(ZqDaily::ReplaceText(13), "No replacement left today");
    EXPECT_EQ(ZqDaily::ResultText(99), "The reward could not be taken");
}

TEST(Daily, BuildsOnlyRequestsForRealSlots) {
    // An empty body means that the slot is refused. Claiming takes slot 0 while replacing refuses
    // slot 1, so the two ranges differ.
    EXPECT_TRUE(ZqDaily::ClaimBody(6).empty());
    EXPECT_TRUE(ZqDaily::ReplaceBody(1).empty());
    EXPECT_EQ(ZqDaily::ClaimBody(0), (Bytes{1, 0}));
    EXPECT_EQ(ZqDaily::ReplaceBody(5), (Bytes{1, 5}));
    EXPECT_EQ(ZqDaily::QueryBody(), Bytes{1});
}

}  // namespace
}  // namespace zq
