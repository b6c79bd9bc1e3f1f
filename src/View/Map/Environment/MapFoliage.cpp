/*
 * Gives placed objects materials of the foliage shader and keeps both sets, so that a change of
 * look only swaps lists on the renderers. PrepareEntity measures a model, sorts its materials into
 * leaves, trunk, still or cut-out, converts them through FoliageMaterial and records a swap for
 * each renderer it changed. ApplyMode later walks those swaps. Converted materials are shared
 * between objects, and the verdict on a picture's alpha is kept by texture.
 */
#include "View/Map/Environment/MapFoliage.h"

#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "View/Map/Environment/DenseGrass.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/Environment/ZqShadows.h"

namespace zq {
namespace {

const PropertyId BaseColorTexture("baseColorTexture");
const PropertyId BaseColorTextureSt("baseColorTexture_ST");
const PropertyId BaseColorFactor("baseColorFactor");

// Either sign is enough. Converted materials all sit in the AlphaTest queue, trunks too, so this
// tells leaves apart only on a model's own materials.
bool IsAlphaTested(const Material& material) {
    return material.Keywords.Has("_ALPHATEST_ON") || material.Queue == RenderQueue::AlphaTest;
}

}  // namespace

// The sway is phase, frequency and amplitude; the dims are height and half the wider horizontal
// extent. Returns null when the shader is not found.
MaterialPtr MapFoliage::FoliageMaterial(const Material& src, bool leaf, bool vc, Vec3 sway, Vec2 dims, bool grass,
                                        bool cutoutProp) {
    const Shader* shader = Shader::Find(FoliageShaderName);
    if (!shader) return nullptr;
    MaterialPtr m = Material::Create(*shader, src.Name + (leaf ? " (ZQ leaves)" : " (ZQ trunk)"));
    if (src.Has(BaseColorTexture)) {
        m->SetTexture("_BaseMap", src.GetTexture(BaseColorTexture));
        if (src.Has(BaseColorTextureSt)) m->SetVector("_BaseMap_ST", src.GetVector(BaseColorTextureSt));
    }
    m->SetColor("_BaseColor", src.Has(BaseColorFactor) ? src.GetColor(BaseColorFactor) : Color::White);
    m->SetFloat("_Leaf", leaf ? 1.0f : 0.0f);
    m->SetFloat("_Cutout", leaf || cutoutProp ? 1.0f : 0.0f);
    m->SetFloat("_UseVC", vc ? 1.0f : 0.0f);
    m->SetFloat("_Cutoff", grass ? 0.4f : 0.45f);
    m->SetFloat("_WindAmp", sway.z);
    m->SetFloat("_WindFreq", sway.y);
    // At a frequency of 0.5 grass gets max(0.8, 0.65) = 0.8, anything else 1.8.
    m->SetFloat("_WindSpeed", grass ? std::max(0.8f, 1.3f * sway.y) : 2 * sway.y + 0.8f);
    m->SetFloat("_WindHeight", dims.x);
    m->SetFloat("_WindRadius", dims.y);
    // Grows with amplitude and height, and is zero for what stands still, whose sway is all zero.
    m->VertexReach = FoliageReach * sway.z * dims.x;
    m->SetFloat("_FadeStart", grass ? GrassFadeStart : 0.0f);
    m->SetFloat("_FadeEnd", grass ? GrassFadeEnd : 0.0f);
    m->SetFloat("_Cull", leaf ? 0.0f : src.Has("_Cull") ? src.GetFloat("_Cull") : 2.0f);
    m->Keywords.Set("_ZQ_CUTOUT", leaf || cutoutProp || grass);
    m->Queue = RenderQueue::AlphaTest;
    return m;
}

void MapFoliage::ApplyMode(bool improved) {
    // Renderers may be gone since they were prepared; their swaps must go first, as the loop uses
    // each target unchecked.
    std::erase_if(_swaps, [](const Swap& swap) { return !swap.Target; });
    for (const Swap& swap : _swaps) {
        swap.Target->Materials = improved ? swap.Foliage : swap.Own;
        swap.Target->Shadows = ZqShadows::EntitiesCast(improved) ? ShadowCasting::On : ShadowCasting::Off;
    }
}

// Judged on a 64 by 64 reading, once per texture. Alpha below 26 counts as clear and above 229 as
// solid. With 1000 visible pixels, 100 soft ones still pass and 150 do not; a wholly clear picture
// fails.
bool MapFoliage::BinaryAlpha(const Material& material) {
    if (!material.Has(BaseColorTexture)) return false;
    const TexturePtr picture = material.GetTexture(BaseColorTexture);
    if (!picture) return false;
    const auto known = _binary.find(picture->Id());
    if (known != _binary.end()) return known->second;
    // A cut-out shows its edge hard: few of its pixels are neither clear nor solid.
    int visible = 0;
    int soft = 0;
    for (const Color32 pixel : picture->ReadPixels(64, 64).Pixels) {
        if (pixel.A < 26) continue;
        ++visible;
        if (pixel.A <= 229) ++soft;
    }
    const bool binary = visible > 0 && float(soft) <= 0.12f * float(visible);
    _binary[picture->Id()] = binary;
    return binary;
}

// Needs an entry in the sway table and a height under the limit, in the meshes' own units. Without
// a mesh the bounds stay inverted, so the answer is false. PrepareEntity applies the same limit
// and the two must agree.
bool MapFoliage::IsGrass(const MapEntityInfo& record, Node& copy, const std::map<int, Vec3>& swayTable) {
    if (!swayTable.contains(record.entity)) return false;
    float low = INFINITY;
    float high = -INFINITY;
    for (const Handle<MeshRenderer>& renderer : copy.GetAllInChildren<MeshRenderer>(Search::All)) {
        if (!renderer->SharedMesh) continue;
        const Bounds box = renderer->SharedMesh->LocalBounds();
        low = std::min(low, box.Min().y);
        high = std::max(high, box.Max().y);
    }
    return low <= high && high - low < GrassHeight;
}

void MapFoliage::PrepareEntity(const MapEntityInfo& record, Node& copy, const std::map<int, Vec3>& swayTable,
                               DenseGrass* dense) {
    // Without the shader nothing could be converted, so the object keeps its own materials in
    // every look.
    if (!Shader::Find(FoliageShaderName)) return;
    const auto entry = swayTable.find(record.entity);
    const bool sways = entry != swayTable.end();
    const Vec3 sway = sways ? entry->second : Vec3(0);
    // The model's size in its own units, from its meshes.
    Vec3 low(INFINITY);
    Vec3 high(-INFINITY);
    const auto renderers = copy.GetAllInChildren<MeshRenderer>(Search::All);
    for (const Handle<MeshRenderer>& renderer : renderers) {
        if (!renderer->SharedMesh) continue;
        const Bounds box = renderer->SharedMesh->LocalBounds();
        low = glm::min(low, box.Min());
        high = glm::max(high, box.Max());
    }
    // No mesh was found, so there is no size to work with.
    if (!(low.x <= high.x)) return;
    // A box 2 wide, 6 high and 4 deep gives (6, 2).
    const Vec2 dims(high.y - low.y, std::max(high.x - low.x, high.z - low.z) / 2);
    const bool grass = sways && dims.x < GrassHeight;
    for (const Handle<MeshRenderer>& renderer : renderers) {
        const bool vc = renderer->SharedMesh && !renderer->SharedMesh->Data().Colors.empty();
        bool dressed = false;
        // Both lists start as the renderer's own, so slots skipped below stay the same in either
        // look.
        Swap swap{.Target = renderer, .Own = renderer->Materials, .Foliage = renderer->Materials};
        for (MaterialPtr& material : swap.Foliage) {
            if (!material || material->Queue > 2999) continue;
            // The map's data may say what a material is; a type other than opaque or leaves leaves it as it is.
            const int type = AlphaType ? AlphaType(record.glb, material->Name) : -1;
            if (type > 1) continue;
            const bool leaf = type < 0 ? IsAlphaTested(*material) : type == 1;
            // What stands still is drawn as a trunk: solid, or cut out where its picture is clear or solid alone.
            // Leaves with soft edges keep their own blend, which a cut-out would fray.
            const Dress dress = sways                    ? (leaf ? Dress::Leaves : Dress::Trunk)
                                : !leaf                  ? Dress::Still
                                : BinaryAlpha(*material) ? Dress::CutoutProp
                                                         : Dress::None;
            if (dress == Dress::None) {
                // Counted once per material, however many objects share it.
                if (_soft.insert(material->Id()).second) ++SoftAlphaProps;
                continue;
            }
            // Height is part of the key because the wind settings depend on it, cut to tenths:
            // 2.31 and 2.38 both give 23. The dress keeps a still copy apart from a swaying one of
            // the same material.
            auto& converted = _converted[{material->Id(), int(dims.x * 10), dress}];
            if (!converted) {
                converted = FoliageMaterial(*material, dress == Dress::Leaves, vc, sway, dims, grass,
                                            dress == Dress::CutoutProp);
            }
            if (!converted) continue;
            material = converted;
            dressed = true;
            if (dense && grass && leaf) dense->NoteGrassMaterial(converted);
        }
        // With no slot converted, the renderer keeps its materials and shadows and gets no swap.
        if (!dressed) continue;
        if (grass) {
            ++Grass;
            if (dense) {
                const Vec3 at = renderer->GetNode().Position();
                dense->NoteGrassAt(at.x, at.y, at.z);
            }
        } else {
            ++(sways ? Foliage : Props);
        }
        // The current look is applied at once, by the same rule as ApplyMode, which only reaches
        // renderers already recorded.
        const bool improved = ZqEnvironment::Improved();
        renderer->Materials = improved ? swap.Foliage : swap.Own;
        renderer->Shadows = ZqShadows::EntitiesCast(improved) ? ShadowCasting::On : ShadowCasting::Off;
        renderer->StillShadow = true;
        // Moved last, since the lines above still read its lists.
        _swaps.push_back(std::move(swap));
    }
}

}  // namespace zq
