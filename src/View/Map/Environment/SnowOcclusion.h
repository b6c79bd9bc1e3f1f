#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "Engine/Physics/RaycastHit.h"
#include "Engine/Render/Texture.h"
#include "View/Map/ZqFrameBudget.h"

namespace zq {

/// A height map of the cover around the camera in winter: for every 1.2 m texel the height of the highest opaque
/// surface seen from above, so that the map shaders keep snow off what lies under roofs and bridges. Built from one
/// batch of rays straight down, spread over frames. Owned by the map's environment; main thread only.
class SnowOcclusion {
public:
    static constexpr int OcclRes = 160;
    static constexpr float OcclCell = 1.2f;
    static constexpr float OcclStartDist = 25;
    static constexpr float OcclSyncDist = 70;
    static constexpr float OcclSize = OcclRes * OcclCell;
    /// The height of a texel that nothing opaque covers; the half-float form is raised to `HalfNothing`.
    static constexpr float Nothing = -100000;
    static constexpr float HalfNothing = -60000;
    static constexpr Vec3 FarCentre{1e9f, 0, 0};

    /// Set once at start-up from the environment ("ZQ_SNOW_NOOCCL" = "1"): no occlusion map at all.
    static bool NoSnowOcclusion;
    /// Whether the device keeps the map as half floats, because it cannot filter 32-bit floats.
    static bool OcclHalf();

    /// Keeps the map around the camera and publishes it; once a frame while the map is in winter.
    void Update(Vec3 camPos);
    /// The rebuild around `c` (a point on the grid) for a camera at `camY`; `sync` never waits for a frame.
    std::unique_ptr<ZqFrameBudget::Job> Build(Vec3 c, float camY, bool sync);
    /// Stops the rebuild in progress and frees its buffers.
    void Cancel();
    /// Whether a ray struck an opaque surface: alpha-tested and transparent ones are no cover.
    bool OpaqueAt(const RaycastHit& hit);
    /// After a map: no rebuild, no cached colliders, and the next use builds anew.
    void Unload();

    const TexturePtr& Texture() const { return _occl; }
    Vec3 Centre() const { return _occlCentre; }
    bool Rebuilding() const { return bool(_occlJob); }
    /// The heights of the last finished build, row j of texels at index 160 j.
    const std::vector<float>& Heights() const { return _occlPx; }

private:
    struct Rebuild;
    /// Per submesh of a collider's mesh: its end triangle and whether it is cover.
    struct Subs {
        Handle<Collider> Owner;
        std::vector<int> Ends;
        std::vector<bool> Opaque;
    };

    void Upload();

    TexturePtr _occl;
    Vec3 _occlCentre = FarCentre;
    std::unique_ptr<ZqFrameBudget::Job> _occlJob;
    std::vector<float> _occlPx;
    std::unordered_map<const Collider*, Subs> _colSubs;
};

}  // namespace zq
