#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Physics/RaycastHit.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Node.h"

namespace zq {

struct MapInfo;

/// Tells whether the ground under a point is the current map's water, and where its surface lies: for splashes and
/// for the sound of footsteps. Follows the map of the world view; main thread only.
class ZqWaterProbe {
public:
    /// Every layer but the one of pick shapes.
    static constexpr LayerMask Mask = 0xBFFFFFFFu;

    /// Water within a short drop below `feet`; `surfaceY` is its height, or the feet's without water.
    static bool Surface(Vec3 feet, float& surfaceY);
    /// The ground straight below (x, topY, z): false without any.
    static bool Probe(float x, float z, float topY, float& y, bool& water);
    static bool IsWater(const RaycastHit& hit);
    static bool IsWaterMaterial(const Material* material);
    static int WaterMaterials() { return int(_names.size()); }
    static void Reset();

private:
    struct Entry {
        std::vector<int> Ends;
        std::vector<bool> Water;
    };
    static void UpdateNames();

    // The map the names are of: every map load makes a new root, while the description may reuse its storage.
    static inline NodeHandle _root;
    static inline const MapInfo* _info = nullptr;
    static inline std::set<std::string, std::less<>> _names;
    static inline std::unordered_map<uint64_t, Entry> _colliders;
};

}  // namespace zq
