#pragma once

#include <optional>

#include "Engine/Core/Math.h"

namespace zq {

/// A triangle whose front is the side from which its corners run clockwise.
struct Triangle {
    Vec3 A;
    Vec3 B;
    Vec3 C;

    /// Points to the front; its length is twice the area.
    Vec3 Facing() const { return glm::cross(B - A, C - A); }

    Vec3 ClosestPoint(const Vec3& point) const;

    /// How many times `direction` leads from `origin` to the front of the triangle.
    std::optional<float> Raycast(const Vec3& origin, const Vec3& direction) const;

    /// How far a sphere travels along a unit direction until it touches the front, an edge or a corner.
    /// A sphere that touches already gives 0.
    std::optional<float> SweepSphere(const Vec3& centre, float radius, const Vec3& direction) const;
};

}  // namespace zq
