#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "content/Toolkit/Maths.h"

namespace zq::content {

/// The colour written as 0xRRGGBB, with channels from 0 to 1. Colours are sRGB unless they say otherwise.
constexpr vec3 Rgb(std::uint32_t hex) {
    return {static_cast<float>(hex >> 16 & 0xFF) / 255, static_cast<float>(hex >> 8 & 0xFF) / 255,
            static_cast<float>(hex & 0xFF) / 255};
}

/// A picture with four bytes a pixel (red, green, blue, alpha), stored from its top row down.
class Image {
public:
    using Pixel = glm::u8vec4;

    Image(int width, int height, vec4 fill = vec4(0));

    /// Asks `shader` for the colour of every pixel; its argument runs from (0, 0) at the top left to (1, 1).
    static Image Painted(int width, int height, const std::function<vec4(vec2 uv)>& shader);

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<Pixel>& Pixels() const { return _pixels; }

    /// Outside the picture, the nearest pixel of its border.
    Pixel PixelAt(int x, int y) const;
    vec4 At(int x, int y) const;

    /// Outside the picture, nothing.
    void Set(int x, int y, vec4 colour);

    /// The next mip level.
    Image Halved() const;

private:
    int _width;
    int _height;
    std::vector<Pixel> _pixels;
};

}  // namespace zq::content
