#include "content/Ui/Sketch.h"

#include <algorithm>
#include <cmath>

namespace zq::content {

Shape Circle(vec2 centre, float radius) {
    return [=](vec2 p) { return glm::length(p - centre) - radius; };
}

Shape Box(vec2 centre, vec2 half, float corner) {
    return [=](vec2 p) {
        const vec2 d = glm::abs(p - centre) - half + vec2(corner);
        return glm::length(glm::max(d, vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - corner;
    };
}

Shape Capsule(vec2 from, vec2 to, float radius) {
    return [=](vec2 p) { return DistanceToSegment(p, from, to) - radius; };
}

Shape Triangle(vec2 a, vec2 b, vec2 c) {
    return [=](vec2 p) {
        const float edge =
            std::min({DistanceToSegment(p, a, b), DistanceToSegment(p, b, c), DistanceToSegment(p, c, a)});
        const auto side = [&](vec2 u, vec2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
        const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
        const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
        return inside ? -edge : edge;
    };
}

Shape Ring(vec2 centre, float radius, float width) {
    return [=](vec2 p) { return std::abs(glm::length(p - centre) - radius) - width / 2; };
}

Shape Turned(Shape shape, vec2 pivot, float degrees) {
    const float angle = glm::radians(-degrees);
    const float c = std::cos(angle), s = std::sin(angle);
    return [=](vec2 p) {
        const vec2 d = p - pivot;
        return shape(pivot + vec2(c * d.x - s * d.y, s * d.x + c * d.y));
    };
}

Shape Joined(Shape a, Shape b) {
    return [=](vec2 p) { return std::min(a(p), b(p)); };
}

Shape Cut(Shape shape, Shape hole) {
    return [=](vec2 p) { return std::max(shape(p), -hole(p)); };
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

void Sketch::Within(int x, int y, int width, int height) {
    _x = x;
    _y = y;
    _width = width;
    _height = height;
}

void Sketch::Fill(const Shape& shape, const Ink& ink) {
    for (int row = 0; row < _height; ++row) {
        const float down = _height > 1 ? static_cast<float>(row) / static_cast<float>(_height - 1) : 0;
        const vec4 fill = glm::mix(ink.Top, ink.Bottom, down);
        for (int column = 0; column < _width; ++column) {
            const float distance = shape(vec2(column, row) + vec2(0.5f));
            const float cover = std::clamp(0.5f - distance, 0.0f, 1.0f);
            if (cover <= 0) continue;
            const float inner = std::clamp(0.5f - (distance + ink.LineWidth), 0.0f, 1.0f);
            const vec4 colour = ink.LineWidth > 0 ? glm::mix(ink.Line, fill, inner) : fill;
            const float alpha = colour.a * cover;
            const vec4 under = _image.At(_x + column, _y + row);
            const float outAlpha = alpha + under.a * (1 - alpha);
            const vec3 mixed =
                outAlpha > 0 ? (vec3(colour) * alpha + vec3(under) * under.a * (1 - alpha)) / outAlpha : vec3(0);
            _image.Set(_x + column, _y + row, vec4(mixed, outAlpha));
        }
    }
}

}  // namespace zq::content
