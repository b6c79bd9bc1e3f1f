#pragma once

#include "Engine/Particles/ParticleSimulation.h"
#include "Engine/Render/MeshData.h"

namespace zq {

/// The camera that billboards turn to.
struct BillboardView {
    Vec3 Position{0};
    Quat Rotation = NoRotation;
    /// The picture covers `FixedHeight + HeightPerDepth * depth` of the world, from its bottom to its top.
    float FixedHeight = 0;
    float HeightPerDepth = 1;
};

/// Refills `mesh` with one square in world space for each particle, with UVs from 0 to 1 and linear colours.
void BuildBillboards(const ParticleSimulation& simulation, float scale, const BillboardView& view, MeshData& mesh);

}  // namespace zq
