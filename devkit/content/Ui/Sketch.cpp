/*
 * Builds shapes as signed distance functions with a bounding box and paints them with soft edges.
 * The primitives go through InBox, which widens their box by a margin. Turned, Joined and Cut wrap
 * the distances of the shapes they take and derive a new box, or give none when a box they depend
 * on is missing. Fill measures the distance at the pixel centres within the box, turns it into
 * coverage and blends the ink over what the image already holds, so the order of fills matters.
 */
#include "content/Ui/Sketch.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zq::content {
namespace {

/// A pixel is covered where its distance is below half a pixel: a box this much wider than a shape holds every pixel
/// that the shape covers, with room for the rounding of the distances.
constexpr float Margin = 1;

/// The box that a shape of this reach around a box of points covers.
Shape InBox(std::function<float(vec2)> distance, vec2 least, vec2 most, float reach) {
    return {std::move(distance), least - vec2(reach + Margin), most + vec2(reach + Margin)};
}

}  // namespace

Shape Circle(vec2 centre, float radius) {
    return InBox([=](vec2 p) { return glm::length(p - centre) - radius; }, centre, centre, std::max(radius, 0.0f));
}

Shape Box(vec2 centre, vec2 half, float corner) {
    return InBox(
        [=](vec2 p) {
            // The half size shrinks by the corner radius here and the radius comes off the
            // distance at the end, so rounding does not enlarge the box. With half 10 and corner
            // 3, a point 10 right of the centre has d.x = 3 and distance 3 - 3 = 0.
            const vec2 d = glm::abs(p - centre) - half + vec2(corner);
            return glm::length(glm::max(d, vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - corner;
        },
        centre - glm::abs(half), centre + glm::abs(half), std::abs(corner));
}

Shape Capsule(vec2 from, vec2 to, float radius) {
    return InBox([=](vec2 p) { return DistanceToSegment(p, from, to) - radius; }, glm::min(from, to),
                 glm::max(from, to), std::max(radius, 0.0f));
}

Shape Triangle(vec2 a, vec2 b, vec2 c) {
    return InBox(
        [=](vec2 p) {
            const float edge =
                std::min({DistanceToSegment(p, a, b), DistanceToSegment(p, b, c), DistanceToSegment(p, c, a)});
            const auto side = [&](vec2 u, vec2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
            const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
            // The point is inside when it lies on the same side of all three edges. Both signs are
            // accepted, so the corners may be given in either winding order.
            const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
            return inside ? -edge : edge;
        },
        glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c)), 0);
}

Shape Ring(vec2 centre, float radius, float width) {
    return InBox([=](vec2 p) { return std::abs(glm::length(p - centre) - radius) - width / 2; }, centre, centre,
                 std::max(std::abs(radius) + width / 2, 0.0f));
}

Shape Turned(Shape shape, vec2 pivot, float degrees) {
    // The sample point is turned by the opposite angle. As y grows downwards, positive degrees
    // turn the shape clockwise on the picture.
    const float angle = glm::radians(-degrees);
    const float c = std::cos(angle), s = std::sin(angle);
    // The shape is measured at each pixel turned back about the pivot, so it covers its own box turned forward.
    const bool bounded = shape.Bounded();
    const vec2 least = shape.Least(), most = shape.Most();
    auto distance = [=, shape = std::move(shape)](vec2 p) {
        const vec2 d = p - pivot;
        return shape(pivot + vec2(c * d.x - s * d.y, s * d.x + c * d.y));
    };
    // A shape without bounds reports a box of zeros, which must not be turned into a real one.
    if (!bounded) return distance;
    vec2 turnedLeast(INFINITY), turnedMost(-INFINITY);
    for (const vec2& corner : std::array{least, most, vec2(least.x, most.y), vec2(most.x, least.y)}) {
        const vec2 d = corner - pivot;
        const vec2 turned = pivot + vec2(c * d.x + s * d.y, -s * d.x + c * d.y);
        turnedLeast = glm::min(turnedLeast, turned);
        turnedMost = glm::max(turnedMost, turned);
    }
    return InBox(std::move(distance), turnedLeast, turnedMost, 0);
}

Shape Joined(Shape a, Shape b) {
    const bool bounded = a.Bounded() && b.Bounded();
    // If either shape lacks a box, this union of boxes means nothing, so the result is returned
    // without one below.
    const vec2 least = glm::min(a.Least(), b.Least()), most = glm::max(a.Most(), b.Most());
    auto distance = [a = std::move(a), b = std::move(b)](vec2 p) { return std::min(a(p), b(p)); };
    if (!bounded) return distance;
    return {std::move(distance), least, most};
}

Shape Cut(Shape shape, Shape hole) {
    // What the hole takes away covers nothing more.
    const bool bounded = shape.Bounded();
    const vec2 least = shape.Least(), most = shape.Most();
    // A pixel 5 inside the shape and 2 inside the hole gives max(-5, 2) = 2, which is outside.
    auto distance = [shape = std::move(shape), hole = std::move(hole)](vec2 p) { return std::max(shape(p), -hole(p)); };
    if (!bounded) return distance;
    return {std::move(distance), least, most};
}

Ink Solid(vec3 colour, float alpha) {
    return {.Top = vec4(colour, alpha), .Bottom = vec4(colour, alpha)};
}

Ink Bevel(vec3 colour, float outline) {
    return {.Top = vec4(glm::mix(colour, vec3(1), 0.35f), 1),
            .Bottom = vec4(colour * 0.7f, 1),
            .Line = vec4(colour * 0.3f, 1),
            .LineWidth = outline};
}

Sketch::Sketch(int width, int height, vec4 background)
    : _image(width, height, background), _width(width), _height(height) {}

// Pixels already painted stay. Coordinates, clipping and the gradient refer to the new rectangle
// until the next call.
void Sketch::Within(int x, int y, int width, int height) {
    _x = x;
    _y = y;
    _width = width;
    _height = height;
}

void Sketch::Fill(const Shape& shape, const Ink& ink) {
    // Only the pixels whose centres lie in the shape's box are measured; the colour's gradient still runs over the
    // whole area, from its top row to its bottom one.
    int firstColumn = 0, endColumn = _width, firstRow = 0, endRow = _height;
    // A NaN corner would pass through the clamp and make the conversion to int undefined, so such
    // a shape is measured over the whole area.
    const auto known = [](vec2 corner) { return !std::isnan(corner.x) && !std::isnan(corner.y); };
    if (shape.Bounded() && known(shape.Least()) && known(shape.Most())) {
        const auto clamped = [](float edge, int end) {
            // The clamp comes before the conversion, because an infinite or huge edge does not fit
            // an int.
            return static_cast<int>(std::clamp(edge, 0.0f, static_cast<float>(end)));
        };
        firstColumn = clamped(std::floor(shape.Least().x - 0.5f), _width);
        endColumn = clamped(std::ceil(shape.Most().x + 0.5f), _width);
        firstRow = clamped(std::floor(shape.Least().y - 0.5f), _height);
        endRow = clamped(std::ceil(shape.Most().y + 0.5f), _height);
    }
    for (int row = firstRow; row < endRow; ++row) {
        const float down = _height > 1 ? static_cast<float>(row) / static_cast<float>(_height - 1) : 0;
        const vec4 fill = glm::mix(ink.Top, ink.Bottom, down);
        for (int column = firstColumn; column < endColumn; ++column) {
            const float distance = shape(vec2(column, row) + vec2(0.5f));
            // Coverage falls from 1 at half a pixel inside the edge to 0 at half a pixel outside;
            // a centre exactly on the edge gets 0.5.
            const float cover = std::clamp(0.5f - distance, 0.0f, 1.0f);
            if (cover <= 0) continue;
            // The outline lies inside the edge. With a width of 2, distance -1 is pure line, -2 is
            // half line and half fill, and -2.5 is pure fill.
            const float inner = std::clamp(0.5f - (distance + ink.LineWidth), 0.0f, 1.0f);
            const vec4 colour = ink.LineWidth > 0 ? glm::mix(ink.Line, fill, inner) : fill;
            const float alpha = colour.a * cover;
            const vec4 under = _image.At(_x + column, _y + row);
            // Colours are stored without their alpha multiplied in, so the blended sum is divided
            // by the resulting alpha. Ink of 0.5 over a pixel of 0.5 gives 0.75.
            const float outAlpha = alpha + under.a * (1 - alpha);
            const vec3 mixed =
                outAlpha > 0 ? (vec3(colour) * alpha + vec3(under) * under.a * (1 - alpha)) / outAlpha : vec3(0);
            _image.Set(_x + column, _y + row, vec4(mixed, outAlpha));
        }
    }
}

}  // namespace zq::content
