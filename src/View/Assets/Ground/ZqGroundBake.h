#pragma once

#include "Engine/Scene/Node.h"

/// Makes worn equipment lie still on the ground: skinned meshes become static copies of their pose, and the two
/// halves of a paired piece are drawn together. The meshes made are kept for the process, one per source mesh.
/// Main thread.
namespace zq::ZqGroundBake {

/// The gap left between the two halves of a paired model, in the root's units.
inline constexpr float PairGap = 0.35f;

void Bake(NodeHandle vis);
void Pair(NodeHandle root, NodeHandle vis);
int Baked();
int PairedCount();

}  // namespace zq::ZqGroundBake
