/*
 * Rasterises triangles in software against a depth buffer. The constructor folds the view and the
 * window into one matrix that leads to pixels, Draw takes vertices through it and lights them, and
 * Fill writes the pixels that win the depth test. Depth stays in view units and grows towards the
 * viewer, so a larger value is nearer. Cover reads the same buffer, so it answers for the meshes
 * drawn up to then.
 */
#include "content/Toolkit/OrthoView.h"

#include "content/Toolkit/Palette.h"

namespace zq::content {
namespace {

constexpr float FarAway = -1e9f;
constexpr vec3 TowardsLamp{-0.45f, 0.55f, 0.7f};

float SignedArea(vec2 a, vec2 b, vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

}  // namespace

// Rows count downwards, hence the negative height: a window from -1 to 1 on 100 by 100 pixels
// gives scales of 50 and -50, and its top left corner lands on pixel 0, 0. The matrix uses
// _pixelsPerUnit, which must therefore stay declared before it.
OrthoView::OrthoView(const mat4& view, Area window, int width, int height, Keeps keeps)
    : _view(view),
      _pixelsPerUnit(vec2(width, -height) / window.Size()),
      _toPixels(glm::translate(glm::scale(mat4(1), vec3(_pixelsPerUnit, 1)), -vec3(window.Min.x, window.Max.y, 0)) *
                view),
      _size(width, height),
      _picture(keeps == Keeps::Depth ? Image(0, 0) : Image(width, height)),
      _depth(static_cast<std::size_t>(width * height), FarAway) {}

void OrthoView::Draw(const Mesh& mesh, const mat4& placement) {
    const mat4 toPixels = _toPixels * placement;
    const glm::mat3 toView(_view * placement);
    std::vector<Corner> corners;
    for (const Vertex& vertex : mesh.Vertices) {
        // Light runs from about 0.4 on a face turned away from the lamp to about 1.1 on one that
        // faces it.
        const float light = 0.75f + 0.35f * glm::dot(glm::normalize(toView * vertex.Normal), TowardsLamp);
        corners.push_back({toPixels * vec4(vertex.Position, 1), Shaded(vertex.Colour, vertex.Shade) * light});
    }
    for (std::size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
        Fill(corners[mesh.Indices[i]], corners[mesh.Indices[i + 1]], corners[mesh.Indices[i + 2]]);
    }
}

// A positive result means that something lies in front of the point. Pixels outside the picture
// read its nearest edge, and a pixel where nothing was drawn gives a hugely negative result.
float OrthoView::Cover(vec3 point, vec2 aside) const {
    const vec3 position = _toPixels * vec4(point, 1);
    const glm::ivec2 last = _size - 1;
    const glm::ivec2 pixel(vec2(position) + aside * _pixelsPerUnit);
    return _depth[Slot(glm::clamp(pixel, glm::ivec2(0), last))] - position.z;
}

void OrthoView::Fill(const Corner& a, const Corner& b, const Corner& c) {
    const float area = SignedArea(a.Position, b.Position, c.Position);
    if (area == 0) {
        return;
    }
    const glm::mat3 positions(a.Position, b.Position, c.Position);
    const glm::mat3 colours(a.Colour, b.Colour, c.Colour);
    const glm::ivec2 last = _size - 1;
    // A triangle well outside the picture leaves low above high, so the loops do not run.
    const auto low = glm::max(glm::ivec2(glm::min(a.Position, glm::min(b.Position, c.Position))), 0);
    const auto high = glm::min(glm::ivec2(glm::max(a.Position, glm::max(b.Position, c.Position))), last);
    for (int y = low.y; y <= high.y; ++y) {
        for (int x = low.x; x <= high.x; ++x) {
            const vec2 centre = vec2(x, y) + 0.5f;
            // Dividing by the signed area makes the weights positive inside for either winding, so
            // both faces of a triangle are drawn: -2 over -8 is 0.25.
            const vec3 weights =
                vec3(SignedArea(centre, b.Position, c.Position), SignedArea(a.Position, centre, c.Position),
                     SignedArea(a.Position, b.Position, centre)) /
                area;
            if (weights.x < 0 || weights.y < 0 || weights.z < 0) {
                continue;
            }
            const float depth = (positions * weights).z;
            // At equal depth the surface that was drawn first stays.
            if (float& nearest = _depth[Slot({x, y})]; depth > nearest) {
                nearest = depth;
                _picture.Set(x, y, vec4(colours * weights, 1));  // nothing when only depth is kept
            }
        }
    }
}

std::size_t OrthoView::Slot(glm::ivec2 pixel) const {
    return static_cast<std::size_t>(pixel.y * _size.x + pixel.x);
}

}  // namespace zq::content
