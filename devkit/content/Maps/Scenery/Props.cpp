/*
 * Turns the name of a prop into a finished model. Each row of PropKinds ties a name to a sculpting
 * function and to the numbers that maps place it by, and PropNamed finds the row. MakeProp hands
 * the row's function two sculptors, one for wood and one for leaves, and makes each result a
 * surface of the same model, coloured from a shared palette. Grass has no function and takes a
 * separate path through MakeGrassTuft, which builds it from painted cards.
 */
#include "content/Maps/Scenery/Props.h"

#include "content/Characters/Paints.h"
#include "content/Maps/Scenery/Airship.h"
#include "content/Maps/Scenery/Textures.h"
#include "content/Toolkit/JsonValues.h"
#include "content/Toolkit/PaintedModel.h"
#include "content/Toolkit/Palette.h"

namespace zq::content {
namespace {

// The default camera stands about 5.4 m over the ground a few metres behind the player, and a crown keeps it out as a
// wall does: a crown lower than that, near a way, would pull the camera in close behind the player walking under it.
// So a tree carries its crown on a bare bole that lifts its lowest leaves over 6 m even at the smallest scale that a
// map gives it (0.8).
constexpr float Bole = 52;

// Every height above the foot of the trunk includes Bole, so that trunk, branch and crown rise
// together when it changes. The profile starts at -4 to keep the foot buried on uneven ground.
void SculptBroadTree(Sculptor& wood, Sculptor& leaves, Paint bark, Paint crown) {
    wood.With(bark).Faceted(5).Lathe({}, {{6, -4}, {3.4f, 4}, {2.6f, 16 + Bole}, {3.2f, 32 + Bole}});
    wood.Faceted(4).Rod(Above(17 + Bole), {12, 31 + Bole, 3}, 1.8f, 1.2f);
    leaves.With(crown).Faceted(7).Lump({-1, 45 + Bole, 0}, {19, 16, 19}, 1);
    leaves.Faceted(6)
        .Lump({14, 34 + Bole, 4}, {13, 10, 13}, 2)
        .Lump({-12, 33 + Bole, 8}, {12, 10, 12}, 3)
        .Lump({-2, 35 + Bole, -13}, {13, 10, 12}, 4);
}

void SculptOak(Sculptor& wood, Sculptor& leaves, const Theme& theme) {
    SculptBroadTree(wood, leaves, theme.Bark, theme.Leaves);
}

void SculptBlossomTree(Sculptor& wood, Sculptor& leaves, const Theme& theme) {
    SculptBroadTree(wood, leaves, theme.Bark, theme.Blossom);
}

void SculptFir(Sculptor& wood, Sculptor& leaves, const Theme& theme) {
    // The rim of the lowest cone hangs here, at 23 + 52 = 75 units, which is still 60 at a scale
    // of 0.8. The trunk ends 4 units higher, hidden inside that cone.
    constexpr float LowestTier = 23 + Bole;
    wood.With(theme.Bark).Faceted(5).Lathe({}, {{4, -4}, {2.4f, 4}, {2, LowestTier + 4}});
    for (int tier = 0; tier < 4; ++tier) {
        // Runs 0, 1/3, 2/3, 1 from the lowest tier to the top one. The rims shrink from 18 to 7.5
        // and stand about 12.3 apart, less than the height of any cone (25 down to 19), so no gap
        // shows between tiers. The twist keeps the corners of the seven-sided cones from lining
        // up.
        const float rise = Fraction(tier, 3);
        const auto twist = leaves.Place(Up * (LowestTier + 37 * rise), {0, 80 * rise, 0});
        leaves.With({0x35895F}).Faceted(7).Lathe({}, {{0, 2}, {18 - 10.5f * rise, 0}, {0, 25 - 6 * rise}});
    }
}

void SculptPalm(Sculptor& wood, Sculptor& leaves, const Theme& theme) {
    constexpr int Fronds = 7;
    // The trunk's last knot and the root of each frond share this point, so the leaves stay
    // attached when the trunk is reshaped.
    constexpr vec3 Crown{7, 44 + Bole, 0};
    wood.With(theme.Bark)
        .Faceted(5)
        .Tube({{-Above(2.0f), 3}, {{1, 16 + Bole / 2, 0}, 2}, {{4, 33 + Bole, 0}, 1.7f}, {Crown, 1.8f}});
    for (int frond = 0; frond < Fronds; ++frond) {
        const auto spread = leaves.Place(Crown, {0, 360 * Fraction(frond, Fronds), 12 * (frond % 2)});
        // Stretches the frond fourfold across its own length, which makes a flat blade of a thin
        // three-sided tube. It has to come after the turn in `spread`, or the stretch would run
        // along the map's z for all of them.
        const auto broad = leaves.Place({}, {}, {1, 1, 4});
        leaves.With(theme.Leaves)
            .Faceted(3)
            .Tube({{{}, 0.3f}, {{9, 4, 0}, 1.1f}, {{17, 1, 0}, 0.9f}, {{23, -7, 0}, 0.05f}});
    }
}

void SculptCactus(Sculptor& wood, Sculptor&, const Theme& theme) {
    wood.With(theme.Leaves).Faceted(6).Tube({{-Up, 2.8f}, {Above(22), 3}});
    // Both arms start on the axis of the trunk, so their open ends are buried in it.
    wood.Faceted(5).Tube({{Above(9), 1.8f}, {{6.5f, 10.5f, 0}, 1.9f}, {{7.2f, 18, 0}, 1.8f}});
    wood.Tube({{Above(12), 1.6f}, {{-5.6f, 13, 0}, 1.7f}, {{-6.2f, 17, 0}, 1.5f}});
    wood.With(theme.Blossom).Ball(Above(25), 1.5f);
}

void SculptToadstool(Sculptor& wood, Sculptor&, const Theme& theme) {
    wood.With(Ivory).Faceted(6).Lathe({}, {{4.4f, -3}, {3, 8}, {2.3f, 25}, {13, 23}});
    wood.With(theme.Banner).Faceted(9).Lathe({}, {{12, 22.6f}, {15, 24}, {11.5f, 30}, {5, 33.6f}, {0, 34}});
    for (int spot = 0; spot < 5; ++spot) {
        // At radius 9 the cap is about 31.4 high, so the centres of the spots lie just under its
        // surface and only their flattened tops show.
        wood.With(Glint).Faceted(5).Ball(OnCircle(Fraction(spot, 5), 9, 30.8f), {2.4f, 1.2f, 2.4f});
    }
}

void SculptBush(Sculptor& wood, Sculptor& leaves, const Theme& theme) {
    leaves.With(theme.Leaves).Faceted(6).Lump(Above(3), {7, 6, 7}, 5).Faceted(5).Lump({6, 2, 2}, {4.6f, 4.4f, 4.6f}, 6);
    for (const float around : {0.1f, 0.5f, 0.8f}) {
        // The blossoms go into `wood` so that the tint of the leaves passes them by.
        wood.With(theme.Blossom).Faceted(3).Ball(OnCircle(around, 5, 6.4f), 1.2f);
    }
}

void SculptBoulder(Sculptor& wood, Sculptor&, const Theme& theme) {
    wood.With(theme.Rock)
        .Faceted(6)
        .Lump(Above(2), {7.5f, 6.5f, 6}, 7)
        .Faceted(5)
        .Lump({6.5f, 0.6f, 3}, {3.6f, 3, 3.4f}, 8);
}

void SculptCrystals(Sculptor& wood, Sculptor&, const Theme& theme) {
    wood.With(theme.Rock).Faceted(5).Lump({}, {7, 3, 7}, 9);
    for (int shard = 0; shard < 4; ++shard) {
        // The first shard stands almost upright at full size. The other three lean by 32 degrees,
        // are turned by 120, 240 and 360, and shrink to 0.85, 0.7 and 0.55.
        const float lean = Fraction(shard, 3);
        const auto tilt = wood.Place({}, {shard > 0 ? 32 : 4, 360 * lean, 0}, vec3(1 - 0.45f * lean));
        wood.With(Aether).Lathe({}, {{1.8f, 0}, {3, 15}, {0, 21}});
    }
}

void SculptFlowers(Sculptor& wood, Sculptor&, const Theme& theme) {
    for (int flower = 0; flower < 4; ++flower) {
        // The squared term breaks the even spacing: the flowers stand at 0, 0.29, 0.66 and 1.11
        // turns, the last of them a little past the first. Those further round also stand further
        // out and lower.
        const float around = Fraction(flower, 4) + 0.04f * static_cast<float>(flower * flower);
        const vec3 head = OnCircle(around, 2 + 3 * around, 3.6f - around);
        wood.With(theme.Leaves).Faceted(3).Lathe({head.x, 0, head.z}, {{0.25f, -1}, {0.1f, head.y}});
        wood.With(flower % 2 == 0 ? theme.Blossom : Ivory).Faceted(5).Lathe(head, {{0, -0.6f}, {1.2f, 0.2f}, {0, 0}});
        wood.With(Flame).Faceted(3).Lathe(head, {{0.5f, 0.05f}, {0, 0.5f}});
    }
}

void SculptLamp(Sculptor& wood, Sculptor&, const Theme& theme) {
    wood.With(DarkWood).Faceted(4).Lathe({}, {{2, -1}, {1.8f, 3}, {0.8f, 4}, {0.7f, 22}, {2, 23}, {0, 23}});
    // The four facets set for the post still hold here and for the roof, so all parts of the lamp
    // have matching corners.
    wood.With(Flame).Lathe({}, {{1.7f, 23}, {2.5f, 27.5f}});
    wood.With(theme.Roof).Lathe({}, {{0, 27.5f}, {3.8f, 27.3f}, {0, 31}});
}

void SculptCargo(Sculptor& wood, Sculptor&, const Theme&) {
    wood.With(Wood).Faceted(8).Lathe({}, {{3, 0}, {3.8f, 4}, {3, 8}, {0, 7.6f}});
    // The hoops follow the bulge of the barrel about 0.2 outside it. At the same radius the two
    // surfaces would flicker through each other.
    wood.With(Iron).Lathe({}, {{3.5f, 1.6f}, {3.7f, 2.5f}}).Lathe({}, {{3.7f, 5.5f}, {3.5f, 6.4f}});
    wood.With({0xC79A5E}).Box({8, 3.2f, 1}, vec3(6.6f), 0.5f).Box({7.4f, 8.6f, 0.6f}, vec3(4.4f), 0.4f);
}

void SculptCloud(Sculptor& wood, Sculptor&, const Theme&) {
    wood.With({0xEEF2FA, Finish::Glow}).Smooth(8).Ball(Above(8), {40, 28, 34});
    wood.Ball({40, 0, 6}, {30, 19, 26}).Ball({-38, 1, -4}, {32, 20, 26}).Ball({-68, -4, 0}, {20, 12, 17});
}

void SculptDistantShip(Sculptor& wood, Sculptor&, const Theme& theme) {
    wood.Add(SculptAirship(theme));
}

// The columns follow the fields of PropKind. Room and Sway are both floats and the two flags both
// bools, so a swapped pair compiles without complaint.
constexpr PropKind PropKinds[] = {
    {"oak", SculptOak, 22, 0.6f, true, true},
    {"blossom_tree", SculptBlossomTree, 22, 0.6f, true, true},
    {"fir", SculptFir, 16, 0.4f, true, true},
    {"palm", SculptPalm, 16, 0.9f, true, true},
    {"cactus", SculptCactus, 12, 0, true, true},
    {"toadstool", SculptToadstool, 16, 0, true, true},
    {"bush", SculptBush, 9, 0, true, true},
    {"boulder", SculptBoulder, 10, 0, true, true},
    {"crystals", SculptCrystals, 10, 0, true, true},
    {"flowers", SculptFlowers, 4, 0, false, false},
    {"grass", nullptr, 2, 0.8f, false, false},
    {"lamp", SculptLamp, 3, 0, true, true},
    {"cargo", SculptCargo, 10, 0, true, true},
    {"cloud", SculptCloud, 0, 0, false, false},
    {"airship", SculptDistantShip, 0, 0, false, false},
};

/// The client scatters its dense grass with this material, so the picture has to fill a whole card.
Model MakeGrassTuft(const Theme& theme) {
    Mesh card;
    // Two rows of two corners, the foot first. The normals point up rather than out of the card,
    // so that blades are lit like the ground they stand on. The foot is sunk by 0.3 and the top
    // leans forward by 1.4.
    card.AddSheet({{{-4, -0.3f, 0}, Up, {0, 1}},
                   {{4, -0.3f, 0}, Up, {1, 1}},
                   {{-4, 4.6f, 1.4f}, Up, {0, 0}},
                   {{4, 4.6f, 1.4f}, Up, {1, 0}}},
                  2);
    Mesh tuft;
    for (int corner = 0; corner < 3; ++corner) {
        // Two single-sided cards back to back, since a two-sided one would be lit from below on its far side.
        const mat4 turn = Placement(OnCircle(Fraction(corner, 3), 1.2f), {0, 120 * corner, 0});
        tuft.Append(card, turn);
        Mesh back = card;
        // Reversing the whole list also reverses each triangle, so 0 1 2 becomes 2 1 0 and faces
        // the other way. The normals stay as they are, and both sides get the same light.
        std::ranges::reverse(back.Indices);
        tuft.Append(back, turn);
    }
    Model model = RigidModel("grass", std::move(tuft));
    model.Materials = {{.Name = "blades", .Base = {"blades", PaintGrassBlades(theme)}, .Alpha = Coverage::Cutout}};
    return model;
}

}  // namespace

const PropKind& PropNamed(std::string_view name) {
    return RowNamed(PropKinds, name);
}

// The wood is surface 0 and the leaves are surface 1, and the materials below are added in the
// same order.
Model MakeProp(const PropKind& kind, const Theme& theme) {
    if (kind.Sculpt == nullptr) {
        return MakeGrassTuft(theme);
    }
    Sculptor wood;
    Sculptor leaves;
    kind.Sculpt(wood, leaves, theme);
    Model model = RigidModel(std::string(kind.Name), wood.Take());
    model.Surfaces.push_back({.Shape = leaves.Take(), .Material = 1});
    Palette palette;
    // Both surfaces pass through the one palette before its colours are read, so that a single
    // picture serves both materials.
    for (Surface& surface : model.Surfaces) {
        palette.Map(surface.Shape);
    }
    model.Materials = {{.Name = "wood", .Base = {"wood", palette.Colours()}}};
    // The last surface is the leaves pushed above. Kinds that sculpt nothing into `leaves`, such
    // as the boulder, get the wood material alone.
    if (!model.Surfaces.back().Shape.Empty()) {
        // To the client, whatever is alpha-tested is foliage.
        model.Materials.push_back({.Name = "leaves", .Base = {"leaves", palette.Colours()}, .Alpha = Coverage::Cutout});
    }
    return model;
}

}  // namespace zq::content
