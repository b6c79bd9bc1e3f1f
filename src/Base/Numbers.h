#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>
#include <utility>

namespace zq {

/// Truncates towards zero, clamps to the range of `To`, and gives 0 for NaN. Every float from outside becomes an
/// integer through this, because a plain cast of a value out of range is undefined.
template <std::integral To, std::floating_point From>
constexpr To Saturate(From value) {
    using Limits = std::numeric_limits<To>;
    if (value != value) return 0;
    if (value <= static_cast<From>(Limits::min())) return Limits::min();
    if (value >= static_cast<From>(Limits::max())) return Limits::max();
    return static_cast<To>(value);
}

/// Clamps an integer to the range of `To`.
template <std::integral To, std::integral From>
constexpr To Saturate(From value) {
    if (std::cmp_less(value, std::numeric_limits<To>::min())) return std::numeric_limits<To>::min();
    if (std::cmp_greater(value, std::numeric_limits<To>::max())) return std::numeric_limits<To>::max();
    return static_cast<To>(value);
}

/// Rounds to the nearest whole number, and a tie to the even one.
template <std::floating_point T>
T RoundHalfEven(T value) {
    return std::nearbyint(value);
}

/// Rounds a tie to the even number, and saturates.
template <std::floating_point T>
int RoundToInt(T value) {
    return Saturate<int>(RoundHalfEven(value));
}

template <std::floating_point T>
int FloorToInt(T value) {
    return Saturate<int>(std::floor(value));
}

template <std::floating_point T>
int CeilToInt(T value) {
    return Saturate<int>(std::ceil(value));
}

/// Clamps to [0, 1]; NaN gives 0.
template <std::floating_point T>
constexpr T Clamp01(T value) {
    return value > 0 ? (value < 1 ? value : 1) : 0;
}

/// The number behind an enum value.
template <class Enum>
constexpr std::underlying_type_t<Enum> ToUnderlying(Enum value) {
    return static_cast<std::underlying_type_t<Enum>>(value);
}

}  // namespace zq
