/*
 * Walks a pattern from brace to brace, copying the text between and replacing the holes. FillHole
 * reads a hole's index, width and format, and ToText picks the conversion by the type that the
 * argument holds. A hole that cannot be read comes back as nullopt, and its characters are then
 * copied like plain text.
 */
#include "Base/Format.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "Base/NumberFormat.h"
#include "Base/Text.h"

namespace zq {
namespace {

constexpr size_t NotFound = std::string_view::npos;

/// The number that a run of `length` equal letters stands for in a date picture.
std::optional<int> DateField(const DateTime& time, char letter, size_t length) {
    switch (letter) {
        case 'y': return length <= 2 ? time.Year % 100 : time.Year;
        case 'M': return time.Month;
        case 'd': return time.Day;
        case 'H': return time.Hour;
        case 'm': return time.Minute;
        case 's': return time.Second;
        // Keeps the leading digits without rounding: 987 ms gives 9 for `f`, 98 for `ff` and 987
        // for `fff`.
        case 'f': return time.Millisecond / (length == 1 ? 100 : length == 2 ? 10 : 1);
        default: return std::nullopt;
    }
}

std::string FormatDate(const DateTime& time, std::string_view picture) {
    if (picture.empty()) picture = "yyyy-MM-dd HH:mm:ss";
    std::string text;
    while (!picture.empty()) {
        // The search finds nothing when the last run reaches the end of the picture, hence the
        // min.
        const size_t length = std::min(picture.find_first_not_of(picture[0]), picture.size());
        const auto field = DateField(time, picture[0], length);
        // The run's length is a least width: `MM` shows March as 03, and `M` still shows December
        // as 12. Characters that name no field are copied.
        text += field ? fmt::format("{:0{}}", *field, length) : std::string(picture.substr(0, length));
        picture.remove_prefix(length);
    }
    return text;
}

/// `hole` is what stands between the braces.
std::optional<std::string> FillHole(std::string_view hole, std::span<const FormatArg> args) {
    const size_t colon = hole.find(':');
    const std::string_view format = colon == NotFound ? "" : hole.substr(colon + 1);
    const std::string_view head = hole.substr(0, colon);
    const size_t comma = head.find(',');

    const auto index = ParseInt<size_t>(head.substr(0, comma));
    // No width counts as 0, while an unreadable one is empty and rejects the hole below. The
    // 16-bit type also limits the padding that a pattern can ask for.
    const auto width = comma == NotFound ? int16_t{0} : ParseInt<int16_t>(head.substr(comma + 1));
    if (!index || *index >= args.size() || !width) return std::nullopt;

    std::string text = ToText(args[*index], format);
    // Counts UTF-16 units, not bytes, so accented letters do not upset the columns. For "abc",
    // width 6 puts three spaces in front and -6 puts them behind; longer text is not cut.
    const int padding = *width == 0 ? 0 : std::abs(*width) - static_cast<int>(Utf16Length(text));
    if (padding > 0) text.insert(*width > 0 ? 0 : text.size(), padding, ' ');
    return text;
}

}  // namespace

FormatArg::FormatArg(char32_t character) : Value(ToUtf8(std::u32string_view(&character, 1))) {}

std::string ToText(const FormatArg& value, std::string_view format) {
    const auto show = [format]<class T>(const T& held) {
        if constexpr (std::is_same_v<T, DateTime>) {
            return FormatDate(held, format);
        } else if constexpr (std::is_convertible_v<T, std::string_view>) {
            return std::string(held);
        } else {
            return detail::FormatNumber(held, format);
        }
    };
    return std::visit(show, value.Value);
}

std::string FormatList(std::string_view pattern, std::span<const FormatArg> args) {
    std::string text;
    for (size_t brace = pattern.find_first_of("{}"); brace != NotFound; brace = pattern.find_first_of("{}")) {
        text += pattern.substr(0, brace);
        pattern.remove_prefix(brace);

        const bool doubled = pattern.size() > 1 && pattern[1] == pattern[0];
        // A doubled brace, a lone `}` and a `{` that is never closed all skip FillHole.
        const size_t close = pattern[0] == '{' && !doubled ? pattern.find('}') : NotFound;
        if (const auto filled = close == NotFound ? std::nullopt : FillHole(pattern.substr(1, close - 1), args)) {
            // Filled text goes straight to the result and is not scanned again, so braces inside
            // an argument stay as they are.
            text += *filled;
            pattern.remove_prefix(close + 1);
        } else {
            // Just the brace is copied, and the scan resumes right behind it, so a later hole
            // still works: `{x {0}` with 5 gives `{x 5`. For a doubled brace the second one is
            // dropped.
            text += pattern[0];
            pattern.remove_prefix(doubled ? 2 : 1);
        }
    }
    return text.append(pattern);
}

}  // namespace zq
