#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Render/Material.h"
#include "Engine/Render/Texture.h"
#include "Game/Tables/TableRecords.h"
#include "View/Map/MapInfo.h"

namespace zq {

class GltfImport;

/// Turns the loader's materials of map chunks and skies into the map's own shaders, driven by the classic
/// material records of the map's description. The map view owns one; it owns what it converts and the layer
/// textures it loads, for as long as the map is loaded. Main thread only.
class MapMaterials {
public:
    static constexpr std::string_view ShaderName = "ZQ/Lightmapped";
    static constexpr std::string_view LayeredShaderName = "ZQ/Layered";
    static constexpr int MaxLayers = 7;
    /// The engine's blend factors of each classic blend type.
    static constexpr int TypeSrc[16] = {1, 5, 5, 5, 5, 3, 10, 5, 1, 5, 2, 0, 5, 5, 5, 5};
    static constexpr int TypeDst[16] = {0, 10, 6, 1, 10, 10, 0, 10, 6, 10, 3, 6, 10, 10, 6, 10};
    static inline bool UseLayeredShader = true;

    /// Hexadecimal text as a number; the default for empty or malformed text.
    static uint32_t Hex(std::string_view text, uint32_t fallback);
    static float P(const MapLayerInfo& layer, size_t index);

    float LightmapScale = 2;
    int LayerBlended = 0;
    int LayeredMaterials = 0;
    int ExtraLayerPasses = 0;
    int BumpMaterials = 0;
    int SplatMaterials = 0;

    /// The map whose records and textures are used; both must outlive the calls.
    void Begin(const MapInfo* info, const MapEntry* entry);
    /// Destroys all that was converted or loaded, and forgets the map.
    void End();

    /// The record of that exact name, when it has a layer.
    const MapMaterialInfo* MaterialInfo(std::string_view name) const;
    /// What to draw in place of `source`; the same for every renderer that shares it.
    MaterialPtr Convert(const MaterialPtr& source, bool lightmapped, bool vertexColors);
    MaterialPtr ApplyLayers(const MapMaterialInfo& info, TexturePtr baseTex, TexturePtr lightmap, bool vertexColors);
    void ApplyLayer(Material& material, std::string_view name);
    /// The texture of a path relative to the map folder; a miss is remembered.
    TexturePtr LayerTexture(std::string_view relative);
    /// Lists the HD pictures that converting `source` will want: its own picture, its lightmap, and the pictures of
    /// its record's layers and detail.
    void GatherChunkHd(const Material& source, std::vector<std::pair<std::string, TexturePtr>>& hd) const;
    /// Puts the HD pictures of a chunk material's own picture and lightmap in their place, where there are some.
    void ApplyHdTextures(Material& source);
    /// Forgets the conversions of one model's materials, so that a model loaded again is converted afresh.
    void Forget(const GltfImport& import);
    size_t ConvertedCount() const { return _converted.size(); }
    /// The folder of the map under "Map/"; empty without one.
    const std::string& Folder() const {
        static const std::string none;
        return _entry ? _entry->folder : none;
    }

private:
    /// The relative path of a lightmap's picture, for a texture named "lightmap_" and its number.
    std::optional<std::string> LightmapRel(std::string_view name) const;

    const MapInfo* _info = nullptr;
    const MapEntry* _entry = nullptr;
    std::map<std::string, const MapMaterialInfo*, std::less<>> _byName;
    /// By the source's id, which is never reused.
    std::map<uint64_t, MaterialPtr> _converted;
    std::map<std::string, TexturePtr> _layerTex;
};

}  // namespace zq
