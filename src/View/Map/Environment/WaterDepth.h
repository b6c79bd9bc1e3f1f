#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Engine/Physics/Collider.h"
#include "Engine/Physics/RaycastHit.h"
#include "Engine/Render/Texture.h"
#include "View/Map/ZqFrameBudget.h"

namespace zq {

class Camera;

/// A map of the water around the camera, 224 metres a side, one texel a metre: red is the depth of the water
/// below its surface, green the distance to the shore. Built by casting a ray down every texel on the workers,
/// spread over frames, and handed to the water shader. Part of the map's water; main thread only.
class WaterDepth {
public:
    static constexpr int Res = 224;
    static constexpr float StartDist = 40;
    static constexpr float SyncDist = 90;
    static constexpr size_t HitsPerRay = 10;

    /// Surface kinds of a hit: 0 solid, 1 not solid for this purpose, 2 water.
    std::function<int(const RaycastHit&)> SurfaceKind;

    /// Keeps the map around the camera; without still water it is switched off.
    void Update(const Camera* camera, bool stillWater, bool playing);
    /// Builds the map around a centre at once; for tests and teleports.
    void BuildNow(Vec2 centre, float cameraY);
    void Cancel();
    void Unload();

    const TexturePtr& Texture() const { return _texture; }
    std::optional<Vec2> Centre() const { return _centre; }
    /// Depth and shore distance of the texel at a world point, from the last build.
    std::optional<Vec2> At(Vec2 world) const;

private:
    struct Build;
    std::unique_ptr<ZqFrameBudget::Job> Start(Vec2 centre, float cameraY);
    void Publish();

    std::unique_ptr<ZqFrameBudget::Job> _job;
    TexturePtr _texture;
    std::optional<Vec2> _centre;
    std::vector<Vec2> _texels;
};

}  // namespace zq
