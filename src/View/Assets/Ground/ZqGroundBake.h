#pragma once

#include "Engine/Core/Math.h"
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

/// Turns a ground item's root upright while its model is measured in the root's space, and back however the
/// measuring ends.
class Upright {
public:
    explicit Upright(Node& root) : _root(root), _rotation(root.Rotation()) { _root.SetRotation(Quat(1, 0, 0, 0)); }
    ~Upright() { _root.SetRotation(_rotation); }
    Upright(const Upright&) = delete;
    Upright& operator=(const Upright&) = delete;

private:
    Node& _root;
    Quat _rotation;
};

}  // namespace zq::ZqGroundBake
