/*
 * Sculpts hand weapons and a shield, names the weapons' files and hangs the models on the
 * wielder's hands. A table pairs each kind with its sculpting function and two heights, and
 * MakeWeapon turns an entry into a rigid model with effect nodes at those heights. The dual swords
 * take a path of their own, because each blade needs its own node. Several sculpting functions
 * rely on the paint and roundness that an earlier call left set in the Sculptor.
 */
#include "content/Characters/Items/Weapons.h"

#include <fmt/format.h>

#include "content/Characters/Paints.h"
#include "content/Toolkit/PaintedModel.h"

namespace zq::content {
namespace {

constexpr vec3 Palm{0, -0.25f, 0};

/// Lets outlines be drawn with x towards the edge.
constexpr vec3 EdgeOn{0, -90, 0};

// Leaves gold as the current paint, which the guards of the knife and the sword and the prongs of
// the staff then take without naming it.
void SculptShaft(Sculptor& s, float from, float to) {
    s.With(Wood).Smooth(6).Rod(Up * from, Up * to, 0.24f, 0.24f);
    s.With(Gold).Ball(Up * from, 0.38f);
}

void SculptBlade(Sculptor& s, float from, float to, float width) {
    // A placement lasts until its variable goes out of scope, and placements nest with the latest
    // acting first: the spindle is turned by 45 degrees, flattened to a quarter, then turned edge
    // on.
    const auto edge = s.Place({}, EdgeOn);
    // The point takes up the last 1.8 widths: the long sword, 9 high and 0.85 wide, narrows from
    // 7.47. A blade shorter than that would put the shoulder below its base.
    const float shoulder = to - 1.8f * width;
    // A four-sided spindle, turned onto its corners, is a blade with a ridge.
    const auto flat = s.Place({}, {}, {1, 1, 0.25f});
    const auto corners = s.Place({}, {0, 45, 0});
    s.With(Steel).Faceted(4).Lathe({}, {{0, from}, {0.75f * width, from}, {width, shoulder}, {0, to}});
}

void SculptKnife(Sculptor& s) {
    SculptShaft(s, -0.9f, 0.8f);
    s.Box(Above(0.85f), {0.5f, 0.3f, 1.6f}, 0.1f);
    SculptBlade(s, 1, 4.6f, 0.55f);
}

void SculptSword(Sculptor& s) {
    SculptShaft(s, -1.3f, 0.8f);
    s.Box(Up, {0.6f, 0.5f, 3}, 0.18f);
    s.With(Aether).Ball(Up, {0.45f, 0.35f, 0.35f});
    SculptBlade(s, 1.2f, 9, 0.85f);
}

void SculptAxe(Sculptor& s) {
    SculptShaft(s, -1.2f, 6.2f);
    const auto edge = s.Place(Above(5), EdgeOn);
    s.With(Iron).Box({}, {1.3f, 1.3f, 0.7f}, 0.15f);
    s.With(Steel).Slab({}, {{0.5f, -0.5f}, {2, -1.7f}, {2.7f, -0.6f}, {2.7f, 0.6f}, {2, 1.6f}, {0.5f, 0.5f}}, 0.28f);
}

void SculptMace(Sculptor& s) {
    constexpr int Studs = 6;
    SculptShaft(s, -1.2f, 5);
    s.With(Iron).Faceted(6).Ball(Above(5.3f), 1.2f);
    s.With(Steel).Faceted(4).Rod(Above(6), Above(7.1f), 0.45f, 0);
    // The studs keep the steel and the four facets set for the top spike. They start at 0.8,
    // inside the head of radius 1.2, so no gap shows.
    for (int stud = 0; stud < Studs; ++stud) {
        s.Rod(OnCircle(Fraction(stud, Studs), 0.8f, 5.3f), OnCircle(Fraction(stud, Studs), 1.8f, 5.3f), 0.45f, 0);
    }
}

void SculptSpear(Sculptor& s) {
    SculptShaft(s, -3.5f, 9);
    s.With(Crimson).Lathe({}, {{0, 7.6f}, {0.7f, 7.5f}, {0.3f, 9}});
    SculptBlade(s, 9, 12, 0.7f);
}

void SculptStaff(Sculptor& s) {
    SculptShaft(s, -4.5f, 6);
    s.Ball(Above(6), 0.5f);
    for (const float side : BothSides) {
        s.Smooth(5).Tube({{Above(6), 0.25f}, {{0, 6.9f, 1.1f * side}, 0.22f}, {{0, 8.3f, 0.9f * side}, 0.06f}});
    }
    s.With(Aether).Faceted(5).Lathe({}, {{0, 6.6f}, {0.65f, 7.6f}, {0, 9}});
}

void SculptBow(Sculptor& s) {
    for (const float end : BothSides) {
        s.With(Wood).Smooth(5).Tube({{{}, 0.3f},
                                     {{0, 1.8f * end, 0.1f}, 0.34f},
                                     {{0, 3.6f * end, -0.8f}, 0.24f},
                                     {{0, 4.6f * end, -1.6f}, 0.16f},
                                     {{0, 5.2f * end, -1.3f}, 0.1f}});
        s.With(Gold).Rod(Above(0.7f) * end, Above(1.1f) * end, 0.42f, 0.42f);
    }
    // The ends meet the fourth point of each limb, 4.6 up or down and 1.6 back; move them together
    // or the string comes loose.
    s.With(Ivory).Smooth(4).Rod({0, -4.6f, -1.6f}, {0, 4.6f, -1.6f}, 0.06f, 0.06f);
}

void SculptRifle(Sculptor& s) {
    s.With(Wood).Box({0, 1, -0.5f}, {0.7f, 5, 0.8f}, 0.2f).Box({0, -1.7f, -0.2f}, {0.7f, 1.4f, 1.4f}, 0.2f);
    // The barrel points up like a blade. Its lip at 6.3 is the height the table gives for shots to
    // leave; the profile then dips to 5.8 to hollow the muzzle.
    s.With(Copper).Smooth(8).Lathe({0, 0, -1}, {{0, 0}, {0.45f, 0}, {0.32f, 5.2f}, {0.75f, 6.3f}, {0, 5.8f}});
    s.With(Aether).Ball({0, 0.8f, -1.5f}, {0.35f, 0.7f, 0.35f});
}

void SculptLauncher(Sculptor& s) {
    constexpr vec3 Bore{0, 0, -1.3f};
    s.With(DarkWood).Box({0, 0, -0.3f}, {0.5f, 0.6f, 1.4f});
    s.With(Iron).Smooth(8).Lathe(Bore, {{0, -2.2f}, {1.1f, -1.6f}, {0.85f, 4.4f}, {1.15f, 5.4f}, {0, 4.6f}});
    s.With(Gold).Hoop(Bore - Up, 1.05f, 0.2f).Hoop(Bore + Above(5.3f), 1.1f, 0.2f);
}

void SculptPick(Sculptor& s) {
    SculptShaft(s, -1.2f, 6);
    s.With(Iron).Faceted(4);
    s.Tube({{{0, 4.7f, -2.4f}, 0.06f}, {{0, 5.5f, -1.1f}, 0.42f}, {{0, 5.6f, 1}, 0.48f}, {{0, 4.5f, 3}, 0.06f}});
}

// The kind is the word in the model's file name by which the client knows a weapon: "TBOW" is one that shoots arrows,
// "TRIFLE" a gun that fires at once and "TLAUNCHER" one whose shells fly.
constexpr std::array<Weapon, 10> AllWeapons{{
    {"RKNIFE", "blade", SculptKnife, 1, 4.6f},
    {"TSWORD", "blade", SculptSword, 1.5f, 9},
    {"RAXE", "hammer", SculptAxe, 3, 6.5f},
    {"RMACE", "hammer", SculptMace, 3, 7},
    {"TSPEAR", "spear", SculptSpear, 7.5f, 12},
    {"RSTAFF", "staff", SculptStaff, 5, 8},
    {"TBOW", "bow", SculptBow, -4, 0.6f},
    {"TRIFLE", "gun", SculptRifle, 1, 6.3f},
    {"TLAUNCHER", "gun", SculptLauncher, 0, 5.4f},
    {"MININGTOOL", "hammer", SculptPick, 3, 6},
}};

// The pair is sculpted as two of the long sword, lighter in the hand.
void SculptLightSword(Sculptor& s) {
    const auto lighter = s.Place({}, {}, {0.85f, 0.85f, 0.85f});
    SculptSword(s);
}

// The heights follow from the long sword's times 0.85: 1.5 becomes 1.275 and 9 becomes 7.65, given
// here as 1.3 and 7.6. Changing that scale or the sword's length needs new values here.
constexpr Weapon Pair{"DSWORD", "blade", SculptLightSword, 1.3f, 7.6f};

/// Each blade's node starts with this, by which the client finds the pair's blades.
constexpr std::string_view PairName = "COM_WEAPON_DSWORD_200";

// Hangs its nodes on node 0, so the right blade must be the first node added. The left blade gets
// no effect nodes.
void AddBladeNodes(Model& model) {
    model.Nodes.Add("effect1", 0, Up * Pair.BladeTo);
    model.Nodes.Add("effect2", 0, Up * Pair.BladeFrom);
    model.Nodes.Add("fire1", 0, Up * Pair.BladeTo);
}

}  // namespace

std::span<const Weapon> Weapons() {
    return AllWeapons;
}

std::string WeaponPath(const Weapon& weapon) {
    return fmt::format("Item/Weapon/COM_WEAPON_{}_001.glb", weapon.Kind);
}

Model MakeWeapon(const Weapon& weapon) {
    Sculptor sculptor;
    weapon.Sculpt(sculptor);
    Model model = RigidModel("weapon", sculptor.Take());
    model.Nodes.Add("effect1", 0, Up * weapon.BladeTo);
    model.Nodes.Add("effect2", 0, Up * weapon.BladeFrom);
    model.Nodes.Add("fire1", 0, Up * weapon.BladeTo);
    // The quarter turn about x takes the weapon's up to +Z and its edge to -Y in the hand's frame.
    model.HeldBy = {"Bip01 R Hand", Palm, Turn({90, 0, 0})};
    return model;
}

const Weapon& DualSwords() {
    return Pair;
}

std::string DualSwordsPath() {
    return fmt::format("Item/Weapon/{}.glb", PairName);
}

Model MakeDualSwords() {
    Model model;
    const int right = model.Nodes.Add(fmt::format("{}_R", PairName), NoBone, {});
    AddBladeNodes(model);
    const int left = model.Nodes.Add(fmt::format("{}_L", PairName), NoBone, {});
    for (const int blade : {right, left}) {
        Sculptor sculptor;
        Pair.Sculpt(sculptor);
        model.Surfaces.push_back({.Shape = sculptor.Take(), .Node = blade});
    }
    model.HeldBy = {"Bip01 R Hand", Palm, Turn({90, 0, 0})};
    // The model as a whole hangs on the right hand; this entry gives the left blade's node a hand
    // of its own.
    model.HeldNodes = {{left, {"Bip01 L Hand", Palm, Turn({90, 0, 0})}}};
    return model;
}

Model MakeShield() {
    Sculptor s;
    {
        // Turns the dome, which is lathed upwards, to face +Z. The block ends this placement
        // before the mesh is taken.
        const auto facing = s.Place({}, {90, 0, 0});
        s.With({0x3F6FC4}).Faceted(10).Lathe({}, {{0, 0}, {2.3f, 0}, {1.5f, 0.45f}, {0, 0.6f}});
        s.With(Steel).Smooth(10).Hoop({}, 2.3f, 0.26f);
        s.With(Gold).Ball(Above(0.55f), {0.75f, 0.45f, 0.75f});
    }
    Model model = RigidModel("shield", s.Take());
    model.HeldBy = {"Bip01 L Hand", Palm + vec3(0.55f, 0, 0.55f), Turn({0, 45, 0})};
    return model;
}

}  // namespace zq::content
