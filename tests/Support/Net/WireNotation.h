#pragma once

#include <ranges>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "Base/Bytes.h"

namespace zq {

/// Bytes written out field by field, without the help of the code under test:
///
///     b1 w2 d3 q4   a number of 1, 2, 4 or 8 bytes, which may be negative
///     f1.5 F1.5     a float, a double; fnan is not a number
///     t17:Bob       a text, padded with zeros to 17 bytes
///     z5 x5         five zero bytes; five bytes of 0xEE, for fields that must not be read
///
/// `*3` behind a field repeats it.
Bytes Wire(std::string_view fields);

/// A value as tests compare it: numbers plain, texts in quotes, lists in brackets. Other types need a `ShowRecord`.
template <class T>
std::string Show(const T& value) {
    if constexpr (std::is_convertible_v<T, std::string_view>) {
        return fmt::format("'{}'", value);
    } else if constexpr (std::is_enum_v<T>) {
        return Show(static_cast<int>(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        return fmt::format("{}", +value);
    } else if constexpr (std::ranges::range<T>) {
        std::string text;
        for (const auto& element : value) {
            text += (text.empty() ? "" : " ") + Show(element);
        }
        return "[" + text + "]";
    } else {
        return "{" + ShowRecord(value) + "}";
    }
}

/// Several values, with blanks between them.
template <class... Values>
std::string Fields(const Values&... values) {
    std::string text;
    ((text += (text.empty() ? "" : " ") + Show(values)), ...);
    return text;
}

}  // namespace zq
