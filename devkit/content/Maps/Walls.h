#pragma once

#include "Base/Bytes.h"
#include "content/Maps/Furnishing.h"

namespace zq::content {

/// The ground that walls keep people off round a map's buildings, as loops of corners in the server's axes, each
/// running from +X towards +Z: the footprint of each building, and the ground between two houses whose footprints
/// meet or nearly meet, which would otherwise leave a notch between them too narrow for the camera to follow anyone
/// into it.
std::vector<std::vector<vec3>> KeptGround(const Furnishing& furnishing);

/// The ground that walls keep people off round the solid props that a map places by hand, such as a crate, a lamp
/// post, a bole or a bush: all of each that stands below head height, so that nobody walks into it and stands with
/// it filling the picture between her and the camera. Loops as `KeptGround` gives them.
std::vector<std::vector<vec3>> PropGround(const Furnishing& furnishing);

/// The wall file of a map: around its buildings and its lava, and along the foot of the enclosing hills.
Bytes EncodeWalls(const MapPlan& plan, const Terrain& terrain, const Furnishing& furnishing);

}  // namespace zq::content
