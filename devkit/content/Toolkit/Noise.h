#pragma once

#include <cstdint>

#include "content/Toolkit/Maths.h"

namespace zq::content {

/// A value in [0, 1) that depends on nothing but the arguments.
float HashNoise(int x, int y, std::uint32_t seed);

/// Smooth noise in [0, 1) with features one unit wide. With a `period` it tiles after that many units.
float SmoothNoise(vec2 point, std::uint32_t seed, int period = 0);

/// Several octaves of smooth noise, in [0, 1).
float FractalNoise(vec2 point, int octaves, std::uint32_t seed, int period = 0);

/// Where a point lies in a pattern of irregular cells, each about one unit wide.
struct NoiseCell {
    float Id = 0;    ///< In [0, 1), the same all over a cell.
    float Edge = 0;  ///< Zero on the border between two cells, growing inwards.
};

NoiseCell CellNoise(vec2 point, std::uint32_t seed, int period = 0);

}  // namespace zq::content
