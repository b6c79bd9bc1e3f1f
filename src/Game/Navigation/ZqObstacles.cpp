/*
 * Keeps moves and goals out of circles on the ground plane; heights play no part in the tests. Add
 * stores each radius already widened by half the walker's width and the slack, so the queries can
 * treat the walker as a point. Blocked finds where a segment first enters a circle, ClampGoal
 * moves a goal out of the circles that Inside reports, and Learn estimates a wider radius from a
 * refused move without changing the list.
 */
#include "Game/Navigation/ZqObstacles.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "Game/Navigation/ZqCoords.h"

namespace zq {
namespace {

using ZqCoords::OnGround;

constexpr int MaxClampRounds = 4;
/// How far beyond a refused position a circle is taken to reach at most.
constexpr float LearnStep = 2;

// Squared lengths below which a vector has no direction to speak of.
constexpr float DegenerateSegment = 1e-8f;
constexpr float DegenerateDirection = 1e-6f;
constexpr float DegeneratePush = 1e-4f;

float LengthSquared(glm::vec2 vector) {
    return glm::dot(vector, vector);
}

/// The share of the way `d` after which a walker who starts at `c`, seen from the centre, runs into the circle.
std::optional<float> EntryFraction(glm::vec2 c, glm::vec2 d, float radius) {
    // Solves |c + t * d| = radius, which is a * t * t + 2 * b * t + outside = 0.
    const float a = LengthSquared(d);
    const float b = glm::dot(d, c);
    const float outside = LengthSquared(c) - radius * radius;
    if (a < DegenerateSegment) return std::nullopt;
    // The sum a + 2 * b is the change in squared distance from the centre over the whole move, so
    // a walker caught inside may leave, even straight across the centre.
    if (outside < 0) return a + 2 * b < 0 ? std::optional(0.0f) : std::nullopt;

    const float discriminant = b * b - a * outside;
    if (b >= 0 || discriminant < 0) return std::nullopt;
    // The smaller root is the entry. With c = (-10, 0), d = (20, 0) and radius 5, a is 400, b is
    // -200 and outside is 75, so t = (200 - 100) / 400 = 0.25.
    const float t = (-b - std::sqrt(discriminant)) / a;
    return t <= 1 ? std::optional(std::max(t, 0.0f)) : std::nullopt;
}

}  // namespace

void ZqObstacles::Add(glm::vec3 pos, float radius, float selfWidth, int64_t key, float slack) {
    if (radius > 0) Items.push_back({pos.x, pos.z, BlockRadius(radius, selfWidth) + slack, key});
}

std::optional<ZqObstacles::Contact> ZqObstacles::Blocked(glm::vec3 a, glm::vec3 b) const {
    std::optional<Contact> first;
    for (const Circle& circle : Items) {
        const auto t = EntryFraction(OnGround(a) - circle.Centre(), OnGround(b - a), circle.R);
        if (t && (!first || *t < first->T)) first = Contact{*t, circle};
    }
    return first;
}

std::optional<ZqObstacles::Circle> ZqObstacles::Inside(glm::vec3 point) const {
    for (const Circle& circle : Items) {
        // The rim itself counts as outside, as it does in EntryFraction.
        if (LengthSquared(OnGround(point) - circle.Centre()) < circle.R * circle.R) return circle;
    }
    return std::nullopt;
}

glm::vec3 ZqObstacles::ClampGoal(glm::vec3 from, glm::vec3 goal, float margin) const {
    // Leaving one circle can land the goal in another, so the test repeats. The rounds are bounded
    // because overlapping circles could pass it back and forth; after the last one it may still be
    // inside.
    for (int round = 0; round < MaxClampRounds; ++round) {
        const std::optional<Circle> circle = Inside(goal);
        if (!circle) break;

        glm::vec2 push = OnGround(goal) - circle->Centre();
        // A goal on the centre has no way out of its own, so it leaves towards the start, or along
        // +X if the start is there too.
        if (LengthSquared(push) < DegeneratePush) push = OnGround(from) - circle->Centre();
        if (LengthSquared(push) < DegeneratePush) push = {1, 0};
        const glm::vec2 outside = circle->Centre() + push / glm::length(push) * (circle->R + margin);
        goal = {outside.x, goal.y, outside.y};
    }
    return goal;
}

ZqObstacles::Learned ZqObstacles::Learn(glm::vec3 refusedAt, glm::vec3 serverPos, float slack) const {
    Learned learned;
    float nearest = std::numeric_limits<float>::infinity();
    for (const Circle& circle : Items) {
        const float refused = glm::distance(OnGround(refusedAt), circle.Centre());
        const float accepted = glm::distance(OnGround(serverPos), circle.Centre());
        if (refused <= circle.R + slack && accepted >= refused && refused < nearest) {
            nearest = refused;
            // The radius never shrinks and grows at most LearnStep past the refusal: with R 10,
            // refused 11 and accepted 14 it becomes 13.
            learned = {circle.Key, std::max(circle.R, std::min(accepted, refused + LearnStep))};
        }
    }
    return learned.Key != 0 && learned.Radius > 0 ? learned : Learned{};
}

float ZqObstacles::BlockRadius(float radius, float selfWidth) {
    return radius > 0 ? radius + std::max(selfWidth, 0.0f) / 2 : 0;
}

float ZqObstacles::ObjectRadius(float width, float footprint) {
    // A footprint of 0 is a real answer and gives no radius; the cap applies to widths alone, so a
    // width of 40 gives 15.
    if (footprint >= 0) return footprint;
    return width > 0 ? std::min(width / 2, FallbackCap) : 0;
}

bool ZqObstacles::SolidKind(ObjKind kind) {
    return kind == ObjKind::Monster || kind == ObjKind::Npc || kind == ObjKind::Tower;
}

glm::vec2 ZqObstacles::Slide(const Circle& circle, glm::vec2 dir, glm::vec3 at, float minFraction) {
    const glm::vec2 outward = OnGround(at) - circle.Centre();
    // Turning the radius through a quarter gives the tangent; SlideAlong then picks which way to
    // follow it.
    return SlideAlong({-outward.y, outward.x}, dir, minFraction);
}

glm::vec2 SlideAlong(glm::vec2 line, glm::vec2 dir, float minFraction) {
    if (LengthSquared(line) < DegenerateDirection || LengthSquared(dir) < DegenerateDirection) return {0, 0};

    const glm::vec2 along = line / glm::length(line);
    const float share = glm::dot(along, dir / glm::length(dir));
    if (std::abs(share) < minFraction) return {0, 0};
    return share < 0 ? -along : along;
}

}  // namespace zq
