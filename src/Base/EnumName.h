#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace zq {

template <class T>
concept ScopedEnum = std::is_enum_v<T> && !std::is_convertible_v<T, int>;

namespace detail {

inline constexpr size_t NamedEnumValues = 100;

/// The compiler spells this function "... [Value = zq::Colour::Red]", or "... [Value = (zq::Colour)7]".
template <auto Value>
constexpr std::string_view SpellEnumValue() {
    std::string_view spelling = __PRETTY_FUNCTION__;
    spelling.remove_suffix(1);
    const size_t separator = spelling.find_last_of(":)");
    return spelling[separator] == ':' ? spelling.substr(separator + 1) : std::string_view{};
}

template <class Enum, size_t... Values>
constexpr std::array<std::string_view, sizeof...(Values)> SpellEnum(std::index_sequence<Values...>) {
    return {SpellEnumValue<static_cast<Enum>(Values)>()...};
}

template <class Enum>
inline constexpr auto EnumNames = SpellEnum<Enum>(std::make_index_sequence<NamedEnumValues>{});

}  // namespace detail

/// The enumerator's name for values from 0 to 99; empty for any other value and for one without a name.
template <ScopedEnum Enum>
constexpr std::string_view EnumName(Enum value) {
    const auto index = static_cast<size_t>(value);
    return index < detail::NamedEnumValues ? detail::EnumNames<Enum>[index] : std::string_view{};
}

/// The reverse of EnumName.
template <ScopedEnum Enum>
constexpr std::optional<Enum> EnumFromName(std::string_view name) {
    for (size_t index = 0; !name.empty() && index < detail::NamedEnumValues; ++index) {
        if (detail::EnumNames<Enum>[index] == name) return static_cast<Enum>(index);
    }
    return std::nullopt;
}

}  // namespace zq
