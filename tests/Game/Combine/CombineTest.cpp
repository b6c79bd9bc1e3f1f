/*
 * Takes a CombineModel from materials to an accepted result, with times passed in as seconds and
 * frames caught by SentFrames. Put fills the window, Search finds the recipe, StartAnim and a Tick
 * three seconds later send the request, OnResult takes the answer and Accept sends the player's
 * choice. The recipes sit in ZqCombine, shared by the tests, and are read from combine.json on the
 * first lookup after a Reset.
 */
#include <gtest/gtest.h>

#include "Game/Character/Step3Model.h"
#include "Game/Combine/CombineModel.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

// A recipe is index, fee, a digit for each of five civil values, the number of materials, and then
// five numbers a material, with the section first and key, amount and upgrade last. Entries 1 and
// 2 must be rejected: one stops after two numbers, the other announces six materials and gives
// one.
constexpr std::string_view Recipes = R"({"recipes": [
    [9, 50, "11111", 2, 13, 0, 6, 1, -1, 13, 0, 5, 3, -1],
    [7, 1000, "10100", 1, 1, 0, 5, 3, -1],
    [8, 1, "11111", 1, 1, 0, 5, 3, -1],
    [3, 9, "11111", 1, 255, 4, -1, 1, 7],
    [1, 2],
    [2, 2, "1", 6, 1, 0, 0, 1, 0]],
  "links": [[4, 1, 5, 1, 6], [5]]})";

struct CombineFixture : testing::Test {
    GameData data;
    SentFrames zone;
    ManualClock clock;
    Step3Model character{clock.AsClock()};
    CombineModel model{&character};
    std::vector<int32_t> said;

    void SetUp() override {
        // ZqCombine keeps its recipes from one test to the next, so they are dropped before the
        // new file is written and again in TearDown; otherwise a test could see those of another.
        ZqCombine::Reset();
        data.Write("combine.json", Recipes);
        data.WriteItems({{ClientItemTable::Potion, R"([{"i": 1, "k": 5}, {"i": 2, "k": 6}])"}});
        model.Send = [this](ByteView frame) {
            const FrameView view = *ZqWire::TryRead(frame);
            return zone.Send(view.Op, view.Body);
        };
        model.Say = [this](int32_t text, bool, int32_t) { said.push_back(text); };
    }
    void TearDown() override { ZqCombine::Reset(); }

    /// Three of potion 1 and one of potion 2 combined by the recipe of fee 50, sent at 3 s.
    void SendOne() {
        character.RaceSex = 1;
        model.OpenWindow();
        // Stacks of 6 and 2 are enough for two rounds of this recipe, so a test can send it twice.
        // The materials go in the reverse of the recipe's order, which must not matter.
        ASSERT_EQ(model.Put(0, Hold(40, 1, 6), 3, 0), 0);
        ASSERT_EQ(model.Put(1, Hold(41, 2, 2), 1, 0), 0);
        ASSERT_EQ(model.Search(), 50);
        model.StartAnim(0);
        model.Tick(3);
    }

    std::shared_ptr<InvItem> Hold(uint16_t serial, uint16_t index, uint32_t amount, uint8_t storage = 0) {
        auto item = std::make_shared<InvItem>(InvItem{.Storage = storage,
                                                      .Table = ZqStep3Data::ServerTable(ClientItemTable::Potion),
                                                      .Index = index,
                                                      .Serial = serial,
                                                      .Dur = amount,
                                                      .Slot = serial});
        character.Items.Put(item);
        return item;
    }
};

