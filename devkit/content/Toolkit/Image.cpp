/*
 * Holds pixels as bytes and trades them as floating-point colours: writes go through Quantise, and
 * At divides by 255 to read them back.
 */
#include "content/Toolkit/Image.h"

#include <algorithm>

namespace zq::content {
namespace {

// Adding a half makes the truncating conversion round: 0.5 becomes 127.5, then 128. Clamping first
// keeps the result within a byte.
Image::Pixel Quantise(vec4 colour) {
    return Image::Pixel(glm::clamp(colour, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Image::Image(int width, int height, vec4 fill)
    : _width(width), _height(height), _pixels(static_cast<std::size_t>(width * height), Quantise(fill)) {}

Image Image::Painted(int width, int height, const std::function<vec4(vec2)>& shader) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Samples pixel centres, so a width of 4 gives u from 0.125 to 0.875.
            image.Set(x, y, shader((vec2(x, y) + 0.5f) / vec2(width, height)));
        }
    }
    return image;
}

Image::Pixel Image::PixelAt(int x, int y) const {
    return _pixels[static_cast<std::size_t>(std::clamp(y, 0, _height - 1) * _width + std::clamp(x, 0, _width - 1))];
}

vec4 Image::At(int x, int y) const {
    return vec4(PixelAt(x, y)) / 255.0f;
}

void Image::Set(int x, int y, vec4 colour) {
    if (x >= 0 && x < _width && y >= 0 && y < _height) {
        _pixels[static_cast<std::size_t>(y * _width + x)] = Quantise(colour);
    }
}

Image Image::Halved() const {
    Image half(std::max(1, _width / 2), std::max(1, _height / 2));
    for (int y = 0; y < half._height; ++y) {
        for (int x = 0; x < half._width; ++x) {
            // A side of 1 reads its border pixel twice through clamping; a side of 5 halves to 2
            // and drops its last column or row.
            const vec4 sum = At(2 * x, 2 * y) + At(2 * x + 1, 2 * y) + At(2 * x, 2 * y + 1) + At(2 * x + 1, 2 * y + 1);
            half.Set(x, y, sum / 4.0f);
        }
    }
    return half;
}

}  // namespace zq::content
