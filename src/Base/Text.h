#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// All strings are UTF-8. Nothing here depends on the user's locale.

namespace zq {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

/// Decodes the character at `position` (which must be inside the text) and moves past it. A malformed byte gives
/// ReplacementCharacter.
char32_t NextCodePoint(std::string_view text, size_t& position);
void AppendUtf8(std::string& text, char32_t character);
std::u32string ToUtf32(std::string_view text);
std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u32string_view text);
std::string ToUtf8(std::u16string_view text);

/// The length in UTF-16 units, in which the game states its limits.
size_t Utf16Length(std::string_view text);

/// The longest beginning of at most `units` UTF-16 units that ends on a whole character.
std::string_view CutUtf16(std::string_view text, size_t units);

constexpr bool IsAsciiDigit(char32_t character) {
    return character >= '0' && character <= '9';
}

constexpr bool IsAsciiLetter(char32_t character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

/// White space as Unicode defines it.
bool IsWhiteSpace(char32_t character);

/// The C0 and C1 control characters and DEL.
bool IsControl(char32_t character);

/// One line of a log, whatever bytes a damaged name or message brought: the C0 control bytes but the tab, and DEL,
/// written as "\n", "\r" or "\xNN". The text itself when it has none.
std::string EscapeControlBytes(std::string_view text);

/// Letters and case cover Latin (with Latin-1 and Extended-A), Greek and Cyrillic.
bool IsLetter(char32_t character);
char32_t ToLower(char32_t character);
char32_t ToUpper(char32_t character);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

// The results are views into the argument.
std::string_view Trim(std::string_view text);
std::string_view TrimStart(std::string_view text);
std::string_view TrimEnd(std::string_view text);
std::string_view Trim(std::string_view text, std::string_view asciiCharacters);
std::string_view TrimStart(std::string_view text, std::string_view asciiCharacters);
std::string_view TrimEnd(std::string_view text, std::string_view asciiCharacters);

/// Empty, or nothing but white space.
bool IsBlank(std::string_view text);

bool Contains(std::string_view text, std::string_view part);

/// Orders by upper-cased code points: negative, zero or positive.
int CompareIgnoreCase(std::string_view left, std::string_view right);
bool EqualsIgnoreCase(std::string_view left, std::string_view right);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
bool ContainsIgnoreCase(std::string_view text, std::string_view part);

/// The byte offset of the first match at or after `from`, or npos.
size_t FindIgnoreCase(std::string_view text, std::string_view part, size_t from = 0);

enum class EmptyParts { Keep, Skip };

/// Splits at each of the ASCII `separators`. The parts are views into `text`.
std::vector<std::string_view> Split(std::string_view text, std::string_view separators,
                                    EmptyParts empty = EmptyParts::Keep);

/// Lines ended by LF, CR or CR LF; a final line break adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text);

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

template <class Texts>
std::string Join(const Texts& texts, std::string_view separator) {
    std::string joined;
    bool first = true;
    for (const auto& text : texts) {
        if (!std::exchange(first, false)) joined += separator;
        joined += text;
    }
    return joined;
}

// The whole text must be the number; blanks around it and a sign are allowed.
std::optional<int64_t> ParseInt64(std::string_view text, int base = 10);
std::optional<uint64_t> ParseUInt64(std::string_view text, int base = 10);

/// Takes a point and an exponent, but no "NaN" or "Infinity".
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

/// Gives nothing for a number that does not fit into `T`.
template <std::integral T = int>
std::optional<T> ParseInt(std::string_view text, int base = 10) {
    const auto value = [&] {
        if constexpr (std::is_signed_v<T>) {
            return ParseInt64(text, base);
        } else {
            return ParseUInt64(text, base);
        }
    }();
    if (!value || !std::in_range<T>(*value)) return std::nullopt;
    return static_cast<T>(*value);
}

struct LessIgnoreCase {
    using is_transparent = void;
    bool operator()(std::string_view left, std::string_view right) const { return CompareIgnoreCase(left, right) < 0; }
};

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

/// Containers of texts that can be searched by string_view.
template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;
template <class Value>
using CaseBlindMap = std::map<std::string, Value, LessIgnoreCase>;
using CaseBlindSet = std::set<std::string, LessIgnoreCase>;

}  // namespace zq
