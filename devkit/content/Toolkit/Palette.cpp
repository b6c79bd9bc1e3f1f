/*
 * Assigns a numbered swatch to each distinct paint and draws the swatches into a square texture.
 * Map and Swatches must agree on where a swatch lies and which way its gradient runs. Paints are
 * only ever appended, so coordinates handed out earlier stay right as more meshes are mapped, but
 * an image holds just the paints known when it was made.
 */
#include "content/Toolkit/Palette.h"

#include <algorithm>
#include <stdexcept>

namespace zq::content {
namespace {

constexpr int SwatchPixels = 8;
constexpr int SwatchesPerRow = 16;
constexpr int TexturePixels = SwatchPixels * SwatchesPerRow;

/// The gradient keeps this far from a swatch's ends, so that filtering never mixes in a neighbour.
constexpr float Margin = 1.5f;

// Swatches fill the rows from left to right: number 17 sits in column 1 of row 1, with its corner
// at pixel 8, 8.
glm::ivec2 SwatchCorner(int swatch) {
    return glm::ivec2(swatch % SwatchesPerRow, swatch / SwatchesPerRow) * SwatchPixels;
}

}  // namespace

vec3 Shaded(Paint paint, float shade) {
    const vec3 colour = Rgb(paint.Hex);
    if (paint.Look == Finish::Glow) {
        return glm::mix(colour, vec3(1), 0.4f * shade);
    }
    return glm::mix(colour * vec3(0.78f, 0.76f, 0.86f), colour * vec3(1.08f, 1.07f, 1.0f) + 0.02f, shade);
}

void Palette::Map(Mesh& mesh) {
    for (Vertex& vertex : mesh.Vertices) {
        const auto swatch = static_cast<int>(std::ranges::find(_paints, vertex.Colour) - _paints.begin());
        // The search yields 256 only when all 256 swatches are taken and the paint is not among
        // them; a known paint still maps when the texture is full.
        if (swatch == SwatchesPerRow * SwatchesPerRow) {
            throw std::length_error("too many paints for one palette");
        }
        if (swatch == std::ssize(_paints)) {
            _paints.push_back(vertex.Colour);
        }
        // Highlights lie at the top: shade 1 gives a y of 1.5 and shade 0 gives 6.5, the centres
        // of pixel rows 1 and 6.
        const vec2 inside(SwatchPixels / 2, glm::mix(SwatchPixels - Margin, Margin, vertex.Shade));
        vertex.Uv = (vec2(SwatchCorner(swatch)) + inside) / static_cast<float>(TexturePixels);
    }
}

Image Palette::Colours() const {
    return Swatches(Shaded);
}

Image Palette::Surfaces() const {
    return Swatches([](Paint paint, float shade) {
        const bool metal = paint.Look == Finish::Metal;
        return vec3(0.8f + 0.2f * shade, metal ? 0.35f : 0.85f, metal ? 0.8f : 0.0f);
    });
}

Image Palette::GlowMask() const {
    return Swatches([](Paint paint, float) { return vec3(paint.Look == Finish::Glow ? 1 : 0); });
}

Image Palette::Swatches(const std::function<vec3(Paint, float)>& colour) const {
    Image image(TexturePixels, TexturePixels, vec4(0.5f, 0.5f, 0.5f, 1));
    int swatch = 0;
    for (const Paint& paint : _paints) {
        const glm::ivec2 corner = SwatchCorner(swatch++);
        for (int y = 0; y < SwatchPixels; ++y) {
            // This is the inverse of the mapping in Map. Row 1 gives 0 and row 6 gives 1, while
            // the outer rows fall outside that range and are clamped to repeat the end colours.
            const float fall = (static_cast<float>(y) + 0.5f - Margin) / (SwatchPixels - 2 * Margin);
            const vec4 pixel(colour(paint, 1 - glm::clamp(fall, 0.0f, 1.0f)), 1);
            for (int x = 0; x < SwatchPixels; ++x) {
                image.Set(corner.x + x, corner.y + y, pixel);
            }
        }
    }
    return image;
}

}  // namespace zq::content
