#include "View/Map/Environment/MapWater.h"

#include <cmath>

#include "Base/Console.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/Renderer.h"
#include "Game/Services/ZqFs.h"
#include "View/Assets/GltfCache.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/MapGround.h"
#include "View/Map/MapMaterials.h"

namespace zq {
namespace {

constexpr uint32_t FallBits = 0x203A0;

Color ColourOf(uint32_t argb) {
    return {float(argb >> 16 & 0xFF) / 255, float(argb >> 8 & 0xFF) / 255, float(argb & 0xFF) / 255, 1};
}

}  // namespace

int MapWater::WaterKind(const MapMaterialInfo* info) {
    if (!info || info->layers.empty()) return NotWater;
    const uint32_t flags = MapMaterials::Hex(info->flags, 0);
    if ((flags & 0x40) == 0 && info->layers.size() >= 2 &&
        (MapMaterials::Hex(info->layers[1].flags, 0) & 0x8000) != 0) {
        return Still;
    }
    const MapLayerInfo& first = info->layers.front();
    const uint32_t layerFlags = MapMaterials::Hex(first.flags, 0);
    if ((first.alpha_type & 0xF) == 1 && (layerFlags & 0x20) != 0 && (layerFlags & ~FallBits) == 0 &&
        MapMaterials::P(first, 3) <= -128) {
        return Fall;
    }
    return NotWater;
}

float MapWater::Scroll(const MapLayerInfo* layer, int axis) {
    if (!layer) return 0;
    const uint32_t flags = MapMaterials::Hex(layer->flags, 0);
    if (axis == 0 && (flags & 0x10) != 0) return MapMaterials::P(*layer, 2) / 256 * 0.25f;
    if (axis == 1 && (flags & 0x20) != 0) return MapMaterials::P(*layer, 3) / 256 * 0.25f;
    return 0;
}

Vec4 MapWater::FlowVec(Vec3 v, Vec2 fallback, float tile) {
    Vec2 flow(v.x, v.z);
    const float length = glm::length(flow);
    if (length < 0.0001f) return {fallback, tile, 0};
    if (length < 0.04f) flow *= 0.04f / length;
    if (length > 1.2f) flow *= 1.2f / length;
    return {flow, tile, 0};
}

void MapWater::UvFrame(const Mesh& mesh, size_t sub, const Mat4& toWorld, Vec3& dPdu, Vec3& dPdvD3d) {
    const MeshData& data = mesh.Data();
    if (data.Submeshes.empty() || data.Uv0.size() != data.Positions.size()) return;
    const std::vector<uint32_t>& triangles = data.Submeshes[std::min(sub, data.Submeshes.size() - 1)];
    float bestArea = -1;
    for (size_t t = 0; t + 2 < triangles.size() && t < 64 * 3; t += 3) {
        const Vec3 p0 = data.Positions[triangles[t]];
        const Vec3 e1 = data.Positions[triangles[t + 1]] - p0;
        const Vec3 e2 = data.Positions[triangles[t + 2]] - p0;
        const Vec2 uv0 = data.Uv0[triangles[t]];
        const Vec2 d1 = data.Uv0[triangles[t + 1]] - uv0;
        const Vec2 d2 = data.Uv0[triangles[t + 2]] - uv0;
        const float j = d1.x * d2.y - d1.y * d2.x;
        const float area = glm::length(glm::cross(e1, e2));
        if (std::abs(j) < 1e-9f || area <= bestArea) continue;
        bestArea = area;
        const Vec3 u = (e1 * d2.y - e2 * d1.y) / j;
        const Vec3 v = (e2 * d1.x - e1 * d2.x) / j;
        dPdu = Vec3(toWorld * Vec4(u, 0));
        dPdvD3d = -Vec3(toWorld * Vec4(v, 0));
    }
}

const TexturePtr& MapWater::WaterNormal() {
    static const TexturePtr normal = [] {
        constexpr int Side = 128;
        Image picture(Side, Side);
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x) {
                // Crossing waves of whole periods across the tile, so that it repeats without a seam.
                const float u = float(x) / Side * 2 * float(M_PI);
                const float v = float(y) / Side * 2 * float(M_PI);
                const float dx = 0.35f * std::cos(u * 3 + v) * 3 + 0.2f * std::cos(u * 7 - v * 2) * 7 * 0.3f;
                const float dy = 0.35f * std::cos(u * 3 + v) + 0.25f * std::cos(v * 5 + u) * 5 * 0.3f +
                                 0.2f * std::cos(u * 7 - v * 2) * -2 * 0.3f;
                const Vec3 n = glm::normalize(Vec3(-dx * 0.25f, -dy * 0.25f, 1));
                const float foam = 0.5f + 0.5f * std::sin(u * 4 + std::sin(v * 3) * 2) * std::cos(v * 5 - u);
                picture.At(x, y) = {uint8_t(127.5f + n.x * 127), uint8_t(127.5f + n.y * 127), uint8_t(foam * 255), 255};
            }
        }
        TexturePtr texture = Texture::FromImage("ZQ water normal", picture, false, true);
        // The tile is also the sky's and the snow's noise, read at far-stretched coordinates near the horizon. Forced
        // anisotropic filtering adds nothing to a noise lookup there, and on the software renderer such footprints
        // cost minutes a frame, so this texture keeps plain trilinear filtering whatever the settings say.
        texture->Sampling.Anisotropy = 0;
        // It outlives any one device: a later renderer uploads it again from the picture it keeps.
        texture->KeepReadable = true;
        return texture;
    }();
    return normal;
}

