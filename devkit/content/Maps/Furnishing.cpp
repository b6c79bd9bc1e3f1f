/*
 * Furnishes a map: turns the plan's buildings and listed props into placed ones, then strews
 * further props at random where they fit. The order matters, as each scattered prop is tested
 * against everything already standing. Chance comes from one generator seeded by the plan, so the
 * sequence of draws decides the layout.
 */
#include "content/Maps/Furnishing.h"

#include <algorithm>

#include "Base/Random.h"
#include "content/Toolkit/Noise.h"

namespace zq::content {
namespace {

/// Props that need this much room would get in the way on level ground, where people meet and fight.
constexpr float Bulky = 8;

// In degrees: facing 0 gives 180 and facing 210 gives -30.
float ModelYaw(const Spot& spot) {
    return 180 - spot.Facing;
}

class Scatterer {
public:
    Scatterer(const MapPlan& plan, const Terrain& terrain, Furnishing& furnishing)
        : _plan(plan), _terrain(terrain), _furnishing(furnishing), _random(plan.Seed()) {}

    // Gives up after 200 tries for each prop wanted, so 10 props get at most 2000 tries and a
    // crowded map may end up with fewer. The props keep a pointer to `kind`, which must outlive
    // the furnishing.
    void Scatter(const PropKind& kind, int count) {
        constexpr int TriesEach = 200;
        // Drawn once per call, so that all tries for a kind agree on where its groves lie.
        const uint32_t groves = _random.NextU32();
        const Area area = _plan.Bounds.Shrunk(kind.Room < Bulky ? Terrain::RimWidth : 30);
        for (int tries = count * TriesEach; count > 0 && tries > 0; --tries) {
            // Braces fix the order of the draws, x before y.
            const vec2 point{_random.Range(area.Min.x, area.Max.x), _random.Range(area.Min.y, area.Max.y)};
            if (_random.Chance(Liking(kind, point, groves)) && Fits(kind, point)) {
                const vec3 at = Raised(point, _terrain.HeightAt(point));
                _furnishing.Props.push_back({&kind, at, _random.Range(0.0f, 360.0f), _random.Range(0.8f, 1.35f)});
                --count;
            }
        }
    }

private:
    /// Large things gather in groves, and small ones along the ways, where they are seen.
    float Liking(const PropKind& kind, vec2 point, uint32_t groves) const {
        if (kind.Room < Bulky) {
            return 0.04f + Ease(70, 5, _terrain.RoomAt(point));
        }
        return 0.06f + Ease(0.5f, 0.7f, SmoothNoise(point / 170.0f, groves));
    }

    bool Fits(const PropKind& kind, vec2 point) const {
        // A lower bound on the normal's upward part: 0.8 is a slope of about 37 degrees.
        constexpr float SteepestSlope = 0.8f;
        const auto nearBuilding = [&](const StandingBuilding& building) {
            return glm::distance(point, Flat(building.At)) < kind.Room + 30;
        };
        // The smaller room counts: rooms of 10 and 2 need 1.4 * 2 + 3 = 5.8 between them.
        const auto nearProp = [&](const StandingProp& prop) {
            return glm::distance(point, Flat(prop.At)) < 1.4f * std::min(kind.Room, prop.Kind->Room) + 3;
        };
        const auto onLevel = [&](const Level& level) {
            return kind.Room >= Bulky && glm::distance(point, Flat(level.At)) < level.Radius;
        };
        return _terrain.RoomAt(point) > kind.Room && _terrain.NormalAt(point).y > SteepestSlope &&
               std::ranges::none_of(_plan.Levels, onLevel) &&
               std::ranges::none_of(_furnishing.Buildings, nearBuilding) &&
               std::ranges::none_of(_furnishing.Props, nearProp);
    }

    const MapPlan& _plan;
    const Terrain& _terrain;
    Furnishing& _furnishing;
    Random _random;
};

}  // namespace

Furnishing Furnish(const MapPlan& plan, const Terrain& terrain) {
    Furnishing furnishing;
    for (const Placed& building : plan.Buildings) {
        const vec3 at = terrain.Locate(building.Where);
        const mat4 transform = Placement(FlipZ(at), {0, ModelYaw(building.Where), 0}, vec3(building.Scale));
        furnishing.Buildings.push_back({MakeBuilding(building.Kind, plan.Colours), at, transform});
    }
    for (const Placed& prop : plan.Props) {
        furnishing.Props.push_back(
            {&PropNamed(prop.Kind), terrain.Locate(prop.Where), ModelYaw(prop.Where), prop.Scale, true});
    }
    Scatterer scatterer(plan, terrain, furnishing);
    // The kinds share one generator, so adding or reordering a kind moves the props of those after
    // it.
    for (const JsonMember& wanted : plan.Source["scatter"].Members()) {
        scatterer.Scatter(PropNamed(wanted.Key), wanted.Value.ToInt());
    }
    // Props of one kind share a model, made at the first of them.
    for (const StandingProp& prop : furnishing.Props) {
        if (!furnishing.PropModels.contains(prop.Kind->Name)) {
            furnishing.PropModels.emplace(prop.Kind->Name, MakeProp(*prop.Kind, plan.Colours));
        }
    }
    return furnishing;
}

}  // namespace zq::content
