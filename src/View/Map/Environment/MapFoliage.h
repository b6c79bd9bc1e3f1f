#pragma once

#include <functional>
#include <map>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Node.h"
#include "View/Map/MapInfo.h"

namespace zq {

/// The vegetation of a map: placed objects that the map makes sway get the foliage shader's materials. Part of
/// the environment; the converted materials live until the map goes. Main thread only.
class DenseGrass;
class Renderer;

class MapFoliage {
public:
    static constexpr std::string_view FoliageShaderName = "ZQ/Foliage";
    static inline float GrassFadeStart = 55;
    static inline float GrassFadeEnd = 85;
    /// Models lower than this, in their own units, are grass.
    static constexpr float GrassHeight = 40;
    /// How far the foliage shader may move a vertex (`Material::VertexReach`), for each unit of the wind's amplitude
    /// and of the plant's height: a bend of at most 1.5 squared times 0.05 of the height, and a leaf's flutter of
    /// 0.006 more.
    static constexpr float FoliageReach = 1.5f * 1.5f * 0.05f + 0.006f;

    static MaterialPtr FoliageMaterial(const Material& src, bool leaf, bool vc, Vec3 sway, Vec2 dims, bool grass,
                                       bool cutoutProp);

    /// Whether a placed object is low grass: it sways, and stands lower than `GrassHeight` in its own units.
    static bool IsGrass(const MapEntityInfo& record, Node& copy, const std::map<int, Vec3>& swayTable);
    /// Dresses one placed object by its sway entry, if it has one; low grass leaves its notes for the dense grass.
    void PrepareEntity(const MapEntityInfo& record, Node& copy, const std::map<int, Vec3>& swayTable,
                       DenseGrass* dense = nullptr);
    /// The alpha type that the map's data gives a material of a model (0 opaque, 1 leaves), or -1 where it gives
    /// none and the material's own queue decides.
    std::function<int(std::string_view glb, std::string_view material)> AlphaType;
    /// Draws the foliage materials in the Improved look and the models' own in the others.
    void ApplyMode(bool improved);
    void Unload() {
        _converted.clear();
        _swaps.clear();
    }
    int Converted() const { return int(_converted.size()); }

private:
    struct Swap {
        Handle<Renderer> Target;
        std::vector<MaterialPtr> Own;
        std::vector<MaterialPtr> Foliage;
    };
    std::vector<Swap> _swaps;
    /// By the source's id and the model's look, since one source may dress plants of several sizes.
    std::map<std::tuple<uint64_t, int, bool>, MaterialPtr> _converted;
};

}  // namespace zq
