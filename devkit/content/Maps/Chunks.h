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
/// plaza, where no camera can see them, and the corners that only they used. The ground is that of the chunk over
/// `chunk`, and only the plazas whose paving that chunk holds (their centre lies in it) count.
void LeaveOutPavedGround(Mesh& ground, const std::vector<Plaza>& plazas, Area chunk);

/// Cuts a map into chunk files and answers their records for the description file.
Json WriteChunks(Workshop& shop, const Landscape& landscape, MapMaterials& materials);

}  // namespace zq::content
