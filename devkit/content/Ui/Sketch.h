#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "content/Toolkit/Image.h"

namespace zq::content {

/// A shape as its signed distance in pixels: below 0 inside, 0 on the edge. The shapes made below also know a box
/// outside which no pixel is covered, so that a fill measures only the pixels in it; a shape made of a bare distance
/// has none, and a fill measures it everywhere.
class Shape {
public:
    Shape() = default;
    template <typename Distance>
        requires(!std::is_same_v<std::remove_cvref_t<Distance>, Shape> &&
                 std::is_invocable_r_v<float, const Distance&, vec2>)
    Shape(Distance distance) : _distance(std::move(distance)) {}
    Shape(std::function<float(vec2 pixel)> distance, vec2 least, vec2 most)
        : _distance(std::move(distance)), _least(least), _most(most), _bounded(true) {}

    float operator()(vec2 pixel) const { return _distance(pixel); }
    explicit operator bool() const { return static_cast<bool>(_distance); }

    /// Whether every pixel that the shape covers at all lies within [`Least`, `Most`].
    bool Bounded() const { return _bounded; }
    vec2 Least() const { return _least; }
    vec2 Most() const { return _most; }

private:
    std::function<float(vec2 pixel)> _distance;
    vec2 _least{0}, _most{0};
    bool _bounded = false;
};

Shape Circle(vec2 centre, float radius);
Shape Box(vec2 centre, vec2 half, float corner = 0);
Shape Capsule(vec2 from, vec2 to, float radius);
Shape Triangle(vec2 a, vec2 b, vec2 c);
Shape Ring(vec2 centre, float radius, float width);
/// The shape turned by `degrees` about `pivot`.
Shape Turned(Shape shape, vec2 pivot, float degrees);
Shape Joined(Shape a, Shape b);
Shape Cut(Shape shape, Shape hole);

/// How a shape is filled: a colour from its top to its bottom, and an optional outline.
struct Ink {
    vec4 Top{1};
    vec4 Bottom{1};
    vec4 Line{0, 0, 0, 0};
    float LineWidth = 0;
};

Ink Solid(vec3 colour, float alpha = 1);
/// Lighter at the top and darker at the bottom, with a dark outline: the look of every drawn control.
Ink Bevel(vec3 colour, float outline = 1.5f);

/// Paints anti-aliased shapes, one over another, into a picture of its own or into a cell of a larger one.
class Sketch {
public:
    Sketch(int width, int height, vec4 background = vec4(0));

    /// Later drawing lands in this rectangle of the picture, with (0, 0) at its top left.
    void Within(int x, int y, int width, int height);

    void Fill(const Shape& shape, const Ink& ink);
    Image& Picture() { return _image; }

private:
    Image _image;
    int _x = 0, _y = 0, _width, _height;
};

}  // namespace zq::content
