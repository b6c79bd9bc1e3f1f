#pragma once

#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "Engine/Core/Math.h"
#include "Engine/Physics/RaycastHit.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Texture.h"
#include "View/Map/Environment/MapMist.h"
#include "View/Map/Environment/WaterDepth.h"
#include "View/Map/MapInfo.h"

namespace zq {

class MapMaterials;
class Node;
class Renderer;

/// Which map surfaces are water, falls or lava, and the water material that the Improved look draws them with.
/// Part of the map's environment; main thread only.
class MapWater {
public:
    static constexpr std::string_view ShaderName = "ZQ/Water";
    enum Kind : int { NotWater = -1, Still = 0, Fall = 1 };

    /// The water kind of a classic material record.
    static int WaterKind(const MapMaterialInfo* info);
    /// A layer's scroll in texture widths per second along u (axis 0) or v (axis 1).
    static float Scroll(const MapLayerInfo* layer, int axis);
    static Vec4 FlowVec(Vec3 v, Vec2 fallback, float tile);
    /// The world directions of the texture's u and (classic) v axes on a submesh; zero when they cannot be told.
    static void UvFrame(const Mesh& mesh, size_t sub, const Mat4& toWorld, Vec3& dPdu, Vec3& dPdvD3d);
    /// A tiling normal map of crossing waves, made once: the normal in red, green and blue, and a finer height noise
    /// of the surface in alpha. It is the water's normal map and every map shader's noise.
    static const TexturePtr& WaterNormal();

    explicit MapWater(MapMaterials& materials) : _materials(materials) {
        _depth.SurfaceKind = [this](const RaycastHit& hit) { return SurfaceKind(hit); };
    }

    /// Whether a water material is lava, by the colour of its texture file; remembered per record.
    bool IsLava(const MapMaterialInfo& info);
    /// The water material of a submesh, or none when its material is no water or the shader is missing.
    MaterialPtr WaterMaterial(const MaterialPtr& source, const Mesh& mesh, size_t sub, const Mat4& toWorld);
    /// Gives the water surfaces of a prepared chunk their water material, drawn in the Improved look only.
    void PrepareChunk(Node& chunk, const std::vector<std::vector<MaterialPtr>>& sources);
    /// Draws the water materials in the Improved look and the classic ones in the others.
    void ApplyMode(bool improved);
    /// How many surfaces of the map are still water and falls.
    int StillWater = 0;
    int Falls = 0;
    void Unload();
    MapMist& Mist() { return _mist; }
    WaterDepth& Depth() { return _depth; }
    /// What a ray hit for the depth map: 0 solid, 1 not solid for this purpose, 2 water.
    int SurfaceKind(const RaycastHit& hit);

private:
    MapMaterials& _materials;
    MapMist _mist;
    WaterDepth _depth;
    struct Kinds {
        Handle<Collider> Owner;
        std::vector<int> Ends;
        std::vector<int> Kind;
    };
    std::unordered_map<const Collider*, Kinds> _wdSubs;
    std::map<std::string, bool, std::less<>> _lava;
    std::set<uint64_t> _waterOrig;
    /// The renderers with water, their classic materials and those with water in its slots.
    struct Swap {
        Handle<Renderer> Target;
        std::vector<MaterialPtr> Classic;
        std::vector<MaterialPtr> Water;
    };
    std::vector<Swap> _swaps;
};

}  // namespace zq
