/*
 * Derives all its noise from one integer hash, so equal arguments give equal results and no state
 * is kept between calls. Smooth noise blends hashed values from the four corners of a unit cell,
 * fractal noise sums smooth noise at doubling frequencies, and cell noise hashes a jittered centre
 * for each cell. Tiling comes from wrapping cell coordinates before they are hashed.
 */
#include "content/Toolkit/Noise.h"

#include <algorithm>
#include <limits>

namespace zq::content {
namespace {

constexpr std::uint32_t GoldenStep = 0x9E3779B9u;

float Scramble(std::uint32_t bits) {
    bits = (bits ^ (bits >> 16)) * 0x7FEB352Du;
    bits = (bits ^ (bits >> 15)) * 0x846CA68Bu;
    // A float holds 24 bits exactly, so the largest result stays just below 1 instead of rounding
    // up to it.
    return Fraction((bits ^ (bits >> 16)) >> 8, 1 << 24);
}

float Lattice(glm::ivec2 cell, std::uint32_t seed, int period) {
    if (period > 0) {
        // The remainder of a negative number is negative in C++, hence the second step: with a
        // period of 4, cell -1 gives -1, then 3.
        cell = (cell % period + period) % period;
    }
    return HashNoise(cell.x, cell.y, seed);
}

}  // namespace

float HashNoise(int x, int y, std::uint32_t seed) {
    return Scramble(static_cast<std::uint32_t>(x) * 0x85EBCA6Bu + static_cast<std::uint32_t>(y) * 0xC2B2AE35u +
                    seed * GoldenStep);
}

float SmoothNoise(vec2 point, std::uint32_t seed, int period) {
    // Floor comes first because the conversion to integers truncates towards zero, which would
    // merge the cells on both sides of 0.
    const glm::ivec2 cell(glm::floor(point));
    const vec2 t = glm::smoothstep(0.0f, 1.0f, point - vec2(cell));
    const auto corner = [&](int x, int y) { return Lattice(cell + glm::ivec2(x, y), seed, period); };
    return glm::mix(glm::mix(corner(0, 0), corner(1, 0), t.x), glm::mix(corner(0, 1), corner(1, 1), t.x), t.y);
}

float FractalNoise(vec2 point, int octaves, std::uint32_t seed, int period) {
    float sum = 0;
    float total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        const int frequency = 1 << octave;
        const float weight = Fraction(1, frequency);
        // The scaled point crosses more cells, so the period grows with it; a period of 0 stays 0
        // and never wraps.
        sum += weight * SmoothNoise(point * static_cast<float>(frequency), seed++, period * frequency);
        total += weight;
    }
    return sum / total;
}

NoiseCell CellNoise(vec2 point, std::uint32_t seed, int period) {
    constexpr float Jitter = 0.7f;
    float nearest = std::numeric_limits<float>::max();
    float second = nearest;
    float id = 0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            const glm::ivec2 cell = glm::ivec2(glm::floor(point)) + glm::ivec2(x, y);
            const vec2 offset(Lattice(cell, seed, period), Lattice(cell, seed + 1, period));
            const float distance = glm::distance(point, vec2(cell) + 0.5f + (offset - 0.5f) * Jitter);
            // This must run before nearest changes. With nearest 0.4 and second 0.9, a distance of
            // 0.3 makes second 0.4, and then nearest 0.3.
            second = std::min(second, std::max(nearest, distance));
            if (distance < nearest) {
                nearest = distance;
                id = Lattice(cell, seed + 2, period);
            }
        }
    }
    return {.Id = id, .Edge = second - nearest};
}

}  // namespace zq::content
