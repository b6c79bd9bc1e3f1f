#pragma once

#include <cstdint>
#include <limits>

#include "Engine/Scene/Node.h"

namespace zq {

class Collider;

enum class Triggers : uint8_t { Ignore, Collide };

/// Which colliders a query meets: `{CollisionMask}` or `{1u << PickLayer, Triggers::Collide}`.
struct QueryFilter {
    LayerMask Layers = AllLayers;
    zq::Triggers Triggers = zq::Triggers::Ignore;
};

inline constexpr float EndlessRay = std::numeric_limits<float>::infinity();

/// Where a ray or a moving sphere met a collider, in world space.
struct RaycastHit {
    Handle<zq::Collider> Collider;
    Vec3 Point{0};
    /// Of unit length.
    Vec3 Normal{0};
    float Distance = 0;
    /// Counted through the mesh's submeshes in order; -1 for a box.
    int TriangleIndex = -1;
};

}  // namespace zq
