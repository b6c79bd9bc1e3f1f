/*
 * Sculpts faces, hair and helmets onto the head, neck and spring bones. The look, from 0 to
 * LookCount - 1, picks face, colours and cut from tables. The neck and the chains are shaped in
 * model coordinates, and only then does the origin move to the head's centre for the rest, so the
 * order of these steps matters. Stone bodies branch off early, to a boxy face with lamps for eyes
 * and to an antenna and a crest in place of hair.
 */
#include "content/Characters/People/Heads.h"

#include "content/Characters/Paints.h"
#include "content/Characters/People/Clothes.h"

namespace zq::content {
namespace {

// EyeHeight is half the height of the eye, and Smile is how far the middle of the mouth drops
// below its corners.
struct FaceLook {
    Paint Iris;
    float EyeHeight;
    float BrowSlant;  ///< Positive looks stern.
    float Smile;
};

constexpr std::array<FaceLook, LookCount> Faces{{
    {{0x3D74C4}, 0.52f, 0.02f, 0.16f},
    {{0x3F9A58}, 0.58f, -0.08f, 0.22f},
    {{0x8A5226}, 0.42f, 0.14f, 0.03f},
    {{0x8A55C0}, 0.48f, -0.03f, 0.1f},
    {{0xD9932B}, 0.36f, 0.1f, 0.18f},
}};

enum class HairCut { Tousled, Ponytail, Bob, Buns, Topknot };

// OfLook takes arrays of exactly LookCount entries, so a cut too many or too few here does not
// compile.
constexpr std::array MaleCuts{HairCut::Tousled, HairCut::Ponytail, HairCut::Topknot, HairCut::Bob, HairCut::Tousled};
constexpr std::array FemaleCuts{HairCut::Ponytail, HairCut::Bob, HairCut::Buns, HairCut::Ponytail, HairCut::Topknot};
constexpr std::array<Paint, LookCount> HillHair{{{0x7B4A2B}, {0xE9BE5C}, {0x37303F}, {0xC4522F}, {0xD9DAE2}}};
constexpr std::array<Paint, LookCount> ForestHair{{{0xE57E35}, {0xE9E6F0}, {0x3F3A5C}, {0xE98FB0}, {0x6FB7C9}}};
constexpr std::array<Paint, LookCount> LampColours{
    {Aether, Flame, {0x8CF06A, Finish::Glow}, {0xFF7AA8, Finish::Glow}, {0xB79BFF, Finish::Glow}}};

// Throws std::out_of_range for a look outside the table; a negative one becomes a huge index in
// the cast.
template <typename Value>
Value OfLook(const std::array<Value, LookCount>& values, int look) {
    return values.at(static_cast<std::size_t>(look));
}

/// The builders below work about the centre of the head.
void SculptEye(Sculptor& s, const Body& body, const FaceLook& face) {
    const auto socket = s.Place({0.86f, -0.2f, 1.76f}, {3, 24, 0});
    const float height = face.EyeHeight * (body.Female ? 1.1f : 1);
    s.Smooth(8).With(Ink).Ball({}, {0.4f, height, 0.14f});
    // Each layer stands out a little further than the one beneath, so that none is hidden: the ink
    // to 0.14, the iris to 0.17, the highlight to 0.19.
    s.Smooth(6).With(face.Iris).Ball({0, -0.3f * height, 0.07f}, {0.28f, 0.55f * height, 0.1f});
    s.With(Glint).Ball({-0.1f, 0.38f * height, 0.13f}, {0.14f, 0.15f, 0.06f});
    s.Smooth(4).With(DarkWood);
    // The slant lowers the inner end and lifts the outer by the same amount: a male face of look 2
    // has them at 0.58 and 0.86.
    s.Rod({-0.38f, height + 0.3f - face.BrowSlant, 0}, {0.42f, height + 0.3f + face.BrowSlant, -0.03f}, 0.11f, 0.07f);
    if (body.Female) {
        s.With(Ink).Rod({0.15f, 0.8f * height, 0.05f}, {0.62f, height, -0.02f}, 0.11f, 0.02f);
    }
}

void SculptStoneFace(Sculptor& s, const Body& body, int look) {
    const FaceLook face = OfLook(Faces, look);
    s.With(body.Skin).Box({0, -0.2f, 0}, {3.9f, 3.5f, 3.5f}, 0.7f);
    s.With(Ink).Box({0, -0.05f, 1.55f}, {3.1f, 1.5f, 0.6f}, 0.25f);
    s.With(Iron).Box({0, -1.45f, 1.35f}, {2.2f, 0.8f, 1}, 0.2f);
    for (const float side : BothSides) {
        const auto mirror = s.Mirror(side);
        s.With(Copper).Faceted(6).Rod({1.8f, -0.2f, 0}, {2.35f, -0.2f, 0}, 0.9f, 0.65f);
        // With no brow to slant, the whole eye tilts: 0.14 gives 21 degrees.
        const auto socket = s.Place({0.75f, -0.05f, 1.85f}, {0, 0, 150 * face.BrowSlant});
        s.With(OfLook(LampColours, look)).Smooth(8).Ball({}, {0.4f, face.EyeHeight * 0.9f, 0.14f});
    }
}

void SculptCrest(Sculptor& s, const Body& body, int look) {
    const Outfit outfit = DefaultOutfit(body, look);
    s.With(outfit.Cloth).Box({0, 1.35f, 0.1f}, {4.2f, 0.95f, 3.9f}, 0.4f);
    const int spikes = look + 1;
    for (int spike = 0; spike < spikes; ++spike) {
        // Spreads the spikes evenly about the middle: look 2 has three, at -0.85, 0 and 0.85,
        // while the single spike of look 0 stands at 0.
        const float x = 3.4f * (Fraction(spike + 1, spikes + 1) - 0.5f);
        s.With(outfit.Trim).Faceted(4).Rod({x, 1.5f, 1.1f}, {x * 1.5f, 2.9f - std::abs(x) * 0.3f, 0.9f}, 0.55f, 0.1f);
    }
}

void SculptFringe(Sculptor& s) {
    // Each lock: how far round the head it lies, and how far down it reaches.
    constexpr std::array<vec2, 7> Locks{{{-0.19f, -0.9f},
                                         {-0.125f, 0.45f},
                                         {-0.05f, 0.75f},
                                         {0.02f, 0.55f},
                                         {0.085f, 0.85f},
                                         {0.14f, 0.4f},
                                         {0.195f, -0.9f}}};
    for (const vec2& lock : Locks) {
        s.Smooth(5).Tube({{OnCircle(lock.x * 0.9f, 1.1f, 1.75f), 0.55f},
                          {OnCircle(lock.x, 1.85f, 1.2f), 0.56f},
                          {OnCircle(lock.x + 0.012f, 2.15f, lock.y), 0.1f}});
    }
}

void SculptCut(Sculptor& s, HairCut cut) {
    s.Smooth(8);
    switch (cut) {
        case HairCut::Tousled:
            for (int tuft = 0; tuft < 7; ++tuft) {
                // Tufts run from 0.2 to 0.8 of the way round, which leaves the front to the
                // fringe. Low ones droop from 0.6 to 0.02 and high ones rise from 1.7 to 1.89.
                const float around = 0.2f + Fraction(tuft, 10);
                const float lift = tuft % 2 == 0 ? 0.6f : 1.7f;
                s.Smooth(5).Rod(OnCircle(around, 1.3f, lift), OnCircle(around, 3.5f - 0.5f * lift, 1.7f * lift - 1),
                                0.95f, 0);
            }
            break;
        case HairCut::Bob:
            // Set back by 0.75, so that the hair, 2.6 wide and 0.78 times as deep, reaches only
            // about 1.28 in front and stays behind the eyes.
            s.Smooth(10).Lathe({0, 0, -0.75f}, {{0, -1.5f}, {2.3f, -1.9f}, {2.6f, -0.8f}, {2.2f, 0.9f}}, 0.78f);
            break;
        case HairCut::Buns: s.Ball({1.9f, 1.5f, -0.9f}, 1.05f).Ball({-1.9f, 1.5f, -0.9f}, 1.05f); break;
        case HairCut::Topknot:
            s.Ball({0, 2.45f, -1.1f}, 0.9f);
            s.With(Crimson).Hoop({0, 2.05f, -0.95f}, 0.7f, 0.2f);
            break;
        // This is only the tie; SculptHair shapes the tail itself on its spring bones.
        case HairCut::Ponytail: s.With(Crimson).Ball({0, 1.05f, -2.4f}, {0.7f, 0.7f, 0.4f}); break;
    }
}

void SculptFoxEars(Sculptor& s, Paint fur) {
    for (const float side : BothSides) {
        const auto mirror = s.Mirror(side);
        const auto ear = s.Place({1.35f, 1.5f, 0}, {0, 15, -26});
        s.With(fur).Smooth(6).Lathe({}, {{0.8f, 0}, {0.9f, 0.8f}, {0, 2.4f}}, 0.55f);
        // Set forward by 0.28, the ivory just shows in front of the fur: 0.54 against about 0.5.
        s.With(Ivory).Lathe({0, 0, 0.28f}, {{0.4f, 0.2f}, {0.52f, 0.85f}, {0, 1.9f}}, 0.5f);
    }
}

/// A tube along a spring chain, and its tip.
vec3 SculptChain(Sculptor& s, const Skeleton& skeleton, std::string_view name, vec3 radii) {
    // The skeleton must have this chain, with its three bones added in a row. The paint is the
    // caller's, and the second bone stays current, so whatever the caller adds at the tip swings
    // along.
    const int first = skeleton.Find(name);
    const vec3 middle = skeleton[first + 1].Position;
    const vec3 tip = skeleton[first + 2].Position;
    s.Smooth(7).On(first).Tube({{skeleton[first].Position, radii.x}, {middle, radii.y}});
    s.On(first + 1).Tube({{middle, radii.y}, {glm::mix(middle, tip, 0.45f), radii.y * 1.05f}, {tip, radii.z}});
    return tip;
}

void SculptAntenna(Sculptor& s, const Body& body, Paint lamp) {
    const vec3 tip = SculptChain(s.With(Iron), MakeSkeleton(body), AntennaBone, vec3(0.12f));
    s.With(lamp).Ball(tip, 0.45f);
}

}  // namespace

void SculptFace(Sculptor& s, const Body& body, int look) {
    // Comes before the origin moves, since these heights are measured from the ground.
    s.With(body.Skin).On(Joint::Neck).Smooth(6).Rod(Above(10.4f), Above(11.6f), 0.62f, 0.62f);
    const auto head = s.On(Joint::Head).Place(HeadCentre);
    if (body.Kind == Folk::Stone) {
        SculptStoneFace(s, body, look);
        return;
    }
    const FaceLook face = OfLook(Faces, look);
    s.Smooth(14).Ball({}, {2.15f, 2.02f, 2.0f});
    s.Smooth(6).Ball({0, -0.62f, 1.88f}, vec3(0.22f, 0.18f, 0.2f) * body.Girth);
    s.With({0xA5483F}).Smooth(4);
    // The middle also moves back as it drops, to follow the curve of the head: a smile of 0.22
    // puts it at 1.548 instead of 1.68.
    s.Tube({{{-0.34f, -1.03f, 1.66f}, 0.05f},
            {{0, -1.03f - face.Smile, 1.68f - 0.6f * face.Smile}, 0.08f},
            {{0.34f, -1.03f, 1.66f}, 0.05f}});
    for (const float side : BothSides) {
        const auto mirror = s.Mirror(side);
        SculptEye(s, body, face);
        // Only the Hill people get ears here; those of the Forest people come with their hair.
        if (body.Kind == Folk::Hill) {
            s.With(body.Skin).Smooth(6).Ball({2.15f, -0.35f, 0.1f}, {0.35f, 0.52f, 0.35f});
        }
        const auto cheek = s.Place({1.3f, -0.85f, 1.32f}, {24, 42, 0});
        s.With(Blush).Smooth(6).Ball({}, {0.36f, 0.22f, 0.07f});
    }
}

void SculptHair(Sculptor& s, const Body& body, int look) {
    if (body.Kind == Folk::Stone) {
        SculptAntenna(s, body, OfLook(LampColours, look));
        const auto head = s.On(Joint::Head).Place(HeadCentre);
        SculptCrest(s, body, look);
        return;
    }
    // Female counts as 1, so look 4 of a female body wraps round to the first colour.
    const Paint colour = OfLook(body.Kind == Folk::Hill ? HillHair : ForestHair, (look + body.Female) % LookCount);
    const HairCut cut = OfLook(body.Female ? FemaleCuts : MaleCuts, look);
    const Skeleton skeleton = MakeSkeleton(body);
    if (cut == HairCut::Ponytail) {
        SculptChain(s.With(colour), skeleton, PonytailBone, {0.5f, 0.85f, 0.12f});
    }
    // The tail is shaped along with the hair to share its colour, though it hangs on the pelvis.
    if (body.Kind == Folk::Forest) {
        const vec3 tip = SculptChain(s.With(colour), skeleton, TailBone, {0.35f, 1.05f, 0.55f});
        s.With(Ivory).Tube({{tip + vec3(0, -0.15f, 0.4f), 0.76f}, {tip + vec3(0, 0.6f, -0.9f), 0.1f}});
    }
    // Must follow the chains, whose joints are in model space; under this placement they would be
    // shifted by the head's centre.
    const auto head = s.On(Joint::Head).Place(HeadCentre);
    if (body.Kind == Folk::Forest) {
        SculptFoxEars(s, colour);
    }
    // Larger than the skull but set back, so it covers the crown and leaves the face free: it ends
    // at 1.68 in front, where the head reaches 2.
    s.With(colour).Smooth(12).Ball({0, 0.35f, -0.42f}, {2.3f, 2.05f, 2.1f});
    SculptFringe(s);
    // Comes after the fringe because some cuts change the paint to crimson.
    SculptCut(s, cut);
}

void SculptHelmet(Sculptor& s, const Body& body) {
    // The turn by -12 degrees lifts the front of the helmet and lowers its back.
    const auto head = s.On(Joint::Head).Place(HeadCentre + vec3(0, 0.2f, -0.15f), {-12, 0, 0});
    s.With(Steel).Smooth(10).Lathe({}, {{0, 0.6f}, {2.65f, 0.6f}, {2.45f, 1.6f}, {1.55f, 2.45f}, {0, 2.8f}});
    s.With(Gold).Hoop(Above(0.65f), 2.6f, 0.24f);
    s.Slab({0, 1.1f, 2.6f}, {{0, -0.8f}, {0.55f, 0}, {0, 1}, {-0.55f, 0}}, 0.3f);
    s.With(ArmourOutfit(body).Cloth).Smooth(6);
    s.Tube({{{0, 2.7f, 0.4f}, 0.3f}, {{0, 3.5f, -0.6f}, 0.62f}, {{0, 3.1f, -2.2f}, 0.55f}, {{0, 1.8f, -3.2f}, 0.1f}});
}

}  // namespace zq::content
