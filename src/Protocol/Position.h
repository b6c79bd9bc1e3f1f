#pragma once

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

}  // namespace zq
