/*
 * Checks how values of many types become text, how placeholders are filled and aligned, and how
 * dates convert to and from Unix milliseconds.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Base/Format.h"

namespace zq {
namespace {

// The gap between 0 and 7 leaves values without a name, and these are shown as numbers.
enum class Fruit : uint8_t { Apple, Pear = 7 };

struct Point {
    std::string ToString() const { return "(1,2)"; }
};

// Ties go away from zero, so 2.5 gives 3, and a negative that rounds to zero loses its sign.
TEST(Format, ShowsValuesAsTheirFormatSays) {
    const DateTime moment = DateTime::Utc(1'709'251'205'042);
    const struct {
        FormatArg Value;
        const char* Format;
        const char* Expected;
    } cases[] = {
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1.005, "0.00", "1.01"},
        {0.35f, "0.0", "0.4"},
        {-0.04, "0.0", "0.0"},
        {999.996, "0.##", "1000"},
        {1.50, "0.###", "1.5"},
        {7, "00", "07"},
        {-7, "D3", "-007"},
        {3, "F3", "3.000"},
        {-1234567, "N0", "-1,234,567"},
        {123456, "#,0", "123,456"},
        {0.256, "0%", "26%"},
        {0.256, "P0", "26 %"},
        {5, "+#;-#", "+5"},
        {-5, "+#;-#", "-5"},
        {0, "+#;-#;0", "0"},
        {255, "X4", "00FF"},
        {int16_t{-2}, "X", "FFFE"},
        {0xBEEFu, "x8", "0000beef"},
        {UINT64_MAX, "", "18446744073709551615"},
        {uint8_t{65}, "", "65"},
        {0.1f, "", "0.1"},
        {100000.0, "", "100000"},
        {1e21, "", "1E+21"},
        {-0.0, "", "0"},
        {std::nan(""), "0.0", "NaN"},
        {true, "", "True"},
        {Fruit::Pear, "", "Pear"},
        {Fruit{3}, "", "3"},
        {Point{}, "", "(1,2)"},
        {moment, "yyyy-MM-dd HH:mm:ss.fff", "2024-03-01 00:00:05.042"},
        {moment, "dd.MM.yy", "01.03.24"},
    };
    for (const auto& [value, format, expected] : cases) {
        EXPECT_EQ(ToText(value, format), expected) << format;
    }
}

TEST(Format, AlignsByCharactersAndKeepsWhatItCannotFill) {
    // Width counts characters: the two Cyrillic letters take four bytes in UTF-8 but still get two
    // spaces.
    EXPECT_EQ(Format("[{1,4}|{0,-4}|{2,6:0.0}]", "жу", 7, 1.25), "[   7|жу  |   1.3]");
    // Braces inside an argument are not read as a placeholder again.
    EXPECT_EQ(Format("{{{0}}}", "{0}"), "{{0}}");
    EXPECT_EQ(Format("{1} {x} {0,99999999} } {0", 5), "{1} {x} {0,99999999} } {0");
}

TEST(DateTime, ConvertsBothWaysAlsoBeforeTheEpoch) {
    EXPECT_EQ(DateTime::Utc(-1), (DateTime{1969, 12, 31, 23, 59, 59, 999}));
    EXPECT_EQ(DateTime::Utc(1'709'251'205'042).ToUnixMs(), 1'709'251'205'042);
    // A time beyond the calendar is held at its last year.
    EXPECT_EQ(DateTime::Utc(INT64_MAX).Year, 9999);
    // A Thursday gives 4, so the count starts with Sunday as 0.
    EXPECT_EQ((DateTime{2024, 2, 29}).DayOfWeek(), 4);
}

}  // namespace
}  // namespace zq
