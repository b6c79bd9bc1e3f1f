#pragma once

#include "Base/Bytes.h"
#include "content/Maps/Furnishing.h"

namespace zq::content {

/// The wall file of a map: around its buildings and its lava, and along the foot of the enclosing hills.
Bytes EncodeWalls(const MapPlan& plan, const Terrain& terrain, const Furnishing& furnishing);

}  // namespace zq::content
