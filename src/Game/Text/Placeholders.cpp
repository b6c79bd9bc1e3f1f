/*
 * Fills C-style placeholders without calling printf. Scan cuts a text into plain pieces and
 * placeholders, asking ReadPlaceholder at each percent sign, and hands them in order to callbacks.
 * FillList copies the plain pieces and sends each argument through Convert and then Pad, while
 * Placeholders only collects what Scan finds. The parsing helpers share one view, `rest`, and
 * shorten it from the front as they read.
 */
#include "Game/Text/Placeholders.h"

#include <algorithm>
#include <optional>

#include "Base/Bytes.h"
#include "Base/Numbers.h"
#include "Base/Text.h"

namespace zq {
namespace {

// Texts come from content files, which must not be able to ask for a gigabyte of padding.
constexpr int MaxWidth = 1000;
constexpr int MaxPrecision = 99;
constexpr int DefaultPrecision = 6;

constexpr std::string_view Digits = "0123456789";

struct Placeholder {
    std::string_view Text;  ///< From the percent sign to the letter.
    std::string_view Flags;
    int Width = 0;
    int Precision = DefaultPrecision;

    char Letter() const { return Text.back(); }
};

// Returns the longest start of `rest` made up of the given characters and removes it; with no such
// start the result is empty and `rest` is unchanged.
std::string_view TakeRun(std::string_view& rest, std::string_view characters) {
    const std::string_view run = rest.substr(0, rest.find_first_not_of(characters));
    rest.remove_prefix(run.size());
    return run;
}

bool Take(std::string_view& rest, std::string_view prefix) {
    if (!rest.starts_with(prefix)) return false;
    rest.remove_prefix(prefix.size());
    return true;
}

/// A width or precision. A star is accepted, but takes no argument and means nothing.
int TakeAmount(std::string_view& rest, int absent, int limit) {
    if (Take(rest, "*")) return absent;
    // The limit caps what the text asks for: a width of 5000 becomes 1000.
    return std::min(ParseInt(TakeRun(rest, Digits)).value_or(absent), limit);
}

void TakeDecorations(std::string_view& rest, Placeholder& placeholder) {
    placeholder.Flags = TakeRun(rest, "-+#0");
    placeholder.Width = TakeAmount(rest, 0, MaxWidth);
    if (Take(rest, ".")) placeholder.Precision = TakeAmount(rest, DefaultPrecision, MaxPrecision);
    // The first match ends the loop, so "ll" must stand before "l"; otherwise "%lld" would leave
    // "ld", and "l" is no placeholder letter.
    for (const std::string_view length : {"I64", "ll", "l", "h"}) {
        if (Take(rest, length)) break;
    }
}

/// The placeholder at the start of a text that begins with a percent sign.
std::optional<Placeholder> ReadPlaceholder(const FillRules& rules, std::string_view text) {
    Placeholder placeholder;
    std::string_view rest = text.substr(1);
    std::string_view letters = rules.Letters;
    // Tested before the decorations, so that "%%" works in every style.
    if (rest.starts_with('%')) {
        letters = "%";
    } else if (rules.Decorations == FillRules::Decoration::Apply) {
        // TakeRun consumes the digits as part of this test. Once a width was there, only d and s
        // are accepted: "%5u" stays plain text even where "%u" is filled.
        TakeDecorations(rest, placeholder);
    } else if (rules.Decorations == FillRules::Decoration::IgnoreWidth && !TakeRun(rest, Digits).empty()) {
        letters = "ds";
    } else if (rules.Decorations == FillRules::Decoration::PadLeft) {
        // A leading zero is just a digit of the width here, so "%03d" pads with blanks, as "%3d"
        // does.
        placeholder.Width = std::min(ParseInt(TakeRun(rest, Digits)).value_or(0), MaxWidth);
    }
    if (rest.empty() || letters.find(rest.front()) == std::string_view::npos) return std::nullopt;
    // `rest` now starts at the letter, and the 1 includes it: for "%05d gold" this is 9 - 6 + 1 =
    // 4 characters, "%05d".
    placeholder.Text = text.substr(0, text.size() - rest.size() + 1);
    return placeholder;
}

template <class OnText, class OnPlaceholder>
void Scan(const FillRules& rules, std::string_view text, OnText onText, OnPlaceholder onPlaceholder) {
    while (!text.empty()) {
        const auto placeholder = text.front() == '%' ? ReadPlaceholder(rules, text) : std::nullopt;
        // Searching from 1 steps over a percent sign that starts no placeholder, so each round
        // removes at least one character. "50% off %d" gives "50", "% off " and "%d".
        const std::string_view piece = placeholder ? placeholder->Text : text.substr(0, text.find('%', 1));
        if (placeholder) {
            onPlaceholder(*placeholder);
        } else {
            onText(piece);
        }
        text.remove_prefix(piece.size());
    }
}

double AsDouble(const FormatArg& arg) {
    if (const auto* number = std::get_if<float>(&arg.Value)) return *number;
    if (const auto* number = std::get_if<double>(&arg.Value)) return *number;
    if (const auto number = ParseDouble(ToText(arg))) return *number;
    throw DataError(Format("'{0}' is not a number", ToText(arg)));
}

int64_t AsInteger(const FormatArg& arg) {
    if (const auto* integer = std::get_if<FormatArg::Integer>(&arg.Value)) return static_cast<int64_t>(integer->Bits);
    if (const auto integer = ParseInt64(ToText(arg))) return *integer;
    // Fractions round to the nearest integer and ties to the even one, so 2.5 becomes 2; values
    // beyond 64 bits stop at the limit.
    return Saturate<int64_t>(RoundHalfEven(AsDouble(arg)));
}

std::string Convert(const Placeholder& placeholder, const FormatArg& arg) {
    switch (placeholder.Letter()) {
        case 'X': return ToText(AsInteger(arg), "X");
        case 'x': return ToText(AsInteger(arg), "x");
        case 'e':
        case 'f':
        case 'g':
        case 'G': return ToText(AsDouble(arg), Format("F{0}", placeholder.Precision));
        default: return ToText(arg);
    }
}

std::string Pad(const Placeholder& placeholder, std::string text) {
    // The width counts UTF-16 units, not bytes, so a Cyrillic letter takes one place. The signed
    // type keeps a text longer than the width from wrapping round to a huge padding.
    const auto missing = placeholder.Width - static_cast<int64_t>(Utf16Length(text));
    if (missing <= 0) return text;
    if (Contains(placeholder.Flags, "-")) return text.append(missing, ' ');
    if (!placeholder.Flags.starts_with('0')) return text.insert(0, missing, ' ');

    // Zeros go after the sign: -42 in "%06d" becomes "-00042", not "000-42".
    const bool negative = text.size() > 1 && text[0] == '-' && IsAsciiDigit(text[1]);
    return text.insert(negative ? 1 : 0, missing, '0');
}

}  // namespace

std::string FillList(const FillRules& rules, std::string_view text, std::span<const FormatArg> args) {
    std::string filled;
    const auto copy = [&](std::string_view plain) { filled += plain; };
    const auto fill = [&](const Placeholder& placeholder) {
        if (placeholder.Letter() == '%') {
            filled += '%';
        } else if (!args.empty()) {
            filled += Pad(placeholder, Convert(placeholder, args.front()));
            // Only the local span moves on; the caller's arguments stay untouched. "%%" does not
            // come here, so it uses up no argument.
            args = args.subspan(1);
        }
    };
    Scan(rules, text, copy, fill);
    // For a text of nothing but blanks the search gives npos, and npos + 1 is 0, so everything is
    // erased.
    if (rules.TrimEnd) filled.erase(filled.find_last_not_of(" \r\n") + 1);
    return filled;
}

std::vector<std::string_view> Placeholders(std::string_view text) {
    std::vector<std::string_view> found;
    // The views point into the caller's text and must not outlive it.
    const auto keep = [&](const Placeholder& placeholder) { found.push_back(placeholder.Text); };
    Scan(FillStyle::Full, text, [](std::string_view) {}, keep);
    return found;
}

}  // namespace zq
