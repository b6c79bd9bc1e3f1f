/*
 * Trims, compares, searches, splits, parses and escapes UTF-8 text. Where white space or case
 * matters, characters are decoded one by one with NextCodePoint; the rest works on bytes, which
 * cuts no character apart as long as the separators and stripped characters are ASCII. Trimming
 * and splitting copy nothing, so the caller's text must outlive the results. The functions that
 * ignore case all come down to CompareIgnoreCase, and the number parsers to ParseWhole.
 */
#include "Base/Text.h"

#include <algorithm>
#include <charconv>

namespace zq {
namespace {

constexpr size_t NotFound = std::string_view::npos;

/// Strips blanks and a plus sign, neither of which from_chars takes.
std::string_view BareNumber(std::string_view text) {
    text = Trim(text);
    // "+5" becomes "5", but "+-5" keeps its plus so that from_chars refuses it; without the
    // exception it would be read as -5.
    return text.starts_with('+') && !text.starts_with("+-") ? text.substr(1) : text;
}

template <class Number, class... Base>
std::optional<Number> ParseWhole(std::string_view text, Base... base) {
    Number value{};
    // The pack holds the base for integers and is empty for reals.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base...);
    // from_chars stops at the first character it cannot use, so "12x" gives no error and only the
    // end pointer shows that something is left. Empty text and numbers out of range do give an
    // error.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

template <class Number>
std::optional<Number> ParseReal(std::string_view text) {
    text = BareNumber(text);
    // from_chars would also read "inf" and "nan"; their letters are not in this list.
    if (text.find_first_not_of("+-0123456789.eE") != NotFound) return std::nullopt;
    return ParseWhole<Number>(text);
}

}  // namespace

std::string_view TrimStart(std::string_view text) {
    for (size_t position = 0; position < text.size();) {
        const size_t start = position;
        // NextCodePoint has already moved past the character, so the cut is made at its remembered
        // start. A malformed byte decodes to ReplacementCharacter, which is not white space, and
        // so stays.
        if (!IsWhiteSpace(NextCodePoint(text, position))) return text.substr(start);
    }
    return text.substr(text.size());
}

std::string_view TrimEnd(std::string_view text) {
    // Characters can only be decoded forwards, so the whole text is walked and `end` is left
    // behind the last character that is not white space. It stays 0 for a blank text.
    size_t end = 0;
    for (size_t position = 0; position < text.size();) {
        if (!IsWhiteSpace(NextCodePoint(text, position))) end = position;
    }
    return text.substr(0, end);
}

std::string_view Trim(std::string_view text) {
    return TrimEnd(TrimStart(text));
}

std::string_view TrimStart(std::string_view text, std::string_view asciiCharacters) {
    // Text made up of nothing but these characters gives npos, for which substr would throw; the
    // size gives an empty view instead.
    return text.substr(std::min(text.find_first_not_of(asciiCharacters), text.size()));
}

std::string_view TrimEnd(std::string_view text, std::string_view asciiCharacters) {
    const size_t last = text.find_last_not_of(asciiCharacters);
    return text.substr(0, last == NotFound ? 0 : last + 1);
}

std::string_view Trim(std::string_view text, std::string_view asciiCharacters) {
    return TrimEnd(TrimStart(text, asciiCharacters), asciiCharacters);
}

bool IsBlank(std::string_view text) {
    return TrimStart(text).empty();
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != NotFound;
}

int CompareIgnoreCase(std::string_view left, std::string_view right) {
    size_t inLeft = 0;
    size_t inRight = 0;
    while (inLeft < left.size() && inRight < right.size()) {
        const char32_t fromLeft = NextCodePoint(left, inLeft);
        const char32_t fromRight = NextCodePoint(right, inRight);
        // Equal characters need no look at the case table.
        if (fromLeft == fromRight) continue;
        const int order = static_cast<int>(ToUpper(fromLeft)) - static_cast<int>(ToUpper(fromRight));
        if (order != 0) return order;
    }
    // One text has run out, and the shorter comes first: "ab" against "ABC" gives 0 - 1 = -1. Both
    // at their end give 0.
    return (inLeft < left.size()) - (inRight < right.size());
}

// The two cases of a letter are equally long in UTF-8, so the functions below can cut by bytes.

bool EqualsIgnoreCase(std::string_view left, std::string_view right) {
    // Texts spelt alike, the common case, are told apart without decoding a character.
    if (left.size() != right.size()) return false;
    return left == right || CompareIgnoreCase(left, right) == 0;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    // substr stops at the end of the text, so a text shorter than the prefix fails the comparison
    // of sizes.
    return EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    // The sizes are compared first because the subtraction would wrap around for a longer suffix.
    return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

size_t FindIgnoreCase(std::string_view text, std::string_view part, size_t from) {
    // The first test keeps the subtraction from wrapping when `from` lies beyond the end. An empty
    // part matches at `from` itself, even at the very end. The search steps by bytes; a position
    // inside a character decodes to ReplacementCharacter, so a part that begins with another
    // character cannot match there.
    for (size_t position = from; position <= text.size() && part.size() <= text.size() - position; ++position) {
        if (StartsWithIgnoreCase(text.substr(position), part)) return position;
    }
    return NotFound;
}

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
    return FindIgnoreCase(text, part) != NotFound;
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separators, EmptyParts empty) {
    std::vector<std::string_view> parts;
    while (true) {
        const size_t end = text.find_first_of(separators);
        const std::string_view part = text.substr(0, end);
        // With Keep, "a,,b" gives "a", "" and "b", and an empty text gives one empty part. With
        // Skip, an empty text gives no parts.
        if (!part.empty() || empty == EmptyParts::Keep) parts.push_back(part);
        if (end == NotFound) return parts;
        text.remove_prefix(end + 1);
    }
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == NotFound) break;
        // CR LF is taken as one break, or it would add an empty line: "a\r\n\nb" gives "a", "" and
        // "b".
        text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
    }
    return lines;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty `from` would be found at 0 for ever.
    if (from.empty()) return std::string(text);
    std::string replaced;
    for (size_t found = text.find(from); found != NotFound; found = text.find(from)) {
        replaced.append(text.substr(0, found)).append(to);
        // Only the text behind the match is searched further, so `to` may contain `from`. Matches
        // do not overlap: replacing "aa" by "b" turns "aaa" into "ba".
        text.remove_prefix(found + from.size());
    }
    return replaced.append(text);
}