bool MapWater::IsLava(const MapMaterialInfo& info) {
    if (const auto known = _lava.find(info.name); known != _lava.end()) return known->second;
    bool lava = false;
    try {
        if (const std::string& folder = _materials.Folder(); !info.layers.empty() && !folder.empty()) {
            const Path file = GltfCache::Resolve("Map/" + folder + "/" + info.layers.front().texture);
            if (!file.empty() && ZqFs::Exists(file)) {
                const Image picture = Image::Decode(ZqFs::ReadAllBytes(file));
                Vec3 sum(0);
                for (const Color32 pixel : picture.Pixels)
                    sum += Vec3(pixel.R, pixel.G, pixel.B);
                const Vec3 mean = sum / (255.0f * float(std::max<size_t>(1, picture.Pixels.size())));
                lava = mean.r > 1.8f * mean.b && mean.r > 1.45f * mean.g && mean.r > 0.25f;
            }
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq] water colour {0}: {1}", info.name, error.what());
    }
    _lava[info.name] = lava;
    return lava;
}

MaterialPtr MapWater::WaterMaterial(const MaterialPtr& source, const Mesh& mesh, size_t sub, const Mat4& toWorld) {
    const Shader* shader = Shader::Find(ShaderName);
    const MapMaterialInfo* info = source ? _materials.MaterialInfo(source->Name) : nullptr;
    const int kind = WaterKind(info);
    if (!shader || kind == NotWater || IsLava(*info)) return nullptr;

    MaterialPtr water = Material::Create(*shader, info->name + " (ZQ water)");
    const MaterialPtr converted = _materials.Convert(source, true, false);
    if (converted && converted->Has("_BaseMap")) water->SetTexture("_BaseMap", converted->GetTexture("_BaseMap"));
    water->SetTexture("_NormalMap", WaterNormal());
    const MapLayerInfo& first = info->layers.front();
    const uint32_t argb = MapMaterials::Hex(first.argb, 0xFFFFFFFF);
    water->SetColor("_Tint", ColourOf(argb));
    water->SetFloat("_Alpha0", float(argb >> 24) / 255);
    water->SetFloat("_Type0", float(first.alpha_type & 0xF));
    water->SetFloat("_Kind", float(kind));
    const Vec2 s0(Scroll(&first, 0), Scroll(&first, 1));
    const MapLayerInfo* second = info->layers.size() >= 2 ? &info->layers[1] : nullptr;
    const Vec2 s1 = second ? Vec2(Scroll(second, 0), Scroll(second, 1)) : s0 * -0.7f;
    water->SetVector("_Scroll0", {s0, 0, 0});
    water->SetVector("_Scroll1", {s1, 0, 0});
    if (converted && converted->Has("_Gradient")) water->SetVector("_Gradient", converted->GetVector("_Gradient"));
    Vec3 dPdu(0);
    Vec3 dPdv(0);
    UvFrame(mesh, sub, toWorld, dPdu, dPdv);
    water->SetVector("_FlowA", FlowVec(s0.x * dPdu + s0.y * dPdv, {0.06f, 0.02f}, 9));
    water->SetVector("_FlowB", FlowVec(s1.x * dPdu + s1.y * dPdv, {-0.03f, 0.05f}, 3.7f));
    water->SetFloat("_WaveStrength", 1);
    water->SetFloat("_Depth", 2.5f);
    water->SetFloat("_Cull", 0);
    if ((first.alpha_type & 0xF) == 3) water->SetBlend(BlendFactor::One, BlendFactor::One);
    water->Queue = 2990;
    water->CastsShadows = false;
    _waterOrig.insert(source->Id());
    return water;
}

