/*
 * Turns integers and reals into text under a format string, working on decimal digits instead of
 * binary values. FormatNumber handles hexadecimal and the empty format without a picture, and
 * passes other formats to FormatDecimal as plain digits. There a known letter selects a ready-made
 * Picture, while text that is no letter format is split into sections and parsed into one. Picture
 * then rounds a Decimal and draws it, so both routes share the same rounding, grouping and sign
 * rules.
 */
#include "Base/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "Base/Text.h"

namespace zq::detail {
namespace {

constexpr size_t NotFound = std::string_view::npos;

/// A number as decimal digits. Rounding these, not the binary value, is what makes 1.005 round as it is written.
struct Decimal {
    bool Negative = false;
    std::string Whole;  // without leading zeros, so empty below one
    std::string Fraction;

    static Decimal From(std::string_view plain) {
        const bool negative = plain.starts_with('-');
        const auto parts = Split(plain.substr(negative ? 1 : 0), ".");
        return {negative, std::string(TrimStart(parts[0], "0")), std::string(parts.size() > 1 ? parts[1] : "")};
    }

    bool IsZero() const { return Whole.empty() && Fraction.find_first_not_of('0') == NotFound; }

    // Moves the point two places by shifting digits, so no precision is lost: 0.5 is padded to
    // "50" and becomes whole "50", while 0.005 leaves Whole empty and Fraction "5".
    void MakePercent() {
        Fraction.resize(std::max<size_t>(Fraction.size(), 2), '0');
        Whole = std::string(TrimStart(Whole + Fraction.substr(0, 2), "0"));
        Fraction.erase(0, 2);
    }

    // Only the first dropped digit decides, so a tie moves away from zero. 9.99 at one place
    // carries through Fraction into Whole, "9" turns to "0", and the inserted "1" makes it 10.0.
    void Round(size_t places) {
        const bool up = Fraction.size() > places && Fraction[places] >= '5';
        Fraction.resize(places, '0');
        if (up && Increment(Fraction) && Increment(Whole)) Whole.insert(0, "1");
    }

    /// Answers whether a carry is left over.
    static bool Increment(std::string& digits) {
        for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
            *digit = *digit == '9' ? '0' : static_cast<char>(*digit + 1);
            if (*digit != '0') return false;
        }
        // An empty string also answers true. That is how 0.5 at no places, with both parts empty,
        // becomes "1".
        return true;
    }
};

// How a number is laid out. "#,##0.0#" gives LeastWhole 1, LeastFraction 1, MostFraction 2 and
// Grouped, so 1234.5 is drawn as "1,234.5".
struct Picture {
    std::string_view Prefix;
    std::string_view Suffix;
    size_t LeastWhole = 1;
    size_t LeastFraction = 0;
    size_t MostFraction = 0;
    bool Grouped = false;

    static Picture From(std::string_view text) {
        const size_t first = text.find_first_of("0#");
        // With LeastWhole 0, a text-only section for zero, such as "none" in "0;-0;none", is drawn
        // without a digit.
        if (first == NotFound) return {.Prefix = text, .LeastWhole = 0};
        // A point right before the first placeholder belongs to the number, not to Prefix: ".00"
        // draws 0.5 as ".50".
        const size_t begin = first > 0 && text[first - 1] == '.' ? first - 1 : first;
        const size_t end = text.find_last_of("0#") + 1;
        const auto parts = Split(text.substr(begin, end - begin), ".");
        const std::string_view fraction = parts.size() > 1 ? parts[1] : "";
        return {.Prefix = text.substr(0, begin),
                .Suffix = text.substr(end),
                .LeastWhole = static_cast<size_t>(std::ranges::count(parts[0], '0')),
                .LeastFraction = TrimEnd(fraction, "#").size(),
                .MostFraction = fraction.size(),
                .Grouped = Contains(parts[0], ",")};
    }

    Decimal Rounded(Decimal number) const {
        // The percent shift comes before rounding, so that the places count on the percentage:
        // 0.1234 under "0.0%" gives "12.3%".
        if (Contains(Suffix, "%")) number.MakePercent();
        number.Round(MostFraction);
        return number;
    }

