#pragma once

#include "content/Maps/Terrain.h"

namespace zq::content {

inline constexpr const char* ShipModelPath = "Map/_shared/airship.glb";

/// A map's entry of "ship_scene.json": how the ship comes to its "berth" and leaves again. Null without a berth.
Json ShipVisit(const MapPlan& plan, const Terrain& terrain);

/// The whole file, with a timetable of one round trip every half hour.
Json ShipSceneFile(Json visits);

}  // namespace zq::content
