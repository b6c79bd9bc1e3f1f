#pragma once

#include "content/Maps/Terrain.h"

namespace zq::content {

/// The part of a pool's surface that lies in an area, in the axes of model files.
Mesh PoolSurface(const Pool& pool, const Terrain& terrain, Area area);

/// A sheet that hugs the ground from the first point of its course to the last.
Mesh FallSheet(const Course& fall, const Terrain& terrain);

}  // namespace zq::content
