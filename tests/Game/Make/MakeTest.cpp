/*
 * Exercises crafting from the recipe file to the spent materials. The free functions of ZqMake
 * sort recipes, gather stacks and build the request; MakeModel uses them in a fixed order of
 * OpenWith, SelectTab, Pick, Make and OnResult. The fixture replaces the outside world with
 * callbacks, so requests land in SentFrames and messages and sounds in vectors. Recipes are cached
 * in ZqMake across tests, which is why the fixture resets them on both sides of a test.
 */
#include <gtest/gtest.h>

#include "Base/Text.h"
#include "Game/Character/Step3Model.h"
#include "Game/Make/MakeModel.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

// The 16, the record and the amount near the end describe the material, the same three numbers
// that Gather is asked for. The civil text holds one digit for each race-sex, starting at 0.
std::string Recipe(int index, int section, int key, int level, std::string_view civil, int matRecord, int amount) {
    return Format(R"([{0}, {1}, 1, {2}, 0, {3}, "{4}", 16, {5}, {6}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0])", index,
                  section, key, level, civil, matRecord, amount);
}

// The order of the members matters: character is built from clock, and model keeps a pointer to
// character, so both have to exist first.
struct MakeFixture : testing::Test {
    GameData data;
    SentFrames zone;
    ManualClock clock;
    Step3Model character{clock.AsClock()};
    MakeModel model{&character};
    std::vector<std::string> said;
    std::vector<int32_t> sounds;

    void SetUp() override {
        ZqMake::Reset();
        // The last row is too short to be a recipe and is dropped, which leaves three. The sort
        // sits in the high byte of the key, hence the shift by 8. The civil text of the third
        // recipe has a single digit, so it is open to race-sex 0 alone.
        const std::string recipes = Join(
            std::vector<std::string>{Recipe(3, 6, 14 << 8, 1, "11111", 2, 25), Recipe(4, 6, 30 << 8, 1, "11111", 2, 1),
                                     Recipe(5, 7, 0, 1, "1", 2, 300), "[6, 6, 1]"},
            ", ");
        data.Write("make.json", R"({"recipes": [)" + recipes + R"(], "class_make": [[2, 8], [3]]})");
        data.WriteItems({{ClientItemTable::Ore, R"([{"i": 2, "n": "Iron"}])"},
                         {ClientItemTable::Weapon, R"([{"i": 1, "n": "Blade"}])"},
                         {ClientItemTable{7}, R"([{"i": 1, "n": "Cape"}])"}});
        data.Write("lang/en.json", R"({"388": "Made %s in bag %d, slot %d", "387": "Not enough"})");
        character.BagNum = 2;
        model.Send = [this](ByteView frame) {
            const FrameView view = *ZqWire::TryRead(frame);
            return zone.Send(view.Op, view.Body);
        };
        model.Say = [this](const std::string& text) { said.push_back(text); };
        model.Sound = [this](int32_t sound) { sounds.push_back(sound); };
        model.Classes = [] { return std::vector<int32_t>{2}; };
        // The first bag is the one shown, and no stack is held back from the materials.
        model.CurrentBag = [] { return 0; };
        model.Skip = [](const InvItem&) { return false; };
    }
    void TearDown() override { ZqMake::Reset(); }

    // The size of a stack is stored in Dur, so that is the field the tests read to see what was
    // spent.
    void Hold(uint16_t serial, ClientItemTable table, uint16_t index, uint32_t amount, int32_t slot) {
        character.Items.Put(std::make_shared<InvItem>(InvItem{
            .Table = ZqStep3Data::ServerTable(table), .Index = index, .Serial = serial, .Dur = amount, .Slot = slot}));
    }
};