TEST_F(CombineFixture, ReadsRecipesAndMatchesThem) {
    const CombineRecipe& seven = *ZqCombine::Recipe(7);
    EXPECT_EQ(seven.Fee, 1000u);
    EXPECT_TRUE(seven.Civil[0] && !seven.Civil[1] && seven.Civil[2]);
    EXPECT_EQ(seven.Upt[0], 0xFFFFFFFF);
    EXPECT_EQ(ZqCombine::Recipe(1), nullptr);
    EXPECT_EQ(ZqCombine::Recipe(2), nullptr);
    EXPECT_EQ(ZqCombine::Recipes().front().Index, 3);

    const std::vector<CombineMat> three = {{.Section = 1, .Key = 5, .Amount = 3}};
    EXPECT_EQ(ZqCombine::Find(three, 0), 7);  // two fit: the lower index
    // Recipe 7 is closed to civil 1 because its digits are 10100, so 8 is found. Civil 5 lies past
    // the five digits and finds nothing, and 4 pieces do not match a recipe for 3.
    EXPECT_EQ(ZqCombine::Find(three, 1), 8);
    EXPECT_EQ(ZqCombine::Find(three, 5), -1);
    EXPECT_EQ(ZqCombine::Find(std::vector<CombineMat>{{.Section = 1, .Key = 5, .Amount = 4}}, 0), -1);
    // Recipe 3 has 255 as section and -1 as key, which here accept section 1 and key 6; amount 1
    // and upgrade 7 are the same on both sides.
    EXPECT_EQ(ZqCombine::Find(std::vector<CombineMat>{{.Section = 1, .Key = 6, .Amount = 1, .Upt = 7}}, 0), 3);
    const std::vector<CombineMat> swapped = {{.Section = 13, .Key = 5, .Amount = 3},
                                             {.Section = 13, .Key = 6, .Amount = 1}};
    EXPECT_EQ(ZqCombine::Find(swapped, 1), 9);

    ByteWriter result;
    // The header takes 12 bytes and each item 12 more. It announces 24 items but three follow, and
    // those three are kept; 11 bytes are less than a header and give no result.
    result.U8(0).U8(0).U32(10).U32(77).U8(2).U8(24);
    for (int i = 0; i < 3; ++i)
        result.U8(1).U8(13).U16(static_cast<uint16_t>(i)).U32(1).U32(0);
    EXPECT_EQ(ZqCombine::ParseResult(result.View())->Items.size(), 3u);
    EXPECT_FALSE(ZqCombine::ParseResult(Bytes(11)));
}

TEST_F(CombineFixture, ABrokenFileSaysNothingAndKeepsWhatWasRead) {
    const ConsoleCapture console;
    // Reset makes the next lookup read the broken file. The text ends inside recipe 8, after 7 was
    // complete, so 7 stays.
    ZqCombine::Reset();
    data.Write("combine.json", R"({"recipes": [[7, 1, "1", 1, 1, 0, 5, 3, -1], [8, "open)");
    EXPECT_NE(ZqCombine::Recipe(7), nullptr);
    EXPECT_EQ(ZqCombine::Recipe(8), nullptr);
    EXPECT_EQ(console.Count("combine.json"), 0);
}

