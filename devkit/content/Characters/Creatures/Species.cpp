/*
 * Models ten species out of simple solids and gives each a skeleton to move by. A sculpting
 * function makes the Creature, adds limbs, and picks with On the bone that the following shapes
 * belong to. Bone, colour and smoothness stay in force until they are changed, so the order of the
 * calls is part of the result. Positions are those of the whole model, not relative to the bone,
 * unless a placement is alive. SculptSpecies finds the function by name; the shape stays in the
 * sculptor and the skeleton is returned.
 */
#include "content/Characters/Creatures/Species.h"

#include "content/Characters/Paints.h"
#include "content/Toolkit/JsonValues.h"

namespace zq::content {
namespace {

constexpr int Trunk = Creature::TrunkBone;

/// A pair of eyes with cross little brows; `at` is the left one, looking `yaw` degrees aside.
void SculptEyes(Sculptor& s, vec3 at, float size, float yaw) {
    // No bone is picked here, so the eyes follow the one in force: the trunk for crab, mushroom
    // and bat, the head for hog and ratmoth. Callers have to set colour and smoothness again
    // afterwards.
    for (const float side : BothSides) {
        const auto mirror = s.Mirror(side);
        const auto socket = s.Place(at, {0, yaw, 0}, vec3(size));
        s.Smooth(8).With(Ivory).Ball({}, {1, 1.1f, 0.5f});
        // The layers reach further forward one by one, the white to 0.5, the pupil to 0.6 and the
        // glint to 0.66, so each shows in front of the last. The pupil sits a little towards the
        // nose.
        s.With(Ink).Ball({-0.18f, -0.05f, 0.28f}, {0.62f, 0.72f, 0.32f});
        // The brow's inner end is the lower one, at 0.85 against 1.4, which gives the cross look.
        s.Smooth(4).Rod({-0.95f, 0.85f, 0.4f}, {0.9f, 1.4f, 0.1f}, 0.24f, 0.16f);
        s.Smooth(5).With(Glint).Ball({-0.3f, 0.25f, 0.56f}, {0.22f, 0.22f, 0.1f});
    }
}

/// Legs that step in diagonal pairs; `hip` is the left front one.
void SculptFourLegs(Sculptor& s, Creature& creature, vec3 hip, float radius, Coat coat) {
    for (const float side : BothSides) {
        for (const float end : BothSides) {
            // Changes the signs of x and z, so one hip yields all four joints.
            const vec3 joint = hip * vec3(side, 1, end);
            const vec3 foot(joint.x, 0.5f, joint.z);
            // The product is positive for the left front and the right rear leg. They share phase
            // 0, and the other two step half a cycle later.
            s.On(creature.AddLimb(Role::Leg, joint, side * end > 0 ? 0 : 0.5f)).Smooth(6);
            s.With(coat.Main).Tube({{joint, 1.3f * radius}, {foot + Above(0.5f), 0.8f * radius}});
            s.With(coat.Second).Ball(foot + vec3(0, 0, 0.2f), {radius, 0.55f, 1.2f * radius});
        }
    }
}

Creature SculptCrab(Sculptor& s, Coat coat) {
    Creature crab({0, 3.8f, 0}, 4.4f);
    s.On(Trunk).With(coat.Second).Smooth(10).Ball({0, 3.3f, 0.2f}, {4.1f, 1.8f, 3.4f});
    s.With(coat.Main).Faceted(9).Lathe(Above(3.6f), {{0, 0}, {4.9f, 0}, {4.1f, 1.7f}, {2.3f, 2.9f}, {0, 3.2f}}, 0.82f);
    s.With(Ivory).Faceted(4).Rod({0, 6.2f, -0.8f}, {0, 8.8f, -1.8f}, 1, 0);
    SculptEyes(s, {1.4f, 7.3f, 3}, 1.0f, 8);
    for (const float side : BothSides) {
        // The rig is not mirrored by the sculptor, so joints carry `side` themselves. The shapes
        // after Mirror are all written for the positive side.
        const int arm = crab.AddLimb(Role::Arm, {3.3f * side, 3.5f, 2}, side / 4);
        const auto mirror = s.Mirror(side);
        // The trunk has to be picked again, as the previous round ended on a leg.
        s.On(Trunk).With(Ivory).Faceted(4).Rod({2.6f, 5.4f, -0.6f}, {4, 7.4f, -1.2f}, 0.8f, 0);
        s.With(coat.Main)
            .Smooth(6)
            .Tube({{{1.2f, 5, 2.2f}, 0.45f}, {{1.4f, 6.6f, 2.6f}, 0.4f}})
            .Ball({1.4f, 7.3f, 2.5f}, {1.1f, 1.15f, 0.75f});
        s.On(arm).Tube({{{3.3f, 3.5f, 2}, 0.7f}, {{5.2f, 3.3f, 3.6f}, 0.75f}});
        s.Smooth(7).Tube({{{5.1f, 3.8f, 4.4f}, 1.6f}, {{4.6f, 4.8f, 6.3f}, 1.2f}, {{3.5f, 4.1f, 8}, 0.15f}});
        // The lower finger of the claw, in the second colour; the upper one above still has the
        // main colour set for the eye stalks.
        s.With(coat.Second).Tube({{{4.9f, 3, 4.8f}, 0.9f}, {{4.4f, 2.3f, 6.4f}, 0.7f}, {{3.7f, 2.9f, 7.6f}, 0.12f}});
        for (int leg = 0; leg < 3; ++leg) {
            const auto z = 0.8f - 1.5f * static_cast<float>(leg);
            // The phases on one side are 0.25, 0.75 and 1.25, on the other -0.25, 0.25 and 0.75.
            // Front and rear leg of one side thus step with the middle leg of the other, and three
            // feet are down at a time.
            s.On(crab.AddLimb(Role::Leg, {3.2f * side, 3.2f, z}, Fraction(leg, 2) + side / 4))
                .With(coat.Main)
                .Smooth(5);
            // Knee and foot stretch z by 1.3 and 1.5, so the legs fan out: the front foot goes
            // from 0.8 to 1.2, the rear one from -2.2 to -3.3.
            s.Tube({{{3.2f, 3.2f, z}, 0.55f}, {{5.5f, 2.8f, 1.3f * z}, 0.55f}, {{6.1f, 0.1f, 1.5f * z}, 0.14f}});
        }
    }
    return crab;
}

Creature SculptHog(Sculptor& s, Coat coat) {
    Creature hog({0, 4.8f, 0}, 3.5f);
    s.On(Trunk).With(coat.Main).Smooth(10).Ball({0, 5, -0.6f}, {3.5f, 3.3f, 4.5f});
    s.With(coat.Second).Faceted(5);
    for (int bristle = 0; bristle < 5; ++bristle) {
        // Runs from 0 at the neck to 1 at the rump. The first bristle stands at height 7.6 and
        // rises by 3, the last at 6 and rises by 2, which follows the curve of the back.
        const float along = Fraction(bristle, 4);
        const vec3 base(0, 7.6f - 1.6f * along * along, 2.2f - 5.6f * along);
        s.Rod(base, base + vec3(0, 3 - along, -1.4f), 1.35f, 0);
    }
    // The feet are painted in the coat's second colour, so passing DarkWood there gives dark hoofs
    // without touching the hog's own coat.
    SculptFourLegs(s, hog, {1.9f, 3, 2.3f}, 0.9f, {coat.Main, DarkWood});
    s.On(hog.AddLimb(Role::Tail, {0, 5.6f, -4.8f})).With(coat.Second).Smooth(5);
    s.Tube({{{0, 5.6f, -4.8f}, 0.25f}, {{0, 6.6f, -6}, 0.55f}, {{0, 7.8f, -5.9f}, 0.1f}});

    // From here on everything belongs to the head, so snout, eyes, tusks and ears turn with it.
    s.On(hog.AddLimb(Role::Head, {0, 5, 2.4f})).With(coat.Main).Smooth(10).Ball({0, 5.1f, 3.7f}, {2.8f, 2.6f, 2.5f});
    s.With(Blush).Smooth(8).Rod({0, 4.4f, 5.4f}, {0, 4.3f, 7}, 1.25f, 1.35f);
    SculptEyes(s, {1.35f, 6.1f, 5.5f}, 0.68f, 28);
    for (const float side : BothSides) {
        const auto mirror = s.Mirror(side);
        s.With(Ink).Smooth(5).Ball({0.48f, 4.3f, 7}, {0.26f, 0.42f, 0.1f});
        s.With(Ivory).Tube({{{1.3f, 3.6f, 5.4f}, 0.5f}, {{2.3f, 4, 6.4f}, 0.42f}, {{2.4f, 5.5f, 6.9f}, 0.08f}});
        s.With(coat.Main).Tube({{{1.8f, 6.9f, 3.5f}, 0.6f}, {{2.7f, 7.8f, 3.6f}, 0.8f}, {{3.6f, 8.1f, 4.3f}, 0.1f}});
    }
    return hog;
}

Creature SculptMushroom(Sculptor& s, Coat coat) {
    constexpr int Spots = 9;
    Creature mushroom({0, 3.5f, 0}, 3.4f);
    s.On(Trunk)
        .With(coat.Second)
        .Smooth(10)
        .Lathe({}, {{0, 1.1f}, {2.1f, 1.3f}, {2.8f, 2.8f}, {2.5f, 5}, {1.8f, 7.6f}});
    SculptEyes(s, {1.05f, 4.6f, 2.3f}, 0.66f, 22);
    s.With(Ink).Ball({0, 3.2f, 2.6f}, {0.55f, 0.35f, 0.2f});
    for (const float side : BothSides) {
        // Multiplying by this vector does the work of Mirror for joints and shapes alike, so both
        // can be written with the same numbers.
        const vec3 mirror(side, 1, 1);
        s.On(mushroom.AddLimb(Role::Leg, vec3(1.3f, 2.4f, 0) * mirror, side / 4)).With(coat.Second).Smooth(7);
        s.Ball(vec3(1.4f, 0.75f, 0.4f) * mirror, {1.05f, 0.8f, 1.5f});
        s.On(mushroom.AddLimb(Role::Arm, vec3(2.3f, 4.2f, 0) * mirror, side / 4));
        s.Tube({{vec3(2.3f, 4.2f, 0) * mirror, 0.5f}, {vec3(3.7f, 3, 0.8f) * mirror, 0.7f}});
    }
    // The tilted placement lives until the end of the function, so the cap and its spots are all
    // given relative to it.
    const auto cap = s.On(mushroom.AddLimb(Role::Head, Above(6.5f))).Place({0, 7, -0.2f}, {-12, 0, 0});
    s.Smooth(12).Lathe({}, {{0, 0.4f}, {4.4f, -0.3f}});
    s.With(coat.Main).Lathe({}, {{4.3f, -0.4f}, {5, 0.3f}, {4.3f, 2.1f}, {2.5f, 3.6f}, {0, 4.1f}});
    for (int spot = 0; spot < Spots; ++spot) {
        // Spots 0, 3 and 6 form the upper ring, larger and lying flatter at 38 degrees; the other
        // six sit near the rim at 68. Spot 3 of 9 is a third of the way round, at 120 degrees.
        const bool high = spot % 3 == 0;
        const float around = Fraction(spot, Spots);
        const auto patch = s.Place(high ? OnCircle(around, 2.9f, 3.15f) : OnCircle(around, 4.5f, 1.3f),
                                   {high ? 38 : 68, 360 * around, 0});
        s.With(Ivory).Smooth(7).Ball({}, vec3(0.8f, 0.2f, 0.8f) * (high ? 1.25f : 1.0f));
    }
    return mushroom;
}

Creature SculptRatmoth(Sculptor& s, Coat coat) {
    // No hover is given, so for all its wings it counts as walking: it steps with its legs, and
    // the wings beat by 10 degrees, not 38.
    Creature rat({0, 5, 0}, 3.2f);
    s.On(Trunk).With(coat.Main).Smooth(10).Ball({0, 5, -1}, {3.2f, 3.1f, 4.8f});
    s.With(Ivory).Faceted(8).Lump({0, 6, 2.5f}, {3.4f, 3.2f, 1.8f}, 3);
    SculptFourLegs(s, rat, {2, 3.2f, 2.6f}, 0.8f, {coat.Main, Blush});
    s.On(rat.AddLimb(Role::Tail, {0, 4.4f, -5.4f})).With(Blush).Smooth(5);
    s.Tube({{{0, 4.4f, -5.4f}, 0.65f}, {{0, 3.2f, -8.5f}, 0.5f}, {{0, 4.6f, -11}, 0.35f}, {{0, 7.2f, -11.2f}, 0.1f}});

    const int head = rat.AddLimb(Role::Head, {0, 6.4f, 3});
    s.On(head).With(coat.Main).Smooth(10).Tube({{{0, 6.9f, 4.4f}, 2.35f}, {{0, 6.1f, 7.4f}, 0.85f}});
    s.With(Blush).Smooth(6).Ball({0, 6.3f, 8.2f}, 0.55f);
    s.With(Ivory).Box({0, 5, 7.4f}, {0.8f, 1.1f, 0.25f}, 0.08f);
    SculptEyes(s, {1.15f, 7.6f, 5.75f}, 0.68f, 32);
    for (const float side : BothSides) {
        const int wing = rat.AddLimb(Role::Wing, {side, 7.6f, 0});
        const auto mirror = s.Mirror(side);
        // Ears and feelers go back to the head, because the previous round ended on a wing.
        s.On(head).With(coat.Main).Smooth(8).Ball({2.2f, 9.1f, 3.9f}, {1.4f, 1.5f, 0.45f});
        s.With(Blush).Ball({2.2f, 9.1f, 4.2f}, {0.95f, 1.05f, 0.25f});
        s.With(Flame).Smooth(5).Tube(
            {{{0.5f, 8.8f, 5}, 0.1f}, {{0.9f, 11, 5.6f}, 0.12f}, {{1.5f, 11.9f, 6.8f}, 0.35f}});
        // The placement starts at the wing's joint, so the outline below begins at the hinge and
        // the wing does not come loose when it beats.
        const auto spread = s.On(wing).Place({1, 7.6f, 0}, {-38, 22, 18});
        s.With(coat.Second)
            .Slab({}, {{0, -0.6f}, {4.6f, -2.4f}, {6.6f, -0.8f}, {6, 1}, {8.4f, 3.8f}, {6.6f, 6.2f}, {2.6f, 4.6f}},
                  0.2f);
        // Thicker than the membrane, whose depth is 0.2, so that the spot shows on both faces; the
        // dark centre is thicker still.
        s.With(Ivory).Smooth(8).Ball({5.2f, 3.2f, 0}, {1.5f, 1.5f, 0.24f});
        s.With(Ink).Ball({5.2f, 3.2f, 0}, {0.8f, 0.8f, 0.36f});
    }
    return rat;
}

Creature SculptBat(Sculptor& s, Coat coat) {
    // The hover of 7 makes it a flyer: it bobs by 0.84, beats its wings widely, and leans forward
    // to travel.
    Creature bat(Above(11), 2.9f, 7);
    s.On(Trunk).With(coat.Main).Smooth(12).Ball(Above(11), {2.9f, 2.7f, 2.7f});
    s.With(coat.Second).Smooth(8).Ball({0, 9.9f, 1.1f}, {1.9f, 1.5f, 1.5f});
    SculptEyes(s, {1.15f, 11.6f, 2.3f}, 0.8f, 24);
    s.On(bat.AddLimb(Role::Tail, {0, 9.6f, -2})).With(coat.Main).Smooth(5);
    s.Tube({{{0, 9.6f, -2}, 0.6f}, {{0, 7.8f, -3.8f}, 0.3f}, {{0, 8.2f, -5.6f}, 0.12f}});
    for (const float side : BothSides) {
        const int wing = bat.AddLimb(Role::Wing, {2.4f * side, 11.4f, -0.4f});
        const auto mirror = s.Mirror(side);
        s.On(Trunk)
            .With(coat.Main)
            .Smooth(6)
            .Rod({1.3f, 12.8f, 0}, {2.4f, 16, -0.3f}, 1.1f, 0)
            .Ball({1, 8.2f, 0.4f}, 0.6f);
        s.With(Ivory).Smooth(4).Rod({0.5f, 10.5f, 2.6f}, {0.5f, 9.6f, 2.75f}, 0.28f, 0);
        const auto spread = s.On(wing).Place({2.4f, 11.4f, -0.4f}, {25, 0, 0});
        s.With(coat.Second)
            .Slab({},
                  {{0, -1}, {2, -2.2f}, {3, -0.9f}, {4.8f, -2}, {5.4f, -0.2f}, {7.6f, -0.4f}, {3.8f, 2.6f}, {0, 0.5f}},
                  0.16f);
        // Runs along the upper edge of the membrane, through the same corner at 3.8, 2.6, as the
        // arm that carries it.
        s.With(coat.Main).Smooth(5).Tube({{{0, 0.4f, 0}, 0.5f}, {{3.8f, 2.6f, 0}, 0.38f}, {{7.7f, -0.4f, 0}, 0.1f}});
    }
    return bat;
}

Creature SculptSpirit(Sculptor& s, Coat coat) {
    // Flies like the bat but without wings; a hover of 4 makes it bob by 0.48.
    Creature spirit(Above(10), 2.4f, 4);
    s.On(Trunk).With(coat.Main).Smooth(10).Lathe({}, {{0, 6}, {2.5f, 6.4f}, {1.9f, 8.4f}, {1.2f, 10.6f}});
    s.With(Gold).Hoop(Above(10.3f), 1.3f, 0.35f);
    s.On(spirit.AddLimb(Role::Tail, Above(6.5f))).With(coat.Second);
    s.Tube({{Above(6.6f), 1.6f}, {{0, 4.6f, -0.9f}, 0.9f}, {{0, 4, -3}, 0.1f}});
    s.On(spirit.AddLimb(Role::Head, Above(10.6f))).With(coat.Main);
    s.Tube({{Above(12.5f), 2.3f}, {{0, 14.4f, -0.7f}, 1.3f}, {{0, 16, -2.4f}, 0.1f}});
    s.With(Ink).Ball({0, 12.3f, 1.2f}, {1.7f, 1.3f, 1.2f});
    for (const float side : BothSides) {
        s.With(coat.Second).Smooth(6).Ball({0.65f * side, 12.4f, 2.25f}, {0.32f, 0.48f, 0.15f});
    }
    for (const float side : BothSides) {
        s.On(spirit.AddLimb(Role::Arm, {1.4f * side, 9.8f, 0})).Ball({3.2f * side, 8.2f, 1.3f}, 0.8f);
        // The second colour is set again at the end for the next round, whose hand is sculpted
        // before any colour is chosen. The first hand gets it from the loop over the eyes.
        s.With(coat.Main).Rod({1.2f * side, 9.8f, 0}, {2.9f * side, 8.5f, 1}, 0.5f, 1).With(coat.Second);
    }
    return spirit;
}

Creature SculptTower(Sculptor& s, Coat coat) {
    Creature tower(Above(15), 4);
    // The base belongs to the root, so it stands still while the head above it, a limb of the
    // trunk, looks around and kicks back with a shot.
    s.On(Creature::RootBone).With(coat.Second).Faceted(6);
    s.Lathe({}, {{5.5f, 0}, {5.2f, 1.8f}, {3.6f, 2.4f}, {2.6f, 11}, {4, 12.4f}, {4, 13.4f}, {0, 13.4f}});
    s.With(Gold).Hoop(Above(7), 3.1f, 0.4f);
    s.On(tower.AddLimb(Role::Head, Above(15))).With(Copper).Smooth(10).Ball(Above(15.4f), 3);
    s.With(coat.Main).Faceted(6).Lathe(Above(16.8f), {{0, 0}, {4.2f, 0}, {1.4f, 2}, {0, 4.6f}});
    s.With(Iron).Smooth(8).Rod({0, 15.2f, 2}, {0, 15.2f, 7.4f}, 1, 1.2f);
    s.With(Aether).Ball({0, 15.2f, 7.4f}, {0.8f, 0.8f, 0.3f});
    return tower;
}

Creature SculptTrap(Sculptor& s, Coat coat) {
    constexpr int Teeth = 8;
    Creature trap(Up, 1);
    // One facet per tooth: the same constant shapes the plate and spaces the teeth, so they stay
    // matched when it changes.
    s.On(Trunk).With(coat.Second).Faceted(Teeth).Lathe({}, {{4.4f, 0}, {3.8f, 0.9f}, {0, 1}});
    s.With(coat.Main).Smooth(8).Ball(Up, {1.7f, 0.9f, 1.7f});
    for (int tooth = 0; tooth < Teeth; ++tooth) {
        // Tooth 1 of 8 stands 0.125 of the way round, or 45 degrees. Its point is at radius 2.9
        // and its foot at 3.3, so the teeth lean inward.
        const float around = Fraction(tooth, Teeth);
        s.With(Steel).Faceted(4).Rod(OnCircle(around, 3.3f, 0.6f), OnCircle(around, 2.9f, 2.9f), 0.7f, 0);
    }
    return trap;
}

Creature SculptDrill(Sculptor& s, Coat coat) {
    Creature drill(Above(10), 4);
    s.On(Trunk).With(coat.Main).Box(Above(11), {6.5f, 5, 6.5f}, 1);
    s.With(Flame).Ball({0, 11, 3.2f}, {1.2f, 1.2f, 0.4f});
    s.With(Copper).Rod({1.6f, 13, -1.4f}, {1.6f, 17, -1.4f}, 0.7f, 1.1f);
    // A cone that narrows down to the ground at the origin. It lies on the axis of its bone and
    // has six sides, as the half turn of a spinner in Idle requires.
    s.On(drill.AddLimb(Role::Spinner, Above(8))).With(Steel).Faceted(6).Rod(Above(8.5f), {}, 2.4f, 0.1f);
    // These struts are plain shapes on the root, not limbs, so they stay planted while the body
    // moves.
    for (const float around : {0.125f, 0.375f, 0.625f, 0.875f}) {
        s.On(Creature::RootBone).With(coat.Second).Faceted(4);
        s.Tube({{OnCircle(around, 3.5f, 10), 0.8f},
                {OnCircle(around, 6.2f, 6), 0.8f},
                {OnCircle(around, 6.6f, 0.4f), 0.5f}});
    }
    return drill;
}

Creature SculptShrine(Sculptor& s, Coat coat) {
    Creature shrine(Above(16), 6);
    s.On(Creature::RootBone)
        .With(coat.Second)
        .Faceted(8)
        .Lathe({}, {{10, 0}, {9.4f, 2}, {6.4f, 2.2f}, {5.4f, 5}, {0, 5}});
    for (const float around : {0.125f, 0.375f, 0.625f, 0.875f}) {
        // Bone and colour are still those of the base, so the four pillars need to set neither.
        s.Faceted(4).Tube(
            {{OnCircle(around, 7, 2), 1.6f}, {OnCircle(around, 8.4f, 9), 1.2f}, {OnCircle(around, 6.4f, 15), 0.2f}});
    }
    // The crystal reaches from 7 to 28 and the base ends at 5, so it floats free and can turn. The
    // glowing finish takes the main colour's value; six sides again suit the half turn.
    s.On(shrine.AddLimb(Role::Spinner, Above(16))).With({coat.Main.Hex, Finish::Glow}).Faceted(6);
    s.Lathe({}, {{0, 7}, {4, 14}, {3.4f, 22}, {0, 28}});
    return shrine;
}

struct Species {
    std::string_view Name;
    Creature (*Sculpt)(Sculptor&, Coat);
};

// The names are those that a look gives as its "species". The size has to match the list, since a
// larger one would leave rows with no function to call.
constexpr std::array<Species, 10> AllSpecies{{
    {"crab", SculptCrab},
    {"hog", SculptHog},
    {"mushroom", SculptMushroom},
    {"ratmoth", SculptRatmoth},
    {"bat", SculptBat},
    {"spirit", SculptSpirit},
    {"tower", SculptTower},
    {"trap", SculptTrap},
    {"drill", SculptDrill},
    {"shrine", SculptShrine},
}};

}  // namespace

Creature SculptSpecies(std::string_view species, Sculptor& sculptor, Coat coat) {
    return RowNamed(AllSpecies, species).Sculpt(sculptor, coat);
}

}  // namespace zq::content