TEST_F(MakeFixture, SortsRecipesIntoTabs) {
    EXPECT_EQ(ZqMake::Recipes().size(), 3u);
    const auto lists = ZqMake::BuildLists(ZqMake::Weapon, 10, 1);
    ASSERT_EQ(lists.size(), 9u);
    EXPECT_EQ(lists[5].size(), 1u);  // sort 14
    EXPECT_TRUE(lists[8].empty());   // the cape is for race-sex 0 only
    EXPECT_EQ(ZqMake::BuildLists(ZqMake::Weapon, 10, 0)[8].size(), 1u);
    // An empty list still has one page.
    EXPECT_EQ(ZqMake::Pages(0), 1);
    EXPECT_EQ(ZqMake::Pages(21), 2);
    EXPECT_TRUE(ZqMake::ClassMayUse(0, std::vector<int32_t>{2}));
    // The file has class rows for tools 0 and 1 only. Tool 2 has no row, and a tool without one is
    // usable by no class.
    EXPECT_FALSE(ZqMake::ClassMayUse(2, std::vector<int32_t>{2}));
    EXPECT_EQ(ZqMake::ErrorText(100), std::nullopt);
    const std::array<FormatArg, 2> args = {FormatArg(5), FormatArg("Iron")};
    EXPECT_EQ(ZqMake::Format("%3d %s", args), "  5 Iron");
    EXPECT_EQ(ZqMake::Format("100%", {}), "100%");
    // A percent sign at the end and an unknown specifier are copied as they stand, without using
    // up an argument or failing.
    EXPECT_EQ(ZqMake::Format("%x", args), "%x");
    // Numbers are little-endian and the leading length, 15, counts itself. After the header come
    // the tool serial (2, 1), a zero, the recipe (3, 0), the number of stacks (1, 0) and then a
    // serial (6, 5) with its amount in one byte.
    EXPECT_EQ(ZqMake::BuildRequest(0x0102, 3, std::vector<std::pair<uint16_t, uint8_t>>{{0x0506, 7}}),
              (Bytes{15, 0, 7, 15, 0, 2, 1, 0, 3, 0, 1, 0, 6, 5, 7}));
}

TEST_F(MakeFixture, GathersStacksFromTheCurrentBagFirst) {
    Hold(10, ClientItemTable::Ore, 2, 10, 21);
    Hold(11, ClientItemTable::Ore, 2, 10, 22);
    Hold(12, ClientItemTable::Ore, 2, 10, 23);
    Hold(13, ClientItemTable::Ore, 2, 10, 0);
    // Bag 1 holds slots 21 to 23 and gives 10 + 10 + 5, so the stack in slot 0 stays untouched.
    // All four stacks hold 40, so the 41 asked for next yields an empty result, not a partial one.
    EXPECT_EQ(ZqMake::Gather(&character, 1, 16, 2, 25, {}), (ZqMake::Stacks{{10, 10}, {11, 10}, {12, 5}}));
    EXPECT_TRUE(ZqMake::Gather(&character, 1, 16, 2, 41, {}).empty());
    // This stack of 10 in bag 0 has to go, or it would cover the next request alone and the limit
    // on stacks would not be reached.
    character.Items.Remove(13);
    for (uint16_t n = 0; n < 11; ++n)
        Hold(30 + n, ClientItemTable::Ore, 2, 1, 1 + n);
    EXPECT_EQ(ZqMake::Gather(&character, 0, 16, 2, 10, {}).size(), 10u);
    // The stacks are taken in bag order with no search for a shorter set: two stacks of 10 in the
    // other bag would have covered the 11.
    EXPECT_TRUE(ZqMake::Gather(&character, 0, 16, 2, 11, {}).empty());  // more than ten stacks
}

