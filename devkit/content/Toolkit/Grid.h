#pragma once

#include <cstddef>
#include <vector>

#include "content/Toolkit/Maths.h"

namespace zq::content {

/// An axis-aligned rectangle.
struct Area {
    vec2 Min{};
    vec2 Max{};

    vec2 Size() const { return Max - Min; }
    vec2 Centre() const { return (Min + Max) / 2.0f; }
    Area Shrunk(float margin) const { return {Min + margin, Max - margin}; }

    /// How far inside the border a point lies; negative outside.
    float Depth(vec2 point) const {
        const vec2 depth = glm::min(point - Min, Max - point);
        return glm::min(depth.x, depth.y);
    }
};

/// A costly function over an area, tabulated once at regular steps.
template <typename Value>
class Grid {
public:
    template <typename Function>
    Grid(Area area, float step, Function function)
        : _origin(area.Min), _step(step), _points(glm::ivec2(glm::ceil(area.Size() / step)) + 1) {
        _values.reserve(static_cast<std::size_t>(_points.x * _points.y));
        for (int y = 0; y < _points.y; ++y) {
            for (int x = 0; x < _points.x; ++x) {
                _values.push_back(function(_origin + vec2(x, y) * step));
            }
        }
    }

    glm::ivec2 Points() const { return _points; }

    /// The tabulated values, row after row.
    const std::vector<Value>& Values() const { return _values; }

    /// Interpolates over the two triangles of a cell, split from its least to its greatest corner, so that the
    /// result lies exactly on a mesh built the same way.
    Value At(vec2 point) const {
        const vec2 position = glm::clamp((point - _origin) / _step, vec2(0), vec2(_points - 1));
        const glm::ivec2 cell = glm::min(glm::ivec2(position), _points - 2);
        const vec2 t = position - vec2(cell);
        const auto corner = [&](int x, int y) {
            return _values[static_cast<std::size_t>((cell.y + y) * _points.x + cell.x + x)];
        };
        const Value middle = t.x > t.y ? corner(1, 0) : corner(0, 1);
        return corner(0, 0) + (middle - corner(0, 0)) * glm::max(t.x, t.y) +
               (corner(1, 1) - middle) * glm::min(t.x, t.y);
    }

private:
    vec2 _origin;
    float _step;
    glm::ivec2 _points;
    std::vector<Value> _values;
};

}  // namespace zq::content
