#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Engine/Core/Color.h"

namespace zq {

/// RGBA pixels in memory, with row 0 at the bottom. A plain value: any thread may work on its own.
struct Image {
    static constexpr int MaxSide = 16384;

    int Width = 0;
    int Height = 0;
    std::vector<Color32> Pixels;

    Image() = default;
    /// Throws for a side outside 0..MaxSide.
    Image(int width, int height, Color32 fill = {0, 0, 0, 0});

    /// Reads a PNG or JPEG file. Throws std::runtime_error with the reason for anything else.
    static Image Decode(std::span<const uint8_t> file);
    std::vector<uint8_t> EncodePng() const;
    /// Drops alpha. `quality` is 1..100.
    std::vector<uint8_t> EncodeJpeg(int quality) const;

    bool IsEmpty() const { return Pixels.empty(); }
    /// Throws outside the picture.
    Color32& At(int x, int y) { return Pixels[IndexOf(x, y)]; }
    Color32 At(int x, int y) const { return Pixels[IndexOf(x, y)]; }
    std::span<const uint8_t> RawBytes() const;

    /// Throws unless the block lies within the picture.
    Image Cropped(int x, int y, int width, int height) const;
    /// Filtered, in linear light when `srgb` is set.
    Image Resized(int width, int height, bool srgb = true) const;
    void FlipRows();

private:
    size_t IndexOf(int x, int y) const;
};

}  // namespace zq
