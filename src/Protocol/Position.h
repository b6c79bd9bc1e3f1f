#pragma once

#include <cmath>
#include <cstdint>

#include "Base/Numbers.h"

namespace zq {

/// No map reaches this far from its origin, in server units.
constexpr float MaxCoordinate = 1'000'000.0f;

/// False for NaN, the infinities and anything beyond `MaxCoordinate`.
constexpr bool IsPlausibleCoordinate(float value) {
    return value > -MaxCoordinate && value < MaxCoordinate;
}

/// The test that every position sent as floats has to pass before it is used.
constexpr bool IsPlausiblePosition(float x, float y, float z) {
    return IsPlausibleCoordinate(x) && IsPlausibleCoordinate(y) && IsPlausibleCoordinate(z);
}

/// A coordinate as the wire's 16-bit fields carry it: a tie rounds to the even number, a value beyond the range stays
/// at its edge rather than wrapping to the map's other side, and what is no finite number gives 0.
inline int16_t WireCoordinate(float value) {
    return std::isfinite(value) ? Saturate<int16_t>(RoundHalfEven(value)) : int16_t{0};
}

}  // namespace zq
