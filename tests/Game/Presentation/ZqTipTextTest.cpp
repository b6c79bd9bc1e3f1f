// The item and skill tooltip texts: their lines by table, the requirement colours, talics and sockets, prices, and
// the C-style placeholders of the game texts, exact for large numbers.
#include <gtest/gtest.h>

#include "Game/Character/Step3Model.h"
#include "Game/Items/InvItem.h"
#include "Game/Presentation/ZqTipText.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

using ZqTipText::Arg;

std::string F(std::string_view format, std::vector<Arg> args) {
    return ZqTipText::CFormat(format, args);
}

// Placeholders take their arguments from left to right, and the finished text is trimmed at both
// ends. In "a %s b %s" the second placeholder finds no argument, so it vanishes and the blank
// before it is trimmed too.
TEST(ZqTipText, CFormatFillsPlaceholdersInOrderAndExactlyForLargeNumbers) {
    struct Case {
        std::string_view Format;
        std::vector<Arg> Args;
        std::string_view Expected;
    };
    // Sign and width flags are ignored, so %+3d of 5 is plain "5", and four percent signs come out
    // as one. 16777217 is 2^24 + 1, the first whole number that a float cannot hold, so that case
    // fails if a value passes through single precision on its way.
    const Case cases[] = {
        {"%d%%", {12.7}, "12%"},
        {"%d", {3.7}, "3"},
        {"%d", {-3.7}, "-3"},
        {"%.2f", {1.0}, "1.00"},
        {"%f", {0.5}, "0.500000"},
        {"a %s b %s", {std::string("x")}, "a x b"},
        {"%%%%", {}, "%"},
        {"%+3d / %-2s", {int64_t{5}, 2.5f}, "5 / 2.5"},
        // Beyond single precision a price must still come out whole and right.
        {"%d", {16777217.0}, "16777217"},
        {"%d", {int64_t{4294967295}}, "4294967295"},
        {"%s", {2000000001.0}, "2000000001"},
        {"  %s  ", {std::string("trimmed")}, "trimmed"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(F(test.Format, test.Args), test.Expected) << test.Format;
}

TEST(ZqTipText, NumbersWrapsAndSections) {
    // Values are rounded and trailing zeros dropped: 2.4996 becomes "2.5", where cutting digits
    // off would leave a run of nines.
    EXPECT_EQ(ZqTipText::Num(2.0004f), "2");
    EXPECT_EQ(ZqTipText::Num(2.5f), "2.5");
    EXPECT_EQ(ZqTipText::Num(2.4996f), "2.5");
    EXPECT_EQ(ZqTipText::Num(-1.25f), "-1.25");
    // "ab cd" is exactly 5 long, so a line may fill the limit. A word longer than the limit is
    // kept whole and the break comes after it.
    EXPECT_EQ(ZqTipText::Wrap("ab cd ef", 5), "ab cd\nef");
    EXPECT_EQ(ZqTipText::Wrap("averyverylongword x", 5), "averyverylongword\nx");

    const auto width = [](std::string_view text) { return static_cast<float>(text.size()); };
    EXPECT_EQ(ZqTipText::ResolveWrap("plain\ntext", width, 3), "plain\ntext");
    // The widest plain line is 8 wide, so the section is cut to lines of at most 8.
    EXPECT_EQ(ZqTipText::ResolveWrap("12345678\n\2aa bb cc dd\3\nend", width, 3), "12345678\naa bb cc\ndd\nend");
    EXPECT_EQ(ZqTipText::ResolveWrap("x\2one two three", width, 7), "xone two\nthree") << "unclosed: to the end";
}

// Holds a small set of game data and a character model for the tooltip tests. Each item table has
// a single record with index 1, the index that Tip looks up.
class ItemTips : public testing::Test {
protected:
    ItemTips() {
        Data.Write("texts.json", R"({"9": "Gold", "10": "Rizazi", "12": "CP", "70": "Fire", "71": "Water",
            "72": "Earth", "73": "Wind", "103": "None", "264": "Defence %s", "263": "Dodge %s", "269": "Avoid %s", "460": "Buying",
            "461": "Selling", "875": "Price", "876": "%s price:", "881": "Level :", "884": "Durability",
            "886": "Yes", "887": "No", "888": "Unbreakable", "889": "Attack", "892": "Sockets", "895": "Defence",
            "879": "Resistance", "900": "Effects", "1157": "Trade", "270": "Attack %s", "275": "Speed +%s",
            "2032": "Cloak %s"})");
        Data.WriteItems({
            {ClientItemTable::Helmet, R"([{"i": 1, "n": "Cap", "g": 3, "lv": 40, "def": 100, "us": 3, "p": 10}])"},
            {ClientItemTable::Weapon, R"([{"i": 1, "n": "Blade", "g": 1, "dur": 100, "atk": [10, 20], "us": 3}])"},
            {ClientItemTable::Potion, R"([{"i": 1, "n": "Draught", "g": 3, "p": 10}])"},
            {ClientItemTable::Ring, R"([{"i": 1, "n": "Band", "ef": [[1, 0.15], [4, 5], [99, 1], [4, -5]]}])"},
        });
        // The talic values are listed by kind: kinds 0 and 5 give 0.1, a tenth more attack or
        // defence, and kind 4 gives a flat 3. The kinds between them have no values.
        Data.Write("upgrades.json", R"({"talics": [[0.1], [], [], [], [3], [0.1]]})");
        // The level is read through the fixture at each call, so a test can change Level between
        // two tips without building the model again.
        Model.LevelOfAvatar = [this] { return Level; };
    }
    // The defaults describe an item with no instance, price or upgrade, seen by a character. With
    // withModel false the model is passed as null, so there is no character to compare
    // requirements with.
    std::string Tip(ClientItemTable table, const InvItem* it = nullptr, int priceMode = -1, int priceSet = 1,
                    uint32_t upt = ZqTipText::NoUpgrade, bool withModel = true) {
        return ZqTipText::ItemTip(ZqStep3Data::Item(table, 1), it, priceMode, withModel ? &Model : nullptr, priceSet,
                                  upt);
    }
    static bool Has(const std::string& tip, std::string_view part) { return tip.find(part) != std::string::npos; }

    GameData Data;
    Step3Model Model{[] { return int64_t{0}; }};
    // Two below the helmet's required level of 40, so the requirement is missed until a test
    // raises it.
    int Level = 38;
};

TEST_F(ItemTips, TitlesTakeTheGradeColourOfEquipmentOnly) {
    EXPECT_TRUE(Tip(ClientItemTable::Helmet).starts_with("<color=#FC9D07>[Cap]</color>\n"));
    // The potion has the same grade 3 as the helmet, yet its title keeps the common colour.
    EXPECT_TRUE(Tip(ClientItemTable::Potion).starts_with("<color=#C8D9FF>[Draught]</color>"));
    EXPECT_EQ(ZqTipText::ItemTip(nullptr, nullptr, -1, &Model), "");
}

TEST_F(ItemTips, RequirementsTurnRedOnlyWhenTheCharacterMissesThem) {
    const std::string red = "<color=#8DACDA>Level</color> : <color=#FF0000>40</color>";
    EXPECT_TRUE(Has(Tip(ClientItemTable::Helmet), red));
    Level = 40;
    // A level equal to the requirement meets it. Without a model there is nothing to compare, so
    // the number stays uncoloured as well.
    EXPECT_TRUE(Has(Tip(ClientItemTable::Helmet), "<color=#8DACDA>Level</color> : 40\n"));
    EXPECT_TRUE(Has(Tip(ClientItemTable::Helmet, nullptr, -1, 1, ZqTipText::NoUpgrade, false),
                    "<color=#8DACDA>Level</color> : 40\n"));

    const auto blade = [](uint32_t dur) {
        return InvItem{.Table = ServerItemTable::Weapon, .Index = 1, .Serial = 1, .Dur = dur};
    };
    // Durability turns red below a tenth of the full value: 9 of 100 is red, 10 of 100 is not.
    const InvItem worn = blade(9), fine = blade(10);
    EXPECT_TRUE(Has(Tip(ClientItemTable::Weapon, &worn), "<color=#FF0000>9</color> / 100"));
    EXPECT_TRUE(Has(Tip(ClientItemTable::Weapon, &fine), " : 10 / 100"));
}

TEST_F(ItemTips, TalicsRaiseValuesInGreenAndSocketsShowTheirPlaces) {
    // Limit 3 (the top four bits), one place filled with kind 4, the rest empty (15).
    const uint32_t oneAvoid = 0x3FFFFFF4;
    const std::string tip = Tip(ClientItemTable::Helmet, nullptr, -1, 1, oneAvoid);
    // The run between the marks has one character for each of the three places: the kind that
    // fills it, or a dash for an empty one.
    EXPECT_TRUE(Has(tip,
                    "Sockets</color> : \x04"
                    "4--\x04"))
        << tip;
    EXPECT_TRUE(Has(tip, "    Dodge 3")) << "one talic line";
    // Kind 5 adds a tenth to the helmet's defence: 100 becomes 110.
    EXPECT_TRUE(Has(Tip(ClientItemTable::Helmet, nullptr, -1, 1, 0x3FFFFFF5), "Defence</color> : <color=#00FF00>110"));
    // A word whose limit is below its filled places counts as empty.
    const std::string broken = Tip(ClientItemTable::Helmet, nullptr, -1, 1, 0x1FFFFF44);
    // Here the limit is 1 but two places hold kind 4, so neither the sockets nor the talic's Dodge
    // line may appear.
    EXPECT_FALSE(Has(broken, "Sockets")) << broken;
    EXPECT_FALSE(Has(broken, "Dodge"));
    // Kind 0 raises the attack.
    const std::string attack = Tip(ClientItemTable::Weapon, nullptr, -1, 1, 0x3FFFFFF0);
    EXPECT_TRUE(Has(attack, "Attack</color> : <color=#00FF00>11</color> - <color=#00FF00>22</color>")) << attack;
}

TEST_F(ItemTips, EffectsKeepOneSignAndPercentAndPricesFollowTheMode) {
    const std::string ring = Tip(ClientItemTable::Ring);
    // Code 99 has no text and leaves no line. The fraction 0.15 is shown as a percentage and 5 as
    // a plain number; a negative value brings its own sign and gets no plus.
    EXPECT_TRUE(Has(ring, "Effects</color> : Attack +15%\n    Avoid +5\n    Avoid -5")) << ring;
    EXPECT_EQ(ZqTipText::EffectText(99, 1), std::nullopt);
    EXPECT_EQ(ZqTipText::EffectText(6, 0.2f), "Speed +20%") << "a plus sign before the placeholder is kept alone";

    const InvItem seven{.Table = ServerItemTable::Potion, .Index = 1, .Serial = 2, .Dur = 7};
    // For a stack Dur is the count: 7 pieces at 10 make 70, and selling pays half, 35.
    EXPECT_TRUE(Has(Tip(ClientItemTable::Potion, &seven, 1), "Selling price</color> : 35 Rizazi"));
    // With no instance the set size multiplies the price, so 3 at 10 cost 30.
    EXPECT_TRUE(Has(Tip(ClientItemTable::Potion, nullptr, 0, 3), "Buying price</color> : 30 Rizazi"));
    EXPECT_FALSE(Has(Tip(ClientItemTable::Potion), "Price"));
}

TEST(ZqTipTextBounds, ListsOfTheWrongLengthFromDataAreReadOnlyAsFarAsBothGo) {
    ItemDef odd;
    odd.Table = ClientItemTable::Ring;
    // Three codes stand against one value, so only the first pair may be read; going by the codes
    // alone would run past the end of the values.
    odd.EffectCodes = {4, 4, 4};
    odd.EffectValues = {1};
    const GameData data;
    data.Write("texts.json", R"({"269": "Avoid %s", "900": "Effects"})");
    const std::string tip = ZqTipText::ItemTip(&odd, nullptr, -1, nullptr);
    EXPECT_NE(tip.find("Avoid +1"), std::string::npos);
    // The search starts again just behind the first hit, so a second Avoid line anywhere later
    // would be found.
    EXPECT_EQ(tip.find("Avoid", tip.find("Avoid +1") + 1), std::string::npos);
}

}  // namespace
}  // namespace zq
