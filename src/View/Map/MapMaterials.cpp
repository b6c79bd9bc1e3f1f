/*
 * Builds the materials a map is drawn with: it takes a loaded material, looks up the map's record
 * of the same name, and writes the record's layers, flags and parameters into shader properties
 * and keywords. Convert is the way in and chooses between a layered material, a plain one and the
 * source itself; the other methods supply it with records, textures and HD pictures. Begin has to
 * come first, since the record index, the folder in texture paths and the lightmap list come from
 * it. Results are cached by source id and layer textures by lower-case path, until Forget or End
 * drops them.
 */
#include "View/Map/MapMaterials.h"

#include <charconv>
#include <cmath>

#include "Base/Console.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Gltf/GltfImport.h"
#include "Game/Services/ZqFs.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqMapTextures.h"

namespace zq {
namespace {

const PropertyId BaseColorTexture("baseColorTexture");
const PropertyId BaseColorFactor("baseColorFactor");
const PropertyId OcclusionTexture("occlusionTexture");
const PropertyId AlphaCutoff("alphaCutoff");
const PropertyId Cull("_Cull");
const PropertyId TransparentKeyword("_SURFACE_TYPE_TRANSPARENT");
const PropertyId AlphaTestKeyword("_ALPHATEST_ON");

// Asks Has first, so a property the material lacks gives null, which callers take as "no such
// picture".
TexturePtr TextureOf(const Material& material, PropertyId id) {
    return material.Has(id) ? material.GetTexture(id) : nullptr;
}

}  // namespace

uint32_t MapMaterials::Hex(std::string_view text, uint32_t fallback) {
    text = Trim(text);
    if (StartsWithIgnoreCase(text, "0x")) text.remove_prefix(2);
    uint32_t value = 0;
    // from_chars takes neither a prefix nor blanks, hence the trimming above. The end check
    // rejects trailing characters: "0x1F" gives 31, while "1G" gives the fallback. So does a value
    // above 32 bits, such as "1FFFFFFFF", and a bare "0x", which is empty by now.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return fallback;
    return value;
}

// Records may carry fewer parameters than are asked for; a missing one reads as 0, so callers need
// no length check of their own.
float MapMaterials::P(const MapLayerInfo& layer, size_t index) {
    return index < layer.params.size() ? float(layer.params[index]) : 0.0f;
}

void MapMaterials::Begin(const MapInfo* info, const MapEntry* entry) {
    End();
    _info = info;
    _entry = entry;
    if (info) {
        // The index points into info->materials, so that vector must not change until End. When
        // two records share a name, the later one wins.
        for (const MapMaterialInfo& record : info->materials)
            _byName[record.name] = &record;
    }
}

void MapMaterials::End() {
    _converted.clear();
    _layerTex.clear();
    _byName.clear();
    _info = nullptr;
    _entry = nullptr;
    LayeredMaterials = ExtraLayerPasses = BumpMaterials = SplatMaterials = 0;
}

const MapMaterialInfo* MapMaterials::MaterialInfo(std::string_view name) const {
    const auto found = _byName.find(name);
    // A record without layers counts as no record. ApplyLayers and ApplyLayer call layers.front()
    // on the strength of this.
    return found != _byName.end() && !found->second->layers.empty() ? found->second : nullptr;
}

MaterialPtr MapMaterials::Convert(const MaterialPtr& source, bool lightmapped, bool vertexColors) {
    if (!source) return nullptr;
    // The id alone is the key, so the first call for a source settles the result; a later call
    // with other values of lightmapped or vertexColors gets the same material.
    if (const auto done = _converted.find(source->Id()); done != _converted.end()) return done->second;

    // Has to run before the textures are read below: it swaps them inside the source, and both
    // branches copy from there.
    if (lightmapped) ApplyHdTextures(*source);
    MaterialPtr result = source;
    const MapMaterialInfo* record = MaterialInfo(source->Name);
    const Shader* layered = Shader::Find(LayeredShaderName);
    const Shader* plain = Shader::Find(ShaderName);
    // Needs all four: a lightmapped chunk, the switch, the shader and a record with layers. If one
    // is missing, the plain shader is tried next.
    if (lightmapped && UseLayeredShader && layered && record) {
        result = ApplyLayers(*record, TextureOf(*source, BaseColorTexture), TextureOf(*source, OcclusionTexture),
                             vertexColors);
        result->Name = source->Name + " (ZQ layered)";
    } else if (plain && !source->Keywords.Has(TransparentKeyword) && source->Queue <= 2999) {
        // Reached only by sources that are not transparent and whose queue is 2999 or lower.
        // Others keep their own material, and so does everything here when the plain shader cannot
        // be found.
        result = Material::Create(*plain, source->Name + " (ZQ)");
        if (source->Has(BaseColorTexture)) result->SetTexture("_BaseMap", source->GetTexture(BaseColorTexture));
        if (source->Has(BaseColorFactor)) result->SetColor("_BaseColor", source->GetColor(BaseColorFactor));
        if (const TexturePtr lightmap = TextureOf(*source, OcclusionTexture); lightmapped && lightmap) {
            result->SetTexture("_LightMap", lightmap);
            result->SetFloat("_LightmapScale", LightmapScale);
            result->Keywords.Set("_LIGHTMAP_ON_UV1");
        }
        // Either the keyword or the queue marks a cut-out source; one without a cutoff of its own
        // gets 0.5.
        if (source->Keywords.Has(AlphaTestKeyword) || source->Queue == RenderQueue::AlphaTest) {
            result->Keywords.Set("_ALPHATEST_ON");
            result->SetFloat("_Cutoff", source->Has(AlphaCutoff) ? source->GetFloat(AlphaCutoff) : 0.5f);
            result->Queue = RenderQueue::AlphaTest;
        }
        if (lightmapped) {
            result->SetFloat("_Cull", source->Has(Cull) ? source->GetFloat(Cull) : 2.0f);
            // Comes last because it may turn the material transparent: it replaces the queue set
            // above and scales the alpha of the _BaseColor copied above.
            ApplyLayer(*result, source->Name);
        } else {
            result->SetFloat("_Cull", 0);
        }
    }
    // Also stored when the result is the source itself, so the choice is not made again.
    _converted[source->Id()] = result;
    return result;
}

// Packs a whole record into one material of the layered shader. Layer 0 uses _BaseMap, later
// layers _Tex1 and up, and each layer's numbers go into four vectors, _LA to _LD, with its index
// appended. The record must have at least one layer.
MaterialPtr MapMaterials::ApplyLayers(const MapMaterialInfo& info, TexturePtr baseTex, TexturePtr lightmap,
                                      bool vertexColors) {
    MaterialPtr material = Material::Create(LayeredShaderName);
    const uint32_t flags = Hex(info.flags, 0);
    const int count = int(info.layers.size());
    const MapLayerInfo& first = info.layers.front();
    // The low four bits give 0 to 15, which keeps the index inside the 16 entries of TypeSrc and
    // TypeDst. Higher bits are separate flags, such as 0x2000 below.
    const int type = first.alpha_type & 0xF;
    const bool splat = (flags & 0x40) != 0;
    // Splat takes precedence over bump, and the count is tested before layers[1] is read. A bump
    // material uses exactly two layers however many the record has; otherwise the number stops at
    // MaxLayers, so 9 layers become 7.
    const bool bump = !splat && count >= 2 && (Hex(info.layers[1].flags, 0) & 0x8000) != 0;
    const int layers = bump ? 2 : std::min(count, MaxLayers);
    const bool special = splat || bump;
    // Several layers over a blended first one are put together in the shader and then blended once
    // with what lies behind. Splat and bump are excluded.
    const bool composite = layers >= 2 && type != 0 && !special;

    material->SetTexture("_BaseMap", baseTex ? baseTex : LayerTexture(first.texture));
    material->SetTexture("_LightMap", lightmap ? lightmap : Texture::White());
    material->SetFloat("_LightmapScale", lightmap ? LightmapScale : 1.0f);
    const bool lit = (flags & 0x1) != 0 && !bump;
    // Three states: 0 for unlit, 1 for lit with a lightmap, 2 for lit without one. Bump materials
    // count as unlit whatever their flag says.
    material->SetFloat("_Lit", lit ? (lightmap ? 1.0f : 2.0f) : 0.0f);
    material->SetFloat("_Mode", splat ? 2.0f : bump ? 1.0f : 0.0f);
    material->SetFloat("_LayerCount", float(layers));
    material->SetFloat("_Composite", composite ? 1.0f : 0.0f);
    material->SetFloat("_UseVC", vertexColors ? 1.0f : 0.0f);
    if ((flags & 0x2) != 0 && lit) {
        if (const TexturePtr detail = LayerTexture(info.detail_texture)) {
            material->SetTexture("_DetailMap", detail);
            material->SetFloat("_Detail", info.detail_scale * 8);
        }
    }

    uint32_t allFlags = 0;
    for (const MapLayerInfo& layer : info.layers)
        allFlags |= Hex(layer.flags, 0);
    // One parameter holds two bytes, each centred on 100 and scaled by 25. For 38500 the high byte
    // is 150 and the low one 100, giving 2 and 0. The value comes from the first layer, but a flag
    // on any layer of the record, even one beyond MaxLayers, switches its half on.
    const auto gradient = uint16_t(int(P(first, 13)));
    material->SetVector("_Gradient", {(allFlags & 0x100) != 0 ? (float(gradient >> 8) - 100) / 25 : 0.0f,
                                      (allFlags & 0x200) != 0 ? (float(gradient & 0xFF) - 100) / 25 : 0.0f, 0, 0});

    const uint32_t firstColour = Hex(first.argb, 0xFFFFFFFF);
    for (int i = 0; i < layers; ++i) {
        const MapLayerInfo& layer = info.layers[size_t(i)];
        const uint32_t f = Hex(layer.flags, 0);
        const uint32_t colour = Hex(layer.argb, 0xFFFFFFFF);
        const auto p = [&](size_t index) { return P(layer, index); };
        const bool animated = (f & 0x80) != 0;
        float wobble = 0;
        // The test for a positive p(7) also keeps the division from meeting zero. The result is
        // cut to whole thousandths: p(7) = 1792 is 7, 6000 / 7 is 857.14, and wobble becomes
        // 0.857. Equal p(5) and p(6) leave it at 0.
        if (animated && p(6) / 256 != p(5) / 256 && p(7) / 256 > 0) wobble = std::trunc(6000 / (p(7) / 256)) / 1000;
        uint16_t pulse = uint16_t(int(p(10)));
        // A missing or zero value becomes 255, so the two bytes written to _LD are 0 and 255
        // rather than both 0.
        if (pulse == 0) pulse = 255;
        const std::string index = std::to_string(i);
        material->SetVector("_LA" + index, {float(layer.alpha_type & 0xF), float(colour >> 24) / 255, float(f),
                                            (f & 0x800) != 0 ? std::floor(p(11) / 256) : 0.0f});
        // Parameters are in 1/256 units, and the first two are also quartered: p(2) = 512 gives
        // 0.5. Where flag 0x800 is set, a zero p(12) becomes 1 rather than 0.
        material->SetVector("_LB" + index,
                            {(f & 0x10) != 0 ? p(2) / 256 * 0.25f : 0.0f, (f & 0x20) != 0 ? p(3) / 256 * 0.25f : 0.0f,
                             (f & 0x40) != 0 ? p(4) / 256 : 0.0f, (f & 0x800) != 0 && p(12) == 0 ? 1.0f : p(12) / 256});
        // A layer that is not animated gets 1 in the first two places, the value that the test for
        // movement below takes as standing still.
        material->SetVector("_LC" + index,
                            {animated ? p(5) / 256 : 1.0f, animated ? p(6) / 256 : 1.0f, wobble, p(8) / 256 * 0.003f});
        // The last number tells whether the layer has the same colour as the first; for layer 0 it
        // is therefore 1.
        material->SetVector("_LD" + index,
                            {p(9) / 256, float(pulse >> 8), float(pulse & 0xFF), colour == firstColour ? 1.0f : 0.0f});
        if (i >= 1) {
            const TexturePtr texture = LayerTexture(layer.texture);
            // Layer 0 already has its picture in _BaseMap. A missing picture of a later layer is
            // replaced by white, so the slot is still filled.
            material->SetTexture("_Tex" + index, texture ? texture : Texture::White());
            if (!special) ++ExtraLayerPasses;
        }
    }

    // Each surface compiles only the parts of the shader that its values use.
    const Vec4 a0 = material->GetVector("_LA0");
    const Vec4 b0 = material->GetVector("_LB0");
    const Vec4 c0 = material->GetVector("_LC0");
    // Compares the first layer's packed values with their resting ones: 0 for the first three of
    // _LB, 0 or 1 for its last, and 1 for the first two of _LC. A change to the defaults in the
    // loop has to be made here as well.
    const bool moving = b0.x != 0 || b0.y != 0 || b0.z != 0 || (b0.w != 0 && b0.w != 1) || c0.x != 1 || c0.y != 1 ||
                        c0.z > 0 || a0.w > 1;
    material->Keywords.Set("_ZQ_MOVING", moving);
    material->Keywords.Set("_ZQ_MULTI", !special && layers > 1);
    material->Keywords.Set("_ZQ_BUMP", bump);
    material->Keywords.Set("_ZQ_SPLAT", splat);
    material->Keywords.Set("_ZQ_DETAIL", material->GetFloat("_Detail") > 0);
    material->Keywords.Set("_ZQ_LIVE", lit && !lightmap);
    material->Keywords.Set("_ZQ_UNLIT", !lit);
    material->Keywords.Set("_ZQ_MANY_LAYERS", !bump && layers > 3);

    if (composite) {
        // The colour is added at full strength, so the shader's output has to be multiplied by its
        // alpha already.
        material->SetBlend(BlendFactor::One, BlendFactor::OneMinusSrcAlpha);
    } else {
        material->SetFloat("_SrcBlend", float(TypeSrc[type]));
        material->SetFloat("_DstBlend", float(TypeDst[type]));
    }
    material->SetFloat("_Cull", bump ? 0.0f : 2.0f);
    // Only this case is opaque. A blended type goes to the transparent queue, casts no shadow, and
    // writes depth only if bit 0x2000 asks for it.
    if (!composite && type == 0) {
        material->SetFloat("_ZWrite", 1);
        material->Queue = RenderQueue::Opaque;
    } else {
        material->SetFloat("_ZWrite", (first.alpha_type & 0x2000) != 0 ? 1.0f : 0.0f);
        material->Keywords.Set("_SURFACE_TYPE_TRANSPARENT");
        material->Queue = RenderQueue::Transparent;
        material->CastsShadows = false;
        ++LayerBlended;
    }
    if (layers > 1 || special) ++LayeredMaterials;
    if (bump) ++BumpMaterials;
    if (splat) ++SplatMaterials;
    return material;
}

// The plain shader's short form of ApplyLayers: only the first layer counts, for its scrolling and
// its blending. Without a record the material stays as Convert made it.
void MapMaterials::ApplyLayer(Material& material, std::string_view name) {
    const MapMaterialInfo* record = MaterialInfo(name);
    if (!record) return;
    const MapLayerInfo& first = record->layers.front();
    const uint32_t colour = Hex(first.argb, 0xFFFFFFFF);
    // Here the flag is found by name and the speed is not quartered: a third parameter of 128
    // scrolls by 0.5.
    const float u =
        first.flag_names.find("ScrollU") != std::string::npos && first.params.size() >= 3 ? P(first, 2) / 256 : 0.0f;
    const float v =
        first.flag_names.find("ScrollV") != std::string::npos && first.params.size() >= 4 ? P(first, 3) / 256 : 0.0f;
    if (u != 0 || v != 0) material.SetVector("_Scroll", {u, v, 0, 0});
    if (first.alpha_type != 0) {
        Color tint = material.GetColor("_BaseColor");
        // The top byte of the colour is its alpha, so 0x80FFFFFF multiplies the tint's alpha by
        // 128 / 255, about 0.5. Missing or malformed text reads as full alpha.
        tint.A *= float(colour >> 24) / 255;
        material.SetColor("_BaseColor", tint);
        material.SetBlend(BlendFactor::SrcAlpha,
                          first.alpha_type == 1 ? BlendFactor::OneMinusSrcAlpha : BlendFactor::One);
        material.SetFloat("_ZWrite", 0);
        material.Keywords.Set("_SURFACE_TYPE_TRANSPARENT");
        material.Queue = RenderQueue::Transparent;
        material.CastsShadows = false;
        ++LayerBlended;
    }
}

TexturePtr MapMaterials::LayerTexture(std::string_view relative) {
    if (relative.empty() || !_entry || _entry->folder.empty()) return nullptr;
    const std::string full = "Map/" + _entry->folder + "/" + std::string(relative);
    // The HD picture, read ahead with the chunk, stands in for the layer's own; it belongs to the HD textures.
    if (TexturePtr hd = ZqMapTextures::Get(full)) return hd;
    // Lower case makes spellings that differ only in case share one texture.
    const std::string key = ToLower(full);
    if (const auto known = _layerTex.find(key); known != _layerTex.end()) return known->second;
    TexturePtr texture;
    try {
        const Path path = GltfCache::Resolve(full);
        if (!path.empty() && ZqFs::Exists(path)) {
            texture = Texture::Decode(Path(std::string(relative)).stem().string(), ZqFs::ReadAllBytes(path));
            if (texture) {
                // Repeat lets coordinates outside 0 to 1, as scrolling produces, wrap around
                // instead of stopping at the edge.
                texture->Sampling.WrapU = texture->Sampling.WrapV = TextureWrap::Repeat;
                texture->Sampling.Anisotropy = 4;
            }
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq] map texture {0}: {1}", full, error.what());
        texture = nullptr;
    }
    // Null is stored too, after an absent file as after an exception, so the disk is not asked
    // again and a broken picture warns once per map.
    _layerTex[key] = texture;
    return texture;
}

std::optional<std::string> MapMaterials::LightmapRel(std::string_view name) const {
    constexpr std::string_view Prefix = "lightmap_";
    if (!_entry || !name.starts_with(Prefix)) return std::nullopt;
    const std::optional<int> number = ParseInt<int>(name.substr(Prefix.size()));
    // A negative number has to go before the casts to size_t below, where it would become a huge
    // index.
    if (!number || *number < 0) return std::nullopt;
    // The map's own list decides first; a number beyond its end falls back to a path built from
    // the folder and the number.
    if (_info && size_t(*number) < _info->lightmaps.size()) return _info->lightmaps[size_t(*number)];
    return Format("Map/{0}/lgt/{1:000}_lightmap_{1:000}.png", _entry->folder, *number);
}

void MapMaterials::GatherChunkHd(const Material& source, std::vector<std::pair<std::string, TexturePtr>>& hd) const {
    // Sources already converted are left out, since Convert would return its cached result without
    // looking at a picture.
    if (!ZqMapTextures::Active() || !_entry || _entry->folder.empty() || _converted.contains(source.Id())) return;
    // The second half of a pair is the picture already loaded, or null for those known only by
    // path. std::move is a mere cast until the pair is built, so base->Name can still be read in
    // the same call.
    if (TexturePtr base = TextureOf(source, BaseColorTexture); base && !base->Name.empty())
        hd.emplace_back(ZqMapTextures::ChunkTextureRel(_entry->folder, base->Name), std::move(base));
    if (TexturePtr lightmap = TextureOf(source, OcclusionTexture)) {
        if (std::optional<std::string> rel = LightmapRel(lightmap->Name))
            hd.emplace_back(std::move(*rel), std::move(lightmap));
    }
    // The paths listed here must match those that ApplyHdTextures and LayerTexture ask for; a
    // picture listed under another path would not be found.
    const MapMaterialInfo* record = UseLayeredShader ? MaterialInfo(source.Name) : nullptr;
    if (!record) return;
    for (const MapLayerInfo& layer : record->layers) {
        if (!layer.texture.empty()) hd.emplace_back("Map/" + _entry->folder + "/" + layer.texture, nullptr);
    }
    if (!record->detail_texture.empty())
        hd.emplace_back("Map/" + _entry->folder + "/" + record->detail_texture, nullptr);
}

void MapMaterials::ApplyHdTextures(Material& source) {
    if (!ZqMapTextures::Active() || !_entry || _entry->folder.empty()) return;
    if (const TexturePtr base = TextureOf(source, BaseColorTexture)) {
        if (TexturePtr hd =
                ZqMapTextures::Get(ZqMapTextures::ChunkTextureRel(_entry->folder, base->Name), base.get())) {
            // Changes the loader's material itself, not a copy, so whatever else uses that
            // material sees the HD picture too.
            source.SetTexture(BaseColorTexture, std::move(hd));
        }
    }
    if (const TexturePtr lightmap = TextureOf(source, OcclusionTexture)) {
        if (const std::optional<std::string> rel = LightmapRel(lightmap->Name)) {
            if (TexturePtr hd = ZqMapTextures::Get(*rel, lightmap.get()))
                source.SetTexture(OcclusionTexture, std::move(hd));
        }
    }
}

void MapMaterials::Forget(const GltfImport& import) {
    for (const MaterialPtr& source : import.Materials()) {
        // Needs the import while its materials still exist, because their ids are the keys.
        // MapView therefore calls this before it releases the chunk's file.
        if (source) _converted.erase(source->Id());
    }
}

}  // namespace zq
