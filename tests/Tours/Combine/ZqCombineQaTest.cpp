/*
 * Checks how the combine tour judges what happened, using hand-made data in place of a server. A
 * census counts the bag by kind, and two of them, taken before and after a step, are compared to
 * show what the step changed. Console lines are split into fields, from which an NPC's place and a
 * good to buy are chosen. The last test feeds results into a CombineModel in a fixed order,
 * because whether a press was answered depends on the result count noted before it.
 */
#include <gtest/gtest.h>

#include "Game/Combine/CombineModel.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Tours/Combine/ZqCombineQa.h"

namespace zq {
namespace {

using Census = ZqCombineQa::Census;

// Names a single kind, so that the diff shows both a found name and the empty brackets of an
// unknown one.
std::string Named(ZqCombineQa::Kind kind) {
    return kind == ZqCombineQa::Kind{18, 60} ? "Coffer" : "";
}

TEST(CombineTour, TheDiffListsEveryChangedKindInNumericOrderWithItsSign) {
    const Census before{{{18, 34}, 2}, {{18, 3}, 1}, {{18, 60}, 1}};
    const Census after{{{18, 34}, 2}, {{2, 5}, 1}, {{18, 3}, 6}};
    EXPECT_EQ(ZqCombineQa::Diff(before, before, Named), "no change");
    // Table 2 before 18, index 3 before 34 and 60; a kind in one census only is compared with 0.
    EXPECT_EQ(ZqCombineQa::Diff(before, after, Named), "2:5 +1 (); 18:3 +5 (); 18:60 -1 (Coffer); ");
    // After minus before, with a missing kind taken as 0: the coffer goes from 1 to 0, and 9:9 is
    // in neither census.
    EXPECT_EQ(ZqCombineQa::Delta(before, after, {18, 60}), -1);
    EXPECT_EQ(ZqCombineQa::Delta(before, after, {2, 5}), 1);
    EXPECT_EQ(ZqCombineQa::Delta(before, after, {9, 9}), 0);
    EXPECT_EQ(ZqCombineQa::Total(after), 9);
}

TEST(CombineTour, TheCensusAddsUpTheBagAloneByKind) {
    ItemBag items;
    // Two potion stacks of one kind add up; two swords count one each; a worn sword is not in the bag.
    const ServerItemTable potions = ZqStep3Data::ServerTable(ClientItemTable{13});
    // Items carry the server's table numbers, so the client's are converted first, and the census
    // is keyed by the server's.
    const ServerItemTable weapons = ZqStep3Data::ServerTable(ClientItemTable{6});
    items.Put(std::make_shared<InvItem>(
        InvItem{.Storage = StorageCode::Bag, .Table = potions, .Index = 0, .Serial = 1, .Dur = 5}));
    items.Put(std::make_shared<InvItem>(
        InvItem{.Storage = StorageCode::Bag, .Table = potions, .Index = 0, .Serial = 2, .Dur = 7}));
    // For potions Dur is the size of the stack, but a sword's 700 must not be added up: these two
    // have to give 2, not 1400.
    items.Put(std::make_shared<InvItem>(
        InvItem{.Storage = StorageCode::Bag, .Table = weapons, .Index = 1, .Serial = 3, .Dur = 700}));
    items.Put(std::make_shared<InvItem>(
        InvItem{.Storage = StorageCode::Bag, .Table = weapons, .Index = 1, .Serial = 4, .Dur = 700}));
    // The same kind as the swords in the bag, so its storage code is what keeps it out of the
    // count.
    items.Put(std::make_shared<InvItem>(
        InvItem{.Storage = StorageCode::Worn, .Table = weapons, .Index = 1, .Serial = 5, .Dur = 700}));
    const Census census = ZqCombineQa::CensusOf(items);
    EXPECT_EQ(census.at({static_cast<uint8_t>(potions), 0}), 12);
    EXPECT_EQ(census.at({static_cast<uint8_t>(weapons), 1}), 2);
    EXPECT_EQ(census.size(), 2U);
}

TEST(CombineTour, TheConsoleLinesAreReadByTheirFields) {
    const std::vector<std::string> npcs{
        "npc 0 1 smith store 12 race 0 - - - - - 1.0 2.0 3.0",
        "npc 0 2 hero store 088 race 0 - - - - - 9.0 9.0 9.0",  // the store as text: 088 is not 88
        "npc 0 3 hero store 88 race 0 - - - - -",               // too few fields
        "npc 0 4 hero store 88 race 0 - - - - - -4103.5 392.0 4931.0",
    };
    // The three lines before the right one each fail in another way: a different store, a store
    // that matches only as a number, and missing coordinates.
    const auto at = ZqCombineQa::NpcPlace(npcs, 88);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->Line, npcs[3]);
    EXPECT_FLOAT_EQ(at->At[0], -4103.5f);
    EXPECT_FLOAT_EQ(at->At[2], 4931.0f);
    EXPECT_FALSE(ZqCombineQa::NpcPlace(npcs, 89));
    // A line of the right store with an unreadable coordinate throws, whereas a line that is too
    // short is passed over.
    const std::vector<std::string> bad{"npc 0 4 hero store 88 race 0 - - - - - x 1 2"};
    EXPECT_THROW(ZqCombineQa::NpcPlace(bad, 88), std::invalid_argument);
    // Each single space separates, so a double space leaves an empty field and moves the later
    // fields by one.
    EXPECT_EQ(ZqCombineQa::Fields("a  b"), (std::vector<std::string>{"a", "", "b"}));

