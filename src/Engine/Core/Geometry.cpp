/*
 * Answers containment, overlap and ray questions for rectangles, boxes, planes and the view
 * frustum. Boxes are held as centre and half size, so most tests compare a distance from the
 * centre with the extents, while growing a box goes through its corners and `FromMinMax`.
 */
#include "Engine/Core/Geometry.h"

#include <limits>

namespace zq {

bool Rect::Contains(Vec2 point) const {
    // With the greatest edges left out, rectangles from 0 to 10 and from 10 to 20 do not both
    // claim a point at 10.
    return point.x >= X && point.x < X + Width && point.y >= Y && point.y < Y + Height;
}

Rect Rect::Intersection(const Rect& other) const {
    const Vec2 min = glm::max(Min(), other.Min());
    // The outer max keeps the size from going negative: spans 0 to 10 and 15 to 20 give width 0 at
    // 15, which `Overlaps` reads as empty.
    return FromMinMax(min, glm::max(min, glm::min(Max(), other.Max())));
}

Bounds Bounds::Around(std::span<const Vec3> points) {
    if (points.empty()) return {};
    Vec3 min = points.front();
    Vec3 max = min;
    for (const Vec3& point : points) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    return FromMinMax(min, max);
}

std::array<Vec3, 8> Bounds::Corners() const {
    std::array<Vec3, 8> corners;
    for (size_t i = 0; i < corners.size(); ++i) {
        // The bits of i pick the sides of x, y and z: corner 5 is +x, -y, +z.
        corners[i] = Center + Extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    }
    return corners;
}

// A default box is a point at the origin, and that point stays inside the result.
void Bounds::Encapsulate(Vec3 point) {
    *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

Bounds Bounds::Transformed(const Mat4& matrix) const {
    // Absolute columns add up the reach of all three half sizes: a unit cube's extents of 0.5,
    // turned 45 degrees about y, reach 0.707 along x.
    const glm::mat3 reach(glm::abs(Vec3(matrix[0])), glm::abs(Vec3(matrix[1])), glm::abs(Vec3(matrix[2])));
    return {MultiplyPoint(matrix, Center), reach * Extents};
}

bool Bounds::Intersects(const Bounds& other) const {
    return glm::all(glm::lessThanEqual(glm::abs(Center - other.Center), Extents + other.Extents));
}

float Bounds::DistanceSquared(Vec3 point) const {
    return LengthSquared(glm::max(glm::abs(point - Center) - Extents, 0.0f));
}

// Narrows the stretch of the ray that lies between the box's faces, axis by axis. From 0 along +x,
// a box at 5 with extent 1 leaves 4 to 6. Starting `enter` at 0 rules out boxes behind the origin.
std::optional<float> Bounds::Raycast(const Ray& ray) const {
    float enter = 0;
    float leave = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float toCenter = Center[axis] - ray.Origin[axis];
        // A ray parallel to these faces is between them all along or not at all, and must not be
        // divided by 0.
        if (ray.Direction[axis] == 0) {
            if (std::abs(toCenter) > Extents[axis]) return std::nullopt;
            continue;
        }
        const float middle = toCenter / ray.Direction[axis];
        const float half = Extents[axis] / std::abs(ray.Direction[axis]);
        enter = std::max(enter, middle - half);
        leave = std::min(leave, middle + half);
    }
    return enter <= leave ? std::optional(enter) : std::nullopt;
}

std::optional<float> Plane::Raycast(const Ray& ray) const {
    // A parallel ray divides by 0, and the infinity or NaN is turned away below.
    const float distance = -SignedDistance(ray.Origin) / glm::dot(Normal, ray.Direction);
    return std::isfinite(distance) && distance >= 0 ? std::optional(distance) : std::nullopt;
}

Frustum Frustum::Of(const Mat4& viewProjection) {
    const Mat4 rows = glm::transpose(viewProjection);
    Frustum frustum;
    for (int i = 0; i < 6; ++i) {
        // In clip space a visible point has x, y and z between -w and w; each pair of planes is
        // one such range.
        const Vec4 plane = i % 2 == 0 ? rows[3] + rows[i / 2] : rows[3] - rows[i / 2];
        const float length = glm::length(Vec3(plane));
        frustum.Planes[i] = {Vec3(plane) / length, plane.w / length};
    }
    return frustum;
}

bool Frustum::Intersects(const Bounds& box) const {
    return std::ranges::all_of(Planes, [&](const Plane& plane) {
        // Tests the corner farthest along the normal: a centre 2 outside with a reach of 3 still
        // counts.
        return plane.SignedDistance(box.Center) + glm::dot(glm::abs(plane.Normal), box.Extents) >= 0;
    });
}

}  // namespace zq