// Making from the tool to the new item, with the bytes that go out.
TEST_F(MakeFixture, MakesAndSpendsOnlyWhatWasSent) {
    const InvItem tool{.Index = 0, .Serial = 99};
    character.Items.Put(std::make_shared<InvItem>(tool));
    Hold(10, ClientItemTable::Ore, 2, 30, 0);
    ASSERT_EQ(model.OpenWith(&tool), 0);
    model.SelectTab(5);
    ASSERT_TRUE(model.Pick(0));
    EXPECT_TRUE(model.CanMake);
    ASSERT_TRUE(model.Make(0));
    EXPECT_EQ(zone.Last(), (Bytes{15, 0, 7, 15, 0, 99, 0, 0, 3, 0, 1, 0, 10, 0, 25}));
    EXPECT_FALSE(model.Make(5));  // still waiting for the answer
    // The new item has to be in the bags before the answer comes, because OnResult names the item
    // and its place. Slot 5 is shown as slot 6, counted from one.
    Hold(77, ClientItemTable::Weapon, 1, 1, 5);
    model.OnResult(0);
    // The request took 25 of the 30.
    EXPECT_EQ(character.Items.Find(10)->Dur, 5u);
    EXPECT_EQ(said.back(), "Made Blade in bag 1, slot 6");
    EXPECT_EQ(sounds, std::vector<int32_t>{ZqMake::SoundMade});
    model.OnResult(0);  // a second answer spends nothing
    EXPECT_EQ(character.Items.Find(10)->Dur, 5u);

    // A cape needs 300 from one stack, more than a request can take from it: refused rather than overspent.
    Hold(11, ClientItemTable::Ore, 2, 300, 1);
    model.SelectTab(8);
    character.RaceSex = 0;
    // The cape is listed for race-sex 0 only, so the lists are rebuilt after the change and the
    // tab is chosen again before the pick.
    model.Rebuild();
    model.SelectTab(8);
    ASSERT_TRUE(model.Pick(0));
    EXPECT_FALSE(model.Make(20));
    EXPECT_EQ(said.back(), "Not enough");
    EXPECT_TRUE(zone.Refused.empty());
}

// A second press after the pending mark timed out sends a second request; each answer spends what its own request
// carried, and a late first answer does not free the second.
TEST_F(MakeFixture, EachAnswerSpendsItsOwnRequest) {
    struct Case {
        int first;
        uint32_t left;
        size_t made;
    };
    // Two successes spend 60 - 25 - 25 = 10 and report two items; a failed first answer leaves 60
    // - 25 = 35 and one.
    for (const Case c : {Case{0, 10, 2}, Case{2, 35, 1}}) {
        SCOPED_TRACE(c.first);
        // The model and the character live through both cases, so the items and messages of the
        // first have to be cleared.
        character.Items.Clear();
        said.clear();
        const InvItem tool{.Index = 0, .Serial = 99};
        character.Items.Put(std::make_shared<InvItem>(tool));
        Hold(10, ClientItemTable::Ore, 2, 60, 0);
        ASSERT_EQ(model.OpenWith(&tool), 0);
        model.SelectTab(5);
        ASSERT_TRUE(model.Pick(0));
        ASSERT_TRUE(model.Make(0));
        ASSERT_FALSE(model.Make(5));
        ASSERT_TRUE(model.Make(11));  // the first answer is overdue
        if (c.first == 0) Hold(77, ClientItemTable::Weapon, 1, 1, 5);
        model.OnResult(c.first);
        EXPECT_TRUE(model.Pending);
        // The second request went out at 11, so at 12 it still blocks a third even though the
        // first has been answered.
        EXPECT_FALSE(model.Make(12));
        Hold(78, ClientItemTable::Weapon, 1, 1, 6);
        model.OnResult(0);
        EXPECT_FALSE(model.Pending);
        EXPECT_EQ(character.Items.Find(10)->Dur, c.left);
        EXPECT_EQ(std::ranges::count_if(said, [](const std::string& t) { return t.starts_with("Made"); }),
                  static_cast<std::ptrdiff_t>(c.made));
        EXPECT_EQ(said.back(), "Made Blade in bag 1, slot 7");
        model.OnResult(0);  // an answer without a request spends nothing
        EXPECT_EQ(character.Items.Find(10)->Dur, c.left);
    }
}

TEST_F(MakeFixture, RefusesOtherClassesAndTakesABrokenFileForNone) {
    model.Classes = [] { return std::vector<int32_t>{3}; };
    const InvItem bullets{.Index = 2, .Serial = 5};
    EXPECT_EQ(model.OpenWith(&bullets), ZqMake::TextNoClass);
    EXPECT_FALSE(model.Open);

    const ConsoleCapture console;
    // Without this the recipes read earlier would stay cached and the broken file would not be
    // looked at.
    ZqMake::Reset();
    data.Write("make.json", "{\"recipes\": [");
    EXPECT_TRUE(ZqMake::Recipes().empty());
    EXPECT_TRUE(ZqMake::Recipes().empty());
    EXPECT_EQ(console.Count("make.json"), 0);
}

}  // namespace
}  // namespace zq
