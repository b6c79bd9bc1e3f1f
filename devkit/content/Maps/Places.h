#pragma once

#include <span>

#include "Base/Bytes.h"
#include "content/Maps/Terrain.h"

namespace zq::content {

/// A map's entry of "portals.json". Portals name their far end by map code and portal code, looked up in `maps`.
Json PortalTable(const MapPlan& plan, const Terrain& terrain, std::span<const MapPlan> maps);

/// The map's own binary portal file: per portal its code, the folder of the map and the code of the portal it leads
/// to, and who may use it, one character a race-sex.
Bytes EncodePortals(const MapPlan& plan);

/// The boxes of the map's portals in its scene description, named by portal code, so that the binary portal file
/// finds where each of its portals stands: a centre in the scene's frame (the third axis turned round) and a box
/// about it.
Json PortalDummies(const MapPlan& plan, const Terrain& terrain);

/// What the stand-in server needs of a map: spawn, portals, NPCs, monster fields and the height of the ground.
Json ServerPlaces(const MapPlan& plan, const Terrain& terrain, std::span<const MapPlan> maps);

/// A map's places of "season_decor.json".
Json DecorPlaces(const MapPlan& plan, const Terrain& terrain);

}  // namespace zq::content
