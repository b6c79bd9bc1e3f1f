#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Color.h"
#include "Engine/Core/Geometry.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"

namespace zq {

/// The generated models of ground items that have no model file: 19 loot kinds built from a few primitives, the
/// painted atlas and the two materials they draw with, and the colour of an item's icon that tints them. Meshes,
/// materials and the atlas are cached for the whole process until `Clear`. Main thread, except the pure functions.
class ZqLootMeshes {
public:
    static constexpr int AtlasSize = 256;
    static constexpr int CellPx = 64;
    static constexpr int CellPad = 5;
    enum CellIndex : int {
        CellGlass,
        CellCork,
        CellParchment,
        CellRope,
        CellRock,
        CellGold,
        CellIron,
        CellWood,
        CellDarkMetal,
        CellTGlass,
        CellTGem,
        CellTCloth,
        CellTLeather,
        CellTPaint,
        CellTGlow,
        CellTStone,
    };
    static constexpr std::array<std::string_view, 19> Ids = {
        "flask", "vial", "ore",    "gem",  "talic",   "orb",  "scroll", "book",   "pouch", "coins",
        "chest", "ammo", "arrows", "cell", "cracker", "ring", "amulet", "device", "case"};
    static constexpr Color IconFallback{0.72f, 0.7f, 0.66f, 1};

    /// A radius factor by angle (radians) and profile index.
    using RadiusMod = std::function<float(float, int)>;

    /// Collects the triangles of one mesh in two submeshes and makes the engine mesh; dropped after `Build`.
    class MB {
    public:
        std::vector<Vec3> V;
        std::vector<Vec3> N;
        std::vector<Vec2> UV;
        std::array<std::vector<int32_t>, 2> T;

        int Add(Vec3 p, Vec3 n, Vec2 uv);
        /// Stores the corners so that their winding agrees with the vertex normals.
        void Tri(int sub, int a, int b, int c);
        void Flat(int sub, int cell, Vec3 a, Vec3 b, Vec3 c, Vec3 inside, float uvScale = 0.35f);
        void Lathe(int sub, int cell, std::span<const Vec2> prof, int seg, const Mat4& m, bool smooth = true,
                   float a0 = 0, float a1 = 360, const RadiusMod& rmod = {}, float vRepeat = 1);
        void Sphere(int sub, int cell, int segU, int segV, const Mat4& m);
        void Gem(int sub, int cell, const Mat4& m, int facets = 8);
        void Torus(int sub, int cell, float R, float r, int segU, int segV, const Mat4& m, float a0 = 0,
                   float a1 = 360);
        void Box(int sub, int cell, Vec3 size, const Mat4& m, float uvScale = 0.35f);
        void Rock(int sub, int cell, int32_t seed, const Mat4& m, float flatBottom = -0.55f);
        /// Centres the model on x and z, stands it on y = 0 and scales its largest side to `size`.
        MeshPtr Build(std::string_view name, float size);
    };

    // Shared pure helpers; safe on any thread.
    static Mat4 TRS(Vec3 t, Vec3 euler, Vec3 s);
    static Mat4 TRS(Vec3 t, Vec3 euler, float s = 1) { return TRS(t, euler, Vec3(s)); }
    static Mat4 T(float x, float y, float z);
    static Vec2 P(float r, float y) { return {r, y}; }
    static float Hash01(int32_t x);
    /// x, y, width and height of a cell's inner square, in texture coordinates.
    static Rect CellRect(int cell);
    static float Noise(float x, float y, int32_t seed);
    static float Fbm(float x, float y, int32_t seed);
    static Color Mul(Color c, float k) { return {c.R * k, c.G * k, c.B * k, 1}; }

    // The loot kinds.
    static MeshPtr Get(const std::optional<std::string>& id, float size);
    static int MeshesBuilt();
    static std::string KeyOf(const std::optional<std::string>& id, float size);
    static float PouchWave(float a, int i);

    // The atlas and the materials.
    struct CellDef {
        std::function<Color(float, float)> Albedo;
        float Rough = 0;
        float Metal = 0;
        float Emis = 0;
        float Bump = 0;
        std::function<float(float, float)> Height;
    };
    /// Albedo, occlusion-roughness-metal, normal and emission mask, each 256 x 256 pixels from the bottom row.
    using Pixels = std::array<std::vector<Color32>, 4>;

    static void Preload();
    static void EnsureAtlas();
    static Pixels AtlasPixels();
    static std::array<CellDef, 16> Cells();
    static MaterialPtr NewMaterial(std::string name, Color colour, Color glow);
    /// Element 0 for submesh 0, element 1 for submesh 1.
    static std::array<MaterialPtr, 2> Materials(Color tint, Color glow);
    static int Quant(Color c);
    static Color Dequant(int q);
    static Color GlowOf(int gq);
    static int MaterialsBuilt();
    static TexturePtr AtlasTexture(int which);
    /// Drops every mesh, material and atlas texture; the icon colours stay.
    static void Clear();

    // The icon colour.
    static Color IconColour(const SpritePtr& sprite, Color fallback = IconFallback);
    static Color Dominant(std::span<const Color32> px, Color fallback);
    static int CountGrey(std::span<const Color32> px);
    /// Icon measurements that did graphics work, for tests and diagnostics.
    static inline int IconReads = 0;

private:
    static void Flask(MB& b);
    static void Vial(MB& b);
    static void Ore(MB& b);
    static void Gems(MB& b);
    static void Talic(MB& b);
    static void Orb(MB& b);
    static void Scroll(MB& b);
    static void Book(MB& b);
    static void Pouch(MB& b);
    static void Coins(MB& b);
    static void Chest(MB& b);
    static void Ammo(MB& b);
    static void Arrows(MB& b);
    static void Cell(MB& b);
    static void Cracker(MB& b);
    static void Ring(MB& b);
    static void Amulet(MB& b);
    static void Device(MB& b);
    static void Case(MB& b);
    static void ClearMeshes();
};

}  // namespace zq
