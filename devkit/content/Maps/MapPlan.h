#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Base/Json.h"
#include "content/Maps/Theme.h"
#include "content/Toolkit/Grid.h"

namespace zq::content {

inline constexpr float ChunkSize = 512;

/// A plan is in the server's axes; model files have z the other way round. The change is its own inverse.
inline vec3 FlipZ(vec3 point) {
    return {point.x, point.y, -point.z};
}

inline vec2 Flat(vec3 point) {
    return {point.x, point.z};
}

inline vec3 Raised(vec2 point, float height) {
    return {point.x, height, point.y};
}

/// A place on a map. Without a height it lies on the ground.
struct Spot {
    vec2 At{};
    std::optional<float> Height;
    float Facing = 0;  ///< Degrees from the server's +Z towards its +X.

    vec2 Ahead(float distance) const { return At + Flat(OnCircle(Facing / 360, distance)); }
};

/// Ground whose height is given; the land in between is derived from these.
struct Level {
    vec3 At;
    float Radius;
    float Blend;   ///< The width of the bank around it; a narrow one makes a cliff.
    vec2 Tilt;     ///< Rise per unit of x and of z.
    bool Outcrop;  ///< Stands out of the land without lifting it.
};

/// A line with round ends: a path or a river or, with a single point, a pond.
struct Course {
    std::vector<vec2> Points;
    float Radius;

    /// Negative inside.
    float DistanceTo(vec2 point) const;
};

struct Pool {
    Course Shape;
    float Surface;
    bool Lava;
};

struct Plaza {
    vec3 At;
    float Radius;
};

/// A building or a prop that stands where the plan says.
struct Placed {
    std::string Kind;
    Spot Where;
    float Scale;
};

/// One file of "maps/", as far as it shapes the scene. The places of the game are read from `Source`.
struct MapPlan {
    Json Source;
    std::string Code;
    Theme Colours;
    Area Bounds;  ///< Whole chunks.
    bool HasGround = true;
    float Relief = 0;
    float Rim = 0;  ///< The height of the hills that close the map in.
    std::vector<Level> Levels;
    std::vector<Course> Paths;
    std::vector<Pool> Pools;
    std::vector<Course> Falls;  ///< From the top to the foot.
    std::vector<Plaza> Plazas;
    std::vector<Placed> Buildings;
    std::vector<Placed> Props;

    std::string Folder() const { return "Map/" + Code + "/"; }
    uint32_t Seed() const { return Source.Int<uint32_t>("seed"); }
};

Spot ReadSpot(const Json& source);
MapPlan ReadMapPlan(Json source, const Json& themes);

}  // namespace zq::content
