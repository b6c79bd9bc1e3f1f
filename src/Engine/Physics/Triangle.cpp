/*
 * Answers closest-point, ray and moving-sphere queries against one triangle, from the front only
 * for the two that move. All three use the unnormalised facing vector and the same inside test,
 * Covers. The sphere sweep builds on the other two: it looks for contact at the start, then on the
 * face, and only then on edges and corners, where it takes the earliest time.
 */
#include "Engine/Physics/Triangle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zq {
namespace {

/// Triangles count as this much larger, as a share of their size, so that no ray slips between two neighbours.
constexpr float EdgeTolerance = 1e-4f;
constexpr float Never = std::numeric_limits<float>::infinity();

struct Edge {
    Vec3 From;
    Vec3 Along;
};

std::array<Edge, 3> EdgesOf(const Triangle& triangle) {
    return {{{triangle.A, triangle.B - triangle.A},
             {triangle.B, triangle.C - triangle.B},
             {triangle.C, triangle.A - triangle.C}}};
}

/// Whether a point lies straight in front of or behind the triangle.
bool Covers(const Triangle& triangle, const Vec3& facing, const Vec3& point) {
    // Each product divided by the squared length of the facing is a barycentric weight, so this
    // lets weights down to -0.0001 pass at any triangle size. A triangle without area would cover
    // every point, so callers rule that out first.
    const float slack = -EdgeTolerance * LengthSquared(facing);
    return std::ranges::all_of(EdgesOf(triangle), [&](const Edge& edge) {
        return glm::dot(glm::cross(edge.Along, point - edge.From), facing) >= slack;
    });
}

/// When a point that starts at `offset` and moves by `velocity` first comes within `radius` of the origin.
float TimeToReach(const Vec3& offset, const Vec3& velocity, float radius) {
    const float speedSquared = LengthSquared(velocity);
    const float closing = -glm::dot(offset, velocity);
    const float discriminant = closing * closing - speedSquared * (LengthSquared(offset) - radius * radius);
    // Written as a negation so that NaN fails too, which is what an edge of zero length brings
    // here. A point at rest or moving away also ends here, before the division by its speed.
    if (!(closing > 0 && discriminant >= 0)) return Never;
    // The smaller root is the moment of entry: from 5 away at speed 1 with radius 2, (5 - sqrt(4))
    // / 1 = 3. A start already within the radius gives a negative time and counts as no hit.
    const float time = (closing - std::sqrt(discriminant)) / speedSquared;
    return time >= 0 ? time : Never;
}

/// When a moving sphere first touches the side of an edge, between its ends.
float TimeToTouch(const Edge& edge, const Vec3& centre, float radius, const Vec3& direction) {
    const auto shareAlong = [&](const Vec3& vector) {
        return glm::dot(vector, edge.Along) / LengthSquared(edge.Along);
    };
    const auto across = [&](const Vec3& vector) { return vector - edge.Along * shareAlong(vector); };
    const Vec3 offset = centre - edge.From;
    // Without the part along the edge, the sphere against an endless line becomes a point against
    // a circle. The share below then rejects touches beyond the ends, which the corner tests
    // cover.
    const float time = TimeToReach(across(offset), across(direction), radius);
    if (time == Never) return Never;
    const float share = shareAlong(offset + direction * time);
    return share >= 0 && share <= 1 ? time : Never;
}

}  // namespace

Vec3 Triangle::ClosestPoint(const Vec3& point) const {
    const Vec3 facing = Facing();
    const float area = LengthSquared(facing);
    if (area > 0 && Covers(*this, facing, point)) return point - facing * (glm::dot(point - A, facing) / area);

    Vec3 closest = A;
    for (const Edge& edge : EdgesOf(*this)) {
        const float length = LengthSquared(edge.Along);
        // An edge without length would divide by zero; its corner is also an end of the other
        // edges or is A, the starting guess.
        if (length == 0) continue;
        const float share = std::clamp(glm::dot(point - edge.From, edge.Along) / length, 0.0f, 1.0f);
        const Vec3 onEdge = edge.From + edge.Along * share;
        if (LengthSquared(onEdge - point) < LengthSquared(closest - point)) closest = onEdge;
    }
    return closest;
}

std::optional<float> Triangle::Raycast(const Vec3& origin, const Vec3& direction) const {
    const Vec3 facing = Facing();
    // Both values carry the length of the facing, which cancels in the division. A direction along
    // the plane or towards the back gives no hit, nor does an origin behind the plane.
    const float closing = -glm::dot(direction, facing);
    const float height = glm::dot(origin - A, facing);
    if (!(closing > 0 && height >= 0)) return std::nullopt;
    const float distance = height / closing;
    if (!Covers(*this, facing, origin + direction * distance)) return std::nullopt;
    return distance;
}

std::optional<float> Triangle::SweepSphere(const Vec3& centre, float radius, const Vec3& direction) const {
    const Vec3 facing = Facing();
    // This comes before the contact test, so a sphere moving along or away from the front gets no
    // hit even while touching it. It also ensures that the facing can be normalised below.
    if (!(glm::dot(direction, facing) < 0)) return std::nullopt;
    if (LengthSquared(ClosestPoint(centre) - centre) <= radius * radius) return 0.0f;
    // The sphere's point nearest the plane is the first to reach it, so a ray from there finds a
    // touch on the face.
    if (const auto onFace = Raycast(centre - glm::normalize(facing) * radius, direction)) return onFace;

    float first = Never;
    for (const Edge& edge : EdgesOf(*this)) {
        first = std::min(
            {first, TimeToTouch(edge, centre, radius, direction), TimeToReach(centre - edge.From, direction, radius)});
    }
    if (first == Never) return std::nullopt;
    return first;
}

}  // namespace zq