// A combination from materials to accepted result, with its refusals and the bytes that go out.
TEST_F(CombineFixture, CombinesAndKeepsAPaidResultUntilItsAnswerIsSent) {
    character.RaceSex = 1;
    model.OpenWindow();
    const auto five = Hold(40, 1, 300);
    const auto six = Hold(41, 2, 1);
    EXPECT_EQ(model.Put(0, five, 300, 0), -1);  // more than one request can carry
    ASSERT_EQ(model.Put(0, five, 3, 0), 0);
    EXPECT_EQ(model.Put(1, five, 1, 0), -1);
    EXPECT_EQ(model.Put(1, Hold(42, 2, 1, 1), 1, 0), 2248);
    ASSERT_EQ(model.Put(1, six, 1, 0), 0);
    EXPECT_EQ(model.Search(), 50);
    model.StartAnim(10);
    EXPECT_FALSE(model.Take(0, 12));
    model.Tick(12.9);
    EXPECT_TRUE(zone.Frames.empty());
    model.Tick(13);
    ASSERT_EQ(zone.Frames.size(), 1u);
    // Length 29, opcode 7 and 32, recipe 9 in four bytes and the count 2 in one. Five entries of
    // four bytes follow, each a zero, the serial in two bytes and the amount in one; the three
    // unused ones are all zero.
    EXPECT_EQ(zone.Last(),
              (Bytes{29, 0, 7, 32, 9, 0, 0, 0, 2, 0, 40, 0, 3, 0, 41, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    model.OnResult(ZqCombine::ParseResult(Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(said, std::vector<int32_t>{2290});
    EXPECT_EQ(model.Filled(), 2);  // a failure keeps the materials

    model.StartAnim(20);
    model.Tick(23);
    ByteWriter won;
    // Key 77, two picks allowed, three items offered. The third Toggle is therefore refused, and
    // Accept sends back the key, the count 2 and the positions 0 and 2.
    won.U8(0).U8(0).U32(10).U32(77).U8(2).U8(3);
    for (int i = 0; i < 3; ++i)
        won.U8(1).U8(13).U16(static_cast<uint16_t>(i)).U32(1).U32(0);
    model.OnResult(ZqCombine::ParseResult(won.View()));
    ASSERT_TRUE(model.ResultOpen);
    EXPECT_EQ(model.Filled(), 0);
    EXPECT_TRUE(model.Toggle(0));
    EXPECT_TRUE(model.Toggle(2));
    EXPECT_FALSE(model.Toggle(1));

    const auto send = model.Send;
    model.Send = [](ByteView) { return false; };
    EXPECT_FALSE(model.Accept(true));
    EXPECT_TRUE(model.ResultOpen);  // nothing reached the server: the choice stays to be sent
    model.Send = send;
    EXPECT_TRUE(model.Accept(true));
    EXPECT_TRUE(model.Open);
    const Bytes accept = zone.Last();
    EXPECT_EQ(accept.size(), 34u);
    EXPECT_EQ(Bytes(accept.begin() + 4, accept.begin() + 12), (Bytes{0, 77, 0, 0, 0, 2, 0, 2}));
    EXPECT_TRUE(zone.Refused.empty());
}

// A lost answer must not lock combining: after the wait the window takes a new press, and the late answer still
// opens the result that the server made.
TEST_F(CombineFixture, ARequestWithoutAnAnswerStopsBlockingAndItsLateAnswerStillCounts) {
    ASSERT_NO_FATAL_FAILURE(SendOne());
    ASSERT_TRUE(model.Pending);
    // The request left at 3, so 13.0 is the last moment of its ten seconds and 13.1 is past it.
    // Running out of time does not send the request again.
    for (const double now : {3.5, 13.0}) {
        model.Tick(now);
        EXPECT_TRUE(model.Busy(now)) << now;
        model.StartAnim(now);
        EXPECT_EQ(model.AnimUntil, -1) << "no second animation while the request waits, at " << now;
    }
    model.Tick(13.1);
    EXPECT_FALSE(model.Busy(13.1));
    EXPECT_EQ(model.TimedOut, 1);
    EXPECT_EQ(zone.Frames.size(), 1u);

    ByteWriter late;
    late.U8(0).U8(1).U32(1).U32(5).U8(0).U8(1).U8(1).U8(13).U16(1).U32(2).U32(0);
    model.OnResult(ZqCombine::ParseResult(late.View()));
    EXPECT_TRUE(model.ResultOpen);
    EXPECT_FALSE(model.Open);
}

// A press after the wait, then both answers: the late one leaves the newer request pending, and the second success
// waits until the first, already paid for, is accepted.
TEST_F(CombineFixture, TwoAnswersInARowEachOpenTheirOwnResultAndTheFirstDoesNotEndTheSecondsWait) {
    ASSERT_NO_FATAL_FAILURE(SendOne());
    model.Tick(13.5);
    ASSERT_FALSE(model.Busy(13.5));
    model.StartAnim(13.5);
    model.Tick(16.5);
    ASSERT_EQ(zone.Frames.size(), 2u);

    const auto won = [](uint32_t key) {
        ByteWriter out;
        out.U8(0).U8(1).U32(5).U32(key).U8(0).U8(1).U8(1).U8(13).U16(1).U32(2).U32(0);
        return ZqCombine::ParseResult(out.View());
    };
    // The first answer belongs to the request that timed out, so it must not end the wait of the
    // second. 72 then ends it but has to queue behind 71, so the first Accept opens 72 and returns
    // false.
    model.OnResult(won(71));
    EXPECT_TRUE(model.Busy(17)) << "the second request still waits for its answer";
    ASSERT_TRUE(model.ResultOpen);
    model.OnResult(won(72));
    EXPECT_FALSE(model.Busy(17));
    ASSERT_TRUE(model.Result);
    EXPECT_EQ(model.Result->Key, 71u) << "the first result stays until it is accepted";
    EXPECT_FALSE(model.Accept(true)) << "the next result opens in place of the window";
    ASSERT_TRUE(model.ResultOpen && model.Result);
    EXPECT_EQ(model.Result->Key, 72u);
    EXPECT_TRUE(model.Accept(true));
    EXPECT_TRUE(model.Open);
    EXPECT_EQ(model.Accepts, 2);
}

TEST_F(CombineFixture, FollowsTheBag) {
    model.OpenWindow();
    const auto stack = Hold(50, 1, 10);
    ASSERT_EQ(model.Put(2, stack, 10, 0), 0);
    // A second item with the same serial replaces the first in the character's items, while the
    // window still holds the old one of 10. Validate looks the serial up again, lowers the amount
    // to 4, and empties the place once the item is gone.
    Hold(50, 1, 4);
    model.Validate();
    EXPECT_EQ(model.Slots[2]->Amount, 4);
    character.Items.Remove(50);
    model.Validate();
    EXPECT_EQ(model.Filled(), 0);
}

}  // namespace
}  // namespace zq
