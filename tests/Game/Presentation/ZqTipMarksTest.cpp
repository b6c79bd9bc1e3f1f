// The marks of tooltip texts: wrapped sections fill to the widest plain line, and the socket run leaves room for its
// icons on its own line.
#include <gtest/gtest.h>

#include "Game/Presentation/ZqTipText.h"

namespace zq {
namespace {

// One unit a character, so that widths read as lengths.
float Chars(std::string_view line) {
    return static_cast<float>(line.size());
}

TEST(ZqTipMarks, AWrappedSectionFillsToTheWidestPlainLineOrTheLeastWidth) {
    struct Case {
        std::string_view Text;
        float MinWidth;
        std::string_view Resolved;
    };
    const Case cases[] = {
        {"no marks at all", 3, "no marks at all"},
        {"a plain line of 20ch\n\x02one two three four five six seven\x03", 5,
         "a plain line of 20ch\none two three four\nfive six seven"},
        {"short\n\x02one two three four\x03", 9, "short\none two\nthree\nfour"},
        // An unclosed section runs to the end; empty words fall away.
        {"x\n\x02 aa  bb   cc", 5, "x\naa bb\ncc"},
        {"\x03stray closer", 5, "\x03stray closer"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZqTipText::ResolveWrap(c.Text, Chars, c.MinWidth), c.Resolved) << c.Text;
    // A closer outside a section is a mark too, once there is a section.
    EXPECT_EQ(ZqTipText::ResolveWrap("\x02"
                                     "a\x03\x03"
                                     "b",
                                     Chars, 1),
              "ab");
}

TEST(ZqTipMarks, TheSocketRunIsCutOutAndLeavesBlanksForItsIcons) {
    std::string text =
        "Sword\nSockets: \x04"
        "3-c\x04 left\n\x04more\x04";
    const auto sockets = ZqTipText::TakeSockets(text, 4);
    ASSERT_TRUE(sockets);
    EXPECT_EQ(sockets->Run, "3-c");
    EXPECT_EQ(sockets->Prefix, "Sockets: ");
    EXPECT_EQ(sockets->Line, 1);
    // 3 sockets of 26 over blanks of 4: 20 blanks and one more. Only the first run is taken.
    EXPECT_EQ(text, "Sword\nSockets: " + std::string(21, ' ') + " left\n\x04more\x04");

    std::string open =
        "half \x04"
        "12";
    EXPECT_FALSE(ZqTipText::TakeSockets(open, 4));
    EXPECT_EQ(open,
              "half \x04"
              "12");

    EXPECT_EQ(ZqTipText::TalicOf('-'), -1);
    EXPECT_EQ(ZqTipText::TalicOf('9'), 9);
    EXPECT_EQ(ZqTipText::TalicOf('c'), 12);
    EXPECT_FALSE(ZqTipText::TalicOf('d'));
}

}  // namespace
}  // namespace zq
