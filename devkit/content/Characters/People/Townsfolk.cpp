/*
 * Makes a model for every pairing of a townsfolk role with a race and writes it where the store
 * table looks for it, since both take the path from TownsfolkPath. Each role's JSON picks the
 * body, outfit, hat and idle motion. The hats are sculpted about their own origin with +z to the
 * front, and MakePerson moves them onto the head.
 */
#include "content/Characters/People/Townsfolk.h"

#include <fmt/format.h>

#include "content/Characters/Paints.h"
#include "content/Characters/People/Clothes.h"
#include "content/Characters/People/Heads.h"
#include "content/Characters/People/PlayerClips.h"
#include "content/Toolkit/DetailLevels.h"
#include "content/Toolkit/JsonValues.h"
#include "content/Toolkit/PaintedModel.h"

namespace zq::content {
namespace {

// Indexed by race number; the order decides the file names and the length decides how many races
// are generated.
constexpr std::array RaceNames{"Zivoror", "Rivo", "Davadezi"};

void SculptPointedHat(Sculptor& s, const Outfit& outfit) {
    s.With(outfit.Cloth).Lathe({}, {{0, 0}, {3.7f, -0.2f}, {2.1f, 0.45f}, {1.2f, 2.4f}});
    s.Tube({{{0, 1.9f, 0}, 1.35f}, {{0, 3.5f, -0.5f}, 0.65f}, {{0, 4, -1.9f}, 0.12f}});
    s.With(outfit.Trim).Hoop(Above(0.6f), 2.05f, 0.3f);
}

void SculptTopHat(Sculptor& s, const Outfit& outfit) {
    s.With(outfit.Trousers).Rod({}, Above(0.3f), 3, 3).Rod({}, Above(2.9f), 1.85f, 2.05f);
    // The crown's radius is about 1.87 at height 0.3, so a band of 1.98 stands just outside it.
    s.With(outfit.Trim).Rod(Above(0.3f), Up, 1.98f, 2.02f);
}

void SculptFeatheredCap(Sculptor& s, const Outfit& outfit) {
    s.With(outfit.Cloth).Ball({0.3f, 0.6f, 0}, {2.8f, 1.05f, 2.6f});
    s.With(outfit.Trim)
        .Smooth(5)
        .Tube({{{-2, 0.8f, 0.8f}, 0.1f}, {{-2.6f, 2.2f, 0}, 0.45f}, {{-2.5f, 3.2f, -1.3f}, 0.08f}});
}

void SculptGoggles(Sculptor& s, const Outfit& outfit) {
    s.With(outfit.Leather).Hoop({}, 2.25f, 0.3f);
    for (const float side : BothSides) {
        s.With(Copper).Rod({0.8f * side, 0, 2}, {0.85f * side, 0.25f, 2.75f}, 0.72f, 0.68f);
        s.With(Aether).Ball({0.85f * side, 0.25f, 2.72f}, {0.5f, 0.5f, 0.2f});
    }
}

void SculptCrown(Sculptor& s, const Outfit&) {
    constexpr int Points = 7;
    s.With(Gold).Rod(Above(0.5f), Above(1.3f), 1.6f, 1.7f);
    for (int point = 0; point < Points; ++point) {
        const float around = Fraction(point, Points);
        // Each spike starts at height 1.1, inside the band that ends at 1.3, so no gap shows, and
        // leans outwards as it narrows to a point.
        s.Faceted(4).Rod(OnCircle(around, 1.4f, 1.1f), OnCircle(around, 1.8f, 2.5f), 0.55f, 0);
    }
}

struct Hat {
    std::string_view Name;
    void (*Sculpt)(Sculptor&, const Outfit&);
};

constexpr std::array<Hat, 5> Hats{{
    {"pointed", SculptPointedHat},
    {"top", SculptTopHat},
    {"feathered", SculptFeatheredCap},
    {"goggles", SculptGoggles},
    {"crown", SculptCrown},
}};

Model MakePerson(int race, const Json& role, const MotionBook& book) {
    // Two numbers per race, male first: race 1 and female gives 3. A number past the last body
    // falls back to that body.
    const int raceSex = std::min(2 * race + role.Bool("female"), Bodies.back().RaceSex);
    const Body& body = Bodies.at(static_cast<std::size_t>(raceSex));
    const int look = role.Int("look");
    Outfit outfit = role.Bool("armoured") ? ArmourOutfit(body) : DefaultOutfit(body, look);
    // Plated outfits keep their own paints, so only the others must name "cloth" and "trim".
    if (!outfit.Plated) {
        outfit.Cloth = ToPaint(Required(role, "cloth"));
        outfit.Trim = ToPaint(Required(role, "trim"));
        outfit.LongCoat = role.Bool("robe");
    }

    const auto sculpt = [&](Sculptor& s) {
        for (const auto tailor : {SculptUpper, SculptLower, SculptGloves, SculptShoes}) {
            tailor(s, body, outfit);
        }
        SculptFace(s, body, look);
        SculptHair(s, body, look);
        if (role.Has("hat")) {
            // Held in a local so that the placement still applies while the hat is sculpted; a
            // named hat also replaces the helmet of a plated outfit.
            const auto crown = s.On(Joint::Head).Smooth(10).Place(HeadCentre + vec3(0, 1.55f, -0.2f), {-10, 0, 0});
            RowNamed(Hats, role.Str("hat")).Sculpt(s, outfit);
        } else if (outfit.Plated) {
            SculptHelmet(s, body);
        }
    };
    Sculptor s;
    sculpt(s);
    Model model = SkinnedModel(MakeSkeleton(body), s.Take());
    // Takes the same steps as the full model, so a change to the lambda reaches the detail levels
    // too.
    AddFigureLevels(model, sculpt, PersonHeight);
    model.Clips.push_back(Perform(book.MotionNamed(Required(role, "idle").ToStr()), "NPC_PEACESTAND", model.Nodes));
    return model;
}

}  // namespace

std::string TownsfolkPath(int race, std::string_view role) {
    // Race 1 as "smith" gives "Character/Npc/Rivo_smith.glb"; a race outside 0 to 2 throws.
    return fmt::format("Character/Npc/{}_{}.glb", RaceNames.at(static_cast<std::size_t>(race)), role);
}

void GenerateTownsfolk(Workshop& shop) {
    const MotionBook book(shop.ReadSource("characters/motions.json"));
    const Json roles = shop.ReadSource("characters/townsfolk.json");
    ForEach(roles.Members(), [&](const JsonMember& role) {
        for (int race = 0; race < std::ssize(RaceNames); ++race) {
            WritePaintedModel(shop, TownsfolkPath(race, role.Key), MakePerson(race, role.Value, book));
        }
    });
}

}  // namespace zq::content