    const auto goods = [](std::vector<std::string> lines) { return ZqCombineQa::Goods(lines); };
    const struct {
        std::vector<std::string> Lines;
        // Without an unlimited good the first one is taken. In the second case good 2 wins
        // although good 0 is unlimited too, so the rule is not simply the first unlimited good.
        // Lines that give no usable good leave nothing to choose.
        std::optional<size_t> Chosen;
    } cases[] = {
        {{"good 0 13:0 ipbhp01 limit 3", "good 1 18:60 rebirth limit -1", "good 2 18:61 reset limit -1"}, 1},
        {{"good 0 13:0 ipbhp01 limit -1", "good 1 13:1 ipchp01 limit 3", "good 2 13:2 ipahp01 limit -1",
          "good 3 13:3 ipfp01 limit 2"},
         2},
        {{"good 0 13:0 ipbhp01 limit 3", "good 1 13:1 ipchp01 limit"}, 0},  // "limit" last is not unlimited
        {{"good 0 13:0", "nothing here"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines.front());
        EXPECT_EQ(ZqCombineQa::ChooseGood(goods(c.Lines)), c.Chosen);
    }
    // The limit is found by its word and not by a fixed position, as a price may stand before it.
    EXPECT_TRUE(ZqCombineQa::Unlimited(ZqCombineQa::Fields("good 1 1:1 x price 5 limit -1")));
    EXPECT_FALSE(ZqCombineQa::Unlimited(ZqCombineQa::Fields("good 1 1:1 x limit")));
}

TEST(CombineTour, TheRaceOptionIsClampedAndTheHeroMenuIsExactlyTradeCombineClose) {
    const struct {
        std::optional<std::string> Text;
        int Race;
    } races[] = {{std::nullopt, 0}, {"1", 1}, {"7", 2}, {"-3", 0}, {"rivo", 0}, {"2x", 0}};
    // The whole text must be a number: "2x" gives 0, not 2.
    for (const auto& c : races)
        EXPECT_EQ(ZqCombineQa::RaceOf(c.Text), c.Race) << c.Text.value_or("none");
    EXPECT_EQ(ZqCombineQa::Races[2].Tag, "davadezi");
    EXPECT_EQ(ZqCombineQa::Races[2].Hero, 90);
    EXPECT_EQ(ZqCombineQa::Races[2].MapIndex, 3);

    EXPECT_TRUE(ZqCombineQa::HeroMenuRight(std::vector<int32_t>{1, 22, 2}));
    // The same three entries in another order are refused, so the order counts as well.
    EXPECT_FALSE(ZqCombineQa::HeroMenuRight(std::vector<int32_t>{1, 2, 22}));
    EXPECT_FALSE(ZqCombineQa::HeroMenuRight(std::vector<int32_t>{22, 12, 21, 2}));
}

TEST(CombineTour, APressIsJudgedByItsOwnAnswerNeverByAnOlderResult) {
    CombineModel model(nullptr);
    model.Send = [](ByteView) { return true; };
    const auto success = [](uint32_t key) {
        return CombineResult{.Err = 0, .Dlg = 1, .Key = key, .Items = {CombineOut{}, CombineOut{}}};
    };
    // An earlier result, left open, is no answer to a press that nothing has answered yet.
    model.OnResult(success(0x10001));
    // The count is noted before the press and later tells a new result from one that was already
    // open.
    const int before = model.Results;
    EXPECT_FALSE(ZqCombineQa::AnswerOf(model, before));
    // A refusal answers the press, but brings no result: the open one is not it.
    model.OnResult(CombineResult{.Err = 10});
    // The refusal leaves the older success in place, so a filled Result alone does not prove that
    // the press succeeded.
    EXPECT_EQ(model.Result->Key, 0x10001U);
    EXPECT_FALSE(ZqCombineQa::AnswerOf(model, before));
    // After the accept the press's own success is taken.
    model.Accept(false);
    // Read after the accept and before the next result. Noted any later, the press's own success
    // would look like an old one.
    const int again = model.Results;
    model.OnResult(success(0x10002));
    const std::optional<CombineResult> own = ZqCombineQa::AnswerOf(model, again);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->Key, 0x10002U);
}

}  // namespace
}  // namespace zq
