/*
 * Checks the helpers of ZqMailQa on made-up values, with no mailbox, auction or server behind
 * them. They settle which steps a role runs, whether a row has a given colour, which bag item a
 * step takes and how a server reply becomes a single text. The holdings text is meant to be
 * compared whole with the client's, so its order and spacing are part of what is checked.
 */
#include <gtest/gtest.h>

#include "Tours/MailAuction/ZqMailQa.h"

namespace zq {
namespace {

// The table 6 items below get an amount of 0 in Dur and still count as one piece, so Dur alone
// does not tell how many pieces an item has.
HeldItem Item(uint16_t serial, int table, int index, uint32_t amount, int slot) {
    auto item = std::make_shared<InvItem>();
    item->Serial = serial;
    item->Table = ServerItemTable{static_cast<uint8_t>(table)};
    item->Index = static_cast<uint16_t>(index);
    item->Dur = amount;
    item->Slot = slot;
    return item;
}

TEST(MailTour, TheRolesRunTheirStepsAndAnyOtherRoleNone) {
    EXPECT_EQ(ZqMailQa::StepsOf("seller"), (std::vector<std::string_view>{"mail send", "auction register"}));
    EXPECT_EQ(ZqMailQa::StepsOf("buyer"), (std::vector<std::string_view>{"mail receive", "auction buy"}));
    EXPECT_EQ(ZqMailQa::StepsOf("settle"), (std::vector<std::string_view>{"settle"}));
    EXPECT_TRUE(ZqMailQa::StepsOf("make").empty());
    EXPECT_TRUE(ZqMailQa::StepsOf("Seller").empty()) << "roles are exact words";
}

TEST(MailTour, ARowColourIsTheSameOnlyWithinATinyDistance) {
    EXPECT_TRUE(ZqMailQa::SameColor(ZqMailQa::Unread, Color{0, 1, 0, 1}));
    EXPECT_TRUE(ZqMailQa::SameColor(ZqMailQa::Read, Color{1, 1, 1, 1.000001f}));
    EXPECT_FALSE(ZqMailQa::SameColor(ZqMailQa::Read, ZqMailQa::Unread));
    // A component that is off by 0.001 already makes another colour, while the 0.000001 above is
    // let through.
    EXPECT_FALSE(ZqMailQa::SameColor(ZqMailQa::Unread, Color{0, 0.999f, 0, 1}));
}

/// The bag item that a step takes: of the table and index, with enough pieces, not listed, the lowest slot.
TEST(MailTour, ABagItemIsTheUnlistedOneOfTheLowestSlotWithEnoughPieces) {
    const std::vector<HeldItem> bag{Item(1, 13, 0, 5, 4), Item(2, 13, 0, 13, 7), Item(3, 13, 0, 20, 2),
                                    Item(4, 6, 0, 0, 1),  Item(5, 13, 1, 99, 0), Item(6, 6, 0, 0, 3)};
    // Serials 3 and 4 have the lowest slot of their kind, so ignoring this rule would return them.
    // Asked for 6 pieces of 13:0, Pick passes over serial 3 as listed and serial 1 with its 5
    // pieces, and takes serial 2 from slot 7.
    const auto listed = [](const InvItem& item) { return item.Serial == 3 || item.Serial == 4; };
    const struct {
        int Table, Index, Least;
        uint16_t Serial;  ///< 0 for none.
    } cases[] = {
        {13, 0, 1, 1},   // the listed stack in slot 2 is skipped
        {13, 0, 6, 2},   // five pieces are too few
        {13, 0, 14, 0},  // the only stack that large is listed
        {6, 0, 1, 6},    // one piece counts as one; the listed knife is skipped
        {13, 2, 1, 0},   // another index
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Table << ":" << c.Index << " x" << c.Least);
        const HeldItem found = ZqMailQa::Pick(bag, c.Table, c.Index, c.Least, listed);
        EXPECT_EQ(found ? found->Serial : 0, c.Serial);
    }
    EXPECT_EQ(ZqMailQa::Pick(bag, 13, 0, 1, {})->Serial, 3) << "without a listing rule the lowest slot wins";
}

TEST(MailTour, TheServersHoldingsAreReadInTheClientsShape) {
    const std::vector<std::string> reply{
        "rizazi 95000 gold 1300",
        "slot 3 serial 41 item 13:0 amount 7 storage 0 dur 7 upt 0",
        "slot 0 serial 40 item 6:0 amount 1 storage 0 dur 500 upt 0",
        "slot 1 serial 44 item 13:0 amount 5 storage 0 dur 5 upt 0",
        "npc 0 1 merchant store 4",
    };
    // The stacks come out in text order, not slot order: 13:0 before 6:0, and x5 before x7. The
    // two 13:0 stacks stay apart instead of adding up to 12, and the npc line is left out.
    EXPECT_EQ(ZqMailQa::ServerHoldings(reply), "rizazi 95000 gold 1300, 13:0 x5, 13:0 x7, 6:0 x1");
    EXPECT_EQ(ZqMailQa::ServerHoldings({"admin off"}), "") << "no answer never matches a client's holdings";
    EXPECT_EQ(ZqMailQa::OneLine("While you were away:\nKnife 5,000\n\nTotal"),
              "While you were away: | Knife 5,000 | Total");
}

}  // namespace
}  // namespace zq
