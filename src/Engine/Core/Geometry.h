#pragma once

#include <array>
#include <optional>
#include <span>

#include "Engine/Core/Math.h"

namespace zq {

/// A rectangle by its least corner and its size.
struct Rect {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;

    static Rect FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    Vec2 Min() const { return {X, Y}; }
    Vec2 Max() const { return {X + Width, Y + Height}; }
    Vec2 Size() const { return {Width, Height}; }
    Vec2 Center() const { return Min() + Size() / 2.0f; }
    bool IsEmpty() const { return !(Width > 0 && Height > 0); }
    /// The least edges count as inside, the greatest do not.
    bool Contains(Vec2 point) const;
    bool Overlaps(const Rect& other) const { return !Intersection(other).IsEmpty(); }
    Rect Intersection(const Rect& other) const;

    bool operator==(const Rect&) const = default;
};

struct Ray {
    Vec3 Origin{0};
    Vec3 Direction{0, 0, 1};  ///< Of unit length.

    Vec3 PointAt(float distance) const { return Origin + Direction * distance; }
};

/// An axis-aligned box.
struct Bounds {
    Vec3 Center{0};
    Vec3 Extents{0};  ///< Half the size.

    static Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) / 2.0f, (max - min) / 2.0f}; }
    /// The least box that holds the points; a point at the origin when there are none.
    static Bounds Around(std::span<const Vec3> points);

    Vec3 Min() const { return Center - Extents; }
    Vec3 Max() const { return Center + Extents; }
    Vec3 Size() const { return Extents * 2.0f; }
    std::array<Vec3, 8> Corners() const;

    void Encapsulate(Vec3 point);
    void Encapsulate(const Bounds& other);
    /// The least axis-aligned box around this one after the transform.
    Bounds Transformed(const Mat4& matrix) const;

    bool Contains(Vec3 point) const { return DistanceSquared(point) == 0; }
    bool Intersects(const Bounds& other) const;
    float DistanceSquared(Vec3 point) const;
    /// How far along the ray the box begins: 0 from inside, none on a miss.
    std::optional<float> Raycast(const Ray& ray) const;
};

struct Plane {
    Vec3 Normal{0, 1, 0};
    float Offset = 0;

    static Plane Through(Vec3 point, Vec3 unitNormal) { return {unitNormal, -glm::dot(unitNormal, point)}; }

    /// Positive on the side that the normal points to.
    float SignedDistance(Vec3 point) const { return glm::dot(Normal, point) + Offset; }
    std::optional<float> Raycast(const Ray& ray) const;
};

/// What a camera sees, as six planes that face inwards.
struct Frustum {
    std::array<Plane, 6> Planes;

    static Frustum Of(const Mat4& viewProjection);

    /// May answer true for a box just off a corner; a box that is not a number is outside.
    bool Intersects(const Bounds& box) const;
};

}  // namespace zq
