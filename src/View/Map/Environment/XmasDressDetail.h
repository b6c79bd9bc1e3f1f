#pragma once

#include <cmath>

#include "Base/Random.h"
#include "Engine/Core/Math.h"

// Small helpers that the holiday dress's files share.
namespace zq::ZqXmasDress::Detail {

inline float Draw(Random& rnd) {
    return float(rnd.NextDouble());
}

inline float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

inline float WrapAngle(float angle) {
    const float turn = 2 * Pi;
    angle = std::fmod(angle, turn);
    return angle < 0 ? angle + turn : angle;
}

}  // namespace zq::ZqXmasDress::Detail
