/*
 * Checks the teleport tour's pure helpers on fixed data: the choice of race, the printing of
 * positions, the search for the return item and the rule for one used item. RaceOf turns the
 * argument list into a number from 0 to 4, and RowOf turns that number into a row of names. Bags
 * are built from small item records, where the serial tells equal items apart.
 */
#include <gtest/gtest.h>

#include "Tours/Teleport/ZqTeleportQa.h"

namespace zq {
namespace {

TEST(TeleportTour, TheRaceOptionPicksTheRaceRowAndAnythingElseGivesTheSecondRace) {
    // Races 0 and 1 share their names, so the number is compared apart from the row. 5, -1 and
    // "two" all end as 2, which keeps the number given to RowOf within 0 to 4.
    const struct {
        const char* Race;
        int Number;
        std::string_view Home, Refused, OtherTown, OtherMap;
    } cases[] = {{"0", 0, "NeutralB", "iqcsa01", "iqbnn01", "NeutralBS1"},
                 {"1", 1, "NeutralB", "iqcsa01", "iqbnn01", "NeutralBS1"},
                 {"2", 2, "NeutralC", "iqcsa02", "iqcnn01", "NeutralCS1"},
                 {"3", 3, "NeutralC", "iqcsa02", "iqcnn01", "NeutralCS1"},
                 {"4", 4, "NeutralA", "iqcsa03", "iqann01", "NeutralAS1"},
                 {"5", 2, "NeutralC", "iqcsa02", "iqcnn01", "NeutralCS1"},
                 {"-1", 2, "NeutralC", "iqcsa02", "iqcnn01", "NeutralCS1"},
                 {"two", 2, "NeutralC", "iqcsa02", "iqcnn01", "NeutralCS1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Race);
        const int race = ZqTeleportQa::RaceOf(std::vector<std::string>{"zqclient", "-zqTeleportQaRace", c.Race});
        EXPECT_EQ(race, c.Number);
        const ZqTeleportQa::RaceRow& row = ZqTeleportQa::RowOf(race);
        EXPECT_EQ(row.Home, c.Home);
        EXPECT_EQ(row.Refused, c.Refused);
        EXPECT_EQ(row.OtherTown, c.OtherTown);
        EXPECT_EQ(row.OtherMap, c.OtherMap);
    }
    EXPECT_EQ(ZqTeleportQa::RaceOf(std::vector<std::string>{"zqclient", "-zqTeleportQaRace"}), 2) << "no value";
}

TEST(TeleportTour, PositionsHaveOneDecimalAndAPointAndZeroIsNeverNegative) {
    // -0.04 rounds to zero and must print as 0.0, not -0.0, while 0.05 rounds up to 0.1.
    const struct {
        glm::vec3 At;
        std::string_view Text;
    } cases[] = {{{7370.1f, -157.1f, 1384.2f}, "(7370.1 -157.1 1384.2)"},
                 {{-12.34f, 0, 5.06f}, "(-12.3 0.0 5.1)"},
                 {{-0.04f, 0.05f, 100}, "(0.0 0.1 100.0)"}};
    for (const auto& c : cases)
        EXPECT_EQ(ZqTeleportQa::P(c.At), c.Text);
}

HeldItem Item(int table, uint16_t serial, int slot, uint32_t amount = 1) {
    auto item = std::make_shared<InvItem>();
    item->Table = ServerItemTable{static_cast<uint8_t>(table)};
    item->Serial = serial;
    item->Slot = slot;
    item->Dur = amount;
    return item;
}

TEST(TeleportTour, TheReturnItemIsTheLowestSlotOfTheTownTableThatPassesTheFilter) {
    // Table 22 is the one searched: the item of table 13 is skipped although its slot 0 is lowest,
    // and the empty entry at the end must not be read.
    const std::vector<HeldItem> bag{Item(13, 1, 0), Item(22, 2, 25), Item(22, 3, 7), Item(22, 4, 7), nullptr};
    EXPECT_EQ(ZqTeleportQa::TownItem(bag)->Serial, 3) << "the first of equal slots";
    const HeldItem inFirstBag = ZqTeleportQa::TownItem(bag, [](const InvItem& item) { return item.Slot < 20; });
    EXPECT_EQ(inFirstBag->Serial, 3);
    const std::vector<HeldItem> secondBagOnly{Item(13, 1, 0), Item(22, 2, 25)};
    // The one item of table 22 sits in slot 25 and fails the filter, so nothing is left and the
    // result is null.
    EXPECT_EQ(ZqTeleportQa::TownItem(secondBagOnly, [](const InvItem& item) { return item.Slot < 20; }), nullptr);
    EXPECT_EQ(ZqTeleportQa::TownItem(secondBagOnly)->Serial, 2);
    EXPECT_EQ(ZqTeleportQa::TownItem({Item(13, 1, 0)}), nullptr);
}

TEST(TeleportTour, OneItemIsConsumedOnlyWhenTheAmountDroppedByOneOrTheLastOneWentWhole) {
    const struct {
        int64_t Before;
        bool Held;
        int64_t Now;
        bool One;
    } cases[] = {
        {3, true, 2, true}, {3, true, 3, false}, {3, true, 1, false}, {1, false, 0, true}, {3, false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Before << (c.Held ? " held " : " gone ") << c.Now);
        // A held item must have had one more than now, so 2 left means 3 before. A gone one must
        // have been the last: 1 before fits, 3 before does not.
        EXPECT_EQ(c.Before == ZqTeleportQa::ExpectedBefore(c.Held, c.Now), c.One);
    }
}

}  // namespace
}  // namespace zq
