/*
 * Finds the water and falls among a map chunk's materials and gives them a flowing water material.
 * PrepareChunk walks the renderers, WaterMaterial judges each slot by the map's layer data and
 * turns its texture scroll into a flow over the ground, and the result is kept beside the
 * renderer's former list so that ApplyMode can swap whole lists. SurfaceKind tells what a ray
 * struck, from a table per collider built at its first hit. Chunks have to stand in their final
 * place when prepared, as flow and mist are worked out in world space.
 */
#include "View/Map/Environment/MapWater.h"

#include <algorithm>
#include <cmath>

#include "Base/Console.h"
#include "Base/Random.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/Renderer.h"
#include "Game/Services/ZqFs.h"
#include "View/Assets/GltfCache.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/MapGround.h"
#include "View/Map/MapMaterials.h"

namespace zq {
namespace {

// The layer flags that a fall may carry. Any other bit rules it out, among them 0x10, which Scroll
// reads as movement along the first texture axis.
constexpr uint32_t FallBits = 0x203A0;

// The top byte is left out and the result is opaque; WaterMaterial passes that byte on as _Alpha0.
// For 0x80FF0000 this gives pure red, and _Alpha0 becomes 128 / 255, about 0.5.
Color ColourOf(uint32_t argb) {
    return {float(argb >> 16 & 0xFF) / 255, float(argb >> 8 & 0xFF) / 255, float(argb & 0xFF) / 255, 1};
}

constexpr int WaveSide = 256;
constexpr uint64_t WaveSeed = 1234;
// The turn that spans the tile, as the wave table counts it.
constexpr double WaveTurn = 6.2832;

// One sine wave over the tile. Kx and Ky count whole periods across it, which lets opposite edges
// meet when the tile repeats.
struct Wave {
    int Kx = 0;
    int Ky = 0;
    double Amplitude = 0;
    double Phase = 0;
};

// `count` draws of a whole-numbered wave vector with components in -reach..reach, the zero one skipped, each kept one
// with amplitude 1 / |k|^falloff and a phase drawn after it.
std::vector<Wave> DrawWaves(Random& random, int count, int reach, double falloff) {
    std::vector<Wave> waves;
    for (int draw = 0; draw < count; ++draw) {
        const int kx = random.Range(-reach, reach + 1);
        const int ky = random.Range(-reach, reach + 1);
        // A zero vector would divide by a length of zero below. It also draws no phase, so
        // changing this test or the order of the draws changes the picture for the same seed.
        if (kx == 0 && ky == 0) continue;
        const double length = std::hypot(double(kx), double(ky));
        const double phase = random.NextDouble() * WaveTurn;
        waves.push_back({kx, ky, 1 / std::pow(length, falloff), phase});
    }
    return waves;
}

// The water's tile, the same in every run.
Image WaterNormalPicture() {
    Random random(WaveSeed);
    // Long waves tilt the surface; short ones only make the height noise of the alpha channel.
    const std::vector<Wave> tilts = DrawWaves(random, 40, 9, 1.4);
    const std::vector<Wave> ripples = DrawWaves(random, 24, 24, 1);
    double steepness = 0;
    for (const Wave& wave : tilts)
        steepness += wave.Amplitude * std::hypot(double(wave.Kx), double(wave.Ky));
    // The sum bounds the slope at every point, so the scaled tilt stays within 2.2 and the
    // normal's z does not fall below 1 / sqrt(1 + 2.2 * 2.2), about 0.41.
    const double scale = 2.2 / steepness;

    Image picture(WaveSide, WaveSide);
    for (int y = 0; y < WaveSide; ++y) {
        const double v = double(y) / WaveSide * WaveTurn;
        for (int x = 0; x < WaveSide; ++x) {
            const double u = double(x) / WaveSide * WaveTurn;
            double tx = 0;
            double ty = 0;
            double h = 0;
            for (const Wave& wave : tilts) {
                const double slope = wave.Amplitude * std::cos(u * wave.Kx + v * wave.Ky + wave.Phase);
                tx += wave.Kx * slope;
                ty += wave.Ky * slope;
            }
            for (const Wave& wave : ripples)
                h += wave.Amplitude * std::sin(u * wave.Kx + v * wave.Ky + wave.Phase);
            const glm::dvec3 n = glm::normalize(glm::dvec3(-tx * scale, -ty * scale, 1));
            // Maps -1..1 to 0..255, cutting fractions: -1 gives 0, 0 gives 127 and 1 gives 255.
            const auto channel = [](double c) { return uint8_t(int(c * 127.5 + 127.5)); };
            picture.At(x, y) = {channel(n.x), channel(n.y), channel(n.z),
                                uint8_t(int(std::clamp(h * 0.18 + 0.5, 0.0, 1.0) * 255))};
        }
    }
    return picture;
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
    // Parameter 3 is the rate that Scroll reads for the second axis, so a fall must run in the
    // negative direction there, at -128 or beyond.
    if ((first.alpha_type & 0xF) == 1 && (layerFlags & 0x20) != 0 && (layerFlags & ~FallBits) == 0 &&
        MapMaterials::P(first, 3) <= -128) {
        return Fall;
    }
    return NotWater;
}

float MapWater::Scroll(const MapLayerInfo* layer, int axis) {
    if (!layer) return 0;
    const uint32_t flags = MapMaterials::Hex(layer->flags, 0);
    // A parameter of 256 with its flag set gives 256 / 256 * 0.25 = 0.25; without the flag the
    // axis stands still, whatever the parameter says.
    if (axis == 0 && (flags & 0x10) != 0) return MapMaterials::P(*layer, 2) / 256 * 0.25f;
    if (axis == 1 && (flags & 0x20) != 0) return MapMaterials::P(*layer, 3) / 256 * 0.25f;
    return 0;
}

Vec4 MapWater::FlowVec(Vec3 v, Vec2 fallback, float tile) {
    Vec2 flow(v.x, v.z);
    const float length = glm::length(flow);
    // Only x and z count, so a straight drop has no length here and takes the fallback, which also
    // keeps the divisions below from zero. Otherwise the speed is held between 0.04 and 1.2: (3,
    // 5, 4) has length 5 and becomes (0.72, 0.96).
    if (length < 0.0001f) return {fallback, tile, 0};
    if (length < 0.04f) flow *= 0.04f / length;
    if (length > 1.2f) flow *= 1.2f / length;
    return {flow, tile, 0};
}

void MapWater::UvFrame(const Mesh& mesh, size_t sub, const Mat4& toWorld, Vec3& dPdu, Vec3& dPdvD3d) {
    const MeshData& data = mesh.Data();
    // Without matching texture coordinates the outputs stay as the caller set them; WaterMaterial
    // passes zeros, which lead to FlowVec's fallback.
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
        // A j near zero means that the triangle has no area in the texture, so no direction can be
        // solved from it. Of the others among the first 64, the largest wins.
        if (std::abs(j) < 1e-9f || area <= bestArea) continue;
        bestArea = area;
        // Solves e = d.x * u + d.y * v for both edges. Edges (10, 0, 0) and (0, 0, 10) with
        // texture steps (1, 0) and (0, 1) give j = 1, u = (10, 0, 0) and v = (0, 0, 10); the
        // latter goes out negated.
        const Vec3 u = (e1 * d2.y - e2 * d1.y) / j;
        const Vec3 v = (e2 * d1.x - e1 * d2.x) / j;
        dPdu = Vec3(toWorld * Vec4(u, 0));
        dPdvD3d = -Vec3(toWorld * Vec4(v, 0));
    }
}

const TexturePtr& MapWater::WaterNormal() {
    static const TexturePtr normal = [] {
        TexturePtr texture = Texture::FromImage("ZQ water normal", WaterNormalPicture(), false, true);
        texture->Sampling = {TextureFilter::Trilinear, TextureWrap::Repeat, TextureWrap::Repeat, 4};
        // It outlives any one device: a later renderer uploads it again from the picture it keeps, where a tile let
        // go after its first upload would come out blank there.
        texture->KeepReadable = true;
        return texture;
    }();
    return normal;
}

bool MapWater::IsLava(const MapMaterialInfo& info) {
    // Kept by material name, which holds for one map folder only, so Unload has to clear it. A
    // picture that fails to decode is kept as not lava and warned of once.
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
                // A mean of (0.78, 0.31, 0.16) passes, as 0.78 exceeds 0.29, 0.45 and 0.25. The
                // last test keeps dark reddish pictures from counting.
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
    // Texture scroll times the world length of a texture step gives a world velocity: 0.1 along a
    // step of (10, 0, 0) is 1 in x.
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
        // Advanced before the mesh test, since sources holds one list per renderer in this same
        // order; at throws if it is too short.
        const std::vector<MaterialPtr>& originals = sources.at(index++);
        if (!renderer->SharedMesh) continue;
        // Both lists start equal, so slots that are not water keep their material in either look.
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
    // Whole lists are assigned, so a material changed on the renderer since PrepareChunk is
    // overwritten.
    for (const Swap& swap : _swaps)
        swap.Target->Materials = improved ? swap.Water : swap.Classic;
}

int MapWater::SurfaceKind(const RaycastHit& hit) {
    const Collider* collider = hit.Collider.Get();
    if (!collider) return 0;
    auto found = _wdSubs.find(collider);
    // The table is keyed by address, which a new collider may reuse once the old one is gone;
    // comparing the owner's handle catches that.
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

// Forgets the records but leaves the renderers with the materials they wear; the normal tile is
// static and stays.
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
