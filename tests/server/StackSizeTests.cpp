/*
 * Checks how stacks larger than 255 travel through messages whose amount field is a single byte. A
 * shared fixture runs a server with a stack limit of 9999 and puts one client in the world; items
 * are handed out and inspected through console commands, while throwing, taking and selling go
 * through the client's own messages. Answers are recognised by counting received packets per
 * opcode, so a test notes the count before it sends and waits for one more.
 */
#include <ranges>

#include <gtest/gtest.h>

#include "Base/Text.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

constexpr ZqOp AmountOp{20, 3}, ThrowResult{7, 6}, TakeAddResult{7, 4}, SellResult{12, 5}, LimitsOp{90, 2};

/// A server whose stacks reach 9999, with Ada in the world.
struct BigStacks : testing::Test {
    BigStacks() { ada.EnterWorld("ada", "pw", "Ada"); }

    // Waits until the client has received count packets of this opcode since it connected, then
    // returns the newest, found by searching the packets backwards. The count is a running total,
    // not a number of new packets, and must be at least 1, or the search may find nothing to
    // dereference.
    Bytes Await(ZqOp op, int count) {
        ada.PumpUntil([&] { return ada.Received(op) >= count; }, op.ToString());
        return std::ranges::find(ada.Packets | std::views::reverse, op, &std::pair<ZqOp, Bytes>::first)->second;
    }
    int Zone() const { return ada.Session.Base.ZoneIndex; }
    uint16_t Give(int amount) {
        const std::string reply = server.Command(Format("/player give {0} ipbhp01 {1}", Zone(), amount));
        // The serial follows the seven characters of "serial ", and stoi stops at the first
        // character that is not a digit.
        return static_cast<uint16_t>(std::stoi(reply.substr(reply.find("serial ") + 7)));
    }
    /// The console's line of the bag item, or empty when the bag lacks it.
    std::string Line(uint16_t serial) {
        const std::string reply = server.Command(Format("/player inv {0} 0", Zone()));
        // The spaces around the number keep serial 12 from matching 112 or 120. The line is
        // returned as a string of its own because reply ends with this call.
        for (const std::string_view line : SplitLines(reply))
            if (line.find(Format(" serial {0} ", serial)) != std::string_view::npos) return std::string(line);
        return {};
    }
    // Sells all lines in one message and returns its answer. A line's amount is one byte, so a
    // larger sale needs several lines with the same serial, as 600 = 255 + 255 + 90.
    Bytes Sell(uint16_t store, std::initializer_list<std::pair<uint16_t, uint8_t>> lines) {
        std::vector<ZqStep3Feed::SellLine> list;
        for (const auto& [serial, amount] : lines)
            list.push_back({StorageCode::Bag, serial, amount});
        const int answers = ada.Received(SellResult);
        ada.Session.Send(ZqStep3Feed::BuildSell(store, list));
        return Await(SellResult, answers + 1);
    }

    // The server is declared before the client, so it is running when the client connects and is
    // destroyed after it.
    LocalServer server{{}, 9999};
    HeadlessClient ada{server};
};

TEST_F(BigStacks, TheClientLowersAThrownStackAndATakeOntoABigStackTellsItsWholeAmount) {
    // The two amounts together would pass the limit of 9999, but 9990 and the 9 thrown below reach
    // it exactly, leaving 1 in the small stack.
    const uint16_t big = Give(9990), small = Give(10);
    const int amounts = ada.Received(AmountOp);
    ada.Session.Send(ZqStep3Feed::BuildThrow(StorageCode::Bag, small, 9));
    EXPECT_EQ(Await(ThrowResult, 1)[0], ItemFeature::Ok);
    // The answer alone lowers the client's stack; an amount message as well would lower it twice.
    EXPECT_EQ(ada.Received(AmountOp), amounts);
    EXPECT_NE(Line(small).find(" amount 1 "), std::string::npos) << Line(small);

    // Zero means that no box has been found yet; the pump repeats the search until the thrown item
    // lies in one, as the take needs that box's index.
    uint16_t box = 0;
    ada.PumpUntil(
        [&] {
            return server.With([&](ServerContext&, ServerFeatures& features) {
                for (const auto& [index, loot] : features.Items.Boxes())
                    if (loot.Item.Table == 13) box = index;
                return box != 0;
            });
        },
        "the thrown box");
    ada.Session.Send(ZqStep3Feed::BuildTake(box, big));
    EXPECT_EQ(Await(TakeAddResult, 1)[3], 255) << "one byte holds no more";
    // The capped byte cannot carry 9999, so the full amount comes in a separate message: storage,
    // serial, then a 32-bit amount.
    const Bytes told = Await(AmountOp, amounts + 1);
    ByteReader amount(told);
    EXPECT_EQ(amount.U8(), StorageCode::Bag);
    EXPECT_EQ(amount.U16(), big);
    EXPECT_EQ(amount.U32(), 9999u);
    EXPECT_TRUE(Line(big).ends_with(" dur 9999")) << Line(big);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST_F(BigStacks, AStackSoldInSeveralLinesLosesTheirSumButNoLineSellsWhatIsGone) {
    // Beside the first merchant of the map.
    const std::string npcs = server.Command(Format("/item npc {0}", ada.Session.Base.MapIndex));
    const std::vector<std::string_view> fields = Split(SplitLines(npcs).front(), " ");
    // Position 15 is the last one read below, so the line needs at least 16 words.
    ASSERT_GE(fields.size(), 16u) << npcs;
    const auto store = static_cast<uint16_t>(std::stoi(std::string(fields[5])));
    server.Command(Format("/move setpos {0} {1} {2} {3}", Zone(), fields[13], fields[14], fields[15]));

    const uint16_t whole = Give(600);
    EXPECT_EQ(Sell(store, {{whole, 255}, {whole, 255}, {whole, 90}})[0], 1);
    EXPECT_EQ(Line(whole), "") << "600 in three lines: the stack is gone";

    const uint16_t part = Give(300);
    // The cases run in order on one stack. 255 + 45 + 1 = 301 exceeds 300, so the whole sale is
    // refused and nothing is taken; 255 + 40 = 295 leaves 5; 1 + 1 leaves 3.
    const struct {
        std::initializer_list<std::pair<uint16_t, uint8_t>> Lines;
        uint8_t Sold;
        const char* Left;
    } cases[] = {{{{part, 255}, {part, 45}, {part, 1}}, 0, " amount 300 "},
                 {{{part, 255}, {part, 40}}, 1, " amount 5 "},
                 {{{part, 1}, {part, 1}}, 1, " amount 3 "}};
    for (const auto& c : cases) {
        EXPECT_EQ(Sell(store, c.Lines)[0], c.Sold);
        EXPECT_NE(Line(part).find(c.Left), std::string::npos) << Line(part);
    }
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST_F(BigStacks, TheStackSizeIsToldAtEntryUntilTheConsoleSwitchesItOff) {
    const Bytes told = Await(LimitsOp, 1);
    ByteReader limits(told);
    EXPECT_EQ(limits.U16(), 9999);
    EXPECT_EQ(server.Command("/item limits off"), "stack limit not told");
    // The limit is told on entering the world, so it takes a client that enters after the switch
    // to show that it is no longer sent.
    HeadlessClient bob(server);
    bob.EnterWorld("bob", "pw", "Bob");
    EXPECT_EQ(bob.Received(LimitsOp), 0);
    EXPECT_TRUE(server.Command("/item limits maybe").starts_with("error")) << "on or off only";
}

}  // namespace
}  // namespace zq
