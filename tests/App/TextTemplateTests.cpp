#include <gtest/gtest.h>

#include "App/Play/KeyLog.h"
#include "App/Session/TextTemplates.h"

namespace zq {
namespace {

using TextTemplates::Argument;

TEST(TextTemplateTest, PlaceholdersTakeTheArgumentsInOrderAndNothingElseIsRead) {
    const std::vector<Argument> five = {"5"};
    const std::vector<Argument> sword = {"sword"};
    const std::vector<Argument> gapSword = {std::nullopt, "sword"};
    const std::vector<Argument> three = {"1", "2", "3"};
    const std::vector<Argument> seven = {"7"};
    struct Case {
        std::optional<std::string_view> Text;
        const std::vector<Argument>* Arguments;
        std::string Result;
    };
    const Case cases[] = {
        {"%d%%", &five, "5%"},
        {"(%s,%d)", &sword, "(sword,)"},
        {"50% off", nullptr, "50% off"},
        {"100%", nullptr, "100%"},
        {"%D", &five, "%D"},
        {"[%s]", nullptr, "[]"},
        {"%s/%s", &gapSword, "/sword"},
        {"%d", &three, "1"},
        {"%5d", &seven, "%5d"},
        {"%3u", &seven, "%3u"},
        {std::nullopt, &five, ""},
        {"%n%x%p", &five, "%n%x%p"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(TextTemplates::UseFmt(test.Text, test.Arguments), test.Result) << test.Text.value_or("(none)");
    }
    EXPECT_EQ(TextTemplates::Width("%10s and %03d"), "%s and %d");
    EXPECT_EQ(TextTemplates::Width("%-10s %.2f %5u"), "%-10s %.2f %5u");
    EXPECT_EQ(TextTemplates::Width(std::nullopt), "");
    EXPECT_EQ(TextTemplates::Fmt(-12345, seven), "") << "an id without text";
}

TEST(KeyLogTest, KeepsTheNewestTwoHundredNotes) {
    KeyLog log;
    EXPECT_EQ(log.LastKeyAction(), "");
    for (int note = 0; note <= 200; ++note)
        log.KeyNote("note " + std::to_string(note));
    EXPECT_EQ(log.Entries().size(), KeyLog::MaxEntries);
    EXPECT_EQ(log.Entries().front(), "note 1");
    EXPECT_EQ(log.LastKeyAction(), "note 200");
}

}  // namespace
}  // namespace zq
