#pragma once

#include "content/Maps/Lighting.h"
#include "content/Maps/MapMaterials.h"

namespace zq::content {

/// A map that is shaped, furnished and lit.
struct Landscape {
    const MapPlan& Plan;
    const Terrain& Ground;
    const Furnishing& Contents;
    const Lighting& Light;
};

/// Cuts a map into chunk files and answers their records for the description file.
Json WriteChunks(Workshop& shop, const Landscape& landscape, MapMaterials& materials);

}  // namespace zq::content
