/*
 * Checks the static helpers of ZqStackQa on hand-made data, with no client or server running.
 * ServerBag turns reply lines into entries, and CompareBag takes entries of that same type to set
 * against the client's bag, so the first two tests cover the two ends of one path. The others
 * cover the texts for the meeting point and the log, the menu lookup, and the rule that decides
 * when a wait is over.
 */
#include <gtest/gtest.h>

#include "Game/Tables/TableRecords.h"
#include "Tours/ItemStack/ZqStackQa.h"

namespace zq {
namespace {

// The amount goes into Dur, the number that CompareBag prints before the slash.
HeldItem Item(uint16_t serial, uint32_t amount) {
    auto item = std::make_shared<InvItem>();
    item->Serial = serial;
    item->Dur = amount;
    return item;
}

TEST(StackTour, TheServerBagTakesSlotLinesOfEightFieldsAndALaterLineReplacesAnEarlierOne) {
    // The first element packs several lines into one string, so the parser has to split within an
    // element as well as walk the list. Serial 9 stops after the word amount, serial 12 has x for
    // its number, and the npc line has enough fields but the wrong first word.
    const std::vector<std::string> reply{
        "rizazi 100 gold 0\n"
        "slot 0 serial 4 item 13:0 amount 9999 storage 0 dur 9999 upt 0 dur 9999\n"
        "slot 1 serial 7 item 13:0 amount 1\n"
        "slot 2 serial 9 item 13:0 amount\n",
        "slot 3 serial 12 item 20:1 amount x storage 0", "slot 0 serial 4 item 13:0 amount 9744 storage 0 dur 9744",
        "npc 1 2 3 4 5 6 7 8"};
    const std::vector<ZqStackQa::ServerEntry> bag = ZqStackQa::ServerBag(reply);
    ASSERT_EQ(bag.size(), 2u) << "a line of seven fields and a line without a number are no entries";
    EXPECT_EQ(bag[0].Serial, 4u);
    EXPECT_EQ(bag[0].Amount, 9744u) << "the later line of serial 4, in the first one's place";
    EXPECT_EQ(bag[1].Serial, 7u);
    EXPECT_EQ(bag[1].Amount, 1u);
}

TEST(StackTour, TheBagComparisonCountsOtherAmountsUnlistedItemsAndServerItemsTheClientLacks) {
    const std::vector<HeldItem> bag{Item(4, 9999), Item(7, 1), Item(9, 255), nullptr};
    // Serial 12 is held nowhere. In the third case the server leaves out 7 and lists 12, so one
    // unlisted item and one missing item make 2. The null entry in the bag adds nothing to any
    // count.
    const auto heldAnywhere = [](uint32_t serial) { return serial == 4 || serial == 7 || serial == 9 || serial == 30; };
    const struct {
        std::vector<ZqStackQa::ServerEntry> Server;
        int Count;
        std::string Text;
    } cases[] = {
        {{{4, 9999}, {7, 1}, {9, 255}}, 0, ""},
        {{{4, 9744}, {7, 1}, {9, 255}}, 1, " 4:9999/9744"},
        {{{4, 9999}, {9, 255}, {12, 3}}, 2, " 7:1/- missing 12"},
        // Listed by the server and held outside the bag (worn, in the trunk): neither missing nor compared.
        {{{4, 9999}, {7, 1}, {9, 255}, {30, 5}}, 0, ""},
        {{}, 3, " 4:9999/- 7:1/- 9:255/-"},
    };
    for (const auto& c : cases) {
        const ZqStackQa::BagDifferences found = ZqStackQa::CompareBag(bag, c.Server, heldAnywhere);
        EXPECT_EQ(found.Count, c.Count) << c.Text;
        EXPECT_EQ(found.Text, c.Text);
    }
}

TEST(StackTour, TheMeetingPointIsFifteenAlongXWithOneDecimalAndMenusAreFoundByCode) {
    // Only x is moved: -4106.04 + 15 = -4091.04, which prints as -4091.0.
    EXPECT_EQ(ZqStackQa::MeetText({-4106.04f, 392.26f, 4962}), "-4091.0 392.3 4962.0");
    // At one decimal -0.04 rounds to zero but would keep its minus sign in ordinary formatting.
    EXPECT_EQ(ZqStackQa::MeetText({0, -0.04f, 1.26f}), "15.0 0.0 1.3") << "no negative zero";
    StoreEntry trader;
    trader.menu = {41, 22, 2};
    EXPECT_TRUE(ZqStackQa::HasMenu(trader, {ZqStackQa::ExchangeMenu}));
    EXPECT_FALSE(ZqStackQa::HasMenu(trader, {ZqStackQa::TrunkOpenMenu, ZqStackQa::TrunkCreateMenu}));
    EXPECT_FALSE(ZqStackQa::HasMenu(StoreEntry{}, {ZqStackQa::ShopMenu}));
}

TEST(StackTour, TheHeaderAndTheInWorldLineNameTheRoleAndTheBags) {
    EXPECT_EQ(ZqStackQa::HeaderLine("StackA", "main", "0.1.0", 1280, 720),
              "=== stack QA StackA role main, build 0.1.0, screen 1280x720");
    EXPECT_EQ(ZqStackQa::InWorldLine("NeutralB", 3, 2), "in world: map NeutralB, socket 3, bags 2");
}

TEST(StackTour, AWaitEndsOnAnAnswerOrARefusalCountedSinceItBeganNotOnOneFromBefore) {
    using Counts = ZqStackQa::Counts;
    // A wait ends once either count has risen above its value in Before, so Before has to be taken
    // ahead of the request. Taken after a quick answer, it would already include that answer and
    // the wait would go on.
    const struct {
        Counts Before, Now;
        bool Answered;
    } cases[] = {
        {{.Done = 3, .Errors = 0}, {.Done = 3, .Errors = 0}, false},
        {{.Done = 3, .Errors = 0}, {.Done = 4, .Errors = 0}, true},
        {{.Done = 3, .Errors = 0}, {.Done = 3, .Errors = 1}, true},
        // A refusal of an earlier request in the session: the wait goes on until this one is answered.
        {{.Done = 3, .Errors = 2}, {.Done = 3, .Errors = 2}, false},
        {{.Done = 3, .Errors = 2}, {.Done = 3, .Errors = 3}, true},
        {{.Done = 0, .Errors = 5}, {.Done = 1, .Errors = 5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Before.Done << "/" << c.Before.Errors << " -> " << c.Now.Done << "/"
                                        << c.Now.Errors);
        EXPECT_EQ(ZqStackQa::AnsweredSince(c.Before, c.Now), c.Answered);
    }
}

}  // namespace
}  // namespace zq
