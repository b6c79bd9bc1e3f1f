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

/// The height of a plaza's paving.
float PavingAbove(const Plaza& plaza);

/// Leaves out the triangles of a ground mesh (in the axes of model files) that lie wholly under the paving of a
/// plaza, where no camera can see them, and the corners that only they used.
void LeaveOutPavedGround(Mesh& ground, const std::vector<Plaza>& plazas);

/// Cuts a map into chunk files and answers their records for the description file.
Json WriteChunks(Workshop& shop, const Landscape& landscape, MapMaterials& materials);

}  // namespace zq::content
