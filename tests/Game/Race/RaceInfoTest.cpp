#include <algorithm>

#include <gtest/gtest.h>

#include "Game/Race/ZqRaceInfo.h"

namespace zq {
namespace {

std::string Text(int32_t id) {
    return id == 3166 ? "Now %d of %d (%d%%)" : "t" + std::to_string(id);
}

TEST(RaceInfo, FillsLinesFromTheLeaders) {
    ByteWriter out;
    out.FixedText(std::string(17, 'L'), 17);
    for (int k = 1; k < 9; ++k)
        out.FixedText("N" + std::to_string(k), 17);
    out.FixedText("Wolves", 17).FixedText("Ari", 17).FixedText("Bears", 17).FixedText("Bo", 17).U8(7);
    ZqRaceInfo info;
    EXPECT_FALSE(info.OnLeaders(Bytes(221), 0, Text));
    EXPECT_FALSE(info.OnLeaders(Bytes(223), 0, Text));
    ASSERT_TRUE(info.OnLeaders(out.View(), 2, Text));
    EXPECT_EQ(info.Lines[2].Label, std::string(17, 'L'));
    EXPECT_EQ(info.Lines[5].Label, "N1,N5 :");
    EXPECT_EQ(info.Lines[5].Count, "t2456");
    EXPECT_EQ(info.Lines[10].Label, "Wolves(Ari)");
    EXPECT_EQ(info.Lines[10].Count, "t2819");
    EXPECT_FALSE(info.Lines[0].Shown());
    EXPECT_EQ(info.TaxRate, 7);

    ASSERT_TRUE(info.OnLeaders(out.View(), 5, Text));
    EXPECT_EQ(info.Lines[11].Label, "Bears(Bo)");
    EXPECT_EQ(info.Lines[11].Count, "");
}

/// Places that nobody holds show no line, and a later message with fewer names takes back the lines of the names it
/// no longer has; the win-rate lines stay.
TEST(RaceInfo, ShowsNoLineForAPlaceNobodyHolds) {
    ZqRaceInfo info;
    ASSERT_TRUE(info.OnWinRate(ByteWriter().U8(3).U8(2).U32(0).U32(0).Take(), Text));
    ByteWriter full;
    for (int k = 0; k < 9; ++k)
        full.FixedText("N" + std::to_string(k), 17);
    full.FixedText("Wolves", 17).FixedText("Ari", 17).FixedText("Bears", 17).FixedText("Bo", 17).U8(7);
    ASSERT_TRUE(info.OnLeaders(full.View(), 0, Text));
    EXPECT_EQ(std::ranges::count_if(info.Lines, &ZqRaceInfo::Line::Shown), 11);

    ByteWriter few;
    few.FixedText("", 17).FixedText("", 17).FixedText("Cy", 17);
    for (int k = 3; k < 9; ++k)
        few.FixedText("", 17);
    few.FixedText("", 17).FixedText("", 17).FixedText("Bears", 17).FixedText("Bo", 17).U8(0);
    ASSERT_TRUE(info.OnLeaders(few.View(), 0, Text));
    std::vector<int> shown;
    for (int i = 0; i < ZqRaceInfo::LineCount; ++i)
        if (info.Lines[size_t(i)].Shown()) shown.push_back(i);
    EXPECT_EQ(shown, (std::vector<int>{1, 3, 4, 6, 9, 11}));
    EXPECT_EQ(info.Lines[6].Label, "Cy, :");
    EXPECT_EQ(info.Lines[11].Label, "Bears(Bo)");

    ASSERT_TRUE(info.OnLeaders(Bytes(ZqRaceInfo::LeadersSize), 0, Text));
    shown.clear();
    for (int i = 0; i < ZqRaceInfo::LineCount; ++i)
        if (info.Lines[size_t(i)].Shown()) shown.push_back(i);
    EXPECT_EQ(shown, (std::vector<int>{3, 4})) << "a race that nobody leads shows its win rates alone";
}

TEST(RaceInfo, TruncatesWinRates) {
    ZqRaceInfo info;
    ASSERT_TRUE(info.OnWinRate(ByteWriter().U8(3).U8(2).U32(0).U32(0).Take(), Text));
    EXPECT_EQ(info.Lines[3].Label, "Now 2 of 3 (66%)");
    EXPECT_EQ(ZqRaceInfo::Rate(5, 0), 0);
    EXPECT_EQ(ZqRaceInfo::Rate(0xFFFFFFFF, 1), INT32_MAX);
    EXPECT_FALSE(info.OnWinRate(Bytes(9), Text));
    EXPECT_EQ(info.Version, 1);
}

}  // namespace
}  // namespace zq
