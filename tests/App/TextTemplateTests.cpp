/*
 * Pins down how placeholders in game texts are filled, by running the same template and arguments
 * through four fillers and comparing their outputs side by side. The table holds what each one
 * supports: widths, zero padding, hexadecimal, and trimming at the end. A second test follows a
 * text from its id through the removal of widths to the filling, with the texts written to a data
 * folder first. The last test is separate and covers the bounded log of key notes.
 */
#include <gtest/gtest.h>

#include "App/Play/KeyLog.h"
#include "App/Session/TextTemplates.h"
#include "Game/CashShop/ZqCashShop.h"
#include "Game/Make/ZqMake.h"
#include "Game/Text/Placeholders.h"
#include "Game/Text/ZqLang.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

using TextTemplates::Argument;

// The game's four fillers are one engine with options; each row shows where they part.
TEST(TextTemplateTest, TheFourFillersOfGameTextsDifferOnlyInTheirOptions) {
    // The argument lists are named variables because the rows keep pointers to them; they have to
    // outlive the table.
    const std::vector<Argument> five = {"5"};
    const std::vector<Argument> sword = {"sword"};
    // A missing argument still uses up its placeholder: it prints as nothing, and "sword" goes to
    // the second one.
    const std::vector<Argument> gapSword = {std::nullopt, "sword"};
    const std::vector<Argument> three = {"1", "2", "3"};
    const std::vector<Argument> seven = {"7"};
    const std::vector<Argument> ore = {"5", "Ore"};
    const std::vector<Argument> big = {"255"};
    const std::vector<Argument> fortyTwo = {"42"};
    // A null Arguments pointer means that no list was given at all, and a missing Text gives an
    // empty result in all four styles.
    struct Case {
        std::optional<std::string_view> Text;
        const std::vector<Argument>* Arguments;
        std::string_view Printf, UseFmt, Make, CashShop;
    };
    // A placeholder that a style does not know is copied as it stands and uses up no argument. So
    // "%3d %s" with 5 and Ore becomes "%3d 5" where widths are unknown. In the full style "%n%x%p"
    // with 5 gives "%n5": %n is copied, %x takes the 5, and %p finds nothing left and prints
    // nothing.
    const Case cases[] = {
        {"%d%%", &five, "5%", "5%", "5%", "5%"},
        {"(%s,%d)", &sword, "(sword,)", "(sword,)", "(sword,)", "(sword,)"},
        {"50% off", nullptr, "50% off", "50% off", "50% off", "50% off"},
        {"100%", nullptr, "100%", "100%", "100%", "100%"},
        {"%D", &five, "%D", "%D", "%D", "%D"},
        {"[%s]", nullptr, "[]", "[]", "[]", "[]"},
        {"%s/%s", &gapSword, "/sword", "/sword", "/sword", "/sword"},
        {"%d", &three, "1", "1", "1", "1"},
        {"%5d", &seven, "    7", "%5d", "    7", "%5d"},
        {"%05d", &fortyTwo, "00042", "%05d", "   42", "%05d"},
        {"%3u", &seven, "  7", "%3u", "%3u", "%3u"},
        {"%u", &seven, "7", "7", "%u", "7"},
        {"%-4d|", &seven, "7   |", "%-4d|", "%-4d|", "%-4d|"},
        {"%3d %s", &ore, "  5 Ore", "%3d 5", "  5 Ore", "%3d 5"},
        {"%x", &big, "ff", "%x", "%x", "%x"},
        {"Total %d \n\n", &seven, "Total 7 \n\n", "Total 7 \n\n", "Total 7 \n\n", "Total 7"},
        {"Done %", &seven, "Done %", "Done %", "Done %", "Done %"},
        {"%n%x%p", &five, "%n5", "%n%x%p", "%n%x%p", "%n%x%p"},
        {std::nullopt, &five, "", "", "", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Text.value_or("(none)"));
        std::vector<FormatArg> args;
        if (test.Arguments) {
            // Missing arguments become empty views here, since FormatArg is built from a view. The
            // views point into the lists above and copy no text.
            for (const Argument& argument : *test.Arguments)
                args.emplace_back(argument ? std::string_view(*argument) : std::string_view());
        }
        const std::string_view text = test.Text.value_or("");
        EXPECT_EQ(FillList(FillStyle::Full, text, args), test.Printf);
        EXPECT_EQ(TextTemplates::UseFmt(test.Text, test.Arguments), test.UseFmt);
        EXPECT_EQ(ZqMake::Format(text, args), test.Make);
        EXPECT_EQ(ZqCashShop::Fmt(text, args), test.CashShop);
    }
    EXPECT_EQ(ZqLang::Printf("%3d %s", 5, "Ore"), "  5 Ore") << "Printf is the full style";
}

TEST(TextTemplateTest, WidthsAreDroppedBeforeAnIdsTextIsFilled) {
    const GameData data;
    data.Write("texts.json", R"({"70001": "%5d of %03d, %4u"})");
    EXPECT_EQ(TextTemplates::Width("%10s and %03d"), "%s and %d");
    // Widths go from plain %d and %s alone; a minus sign, a precision or another letter leaves the
    // placeholder untouched.
    EXPECT_EQ(TextTemplates::Width("%-10s %.2f %5u"), "%-10s %.2f %5u");
    EXPECT_EQ(TextTemplates::Width(std::nullopt), "");
    const std::vector<Argument> numbers = {"7", "8", "9"};
    // "%5d of %03d, %4u" first becomes "%d of %d, %4u", and then 7 and 8 are filled in. %4u keeps
    // its width, which this filler does not know, so it stays in the text and the 9 is unused.
    EXPECT_EQ(TextTemplates::Fmt(70001, numbers), "7 of 8, %4u");
    EXPECT_EQ(TextTemplates::Fmt(70001, numbers),
              TextTemplates::UseFmt(TextTemplates::Width("%5d of %03d, %4u"), &numbers));
    EXPECT_EQ(TextTemplates::Fmt(-12345, numbers), "") << "an id without text";
}

TEST(KeyLogTest, KeepsTheNewestTwoHundredNotes) {
    KeyLog log;
    EXPECT_EQ(log.LastKeyAction(), "");
    // Notes 0 to 200 are 201 notes, one more than fits, so exactly the oldest, "note 0", drops out
    // at the front.
    for (int note = 0; note <= 200; ++note)
        log.KeyNote("note " + std::to_string(note));
    EXPECT_EQ(log.Entries().size(), KeyLog::MaxEntries);
    EXPECT_EQ(log.Entries().front(), "note 1");
    EXPECT_EQ(log.LastKeyAction(), "note 200");
}

}  // namespace
}  // namespace zq
