/*
 * Bakes a four by four atlas of procedural surfaces and hands out the cached materials that use
 * it. Cells describes each surface as functions of u and v, AtlasPixels turns them into four pixel
 * layers, and EnsureAtlas uploads those as textures, collecting the background bake that Preload
 * may have started. NewMaterial binds the textures, and Materials shares its results between calls
 * whose rounded tint and glow agree. The textures, the pending bake and the materials live in one
 * State object without a lock; the background job stays clear of it by calling AtlasPixels alone.
 */
#include <cmath>
#include <future>
#include <map>

#include "Base/Format.h"
#include "Base/ThreadPool.h"
#include "Engine/Render/Texture.h"
#include "View/Assets/Ground/ZqLootMeshes.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"

namespace zq {
namespace {

using L = ZqLootMeshes;

struct Atlas {
    // EnsureAtlas fills all four in one go, so an empty first entry stands for "no atlas yet".
    std::array<TexturePtr, 4> Textures;
    std::optional<std::future<L::Pixels>> Pending;
    MaterialPtr Base;
    // Keyed by rounded tint, then rounded glow. A glow of -1 means none, and a tint of -1 marks
    // the untinted base of a glowing item; Quant never returns a negative number, so neither can
    // clash with a real colour.
    std::map<std::pair<int, int>, MaterialPtr> Tinted;
};

Atlas& State() {
    static Atlas atlas;
    return atlas;
}

Color Grey(float k) {
    return {k, k, k, 1};
}

float Frac(float w) {
    return w - std::floor(w);
}

/// Rounds halves to the even neighbour, whatever the thread's rounding mode.
float RoundEven(float x) {
    const float low = std::floor(x);
    const float diff = x - low;
    if (diff > 0.5f) return low + 1;
    if (diff < 0.5f) return low;
    // Exactly halfway, the even neighbour wins: 0.5 gives 0, while 1.5 and 2.5 both give 2.
    return std::fmod(low, 2.0f) == 0 ? low : low + 1;
}

// Rounds to nearest, so 0.5 becomes 127.5 and then 128. Colours may leave a cell function slightly
// above 1 and are clamped here.
uint8_t Byte(float value) {
    return uint8_t(RoundEven(std::clamp(value, 0.0f, 1.0f) * 255));
}

// Drops the fraction instead of rounding: 0.5 becomes 127, which is what a flat normal stores in
// red and green.
uint8_t Truncated(float value) {
    return uint8_t(255 * std::clamp(value, 0.0f, 1.0f));
}

// True on four thin lines across the cell, starting at v = 0, 0.25, 0.5 and 0.75, each 0.015 of
// the cell high.
bool PlankJoint(float v) {
    return Frac(4 * v) < 0.06f;
}

}  // namespace

// Each entry holds albedo, roughness, metalness, emission, bump strength and height, in that
// order. Where there is a height function it mostly repeats the pattern of the albedo, so that
// light and dark patches line up with the relief. The caller gets a copy of the table.
std::array<ZqLootMeshes::CellDef, 16> ZqLootMeshes::Cells() {
    // The function objects are built once; a second thread racing here builds equal ones.
    static const std::array<CellDef, 16> defs = [] {
        std::array<CellDef, 16> d;
        d[CellGlass] = {
            [](float, float v) { return Mul({0.78f, 0.87f, 0.92f}, 0.85f + 0.15f * v); }, 0.06f, 0.05f, 0.02f, 0, {}};
        d[CellCork] = {
            [](float u, float v) { return Mul({0.62f, 0.45f, 0.28f}, 0.75f + 0.4f * Fbm(10 * u, 10 * v, 3)); },
            0.88f,
            0,
            0,
            0.6f,
            [](float u, float v) { return Fbm(10 * u, 10 * v, 3); }};
        d[CellParchment] = {
            [](float u, float v) { return Mul({0.9f, 0.83f, 0.66f}, 0.84f + 0.16f * Fbm(3 * u, 14 * v, 5)); },
            0.9f,
            0,
            0,
            0.15f,
            [](float u, float v) { return Fbm(3 * u, 14 * v, 5); }};
        d[CellRope] = {
            [](float u, float v) { return Mul({0.72f, 0.6f, 0.4f}, 0.7f + 0.3f * std::abs(std::sin(40 * (u + v)))); },
            0.92f,
            0,
            0,
            0.5f,
            [](float u, float v) { return std::abs(std::sin(40 * (u + v))); }};
        d[CellRock] = {
            [](float u, float v) { return Mul({0.44f, 0.41f, 0.38f}, 0.62f + 0.55f * Fbm(6 * u, 6 * v, 7)); },
            0.93f,
            0,
            0,
            1,
            [](float u, float v) { return Fbm(6 * u, 6 * v, 7); }};
        d[CellGold] = {[](float u, float v) { return Mul({1, 0.77f, 0.36f}, 0.88f + 0.12f * Noise(3 * u, 60 * v, 9)); },
                       0.3f,
                       1,
                       0,
                       0.1f,
                       [](float u, float v) { return Noise(3 * u, 60 * v, 9); }};
        d[CellIron] = {
            [](float u, float v) { return Mul({0.58f, 0.6f, 0.63f}, 0.8f + 0.2f * Noise(4 * u, 50 * v, 11)); },
            0.42f,
            1,
            0,
            0.12f,
            [](float u, float v) { return Noise(4 * u, 50 * v, 11); }};
        d[CellWood] = {[](float u, float v) {
                           const float j = PlankJoint(v) ? 0.55f : 1.0f;
                           const float grain = 0.5f + 0.5f * std::sin(28 * u + 6 * Fbm(2 * u, 8 * v, 13));
                           return Mul({0.52f, 0.34f, 0.19f}, j * (0.72f + 0.32f * grain));
                       },
                       0.72f,
                       0,
                       0,
                       0.55f,
                       [](float u, float v) { return PlankJoint(v) ? 0.0f : 0.5f + 0.5f * std::sin(28 * u); }};
        // Bump 0 and no height function: AtlasPixels leaves such a cell with a flat normal.
        d[CellDarkMetal] = {
            [](float u, float v) { return Mul({0.17f, 0.17f, 0.19f}, 0.9f + 0.2f * Noise(8 * u, 8 * v, 15)); },
            0.5f,
            0.6f,
            0,
            0,
            {}};
        // From here on the albedo is pure grey, so the texture carries only brightness and the hue
        // is left to the material's base colour.
        d[CellTGlass] = {[](float, float v) { return Grey(0.82f + 0.18f * v); }, 0.07f, 0, 0.16f, 0, {}};
        d[CellTGem] = {
            [](float u, float v) { return Grey(0.88f + 0.12f * Noise(5 * u, 5 * v, 17)); }, 0.05f, 0, 0.26f, 0, {}};
        // Two crossed sines, which stay within 0 and 1. Albedo and height share the function, so
        // the bright threads are also the raised ones.
        const auto weave = [](float u, float v) { return 0.5f + 0.25f * (std::sin(160 * u) + std::sin(160 * v)); };
        d[CellTCloth] = {
            [weave](float u, float v) { return Grey(0.72f + 0.14f * weave(u, v) + 0.12f * Fbm(4 * u, 4 * v, 19)); },
            0.88f,
            0,
            0,
            0.35f,
            weave};
        d[CellTLeather] = {[](float u, float v) { return Grey(0.66f + 0.3f * Fbm(18 * u, 18 * v, 21)); },
                           0.6f,
                           0,
                           0,
                           0.4f,
                           [](float u, float v) { return Fbm(18 * u, 18 * v, 21); }};
        d[CellTPaint] = {[](float u, float v) { return Grey(0.8f + 0.15f * Fbm(6 * u, 6 * v, 23)); },
                         0.42f,
                         0.25f,
                         0,
                         0.08f,
                         [](float u, float v) { return Fbm(6 * u, 6 * v, 23); }};
        d[CellTGlow] = {
            [](float u, float v) { return Grey(0.92f + 0.08f * Noise(6 * u, 6 * v, 25)); }, 0.15f, 0, 0.6f, 0, {}};
        d[CellTStone] = {[](float u, float v) {
                             return Grey(0.74f + 0.26f * std::abs(std::sin(9 * u + 7 * Fbm(3 * u, 3 * v, 27))));
                         },
                         0.12f,
                         0,
                         0.06f,
                         0,
                         {}};
        return d;
    }();
    return defs;
}

// Works from constants and pure functions only, which is what lets it run on a pool thread or on
// the caller's with the same result.
ZqLootMeshes::Pixels ZqLootMeshes::AtlasPixels() {
    const std::array<CellDef, 16> defs = Cells();
    Pixels px;
    for (auto& layer : px) {
        layer.resize(size_t(AtlasSize) * AtlasSize);
    }
    constexpr float Step = 1.0f / CellPx;
    for (int y = 0; y < AtlasSize; ++y) {
        for (int x = 0; x < AtlasSize; ++x) {
            // Cells run left to right, then down by rows of four. CellRect must use the same
            // layout, or meshes would sample the wrong surface.
            const CellDef& d = defs[size_t(4 * (y / CellPx) + x / CellPx)];
            const float u = float(x % CellPx) / CellPx;
            const float v = float(y % CellPx) / CellPx;
            const size_t at = size_t(AtlasSize) * size_t(y) + size_t(x);
            const Color albedo = d.Albedo ? d.Albedo(u, v) : Color::White;
            px[0][at] = {Byte(albedo.R), Byte(albedo.G), Byte(albedo.B), 255};
            px[1][at] = {255, Truncated(d.Rough), Truncated(d.Metal), 255};
            float dx = 0;
            float dy = 0;
            if (d.Height && d.Bump > 0) {
                // Central difference, positive where the height falls towards larger u, so the
                // normal leans downhill. At a cell's border the function is simply evaluated
                // outside 0 to 1, and the neighbouring cell is never read. A fall of 0.1 with a
                // bump of 0.6 gives 0.1 * 0.6 * 2.5 = 0.15.
                dx = (d.Height(u - Step, v) - d.Height(u + Step, v)) * d.Bump * 2.5f;
                dy = (d.Height(u, v - Step) - d.Height(u, v + Step)) * d.Bump * 2.5f;
            }
            // Maps -1 to 1 onto 0 to 255: a slope of 0.15 becomes 0.575 and is stored as 146.
            // Steeper slopes than 1 are clamped.
            px[2][at] = {Truncated(0.5f + 0.5f * dx), Truncated(0.5f + 0.5f * dy), 255, 255};
            px[3][at] = {0, 0, Truncated(d.Emis), 0};
        }
    }
    return px;
}

// Starts the bake early so that EnsureAtlas need not do it. Repeated calls do nothing while a bake
// is pending or once the textures exist.
void ZqLootMeshes::Preload() {
    Atlas& state = State();
    if (state.Textures[0] || state.Pending) return;
    state.Pending = ThreadPool::Shared().Submit([] { return AtlasPixels(); });
}

void ZqLootMeshes::EnsureAtlas() {
    Atlas& state = State();
    if (state.Textures[0]) return;
    std::optional<Pixels> pixels;
    if (state.Pending) {
        try {
            // Blocks until the bake is finished, and rethrows whatever the job threw.
            pixels = state.Pending->get();
        } catch (const std::exception&) {
            // The pixels are made here instead.
        }
        // Dropped on success and on failure alike, because a future can be read only once.
        state.Pending.reset();
    }
    if (!pixels) pixels = AtlasPixels();
    static constexpr std::array<std::string_view, 4> Names{"albedo", "orm", "normal", "mask"};
    for (size_t i = 0; i < 4; ++i) {
        Image image;
        image.Width = image.Height = AtlasSize;
        image.Pixels = std::move((*pixels)[i]);
        TexturePtr texture = Texture::FromImage("zq loot " + std::string(Names[i]), image, i == 0, true);
        // Clamped because the opposite edge of the atlas belongs to a different cell.
        texture->Sampling = {TextureFilter::Trilinear, TextureWrap::Clamp, TextureWrap::Clamp, 4};
        texture->KeepReadable = false;
        texture->Upload();
        state.Textures[i] = std::move(texture);
    }
}

// Does not bake anything: before EnsureAtlas has run, or for an index outside 0 to 3, the result
// is null.
TexturePtr ZqLootMeshes::AtlasTexture(int which) {
    return which >= 0 && which < 4 ? State().Textures[size_t(which)] : nullptr;
}

MaterialPtr ZqLootMeshes::NewMaterial(std::string name, Color colour, Color glow) {
    EnsureAtlas();
    const Atlas& state = State();
    // Without the character shader the stock lit one is used, with the albedo map alone; the glow
    // colour and the other three maps are then dropped.
    if (const Shader* pbr = ZqCharacterPbr::Shader()) {
        MaterialPtr material = Material::Create(*pbr, std::move(name));
        material->SetTexture("_BaseMap", state.Textures[0]);
        material->SetTexture("_OrmMap", state.Textures[1]);
        material->SetTexture("_NormalMap", state.Textures[2]);
        material->SetTexture("_MaskMap", state.Textures[3]);
        material->SetFloat("_HasMaps", 1);
        material->Keywords.Set("_ZQ_MAPS");
        material->SetFloat("_NormalsFixed", 1);
        material->SetFloat("_NormalStrength", 1);
        material->SetFloat("_RimStrength", 0.22f);
        material->SetFloat("_EmissionStrength", 2.2f);
        material->SetColor("_BaseColor", colour);
        material->SetColor("_GlowColor", glow);
        return material;
    }
    MaterialPtr material = Material::Create("Engine/Lit", std::move(name));
    material->SetTexture("_BaseMap", state.Textures[0]);
    material->SetColor("_BaseColor", colour);
    material->SetFloat("_Smoothness", 0.5f);
    return material;
}

// Packs five bits per channel, red highest, and ignores alpha. A channel of 0.5 becomes 15.5,
// rounds to 16 and comes back from Dequant as 0.516.
int ZqLootMeshes::Quant(Color c) {
    const auto five = [](float channel) { return int(RoundEven(std::clamp(channel, 0.0f, 1.0f) * 31)); };
    return (five(c.R) << 10) | (five(c.G) << 5) | five(c.B);
}

Color ZqLootMeshes::Dequant(int q) {
    return {float((q >> 10) & 31) / 31, float((q >> 5) & 31) / 31, float(q & 31) / 31, 1};
}

// Reads the colour as Dequant does, plus four bits of strength that Materials stores above it. An
// alpha of 0.5 is kept as 8 and returns as 0.533.
Color ZqLootMeshes::GlowOf(int gq) {
    return {float((gq >> 10) & 31) / 31, float((gq >> 5) & 31) / 31, float(gq & 31) / 31, float((gq >> 15) & 15) / 15};
}

// Returns the untinted material first and the tinted one second. Both are built from the rounded
// colours rather than the given ones, so the look does not depend on which caller came first.
std::array<MaterialPtr, 2> ZqLootMeshes::Materials(Color tint, Color glow) {
    Atlas& state = State();
    int gq = -1;
    if (glow.A > 0.001f) gq = Quant(glow) | (int(RoundEven(std::clamp(glow.A, 0.0f, 1.0f) * 15)) << 15);
    const int tq = Quant(tint);
    // This reference is still used after the insertion further down. That holds because std::map
    // never moves its elements; a hash map with open addressing or a vector would break it.
    MaterialPtr& tinted = state.Tinted[{tq, gq}];
    if (!tinted) {
        tinted = NewMaterial(Format("zq loot tint {0:X4}", tq), Dequant(tq), gq >= 0 ? GlowOf(gq) : Color::Clear);
    }
    MaterialPtr base;
    if (gq < 0) {
        if (!state.Base) state.Base = NewMaterial("zq loot base", Color::White, Color::Clear);
        base = state.Base;
    } else {
        MaterialPtr& glinting = state.Tinted[{-1, gq}];
        if (!glinting) glinting = NewMaterial("zq loot base glint", Color::White, GlowOf(gq));
        base = glinting;
    }
    return {base, tinted};
}

// The glowing base materials sit in Tinted too, so only the plain base has to be added.
int ZqLootMeshes::MaterialsBuilt() {
    const Atlas& state = State();
    return int(state.Tinted.size()) + (state.Base ? 1 : 0);
}

// Leaves a pending bake alone; the next EnsureAtlas collects it. Otherwise the atlas is baked
// again when a material is next needed.
void ZqLootMeshes::Clear() {
    Atlas& state = State();
    ClearMeshes();
    state.Tinted.clear();
    state.Base.reset();
    state.Textures = {};
}

}  // namespace zq