std::optional<int64_t> ParseInt64(std::string_view text, int base) {
    return ParseWhole<int64_t>(BareNumber(text), base);
}

std::optional<uint64_t> ParseUInt64(std::string_view text, int base) {
    // from_chars takes no minus sign for unsigned types, so "-1" gives nothing rather than
    // wrapping to a huge number.
    return ParseWhole<uint64_t>(BareNumber(text), base);
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseReal<double>(text);
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseReal<float>(text);
}

std::string EscapeControlBytes(std::string_view text) {
    const auto control = [](char byte) {
        // Where char is signed, the bytes of multi-byte characters are negative and would pass for
        // control bytes.
        const auto code = static_cast<unsigned char>(byte);
        return (code < 0x20 && byte != '\t') || code == 0x7F;
    };
    if (std::ranges::none_of(text, control)) return std::string(text);
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (const char byte : text) {
        if (!control(byte)) {
            escaped += byte;
        } else if (byte == '\n') {
            escaped += "\\n";
        } else if (byte == '\r') {
            escaped += "\\r";
        } else {
            constexpr std::string_view Hex = "0123456789ABCDEF";
            const auto code = static_cast<unsigned char>(byte);
            // The high half of the byte comes first: 0x1B gives digits 1 and 11, written "\x1B".
            escaped.append("\\x").append(1, Hex[code >> 4]).append(1, Hex[code & 0xF]);
        }
    }
    return escaped;
}

}  // namespace zq
