#pragma once

#include <map>

#include "content/Maps/Scenery/Buildings.h"
#include "content/Maps/Scenery/Props.h"
#include "content/Maps/Terrain.h"

namespace zq::content {

struct StandingBuilding {
    Building Design;
    vec3 At;         ///< In the server's axes.
    mat4 Transform;  ///< From the design to the axes of model files.
};

struct StandingProp {
    const PropKind* Kind;
    vec3 At;    ///< In the server's axes.
    float Yaw;  ///< Degrees, in the axes of model files.
    float Scale;
    bool Planned = false;  ///< Placed where the plan says, in a town or by a way, rather than scattered.

    mat4 Transform() const { return Placement(FlipZ(At), {0, Yaw, 0}, vec3(Scale)); }
};

/// Everything that stands on a map: what the plan places, and the plants and stones scattered in between.
struct Furnishing {
    std::vector<StandingBuilding> Buildings;
    std::vector<StandingProp> Props;
    std::map<std::string_view, Model> PropModels;
};

Furnishing Furnish(const MapPlan& plan, const Terrain& terrain);

}  // namespace zq::content
