/*
 * Builds the meshes of the loot kinds and caches them by id and size. Get picks the kind's
 * function, lets it fill a fresh MB with primitives, and has Build turn that into a mesh of the
 * wanted size. Since Build centres, grounds and scales the result, the kind functions work in free
 * units where only the proportions between parts matter. In each of them the CellT cells go to
 * submesh 1 and the other cells to submesh 0, matching the two materials a model is drawn with.
 */
#include <cmath>
#include <map>

#include "Base/Format.h"
#include "Base/Text.h"
#include "View/Assets/Ground/ZqLootMeshes.h"

namespace zq {
namespace {

using L = ZqLootMeshes;
using Profile = std::vector<Vec2>;

const Mat4 I(1);

/// `p` turned by `degrees` about y.
Vec3 Ry(float degrees, Vec3 p) {
    const float a = degrees * DegToRad;
    return {p.x * std::cos(a) + p.z * std::sin(a), p.y, -p.x * std::sin(a) + p.z * std::cos(a)};
}

std::map<std::string, MeshPtr>& Cache() {
    static std::map<std::string, MeshPtr> meshes;
    return meshes;
}

}  // namespace

std::string ZqLootMeshes::KeyOf(const std::optional<std::string>& id, float size) {
    std::string number = ToText(double(size), "0.###");
    if (number == "-0") number = "0";
    return ToLower(id.value_or("")) + "@" + number;
}

// The index i is a position in the profile of Pouch: 0 to 5 is the belly, 6 to 8 the shoulder and
// 9 upwards the tied neck and the frill, where the folds are deepest. Adding or removing a profile
// point shifts these bands. The factors 7 and 3 on the angle are whole numbers, so the wave meets
// itself after a full turn; the result stays between 0.88 and 1.12.
float ZqLootMeshes::PouchWave(float a, int i) {
    const float w = i <= 5 ? 0.0108f : i <= 8 ? 0.0405f : 0.09f;
    return 1 + w * std::sin(7 * a + 0.4f * float(i)) + 0.03f * std::sin(3 * a + 1.3f);
}

MeshPtr ZqLootMeshes::Get(const std::optional<std::string>& id, float size) {
    const std::string key = KeyOf(id, size);
    // An entry with a null mesh counts as a miss and is built again. The size belongs in the key
    // because Build scales the vertices themselves.
    if (const auto found = Cache().find(key); found != Cache().end() && found->second) return found->second;
    // The names must be lower case, since the id is lowered before the search, and should stay in
    // step with Ids.
    static const std::map<std::string_view, void (*)(MB&)> Kinds = {
        {"flask", Flask}, {"vial", Vial},     {"ore", Ore},       {"gem", Gems},    {"talic", Talic},
        {"orb", Orb},     {"scroll", Scroll}, {"book", Book},     {"pouch", Pouch}, {"coins", Coins},
        {"chest", Chest}, {"ammo", Ammo},     {"arrows", Arrows}, {"cell", Cell},   {"cracker", Cracker},
        {"ring", Ring},   {"amulet", Amulet}, {"device", Device}, {"case", Case}};
    const std::string lower = ToLower(id.value_or(""));
    const auto kind = Kinds.find(lower);
    MB b;
    (kind == Kinds.end() ? Pouch : kind->second)(b);
    MeshPtr mesh = b.Build(id.value_or(""), size);
    Cache()[key] = mesh;
    return mesh;
}

int ZqLootMeshes::MeshesBuilt() {
    // Counts cache entries, so one kind in two sizes counts twice and clearing brings the number
    // back to zero.
    return int(Cache().size());
}

void ZqLootMeshes::ClearMeshes() {
    Cache().clear();
}

// The profile points are radius and height. The glass body ends at {0.44, 2.3}, exactly where the
// neck starts, so the two submeshes meet without a gap; change both together. The cork begins at
// 2.95, inside the neck, whose rim lies at about 3.2.
void ZqLootMeshes::Flask(MB& b) {
    b.Lathe(1, CellTGlass,
            Profile{{0, 0},
                    {0.55f, 0},
                    {0.55f, 0},
                    {0.92f, 0.12f},
                    {1.2f, 0.42f},
                    {1.33f, 0.88f},
                    {1.29f, 1.34f},
                    {1.1f, 1.78f},
                    {0.76f, 2.1f},
                    {0.44f, 2.3f}},
            22, I);
    b.Lathe(
        0, CellGlass,
        Profile{{0.44f, 2.3f}, {0.4f, 2.6f}, {0.39f, 3}, {0.5f, 3.06f}, {0.53f, 3.16f}, {0.42f, 3.22f}, {0.36f, 3.2f}},
        18, I);
    b.Lathe(0, CellCork,
            Profile{{0, 2.95f},
                    {0.34f, 2.95f},
                    {0.34f, 2.95f},
                    {0.37f, 3.3f},
                    {0.41f, 3.58f},
                    {0.41f, 3.58f},
                    {0.3f, 3.64f},
                    {0, 3.66f}},
            14, I);
    b.Torus(0, CellRope, 0.43f, 0.065f, 18, 6, T(0, 2.55f, 0));
    b.Torus(0, CellRope, 0.45f, 0.06f, 18, 6, T(0, 2.68f, 0));
}

void ZqLootMeshes::Vial(MB& b) {
    b.Lathe(1, CellTGlass, Profile{{0, 0}, {0.62f, 0}, {0.64f, 0.1f}, {0.64f, 2.25f}, {0.34f, 2.72f}}, 6, I, false);
    b.Lathe(0, CellGlass, Profile{{0.34f, 2.7f}, {0.31f, 3.05f}, {0.4f, 3.1f}, {0.4f, 3.2f}, {0.3f, 3.24f}}, 16, I);
    b.Lathe(0, CellCork, Profile{{0, 3}, {0.27f, 3}, {0.27f, 3}, {0.3f, 3.5f}, {0.3f, 3.5f}, {0, 3.56f}}, 12, I);
    // The body has six flat sides, whose middles lie 0.64 * cos 30 = 0.554 from the axis. The
    // label is 0.05 thick and centred at 0.575, so it reaches from 0.55 to 0.6: its back is just
    // sunk into the glass and its front stands clear.
    b.Box(0, CellParchment, {0.05f, 0.7f, 0.5f}, TRS(Ry(-30, {0.575f, 1.15f, 0}), {0, -30, 0}));
}

void ZqLootMeshes::Ore(MB& b) {
    b.Rock(0, CellRock, 11, TRS({0, 0.6f, 0}, {0, 20, 0}, Vec3(1.55f, 0.95f, 1.3f)), -0.55f);
    // The crystal starts at -0.4, below its own origin, so that each shard placed near the top of
    // the rock has its root buried in it. The scale s shrinks the root along with the shard.
    const Profile crystal{{0, -0.4f}, {0.33f, -0.4f}, {0.36f, 1.35f}, {0, 1.9f}};
    const auto shard = [&](Vec3 t, Vec3 e, float s) { b.Lathe(1, CellTGem, crystal, 6, TRS(t, e, s), false); };
    shard({0.15f, 0.9f, 0.05f}, {8, 0, -12}, 1);
    shard({-0.55f, 0.75f, 0.3f}, {20, 30, 32}, 0.72f);
    shard({0.65f, 0.7f, -0.35f}, {-24, 60, -38}, 0.62f);
    shard({-0.1f, 0.8f, -0.55f}, {-35, 15, 6}, 0.55f);
    shard({0.45f, 0.85f, 0.55f}, {30, 80, -10}, 0.45f);
}

void ZqLootMeshes::Gems(MB& b) {
    b.Gem(1, CellTGem, TRS({0, 0.9f, 0}, {0, 0, 64}));
    b.Gem(1, CellTGem, TRS({1.35f, 0.42f, 0.7f}, {30, 40, -58}, 0.48f));
}

void ZqLootMeshes::Talic(MB& b) {
    b.Sphere(1, CellTStone, 20, 12, TRS({0, 0.62f, 0}, {0, 0, 0}, Vec3(1.1f, 0.62f, 1)));
    // The ring lies at the stone's widest height, 0.62. Its scales 1.105 and 1.005 are the stone's
    // 1.1 and 1 plus 0.005, so it follows the oval outline; change them together.
    b.Torus(0, CellGold, 1, 0.085f, 28, 8, TRS({0, 0.62f, 0}, {0, 0, 0}, Vec3(1.105f, 1, 1.005f)));
}

void ZqLootMeshes::Orb(MB& b) {
    b.Lathe(0, CellGold,
            Profile{{0, 0},
                    {0.95f, 0},
                    {0.95f, 0},
                    {0.98f, 0.1f},
                    {0.9f, 0.18f},
                    {0.9f, 0.18f},
                    {0.5f, 0.26f},
                    {0.3f, 0.42f},
                    {0.28f, 0.55f},
                    {0.38f, 0.62f},
                    {0.38f, 0.62f},
                    {0.7f, 0.72f},
                    {0.86f, 0.9f},
                    {0.9f, 1.02f},
                    {0.82f, 1.05f}},
            24, I);
    b.Torus(0, CellGold, 0.86f, 0.05f, 24, 6, T(0, 1.03f, 0));
    b.Sphere(1, CellTGlow, 24, 16, TRS({0, 1.6f, 0}, {0, 0, 0}, 0.92f));
    for (const float a : {0.0f, 120.0f, 240.0f}) {
        b.Box(0, CellGold, {0.12f, 0.8f, 0.1f}, TRS(Ry(a, {0.9f, 1.32f, 0}), {0, a, -18}));
    }
}

void ZqLootMeshes::Scroll(MB& b) {
    // The roll is modelled upright and laid along x by R. Parts written as R * something are
    // placed in the upright frame first; the seal and the ribbon tails do without R and are given
    // in the final, lying position.
    const Mat4 R = TRS({0, 0, 0}, {0, 0, 90});
    b.Lathe(0, CellParchment,
            Profile{{0, -1.9f},
                    {0.52f, -1.9f},
                    {0.52f, -1.9f},
                    {0.55f, -1.6f},
                    {0.55f, 1.6f},
                    {0.52f, 1.9f},
                    {0.52f, 1.9f},
                    {0, 1.9f}},
            20, R);
    const Profile knob{{0, 0}, {0.13f, 0}, {0.13f, 0.32f}, {0.24f, 0.36f}, {0.3f, 0.5f}, {0.22f, 0.66f}, {0, 0.7f}};
    b.Lathe(0, CellWood, knob, 12, R * T(0, 1.88f, 0));
    // The second knob is flipped by 180 degrees so that it points outwards. Both start at 1.88,
    // 0.02 inside the roll's end at 1.9.
    b.Lathe(0, CellWood, knob, 12, R * TRS({0, -1.88f, 0}, {180, 0, 0}));
    b.Lathe(1, CellTCloth,
            Profile{{0.53f, -0.3f}, {0.6f, -0.3f}, {0.6f, -0.3f}, {0.6f, 0.3f}, {0.6f, 0.3f}, {0.53f, 0.3f}}, 20, R);
    b.Lathe(1, CellTGlass, Profile{{0, 0}, {0.26f, 0}, {0.28f, 0.06f}, {0.24f, 0.12f}, {0, 0.13f}}, 14,
            TRS({0, 0.58f, -0.12f}, {-12, 0, 0}));
    b.Box(1, CellTCloth, {0.16f, 0.03f, 0.75f}, TRS({0.12f, -0.535f, 0.85f}, {0, 18, 0}));
    b.Box(1, CellTCloth, {0.16f, 0.03f, 0.7f}, TRS({-0.15f, -0.535f, 0.82f}, {0, -22, 0}));
}

void ZqLootMeshes::Book(MB& b) {
    // The pages fill the space between the covers exactly: 0.37 +- 0.25 runs from 0.12 to 0.62,
    // while the covers take 0 to 0.12 and 0.62 to 0.74. A new page height means moving the upper
    // cover, the spine and the gold fittings on top.
    b.Box(0, CellParchment, {2.85f, 0.5f, 2.08f}, T(0.07f, 0.37f, 0), 0.9f);
    b.Box(1, CellTLeather, {3.1f, 0.12f, 2.3f}, T(0, 0.06f, 0));
    b.Box(1, CellTLeather, {3.1f, 0.12f, 2.3f}, T(0, 0.68f, 0));
    b.Box(1, CellTLeather, {0.16f, 0.74f, 2.3f}, T(-1.5f, 0.37f, 0));
    for (const float x : {-1.0f, 1.0f}) {
        for (const float z : {-1.0f, 1.0f}) {
            b.Box(0, CellGold, {0.38f, 0.05f, 0.38f},
                  TRS({1.38f * x, 0.755f, 0.98f * z}, {0, 45, 0}, Vec3(0.75f, 1, 0.75f)));
        }
    }
    b.Box(0, CellGold, {0.5f, 0.2f, 0.3f}, T(1.5f, 0.38f, 0));
    b.Lathe(0, CellGold, Profile{{0, 0}, {0.32f, 0}, {0.32f, 0.04f}, {0, 0.06f}}, 16, T(0, 0.74f, 0));
}

void ZqLootMeshes::Pouch(MB& b) {
    // PouchWave gets the index of each profile point, so the order of the points matters as well
    // as their values. The rope at height 2.02 sits between the two narrowest points, at 1.98 and
    // 2.06. The last points lead back to the axis below the lip, which closes the mouth with a
    // hollow.
    b.Lathe(1, CellTCloth,
            Profile{{0, 0},
                    {0.75f, 0},
                    {1.06f, 0.12f},
                    {1.3f, 0.45f},
                    {1.38f, 0.85f},
                    {1.3f, 1.25f},
                    {1.02f, 1.6f},
                    {0.58f, 1.86f},
                    {0.38f, 1.98f},
                    {0.36f, 2.06f},
                    {0.5f, 2.2f},
                    {0.72f, 2.42f},
                    {0.7f, 2.52f},
                    {0.5f, 2.5f},
                    {0.25f, 2.42f},
                    {0, 2.38f}},
            28, I, true, 0, 360, PouchWave, 1.5f);
    b.Torus(0, CellRope, 0.41f, 0.075f, 20, 6, T(0, 2.02f, 0));
    b.Lathe(0, CellRope, Profile{{0, 0}, {0.05f, 0}, {0.05f, 0.62f}, {0, 0.62f}}, 6,
            TRS({0.38f, 2, 0.12f}, {0, 0, 160}));
    b.Lathe(0, CellRope, Profile{{0, 0}, {0.05f, 0}, {0.05f, 0.55f}, {0, 0.55f}}, 6,
            TRS({0.36f, 2, -0.12f}, {18, 0, 150}));
    b.Sphere(0, CellRope, 8, 5, TRS({0.6f, 1.45f, 0.12f}, {0, 0, 0}, 0.1f));
    b.Sphere(0, CellRope, 8, 5, TRS({0.66f, 1.55f, -0.28f}, {0, 0, 0}, 0.1f));
}

void ZqLootMeshes::Coins(MB& b) {
    const Profile coin{{0, 0}, {0.5f, 0}, {0.5f, 0}, {0.52f, 0.06f}, {0.5f, 0.12f}, {0.5f, 0.12f}, {0, 0.12f}};
    // A coin is 0.12 thick and the step is 0.125, so stacked coins stay 0.005 apart and their
    // faces never coincide. Five coins reach 4 * 0.125 + 0.12 = 0.62. The sines shift each coin by
    // at most 0.03, the same way on every build. This kind puts nothing into submesh 1.
    for (int i = 0; i <= 4; ++i) {
        const auto k = float(i);
        b.Lathe(0, CellGold, coin, 18,
                TRS({0.03f * std::sin(2.1f * k), 0.125f * k, 0.03f * std::cos(1.7f * k)}, {0, 17 * k, 0}));
    }
    for (int i = 0; i <= 2; ++i) {
        const auto k = float(i);
        b.Lathe(0, CellGold, coin, 18, TRS({1.05f + 0.03f * k, 0.125f * k, 0.35f}, {0, 23 * k, 0}));
    }
    b.Lathe(0, CellGold, coin, 18, TRS({-0.85f, 0.14f, 0.55f}, {14, 0, 8}));
    b.Lathe(0, CellGold, coin, 18, TRS({0.45f, 0.02f, -0.85f}, {0, 0, 0}));
}

void ZqLootMeshes::Chest(MB& b) {
    b.Box(0, CellWood, {3.6f, 1.55f, 2.3f}, T(0, 0.775f, 0), 0.5f);
    // The lid is half a cylinder whose axis lies at the top of the body, 1.55. Its radius 1.15 is
    // half the body's depth of 2.3 and its ends at 1.8 are half the length of 3.6, so the edges
    // line up. The iron straps over it start at 1.17 to stay clear of the paint.
    b.Lathe(1, CellTPaint, Profile{{0, -1.8f}, {1.15f, -1.8f}, {1.15f, -1.8f}, {1.15f, 1.8f}, {1.15f, 1.8f}, {0, 1.8f}},
            14, TRS({0, 1.55f, 0}, {0, 0, 90}), true, -90, 90);
    for (const float x : {-1.15f, 1.15f}) {
        b.Lathe(0, CellIron, Profile{{1.17f, -0.14f}, {1.2f, -0.14f}, {1.2f, 0.14f}, {1.17f, 0.14f}}, 14,
                TRS({x, 1.55f, 0}, {0, 0, 90}), true, -90, 90);
        b.Box(0, CellIron, {0.28f, 1.56f, 2.36f}, T(x, 0.78f, 0));
    }
    b.Box(0, CellIron, {3.66f, 0.14f, 2.36f}, T(0, 0.07f, 0));
    b.Box(0, CellIron, {3.64f, 0.1f, 2.34f}, T(0, 1.52f, 0));
    b.Box(0, CellGold, {0.52f, 0.62f, 0.12f}, T(0, 1.32f, 1.18f));
    b.Box(0, CellDarkMetal, {0.1f, 0.22f, 0.04f}, T(0, 1.26f, 1.25f));
}

void ZqLootMeshes::Ammo(MB& b) {
    b.Box(1, CellTPaint, {2.6f, 1.2f, 1.6f}, T(0, 0.6f, 0));
    for (const float x : {-1.27f, 1.27f}) {
        for (const float z : {-0.77f, 0.77f}) {
            b.Box(0, CellIron, {0.12f, 1.24f, 0.12f}, T(x, 0.62f, z));
        }
    }
    b.Box(0, CellIron, {2.66f, 0.1f, 0.12f}, T(0, 1.2f, 0.77f));
    b.Box(0, CellIron, {2.66f, 0.1f, 0.12f}, T(0, 1.2f, -0.77f));
    b.Box(0, CellDarkMetal, {2.4f, 0.04f, 1.4f}, T(0, 1.18f, 0));
    const Profile cartridge{{0, 0},         {0.14f, 0},     {0.14f, 0.5f}, {0.14f, 0.5f},
                            {0.12f, 0.62f}, {0.07f, 0.74f}, {0, 0.78f}};
    for (int j = 0; j <= 3; ++j) {
        for (int k = 0; k <= 1; ++k) {
            // Makes two rows of four: x runs over -0.75, -0.25, 0.25 and 0.75, z over -0.28 and
            // 0.28. The remainder lifts every other cartridge by 0.06 in a checkerboard, and the
            // tilt goes from -4.5 to 4.5 degrees along the row.
            const Vec3 at(0.5f * float(j) - 0.75f, 0.85f + 0.06f * float((j + k) % 2), 0.56f * float(k) - 0.28f);
            b.Lathe(0, CellGold, cartridge, 10, TRS(at, {0, 0, 3 * (float(j) - 1.5f)}));
        }
    }
}

void ZqLootMeshes::Arrows(MB& b) {
    const Mat4 R = TRS({0, 0, 0}, {0, 0, -90});
    static constexpr std::array<Vec2, 7> At{Vec2(0, 0),         Vec2(0.17f, 0.1f),   Vec2(-0.17f, 0.1f),
                                            Vec2(0.17f, -0.1f), Vec2(-0.17f, -0.1f), Vec2(0, 0.2f),
                                            Vec2(0, -0.2f)};
    for (int i = 0; i < 7; ++i) {
        const Vec2 p = At[size_t(i)];
        // A places one arrow of the bundle: p is its spot in the cross-section, and the hash
        // slides it along its length. The hash depends on i alone, so the bundle looks the same on
        // each build. Shaft, head and feathers all go through A and move as one.
        const Mat4 A = R * TRS({p.x, (Hash01(31 * i) - 0.5f) * 0.4f, p.y}, {0, 37 * float(i), 0});
        b.Lathe(0, CellWood, Profile{{0, -2.3f}, {0.055f, -2.3f}, {0.055f, 2.2f}, {0, 2.2f}}, 6, A);
        b.Lathe(0, CellIron, Profile{{0, 2.15f}, {0.07f, 2.15f}, {0.07f, 2.22f}, {0.16f, 2.3f}, {0, 2.75f}}, 4, A,
                false);
        for (const float a : {0.0f, 120.0f, 240.0f}) {
            b.Box(1, CellTCloth, {0.18f, 0.6f, 0.02f}, A * TRS(Ry(a, {0.11f, -1.95f, 0}), {0, a, 0}));
        }
    }
    b.Torus(0, CellRope, 0.33f, 0.06f, 16, 6, R * T(0, 0.2f, 0));
    b.Torus(0, CellRope, 0.33f, 0.06f, 16, 6, R * T(0, -0.9f, 0));
}

void ZqLootMeshes::Cell(MB& b) {
    // The sections are stacked, and each starts at or just below the end of the one before: the
    // base ends at {0.56, 0.4}, the paint runs to 0.85, the glowing band to 1.45, the upper paint
    // to 1.85 and the cap begins at 1.84. Moving one border means moving its neighbour.
    b.Lathe(0, CellIron, Profile{{0, 0}, {0.56f, 0}, {0.6f, 0.06f}, {0.6f, 0.36f}, {0.56f, 0.4f}}, 18, I);
    b.Lathe(1, CellTPaint, Profile{{0.56f, 0.4f}, {0.55f, 0.4f}, {0.55f, 0.4f}, {0.55f, 0.85f}}, 18, I);
    b.Lathe(1, CellTGlow, Profile{{0.55f, 0.85f}, {0.57f, 0.88f}, {0.57f, 1.42f}, {0.55f, 1.45f}}, 18, I);
    b.Lathe(1, CellTPaint, Profile{{0.55f, 1.45f}, {0.55f, 1.85f}}, 18, I);
    b.Lathe(0, CellIron,
            Profile{{0.56f, 1.84f},
                    {0.6f, 1.88f},
                    {0.6f, 2},
                    {0.5f, 2.08f},
                    {0.22f, 2.12f},
                    {0.15f, 2.12f},
                    {0.15f, 2.12f},
                    {0.15f, 2.32f},
                    {0.15f, 2.32f},
                    {0, 2.34f}},
            18, I);
}

void ZqLootMeshes::Cracker(MB& b) {
    const Mat4 R = TRS({0, 0, 0}, {0, 0, 90});
    b.Lathe(1, CellTCloth, Profile{{0.42f, -1}, {0.42f, 1}}, 18, R);
    b.Lathe(0, CellParchment, Profile{{0, -1.06f}, {0.36f, -1.06f}, {0.43f, -1}}, 18, R);
    b.Lathe(0, CellParchment, Profile{{0.43f, 1}, {0.36f, 1.06f}, {0, 1.06f}}, 18, R);
    b.Lathe(0, CellGold, Profile{{0.43f, -0.15f}, {0.45f, -0.12f}, {0.45f, 0.12f}, {0.43f, 0.15f}}, 18, R);
    b.Lathe(0, CellRope, Profile{{0, 0}, {0.04f, 0}, {0.04f, 0.45f}, {0, 0.47f}}, 6,
            R * TRS({0, 1.04f, 0}, {0, 0, 25}));
}

void ZqLootMeshes::Ring(MB& b) {
    // S is the frame of the setting, tilted at the outer side of the band. The gem goes through S
    // too, 0.3 along the setting's own axis, so it stays seated when S changes.
    const Mat4 S = TRS({0.9f, 0.27f, 0}, {0, 0, -72});
    b.Torus(0, CellGold, 0.82f, 0.17f, 32, 10, TRS({0, 0.17f, 0}, {0, 0, 0}, Vec3(1, 0.9f, 1)));
    b.Lathe(0, CellGold, Profile{{0, 0}, {0.18f, 0}, {0.3f, 0.12f}, {0.34f, 0.24f}, {0.3f, 0.26f}}, 14, S);
    b.Gem(1, CellTGem, S * TRS({0, 0.3f, 0}, {0, 0, 0}, 0.31f));
}

void ZqLootMeshes::Amulet(MB& b) {
    b.Torus(0, CellGold, 0.66f, 0.1f, 28, 8, T(0, 0.1f, 0));
    b.Gem(1, CellTGem, TRS({0, 0.12f, 0}, {0, 0, 0}, Vec3(0.6f, 0.45f, 0.6f)));
    b.Torus(0, CellGold, 0.13f, 0.045f, 12, 6, TRS({0, 0.12f, 0.8f}, {0, 90, 90}));
    for (int i = 0; i <= 12; ++i) {
        // Thirteen links go from -150 to 150 degrees in steps of 25, leaving the chain open at the
        // far side. The middle link, i = 6, has phi = 0 and lands at z = 1.75 - 0.85 = 0.9, next
        // to the small loop at 0.8. Odd links are raised by 0.06 and turned by 90 degrees, so that
        // neighbours interlock.
        const float phi = (-150 + 300 * float(i) / 12) * DegToRad;
        const float o = i % 2 == 1 ? 1.0f : 0.0f;
        const float yaw = -std::atan2(std::cos(phi), -std::sin(phi)) * RadToDeg;
        b.Torus(0, CellGold, 0.1f, 0.032f, 10, 5,
                TRS({0.95f * std::sin(phi), 0.05f + 0.06f * o, 1.75f - 0.85f * std::cos(phi)}, {90 * o, yaw, 0},
                    Vec3(1.3f, 1, 0.8f)));
    }
}

void ZqLootMeshes::Device(MB& b) {
    // Three crossed boxes of equal height form one block with notched corners. Its long sides lie
    // at 1.3, and the painted panels at 1.31 are 0.04 thick, so they show 0.03 outside it. The top
    // is at 0.55 + 0.45 = 1, where the dark plate and the mast begin.
    b.Box(0, CellIron, {2.3f, 0.9f, 2.3f}, T(0, 0.55f, 0));
    b.Box(0, CellIron, {1.9f, 0.9f, 2.6f}, T(0, 0.55f, 0));
    b.Box(0, CellIron, {2.6f, 0.9f, 1.9f}, T(0, 0.55f, 0));
    for (const float x : {-1.0f, 1.0f}) {
        b.Box(1, CellTPaint, {0.04f, 0.55f, 1.3f}, T(1.31f * x, 0.58f, 0));
        b.Box(1, CellTPaint, {1.3f, 0.55f, 0.04f}, T(0, 0.58f, 1.31f * x));
    }
    for (const float x : {-0.85f, 0.85f}) {
        for (const float z : {-0.85f, 0.85f}) {
            b.Box(0, CellDarkMetal, {0.45f, 0.12f, 0.45f}, T(x, 0.06f, z));
        }
    }
    b.Lathe(0, CellDarkMetal, Profile{{0, 1}, {0.85f, 1}, {0.85f, 1}, {0.7f, 1.12f}, {0, 1.12f}}, 18, I);
    b.Sphere(1, CellTGlow, 18, 10, TRS({0, 1.45f, 0}, {0, 0, 0}, 0.5f));
    b.Torus(0, CellIron, 0.68f, 0.08f, 24, 6, TRS({0, 1.45f, 0}, {70, 0, 0}));
    b.Lathe(0, CellIron, Profile{{0, 0}, {0.04f, 0}, {0.04f, 1}, {0, 1}}, 6, T(0.85f, 1, -0.85f));
    b.Sphere(1, CellTGlow, 8, 6, TRS({0.85f, 2.02f, -0.85f}, {0, 0, 0}, 0.09f));
}

void ZqLootMeshes::Case(MB& b) {
    b.Box(1, CellTPaint, {2.8f, 1.3f, 1.5f}, T(0, 0.65f, 0));
    b.Box(0, CellDarkMetal, {2.84f, 0.08f, 1.54f}, T(0, 0.95f, 0));
    for (const float x : {-1.36f, 1.36f}) {
        for (const float z : {-0.71f, 0.71f}) {
            b.Box(0, CellIron, {0.16f, 1.34f, 0.16f}, T(x, 0.66f, z));
        }
    }
    b.Box(0, CellGold, {0.28f, 0.3f, 0.06f}, T(-0.7f, 0.92f, 0.77f));
    b.Box(0, CellGold, {0.28f, 0.3f, 0.06f}, T(0.7f, 0.92f, 0.77f));
    // Half a ring stood upright makes the handle. Stretched by 1.2, its ends lie at 0.45 * 1.2 =
    // 0.54, where the two small blocks below hold it.
    b.Torus(0, CellIron, 0.45f, 0.07f, 16, 6, TRS({0, 1.3f, 0}, {90, 0, 0}, Vec3(1.2f, 1, 1)), 180, 360);
    b.Box(0, CellIron, {0.12f, 0.12f, 0.2f}, T(-0.54f, 1.33f, 0));
    b.Box(0, CellIron, {0.12f, 0.12f, 0.2f}, T(0.54f, 1.33f, 0));
}

}  // namespace zq
