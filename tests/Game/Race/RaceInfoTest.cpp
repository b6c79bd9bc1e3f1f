/*
 * Checks how the two race messages, leaders and win rates, become the labelled lines of the race
 * display. The helpers build real encoded records, and a text function that answers with the
 * text's number shows which text each line uses. Both messages write to the same list of lines, so
 * the tests also see that one leaves the other's lines alone.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "Game/Race/ZqRaceInfo.h"
#include "Protocol/Records/AdminRecords.h"
#include "Protocol/Records/RaceOfficeRecords.h"

namespace zq {
namespace {

std::string Text(int32_t id) {
    return id == 3166 ? "Now %d of %d (%d%%)" : "t" + std::to_string(id);
}

// Longer text is cut to 17 characters and shorter text is filled up with zeros. A name of exactly
// 17 leaves no room for a closing zero.
TextField<17> Field(std::string_view text) {
    TextField<17> field{};
    std::ranges::copy(text.substr(0, field.size()), field.begin());
    return field;
}

/// The leaders' message with the nine leaders' names, the two guilds with their masters and the tax rate.
Bytes Leaders(const std::array<std::string, 9>& names, std::string_view guild1, std::string_view master1,
              std::string_view guild2, std::string_view master2, uint8_t tax) {
    _notify_race_leader_s_owner_u_taxrate leaders{.wszGuild1 = Field(guild1),
                                                  .wszMaster1 = Field(master1),
                                                  .wszGuild2 = Field(guild2),
                                                  .wszMaster2 = Field(master2),
                                                  .byTaxRate = tax};
    std::ranges::transform(names, leaders.wszLeaderName.begin(), Field);
    const auto bytes = EncodeRecord(leaders);
    return Bytes(bytes.begin(), bytes.end());
}

Bytes WinRate(uint8_t total, uint8_t now) {
    const auto bytes = EncodeRecord(_notify_race_boss_winrate_zocl{.byWinTotal = total, .byWinCur = now});
    return Bytes(bytes.begin(), bytes.end());
}

TEST(RaceInfo, FillsLinesFromTheLeaders) {
    const Bytes out = Leaders({std::string(17, 'L'), "N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8"}, "Wolves", "Ari",
                              "Bears", "Bo", 7);
    ZqRaceInfo info;
    // The record is 222 bytes long: thirteen names of 17 and one byte for the tax. One byte less
    // or more must be refused.
    EXPECT_FALSE(info.OnLeaders(Bytes(221), 0, Text));
    EXPECT_FALSE(info.OnLeaders(Bytes(223), 0, Text));
    ASSERT_TRUE(info.OnLeaders(out, 2, Text));
    // The name fills its field without a closing zero, so the reader must stop at the field's end.
    EXPECT_EQ(info.Lines[2].Label, std::string(17, 'L'));
    // Names 1 and 5 share this line, as 2 and 6 share the next.
    EXPECT_EQ(info.Lines[5].Label, "N1,N5 :");
    EXPECT_EQ(info.Lines[5].Count, "t2456");
    EXPECT_EQ(info.Lines[10].Label, "Wolves(Ari)");
    EXPECT_EQ(info.Lines[10].Count, "t2819");
    EXPECT_FALSE(info.Lines[0].Shown());
    EXPECT_EQ(info.TaxRate, 7);

    ASSERT_TRUE(info.OnLeaders(out, 5, Text));
    EXPECT_EQ(info.Lines[11].Label, "Bears(Bo)");
    EXPECT_EQ(info.Lines[11].Count, "");
}

/// Places that nobody holds show no line, and a later message with fewer names takes back the lines of the names it
/// no longer has; the win-rate lines stay.
TEST(RaceInfo, ShowsNoLineForAPlaceNobodyHolds) {
    ZqRaceInfo info;
    ASSERT_TRUE(info.OnWinRate(WinRate(3, 2), Text));
    const Bytes full =
        Leaders({"N0", "N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8"}, "Wolves", "Ari", "Bears", "Bo", 7);
    ASSERT_TRUE(info.OnLeaders(full, 0, Text));
    // The nine names and two guilds fill their lines, and the two win-rate lines set before are
    // still there.
    EXPECT_EQ(std::ranges::count_if(info.Lines, &ZqRaceInfo::Line::Shown), 11);

    const Bytes few = Leaders({"", "", "Cy", "", "", "", "", "", ""}, "", "", "Bears", "Bo", 0);
    ASSERT_TRUE(info.OnLeaders(few, 0, Text));
    std::vector<int> shown;
    for (int i = 0; i < ZqRaceInfo::LineCount; ++i)
        if (info.Lines[size_t(i)].Shown()) shown.push_back(i);
    EXPECT_EQ(shown, (std::vector<int>{1, 3, 4, 6, 9, 11}));
    // The comma stays even when the second name of the pair is missing.
    EXPECT_EQ(info.Lines[6].Label, "Cy, :");
    EXPECT_EQ(info.Lines[11].Label, "Bears(Bo)");

    ASSERT_TRUE(info.OnLeaders(Leaders({}, "", "", "", "", 0), 0, Text));
    shown.clear();
    for (int i = 0; i < ZqRaceInfo::LineCount; ++i)
        if (info.Lines[size_t(i)].Shown()) shown.push_back(i);
    EXPECT_EQ(shown, (std::vector<int>{3, 4})) << "a race that nobody leads shows its win rates alone";
}

TEST(RaceInfo, TruncatesWinRates) {
    ZqRaceInfo info;
    ASSERT_TRUE(info.OnWinRate(WinRate(3, 2), Text));
    // 2 of 3 is 66.67 percent, and the fraction is cut off, not rounded.
    EXPECT_EQ(info.Lines[3].Label, "Now 2 of 3 (66%)");
    // A total of zero gives 0 instead of a division by zero, and a rate too large for 32 bits
    // stops at the largest value.
    EXPECT_EQ(ZqRaceInfo::Rate(5, 0), 0);
    EXPECT_EQ(ZqRaceInfo::Rate(0xFFFFFFFF, 1), INT32_MAX);
    EXPECT_FALSE(info.OnWinRate(Bytes(9), Text));
    // Only the accepted message raised the version; the one of the wrong length left it alone.
    EXPECT_EQ(info.Version, 1);
}

}  // namespace
}  // namespace zq
