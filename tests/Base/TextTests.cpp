/*
 * Covers the text helpers on UTF-8 strings: lengths and cuts in UTF-16 units, broken encodings,
 * case, trimming, splitting and number parsing. The samples mix one-, two- and four-byte
 * characters, so that bytes, characters and UTF-16 units give different counts.
 */
#include <gmock/gmock.h>

#include "Base/Text.h"

namespace zq {
namespace {

using testing::ElementsAre;

TEST(Text, CountsAndCutsInUtf16UnitsWithoutSplittingACharacter) {
    const std::string text = "aж😀z";
    // The units are 1 + 1 + 2 + 1. A cut at 3 would fall inside the emoji's pair and so drops back
    // to 2.
    EXPECT_EQ(Utf16Length(text), 5u);
    EXPECT_EQ(CutUtf16(text, 2), "aж");
    EXPECT_EQ(CutUtf16(text, 3), "aж");
    EXPECT_EQ(CutUtf16(text, 4), "aж😀");
    EXPECT_EQ(CutUtf16(text, 99), text);
    EXPECT_EQ(ToUtf16(text), u"aж😀z");
    EXPECT_EQ(ToUtf8(u"aж😀z"), text);
}

TEST(Text, MalformedEncodingsBecomeReplacementCharacters) {
    for (const char* bad : {"\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
        // One replacement per bad byte, not per sequence: the three bytes of an encoded surrogate
        // give three.
        EXPECT_EQ(ToUtf32(bad), std::u32string(std::strlen(bad), ReplacementCharacter));
    }
    EXPECT_EQ(ToUtf32("\xD0x"), U"\uFFFDx");
    EXPECT_EQ(ToUtf8(std::u16string{0xD83D, 'x'}), "\uFFFDx");
}

TEST(Text, CaseCoversCyrillicAndAccents) {
    EXPECT_EQ(ToUpper("ґанок їжака ёж élan łódź ÷"), "ҐАНОК ЇЖАКА ЁЖ ÉLAN ŁÓDŹ ÷");
    EXPECT_EQ(ToLower("ҐАНОК ЇЖАКА ЁЖ ÉLAN ŁÓDŹ ×[@"), "ґанок їжака ёж élan łódź ×[@");
    // The result is a byte offset: three Cyrillic letters of two bytes and a space make 7.
    EXPECT_EQ(FindIgnoreCase("Меч Героя", "гЕР"), 7u);
    EXPECT_TRUE(EndsWithIgnoreCase("map.GLB", ".glb"));
    EXPECT_FALSE(StartsWithIgnoreCase("ma", "map"));

    const CaseBlindMap<int> map{{"Їжак", 1}, {"їЖАК", 2}, {"їжа", 3}};
    EXPECT_EQ(map.size(), 2u);
    // The first of two keys that differ in case alone stays.
    EXPECT_EQ(map.at("ЇЖАК"), 1);
}

TEST(Text, TrimsAndSplits) {
    EXPECT_EQ(Trim("\u00A0\t a b\u2003\r\n"), "a b");
    EXPECT_EQ(Trim("///", "/"), "");
    EXPECT_THAT(Split("a,,b;", ",;"), ElementsAre("a", "", "b", ""));
    EXPECT_THAT(Split("a,,b;", ",;", EmptyParts::Skip), ElementsAre("a", "b"));
    EXPECT_THAT(SplitLines("a\r\n\nb\rc\n"), ElementsAre("a", "", "b", "c"));
    // The replaced text is not searched again: the first two letters become one and the third is
    // left over.
    EXPECT_EQ(ReplaceAll("aaa", "aa", "a"), "aa");
}

TEST(Text, ParsesOnlyWholeNumbersThatFit) {
    EXPECT_EQ(ParseInt(" +42 "), 42);
    EXPECT_EQ(ParseInt<uint16_t>("ffFF", 16), 0xFFFF);
    EXPECT_EQ(ParseDouble("-.5e1"), -5.0);
    for (const char* bad : {"", "+", "+-1", "1x", "1.0", "2147483648"}) {
        EXPECT_EQ(ParseInt(bad), std::nullopt) << bad;
    }
    for (const char* bad : {"", "nan", "inf", "1,5", "1.2.3", "1e999", "0x10"}) {
        EXPECT_EQ(ParseDouble(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(ParseInt<uint32_t>("-1"), std::nullopt);
}

}  // namespace
}  // namespace zq
