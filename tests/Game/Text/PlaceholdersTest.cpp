/*
 * Checks the helpers that turn numbers and codes into text for the player: placeholder filling,
 * money grouping, a guess at a foreign language, item results and item times. The first three run
 * without data files here, while the last two look up texts by number in files written through
 * GameData.
 */
#include <gmock/gmock.h>

#include "Game/Text/ForeignText.h"
#include "Game/Text/Money.h"
#include "Game/Text/ZqItemResults.h"
#include "Game/Text/ZqItemTimers.h"
#include "Game/Text/ZqLang.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

TEST(Placeholders, AreFilledInTheFullStyle) {
    // A missing value fills as nothing, and a star takes none. Padding counts letters, so the four
    // bytes of "да" still get two spaces under %4s. In "%5%d" the %5 stays as text and %d takes
    // the 1, giving %51.
    const struct {
        std::string_view Text;
        FormatArg Value;
        std::string_view Filled;
    } cases[] = {
        {"%d%%", 5, "5%"},         {"%s and %s", "x", "x and "},
        {"%5d", 42, "   42"},      {"%-5d|", 42, "42   |"},
        {"%05d", 42, "00042"},     {"%05d", -42, "-0042"},
        {"%+05d", 42, "   42"},    {"%07.2f", -3, "-003.00"},
        {"%f", 2, "2.000000"},     {"%e", 1500, "1500.000000"},
        {"%E", 1500, "1500"},      {"%.1f", "2.75", "2.8"},
        {"%x", 255, "ff"},         {"%X", -1, "FFFFFFFFFFFFFFFF"},
        {"%*d", 7, "7"},           {"%I64u %lld", 7, "7 "},
        {"%4s", "да", "  да"},     {"%d", 1.5f, "1.5"},
        {"%n 100%", 1, "%n 100%"}, {"%5%d", 1, "%51"},
    };
    for (const auto& [text, value, filled] : cases) {
        EXPECT_EQ(ZqLang::Printf(text, value), filled) << text;
    }
    EXPECT_THROW(ZqLang::Printf("%f", "many"), DataError);
    // Width and precision are capped, or this text would ask for billions of characters.
    EXPECT_LT(ZqLang::Printf("%2000000000.2000000000f", 1).size(), 2000u);
    EXPECT_THAT(Placeholders("%5.1f of %s, 9%% or 5%"), testing::ElementsAre("%5.1f", "%s", "%%"));
}

TEST(Placeholders, OfOtherStylesAreLeftStanding) {
    constexpr std::string_view Text = "%u|%5d|%5u|%x|%s|%%";
    // Only a placeholder that the style fills uses up a value, so %s gets 2 here, 3 with
    // BareOrWidth and 1 with NumberOrText.
    EXPECT_EQ(Fill(FillStyle::Bare, Text, 1, 2, 3), "1|%5d|%5u|%x|2|%");
    EXPECT_EQ(Fill(FillStyle::BareOrWidth, Text, 1, 2, 3), "1|2|%5u|%x|3|%");
    EXPECT_EQ(Fill(FillStyle::NumberOrText, Text, 1, 2, 3), "%u|%5d|%5u|%x|1|%");
    // An inserted value isn't scanned again, so its own %s stays.
    EXPECT_EQ(Fill(FillStyle::Bare, "%s %s", "%s", "b"), "%s b");
}

TEST(Money, IsGroupedByThousands) {
    EXPECT_EQ(Money(0), "0");
    EXPECT_EQ(Money(-1234567), "-1,234,567");
    EXPECT_EQ(Money(INT64_MAX), "9,223,372,036,854,775,807");
    // The lowest value has no positive counterpart in 64 bits, so it can't simply be negated and
    // then grouped.
    EXPECT_EQ(Money(INT64_MIN), "-9,223,372,036,854,775,808");
}

TEST(ForeignText, IsGuessedFromLettersAndWords) {
    EXPECT_EQ(ZqLang::Foreign("Sword 검", "de"), "hangul");
    EXPECT_EQ(ZqLang::Foreign("não"), "pt/es");
    EXPECT_EQ(ZqLang::Foreign("não", "pt"), std::nullopt);
    EXPECT_EQ(ZqLang::Foreign("Hola, GRACIAS"), "pt/es");
    EXPECT_EQ(ZqLang::Foreign("Para para, the café company"), std::nullopt);
}

TEST(ItemResults, FallBackToADefaultExceptForUpgradeOutcomes) {
    const GameData data;
    data.Write("texts.json", R"({"1": "Error %d, 100%%", "2": "Refused", "2794": "At most %d"})");
    data.Write("ui/item_results.json",
               R"json({"simple": {"(7,18)": {"default_low": 2, "5": 1, "6": null, "7": 2794, "8": 99}}})json");
    EXPECT_EQ(ZqItemResults::Text(7, 18, 5), "Error 5, 100%");
    EXPECT_EQ(ZqItemResults::Text(7, 18, 7), "At most 10");
    EXPECT_EQ(ZqItemResults::Text(7, 18, 50), "Refused");
    // A null, a text number without a text, and 103 give nothing instead of the default.
    for (const int silent : {6, 8, 103}) {
        EXPECT_EQ(ZqItemResults::Text(7, 18, silent), std::nullopt) << silent;
    }
    EXPECT_EQ(ZqItemResults::TextId(7, 19, 5), -1);
}

TEST(ItemTimers, ShowTheLargestUnitsLeft) {
    const GameData data;
    data.Write("texts.json", R"({"2612": "soon", "2045": "%d min"})");
    const std::pair<int, std::string_view> cases[] = {{0, ""},       {59, "soon"},   {3599, "59 min"},
                                                      {3600, "1 h"}, {86400, "1 d"}, {90000, "1 d 1 h"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(ZqItemTimers::LeftText(seconds), text);
    }
    // 90060 s is one day, one hour and one minute after the epoch, and 90060 - 60 leaves 90000 s.
    // Once the end has passed, the bracket is dropped.
    EXPECT_EQ(ZqItemTimers::RentalValue(90060, 60, DateTime::Utc), "1970/1/2 1:01 (1 d 1 h)");
    EXPECT_EQ(ZqItemTimers::RentalValue(90060, 99999, DateTime::Utc), "1970/1/2 1:01");
    // Milliseconds round up to whole seconds: 61001 counts as 62 s and shows as 1:02.
    EXPECT_EQ(ZqItemTimers::CooldownText(61001), "1:02");
    EXPECT_EQ(ZqItemTimers::CooldownText(-5000), "0:00");
}

}  // namespace
}  // namespace zq