    std::string Draw(const Decimal& exact) const {
        auto [negative, whole, fraction] = Rounded(exact);
        // The sign depends on the rounded value, so -0.004 at two places is "0.00", not "-0.00".
        const bool showSign = negative && !Rounded(exact).IsZero();
        if (whole.size() < LeastWhole) whole.insert(0, LeastWhole - whole.size(), '0');
        // Working from the right keeps the remaining positions valid after each insertion. Padding
        // has already happened, so its zeros are grouped too.
        for (size_t end = whole.size(); Grouped && end > 3; end -= 3) {
            whole.insert(end - 3, ",");
        }
        // LeastFraction must not exceed MostFraction, the length after rounding. This resize then
        // only cuts optional zeros; growing would append null characters.
        fraction.resize(std::max(TrimEnd(fraction, "0").size(), LeastFraction));
        return fmt::format("{}{}{}{}{}{}", showSign ? "-" : "", Prefix, whole, fraction.empty() ? "" : ".", fraction,
                           Suffix);
    }
};

/// A letter and an optional precision, such as "F3".
struct StandardFormat {
    char Letter = 0;
    std::optional<size_t> Precision;

    static StandardFormat From(std::string_view format) {
        if (format.empty() || !IsAsciiLetter(format[0])) return {};
        if (format.size() == 1) return {format[0]};
        // If the rest does not parse as a precision, the letter stays 0 and FormatDecimal reads
        // the whole text as a picture.
        const auto precision = ParseInt<uint8_t>(format.substr(1));
        return precision ? StandardFormat{format[0], *precision} : StandardFormat{};
    }
};

/// Up to three pictures, for positive numbers, negative ones and zero.
std::string DrawSections(Decimal number, std::string_view format) {
    const auto sections = Split(format, ";");
    Picture picture = Picture::From(sections[0]);
    if (number.Negative && sections.size() > 1 && !sections[1].empty()) {
        picture = Picture::From(sections[1]);
        // The negative section supplies its own marks, so -2.5 under "0.0;(0.0)" is "(2.5)". An
        // empty second section leaves the sign to the first.
        number.Negative = false;
    }
    // Zero is judged after rounding with the chosen picture, so 0.04 under "0.0;-0.0;nil" gives
    // "nil".
    if (picture.Rounded(number).IsZero()) return Picture::From(sections[sections.size() > 2 ? 2 : 0]).Draw({});
    return picture.Draw(number);
}

std::string FormatDecimal(std::string plain, std::string_view format) {
    const auto [letter, precision] = StandardFormat::From(format);
    const size_t places = precision.value_or(2);
    Picture fixed{.LeastFraction = places, .MostFraction = places};
    switch (ToUpper(static_cast<char32_t>(letter))) {
        case 0: return DrawSections(Decimal::From(plain), format);
        // The precision is the least number of whole digits: "D3" draws 7 as "007".
        case 'D': return Picture{.LeastWhole = std::max<size_t>(precision.value_or(1), 1)}.Draw(Decimal::From(plain));
        case 'F': break;
        case 'N': fixed.Grouped = true; break;
        case 'P': fixed.Suffix = " %"; break;
        default: return plain;
    }
    return fixed.Draw(Decimal::From(plain));
}

/// The shortest digits that read back as the same number.
template <class Real>
std::string Shortest(Real number, std::chars_format style) {
    // Fixed notation is the longest case: the extreme doubles need fewer than 330 characters.
    char digits[400];
    return {digits, std::to_chars(digits, std::end(digits), number, style).ptr};
}

template <class Real>
std::string FormatReal(Real number, std::string_view format) {
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    if (number == 0) number = 0;  // drops the sign of a negative zero
    if (!format.empty()) return FormatDecimal(Shortest(number, std::chars_format::fixed), format);

    // Without a format, magnitudes outside this range use an exponent: 1e15 gives "1E+15".
    const bool plain = number == 0 || (std::abs(number) >= Real(1e-4) && std::abs(number) < Real(1e15));
    return plain ? Shortest(number, std::chars_format::fixed)
                 : ToUpper(Shortest(number, std::chars_format::scientific));
}

}  // namespace

std::string FormatNumber(FormatArg::Integer number, std::string_view format) {
    if (const auto [letter, precision] = StandardFormat::From(format); letter == 'x' || letter == 'X') {
        // Keeps only the bytes of the original type, so a one-byte -1 prints as "ff" instead of
        // sixteen digits. Size must be 1 to 8, as a shift by 64 is undefined.
        const uint64_t bits = number.Bits & (~uint64_t{0} >> (64 - 8 * number.Size));
        const std::string hex = fmt::format("{:0{}x}", bits, precision.value_or(1));
        return letter == 'X' ? ToUpper(hex) : hex;
    }
    std::string plain = number.Signed ? std::to_string(static_cast<int64_t>(number.Bits)) : std::to_string(number.Bits);
    return format.empty() ? plain : FormatDecimal(std::move(plain), format);
}

std::string FormatNumber(float number, std::string_view format) {
    return FormatReal(number, format);
}

std::string FormatNumber(double number, std::string_view format) {
    return FormatReal(number, format);
}

}  // namespace zq::detail
