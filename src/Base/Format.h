#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "Base/Clock.h"
#include "Base/EnumName.h"

namespace zq {

/// One argument of Format. It refers to texts without copying them, so it lives no longer than the call.
struct FormatArg {
    struct Integer {
        uint64_t Bits;
        int Size;  ///< in bytes; says how many digits a negative number has in hexadecimal
        bool Signed;
    };

    FormatArg(std::string_view text) : Value(text) {}
    FormatArg(const std::string& text) : Value(std::string_view(text)) {}
    FormatArg(const char* text) : Value(std::string_view(text ? text : "")) {}
    FormatArg(const std::filesystem::path& path) : Value(path.string()) {}
    FormatArg(char character) : Value(std::string(1, character)) {}
    FormatArg(char32_t character);
    FormatArg(float number) : Value(number) {}
    FormatArg(double number) : Value(number) {}
    FormatArg(const DateTime& time) : Value(time) {}

    template <std::integral T>
    FormatArg(T number) : Value(Integer{static_cast<uint64_t>(number), sizeof(T), std::is_signed_v<T>}) {
        if constexpr (std::is_same_v<T, bool>) Value = std::string_view(number ? "True" : "False");
    }

    template <ScopedEnum T>
    FormatArg(T value) : FormatArg(+static_cast<std::underlying_type_t<T>>(value)) {
        if (const std::string_view name = EnumName(value); !name.empty()) Value = name;
    }

    template <class T>
        requires requires(const T& value) { std::string(value.ToString()); }
    FormatArg(const T& value) : Value(std::string(value.ToString())) {}

    std::variant<std::string_view, std::string, Integer, float, double, DateTime> Value;
};

/// Format with the arguments in a list.
std::string FormatList(std::string_view pattern, std::span<const FormatArg> args);

/// Fills the holes `{index[,width][:format]}` of a pattern; `{{` and `}}` are braces. A negative width aligns left.
///
/// Numbers take `D3`, `X4`, `x8`, `F3`, `N0`, `P0` and pictures such as `00`, `0.0`, `0.##`, `#,0` and `+#;-#`; ties
/// round away from zero, and without a format they print in their shortest form. A DateTime takes pictures such as
/// `yyyy-MM-dd HH:mm:ss.fff`. Booleans print as True and False, enums by name, other types through ToString().
///
/// Patterns may come from translations, so a malformed hole or one without an argument is left as it stands.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return FormatList(pattern, std::array<FormatArg, sizeof...(Args)>{FormatArg(args)...});
}

/// One value as a hole with that format would show it.
std::string ToText(const FormatArg& value, std::string_view format = {});

}  // namespace zq
