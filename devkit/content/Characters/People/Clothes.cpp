/*
 * Sculpts clothes, gloves and shoes onto the shared skeleton and builds the separate cloak. An
 * outfit supplies the paints and two switches, for a long coat and for plate; the body supplies
 * girth and people. The four public Sculpt functions set the roundness first, then shape limbs in
 * the coordinates of the left side, mirroring them for the right while LimbsOf picks that side's
 * bones. Girth widens the pieces but leaves the joints in place, since all bodies share them.
 */
#include "content/Characters/People/Clothes.h"

#include "content/Characters/Paints.h"

namespace zq::content {
namespace {

using Wardrobe = std::array<Outfit, LookCount>;

constexpr Wardrobe HillOutfits{{
    {{0x3F7FD0}, {0xF6E7C1}, {0x5B4A3F}, {0x8A5632}},
    {{0xD6553F}, {0xF9D77E}, {0x3F4660}, {0x6B4229}, true},
    {{0x5DA35A}, {0xF3EDD5}, {0x7A5C3C}, {0x4F3A2C}},
    {{0xE9B23E}, {0x7A4A2B}, {0x44607A}, {0xA5683A}, true},
    {{0xEFE9DC}, {0xC6463E}, {0x33363F}, {0x3B3038}},
}};

constexpr Wardrobe ForestOutfits{{
    {{0x2FA596}, {0xFBE9B7}, {0x3A4560}, {0x74492F}, true},
    {{0x8B5FCB}, {0xF5C9E4}, {0x352F52}, {0x54405F}},
    {{0xEE8FAE}, {0xFFF6E8}, {0x6B3F5C}, {0x93603F}, true},
    {{0x7DB64A}, {0xF2E27C}, {0x4A4632}, {0x5E4128}},
    {{0x32406E}, {0xA8DDF0}, {0xD9DCE6}, {0x2D2B3C}, true},
}};

constexpr Wardrobe StoneOutfits{{
    {{0xC9713B}, {0xF0C860}, {0x5E6373}, {0x7C8294}},
    {{0x4C9C8B}, {0xE3D9A8}, {0x4A5560}, {0x687886}, true},
    {{0xB8434A}, {0xE8B05A}, {0x4B424C}, {0x6E6470}},
    {{0x4D6FB8}, {0xDDE4EE}, {0x565A70}, {0x8D91A5}, true},
    {{0xE2DACA}, {0x3FB7C9}, {0x8C8272}, {0xB09C7A}},
}};

// Indexed by the value of Folk, so the order must stay Hill, Forest, Stone.
constexpr std::array Wardrobes{&HillOutfits, &ForestOutfits, &StoneOutfits};

/// How deep the trunk is for its width.
constexpr float TrunkDepth = 0.78f;

void ChooseRoundness(Sculptor& s, const Body& body) {
    if (body.Kind == Folk::Stone) {
        s.Faceted(6);
    } else {
        s.Smooth(8);
    }
}

void SculptTrunk(Sculptor& s, const Body& body, const Outfit& outfit) {
    // Widens x and z only, so that heights still match the joints.
    const auto girth = s.Place({}, {}, {body.Girth, 1, body.Girth});
    const float waist = body.Female || body.Kind == Folk::Stone ? 1.42f : 1.62f;
    // The cloth passes from the pelvis to the chest between heights 7 and 9, so the waist bends
    // gradually instead of at one edge.
    s.With(outfit.Cloth).Across(Joint::Pelvis, Joint::Chest, 7, 9);
    s.Lathe({}, {{1.6f, 6.8f}, {waist, 7.8f}, {1.85f, 9.2f}, {1.75f, 10.2f}, {0.7f, 10.85f}}, TrunkDepth);

    const float hem = outfit.LongCoat ? 4.3f : 5.4f;
    const float flare = body.Female || outfit.LongCoat ? 2.55f : 2.1f;
    // The profile starts on the axis at 6 and runs down to the hem before it climbs outside, which
    // gives the skirt an underside.
    s.On(Joint::Pelvis).Lathe({}, {{0, 6}, {flare, hem}, {1.85f, 6.4f}, {1.55f, 7.2f}}, TrunkDepth);
    s.With(outfit.Trim).Hoop({0, hem + 0.1f, 0}, flare - 0.08f, 0.2f, TrunkDepth);
    s.With(outfit.Leather).Lathe({}, {{1.5f, 6.8f}, {1.82f, 6.85f}, {1.74f, 7.45f}, {1.4f, 7.5f}}, TrunkDepth);
    s.Box({-1.55f, 6.5f, 0.75f}, {0.8f, 1, 0.8f}, 0.15f);
    s.With(Gold).Box({0, 7.15f, 1.38f}, {0.7f, 0.65f, 0.25f});

    s.With(outfit.Trim).On(Joint::Chest).Hoop({0, 10.7f, 0}, 1, 0.48f, 0.95f);
    // Plate is tested first, so a Stone body in armour shows the breastplate and not its lamp. The
    // other two cases begin with the trim paint left by the collar.
    if (outfit.Plated) {
        s.With(Steel).Lathe({}, {{1.5f, 8}, {2.05f, 9.1f}, {1.95f, 10.1f}, {1.1f, 10.7f}}, 0.85f);
        s.With(Gold).Slab({0, 9.3f, 1.65f}, {{0, -0.75f}, {0.55f, 0}, {0, 0.6f}, {-0.55f, 0}}, 0.3f);
    } else if (body.Kind == Folk::Stone) {
        s.Rod({0, 9.1f, 1}, {0, 9.1f, 1.45f}, 0.85f, 0.8f);
        s.With(Aether).Ball({0, 9.1f, 1.4f}, {0.55f, 0.55f, 0.3f});
    } else {
        s.Slab({0, 9.6f, 1.38f}, {{0, -1}, {0.75f, 0.8f}, {-0.75f, 0.8f}}, 0.2f);
    }
}

void SculptArm(Sculptor& s, const Body& body, const Outfit& outfit, const Limbs& limbs) {
    const float thick = 0.55f * body.Girth;
    // Without a long coat or plate the arms are bare. The blend between the two bones is centred
    // on the elbow: 7.7 to 8.5 around 8.1.
    s.With(outfit.LongCoat || outfit.Plated ? outfit.Cloth : body.Skin)
        .Across(limbs.Forearm, limbs.UpperArm, 7.7f, 8.5f);
    s.Tube({{ShoulderAt, thick}, {ElbowAt, thick * 0.92f}, {WristAt, thick * 0.8f}});
    s.With(outfit.Cloth).On(limbs.UpperArm).Ball(ShoulderAt + vec3(0.05f, -0.3f, 0), vec3(1.45f, 1.8f, 1.5f) * thick);
    if (outfit.Plated || body.Kind == Folk::Stone) {
        const auto tilt = s.Place(ShoulderAt + vec3(0.3f, 0.05f, 0), {0, 0, -28});
        s.With(outfit.Plated ? Steel : outfit.Leather).Lathe({}, {{0, 0}, {1.25f, -0.2f}, {1, 0.55f}, {0, 0.95f}});
        s.With(outfit.Plated ? Gold : outfit.Trim).Hoop({0, -0.15f, 0}, 1.2f, 0.16f);
    }
}

}  // namespace

// A female body is one entry ahead and wraps round: look 4 gives entry 0. A negative entry becomes
// a huge index in the cast, so at() throws.
Outfit DefaultOutfit(const Body& body, int look) {
    // The two sexes of a people start at different ends of their wardrobe.
    const int entry = (look + (body.Female ? 1 : 0)) % LookCount;
    return Wardrobes.at(static_cast<std::size_t>(body.Kind))->at(static_cast<std::size_t>(entry));
}

Outfit ArmourOutfit(const Body& body) {
    constexpr std::array Banners{Paint{0x2F5FB8}, Paint{0x7447B0}, Paint{0xB53B35}};
    return {Banners.at(static_cast<std::size_t>(body.Kind)), Gold, {0x3B3F50}, Steel, false, true};
}

void SculptUpper(Sculptor& s, const Body& body, const Outfit& outfit) {
    ChooseRoundness(s, body);
    SculptTrunk(s, body, outfit);
    for (const float side : BothSides) {
        const auto mirror = s.Mirror(side);
        SculptArm(s, body, outfit, LimbsOf(side));
    }
}

void SculptLower(Sculptor& s, const Body& body, const Outfit& outfit) {
    ChooseRoundness(s, body);
    const float thick = 0.78f * body.Girth;
    for (const float side : BothSides) {
        const auto mirror = s.Mirror(side);
        const Limbs limbs = LimbsOf(side);
        s.With(outfit.Trousers).Across(limbs.Calf, limbs.Thigh, 3, 4);
        // The leg ends at 1.9, inside the shoe, whose shaft reaches up to 2.6 and is wider there.
        // Its top at 5.9 lies above the shorter coat's hem of 5.4, so both ends stay covered.
        s.Tube({{HipAt - Above(0.3f), thick},
                {KneeAt + Above(0.7f), thick},
                {KneeAt, thick * 0.9f},
                {AnkleAt + Up, thick * 0.7f}});
        if (outfit.Plated) {
            s.With(Steel).On(limbs.Calf).Ball(KneeAt + vec3(0, 0, 0.45f), {0.7f, 0.75f, 0.55f});
        }
    }
}

void SculptGloves(Sculptor& s, const Body& body, const Outfit& outfit) {
    ChooseRoundness(s, body);
    const float size = 0.68f * body.Girth;
    for (const float side : BothSides) {
        const auto mirror = s.Mirror(side);
        const Limbs limbs = LimbsOf(side);
        // The cuff stops 60% of the way to the elbow, at 7.38, below the bend that starts at 7.7,
        // so it can follow the forearm alone.
        s.With(outfit.Leather)
            .On(limbs.Forearm)
            .Rod(WristAt, glm::mix(WristAt, ElbowAt, 0.6f), size * 0.8f, size * 1.05f);
        s.With(outfit.Plated ? outfit.Trousers : body.Skin).On(limbs.Hand).Ball(WristAt - Above(0.25f), size);
        s.Ball(WristAt + vec3(-0.4f, -0.05f, 0.5f) * body.Girth, size * 0.42f);
    }
}

void SculptShoes(Sculptor& s, const Body& body, const Outfit& outfit) {
    ChooseRoundness(s, body);
    const float size = 0.76f * body.Girth;
    for (const float side : BothSides) {
        const auto mirror = s.Mirror(side);
        const Limbs limbs = LimbsOf(side);
        s.With(outfit.Leather).On(limbs.Calf).Rod(AnkleAt - Above(0.2f), AnkleAt + Above(1.7f), size * 0.88f, size);
        s.With(outfit.Trim).Hoop(AnkleAt + Above(1.7f), size * 0.92f, 0.24f);
        s.With(outfit.Leather).On(limbs.Foot);
        // Stands on the ground at height 0 rather than at the ankle, and is stretched 1.6 times
        // along z to give the foot its length.
        s.Lathe({AnkleAt.x, 0, 0.45f}, {{0, 0}, {size, 0}, {size * 1.05f, 0.5f}, {size * 0.7f, 1.1f}, {0, 1.25f}},
                1.6f);
    }
}

Model MakeCloak(const Body& body) {
    const vec3 hinge(0, 10.4f, -1.35f * body.Girth);
    const Outfit outfit = ArmourOutfit(body);
    Sculptor s;
    // Tilts the cape by 12 degrees about the hinge, so that its lower end stands off behind the
    // legs.
    const auto hanging = s.Place(hinge, {12, 0, 0});
    for (const float side : BothSides) {
        const auto mirror = s.Mirror(side);
        // Brings the outer edge forward, so that the two mirrored halves wrap round the back.
        const auto fold = s.Place({0, 0, -0.4f}, {0, -16, 0});
        s.With(outfit.Cloth).Slab({}, {{0, -7}, {2.7f, -6.2f}, {1.7f, 0}, {0, 0.2f}}, 0.16f);
        s.With(Gold).Slab({}, {{0, -7.4f}, {2.8f, -6.6f}, {2.7f, -6.1f}, {0, -6.9f}}, 0.22f);
    }
    // Drawn after the loop, when mirror and fold have ended, so it sits in the middle; it keeps
    // the gold of the hem.
    s.Slab({0, -2.8f, -0.45f}, {{0, -1.1f}, {0.75f, 0}, {0, 1.1f}, {-0.75f, 0}}, 0.25f);

    Model model;
    // Both nodes rest at the hinge, so turning the cover swings the cape from the neck.
    const int cover = model.Nodes.Add("BONE Cloak Cover", NoBone, hinge);
    model.Surfaces.push_back({.Shape = s.Take(), .Node = model.Nodes.Add("cape", cover, hinge)});
    return model;
}

}  // namespace zq::content
