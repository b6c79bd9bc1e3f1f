#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The damage digit sheet: a 16-bit A1R5G5B5 DDS picture of digits and words in bands, and where each digit and
// word lies on it. Rules only; the HUD makes the texture.
namespace zq::ZqDigitSheet {

struct Pixels {
    int Width = 0;
    int Height = 0;
    /// RGBA bytes, rows from the top of the file down.
    std::vector<uint8_t> Rgba;
};

/// None for a file that is too short, is not a DDS, is not 16 bits a pixel, has no size or lacks pixels.
std::optional<Pixels> Decode(std::span<const uint8_t> file);

/// Texture coordinates from the bottom left: u, v, width, height.
using Uv = std::array<float, 4>;
Uv DigitUv(int digit, int style);
constexpr Uv MissUv{0, 0.625f, 0.17578125f, 0.125f};
constexpr Uv BlockUv{0.1953125f, 0.5f, 0.17578125f, 0.125f};

}  // namespace zq::ZqDigitSheet