void MapWater::PrepareChunk(Node& chunk, const std::vector<std::vector<MaterialPtr>>& sources) {
    size_t index = 0;
    for (const Handle<MeshRenderer>& renderer : chunk.GetAllInChildren<MeshRenderer>(Search::All)) {
        const std::vector<MaterialPtr>& originals = sources.at(index++);
        if (!renderer->SharedMesh) continue;
        Swap swap{.Target = renderer, .Classic = renderer->Materials, .Water = renderer->Materials};
        bool wet = false;
        for (size_t slot = 0; slot < originals.size() && slot < swap.Water.size(); ++slot) {
            const MaterialPtr water =
                WaterMaterial(originals[slot], *renderer->SharedMesh, slot, renderer->GetNode().LocalToWorld());
            if (!water) continue;
            swap.Water[slot] = water;
            wet = true;
            const bool fall = water->GetFloat("_Kind") > 0.5f;
            ++(fall ? Falls : StillWater);
            if (fall) _mist.FallMist(*renderer, *renderer->SharedMesh, slot, chunk);
        }
        if (!wet) continue;
        // The other looks draw water as the classic maps did, with its converted material.
        renderer->Materials = ZqEnvironment::Improved() ? swap.Water : swap.Classic;
        _swaps.push_back(std::move(swap));
    }
}

void MapWater::ApplyMode(bool improved) {
    std::erase_if(_swaps, [](const Swap& swap) { return !swap.Target; });
    for (const Swap& swap : _swaps)
        swap.Target->Materials = improved ? swap.Water : swap.Classic;
}

int MapWater::SurfaceKind(const RaycastHit& hit) {
    const Collider* collider = hit.Collider.Get();
    if (!collider) return 0;
    auto found = _wdSubs.find(collider);
    if (found == _wdSubs.end() || found->second.Owner != hit.Collider) {
        Kinds kinds{.Owner = hit.Collider};
        const Handle<MeshRenderer> renderer = collider->GetNode().Get<MeshRenderer>();
        if (renderer && renderer->SharedMesh) {
            kinds.Ends = MapGround::SubmeshEnds(*renderer->SharedMesh);
            for (size_t i = 0; i < kinds.Ends.size(); ++i) {
                const MaterialPtr material = i < renderer->Materials.size() ? renderer->Materials[i] : nullptr;
                int kind = 0;
                if (material && (material->GetShader().Name() == ShaderName || _waterOrig.contains(material->Id()))) {
                    kind = 2;
                } else if (!material || material->Queue > 2449) {
                    kind = 1;
                }
                kinds.Kind.push_back(kind);
            }
        }
        found = _wdSubs.insert_or_assign(collider, std::move(kinds)).first;
    }
    const int sub = MapGround::SubmeshOf(found->second.Ends, hit.TriangleIndex);
    return sub < 0 ? 0 : found->second.Kind[size_t(sub)];
}

void MapWater::Unload() {
    _depth.Unload();
    _wdSubs.clear();
    _mist.MistUnload();
    _lava.clear();
    _waterOrig.clear();
    _swaps.clear();
    StillWater = Falls = 0;
}

}  // namespace zq
