#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Node.h"
#include "View/Map/MapInfo.h"

namespace zq {

/// The placed objects of a map in the foliage shader: those that the map makes sway get leaves and trunks that bend in
/// the wind, the others still trunks and cut-out props. In the Improved look they wear these materials and cast the
/// sun's shadow. Part of the environment; the converted materials live until the map goes. Main thread only.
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
    /// Whether a material's picture is nearly all clear or solid, so that a cut-out draws it without fraying. Asked
    /// once per picture.
    bool BinaryAlpha(const Material& material);
    /// Dresses one placed object: by its sway entry when it has one, else as a still prop. Low grass leaves its
    /// notes for the dense grass.
    void PrepareEntity(const MapEntityInfo& record, Node& copy, const std::map<int, Vec3>& swayTable,
                       DenseGrass* dense = nullptr);
    /// The alpha type that the map's data gives a material of a model (0 opaque, 1 leaves), or -1 where it gives
    /// none and the material's own queue decides.
    std::function<int(std::string_view glb, std::string_view material)> AlphaType;
    /// Draws the foliage materials in the Improved look and the models' own in the others, and lets the dressed
    /// objects cast the sun's shadow where the look says so.
    void ApplyMode(bool improved);
    void Unload() {
        _converted.clear();
        _binary.clear();
        _soft.clear();
        _swaps.clear();
        Foliage = Grass = Props = SoftAlphaProps = 0;
    }
    int Converted() const { return int(_converted.size()); }

    /// Dressed renderers of the map: swaying ones, low grass and still props; and the leaves of still objects that
    /// keep their own blended materials.
    int Foliage = 0;
    int Grass = 0;
    int Props = 0;
    int SoftAlphaProps = 0;

private:
    enum class Dress : uint8_t { None, Leaves, Trunk, Still, CutoutProp };
    struct Swap {
        Handle<Renderer> Target;
        std::vector<MaterialPtr> Own;
        std::vector<MaterialPtr> Foliage;
    };
    std::vector<Swap> _swaps;
    /// By the source's id and the model's look, since one source may dress plants of several sizes.
    std::map<std::tuple<uint64_t, int, Dress>, MaterialPtr> _converted;
    /// By the picture's id.
    std::map<uint64_t, bool> _binary;
    /// The ids of the leaf materials of still objects that keep their own blend.
    std::set<uint64_t> _soft;
};

}  // namespace zq
