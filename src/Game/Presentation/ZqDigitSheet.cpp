/*
 * Unpacks a 16-bit picture into RGBA bytes and computes the part of it that holds a given digit.
 * Decode checks the header and the length before it reads pixels, and gives no partial picture.
 * DigitUv is independent of it and assumes the fixed grid of the sheet.
 */
#include "Game/Presentation/ZqDigitSheet.h"

#include "Base/Bytes.h"

namespace zq::ZqDigitSheet {
namespace {

constexpr size_t HeaderSize = 128;

// Little-endian whatever the host's order; the caller must have checked that four bytes follow
// `at`.
uint32_t U32At(std::span<const uint8_t> file, size_t at) {
    return static_cast<uint32_t>(file[at]) | static_cast<uint32_t>(file[at + 1]) << 8 |
           static_cast<uint32_t>(file[at + 2]) << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
}

uint8_t Widen(uint32_t five) {
    // Maps 31 to exactly 255, and 16 to 131.
    return static_cast<uint8_t>(five * 255 / 31);
}

}  // namespace

std::optional<Pixels> Decode(std::span<const uint8_t> file) {
    if (file.size() < HeaderSize || file[0] != 'D' || file[1] != 'D' || file[2] != 'S') return std::nullopt;
    const uint32_t height = U32At(file, 12), width = U32At(file, 16);
    if (U32At(file, 88) != 16 || width == 0 || height == 0 || width > 16384 || height > 16384) return std::nullopt;
    const uint64_t needed = uint64_t{width} * height * 2;
    // The header test above keeps this subtraction from wrapping. Bytes after the first picture
    // are allowed and ignored.
    if (file.size() - HeaderSize < needed) return std::nullopt;
    Pixels pixels{static_cast<int>(width), static_cast<int>(height), {}};
    pixels.Rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < size_t{width} * height; ++i) {
        const uint32_t p =
            static_cast<uint32_t>(file[HeaderSize + 2 * i]) | static_cast<uint32_t>(file[HeaderSize + 2 * i + 1]) << 8;
        pixels.Rgba[4 * i] = Widen(p >> 10 & 31);
        pixels.Rgba[4 * i + 1] = Widen(p >> 5 & 31);
        pixels.Rgba[4 * i + 2] = Widen(p & 31);
        pixels.Rgba[4 * i + 3] = (p & 0x8000) != 0 ? 255 : 0;
    }
    return pixels;
}

Uv DigitUv(int digit, int style) {
    // Ten digits of 0.0390625 fill 0.390625, where the odd styles begin. Digit 3 in style 1 has u
    // = 0.5078125 and v = 0.875.
    const float u = (style % 2 != 0 ? 0.390625f : 0.0f) + static_cast<float>(digit) * 0.0390625f;
    const float v = 1 - static_cast<float>(style / 2 + 1) * 0.125f;
    return {u, v, 0.0390625f, 0.125f};
}

}  // namespace zq::ZqDigitSheet
