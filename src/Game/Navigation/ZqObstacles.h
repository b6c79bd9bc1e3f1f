#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Net/Feeds/Common/ObjectKinds.h"

namespace zq {

/// The solid characters around the avatar as circles on the ground plane, in server units. The controller refills
/// the list every frame; the local player and the path finder test their moves against it.
class ZqObstacles {
public:
    /// The largest radius that is derived from a width.
    static constexpr float FallbackCap = 15;
    /// Covers the rounding of positions on the wire.
    static constexpr float WireSlack = 1.5f;

    struct Circle {
        float X = 0;
        float Z = 0;
        float R = 0;      ///< The obstacle's radius, half the avatar's width and the slack.
        int64_t Key = 0;  ///< The world entity.

        glm::vec2 Centre() const { return {X, Z}; }
    };

    struct Contact {
        float T = 0;  ///< The share of the segment that is free.
        Circle Hit;
    };

    /// A wider radius for an entity; all zero when nothing was learned.
    struct Learned {
        int64_t Key = 0;
        float Radius = 0;
    };

    std::vector<Circle> Items;

    int Count() const { return static_cast<int>(Items.size()); }
    void Clear() { Items.clear(); }
    /// An obstacle without a radius adds nothing.
    void Add(glm::vec3 pos, float radius, float selfWidth, int64_t key, float slack);

    /// The first circle that the segment runs into. From inside a circle, only going deeper is blocked.
    std::optional<Contact> Blocked(glm::vec3 a, glm::vec3 b) const;
    std::optional<Circle> Inside(glm::vec3 point) const;
    /// The goal, pushed `margin` outside the circles that hold it.
    glm::vec3 ClampGoal(glm::vec3 from, glm::vec3 goal, float margin) const;
    /// What a move that the server refused says about the nearest circle's true radius.
    Learned Learn(glm::vec3 refusedAt, glm::vec3 serverPos, float slack) const;

    static float BlockRadius(float radius, float selfWidth);
    /// The footprint when there is one (0 or more), else a radius derived from the width.
    static float ObjectRadius(float width, float footprint);
    static bool SolidKind(ObjKind kind);
    /// The circle's tangent at `at` that is closer to `dir` (X and Z); zero when less than `minFraction` of the
    /// direction runs along it.
    static glm::vec2 Slide(const Circle& circle, glm::vec2 dir, glm::vec3 at, float minFraction);
};

/// The unit direction along `line` that is closer to `dir`; zero when less than `minFraction` of `dir` runs along it.
glm::vec2 SlideAlong(glm::vec2 line, glm::vec2 dir, float minFraction);

}  // namespace zq
