// What the walls keep people off round a town's houses leaves no notch between two neighbours that someone could walk
// into but the camera could not follow her into, and still leaves every townsperson, door and way open.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Launch.h"
#include "Support/TempDir.h"
#include "content/Maps/Furnishing.h"
#include "content/Maps/Maps.h"
#include "content/Maps/Walls.h"
#include "content/Toolkit/JsonValues.h"
#include "content/Toolkit/Workshop.h"

namespace zq::content {
namespace {

Path GameSources() {
    return Launch::ProgramFolder().parent_path().parent_path().parent_path() / "devkit" / "content" / "game";
}

using Loop = std::vector<vec3>;

/// Inside a loop whose corners run from +X towards +Z, as the walls' loops do; convex loops only.
bool Inside(vec2 point, const Loop& loop) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const vec2 from = Flat(loop[i]), to = Flat(loop[(i + 1) % loop.size()]);
        if ((to.x - from.x) * (point.y - from.y) - (to.y - from.y) * (point.x - from.x) < 0) return false;
    }
    return true;
}

struct Town {
    std::string Code;
    MapPlan Plan;
    std::vector<Loop> Walls;
    std::vector<Area> Reach;   ///< Round each loop of `Walls`.
    std::vector<Loop> Houses;  ///< The buildings' own footprints.
    std::vector<Loop> Props;   ///< What the walls keep round solid props.
    /// For each solid prop that the plan places, the points of it that stand below head height.
    std::vector<std::pair<std::string_view, std::vector<vec2>>> Low;
    Area Middle;  ///< Round every building that stands on one footprint.
};

Area Round(const Loop& loop, float margin) {
    Area box{vec2(std::numeric_limits<float>::infinity()), vec2(-std::numeric_limits<float>::infinity())};
    for (const vec3& corner : loop) {
        box.Min = glm::min(box.Min, Flat(corner) - margin);
        box.Max = glm::max(box.Max, Flat(corner) + margin);
    }
    return box;
}

class TownGround : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const TempDir out;
        const Workshop shop(GameSources(), out.Root());
        for (MapPlan& plan : ReadMapPlans(shop)) {
            const Terrain terrain(plan);
            const Furnishing furnishing = Furnish(plan, terrain);
            Town town{.Code = plan.Code, .Walls = KeptGround(furnishing)};
            town.Middle = {vec2(std::numeric_limits<float>::infinity()), vec2(-std::numeric_limits<float>::infinity())};
            for (const StandingBuilding& building : furnishing.Buildings) {
                for (const Area& solid : building.Design.Solids) {
                    Loop corners;
                    for (const vec2& corner :
                         {solid.Min, vec2(solid.Max.x, solid.Min.y), solid.Max, vec2(solid.Min.x, solid.Max.y)})
                        corners.push_back(FlipZ(building.Transform * vec4(corner.x, 0, corner.y, 1)));
                    // Flipping z turns the order of the corners round.
                    std::ranges::reverse(corners);
                    town.Houses.push_back(corners);
                }
                if (building.Design.Solids.size() != 1) continue;
                town.Middle.Min = glm::min(town.Middle.Min, Flat(building.At));
                town.Middle.Max = glm::max(town.Middle.Max, Flat(building.At));
            }
            town.Props = PropGround(furnishing);
            for (const StandingProp& prop : furnishing.Props) {
                if (!prop.Planned || !prop.Kind->Solid) continue;
                std::vector<vec2> low;
                for (const Surface& surface : furnishing.PropModels.at(prop.Kind->Name).Surfaces) {
                    for (const Vertex& vertex : surface.Shape.Vertices) {
                        const vec3 at = FlipZ(prop.Transform() * vec4(vertex.Position, 1));
                        if (at.y - prop.At.y <= HeadHeight) low.push_back(Flat(at));
                    }
                }
                town.Low.emplace_back(prop.Kind->Name, std::move(low));
            }
            if (town.Middle.Min.x > town.Middle.Max.x) continue;
            for (const Loop& loop : town.Walls)
                town.Reach.push_back(Round(loop, Room));
            town.Plan = std::move(plan);
            Towns().push_back(std::move(town));
        }
    }

    static std::vector<Town>& Towns() {
        static std::vector<Town> towns;
        return towns;
    }

    static bool Kept(const Town& town, vec2 point) {
        return std::ranges::any_of(town.Walls, [&](const Loop& loop) { return Inside(point, loop); });
    }

    /// Within a building's own footprint, where the walls kept people off before any ground between houses was.
    static bool UnderAHouse(const Town& town, vec2 point) {
        return std::ranges::any_of(town.Houses, [&](const Loop& loop) { return Inside(point, loop); });
    }

    /// The radius of the circle that must fit about her wherever she stands among the houses: the camera's room round
    /// a roof, in server units.
    static constexpr float Room = 5;
    /// What stands lower than this is in the way of someone walking.
    static constexpr float HeadHeight = 20;
};

// Wherever she can stand among the houses, a circle as wide as the camera's room round a roof fits about her: she
// can be in no notch narrower than that. The corner where two walls meet square leaves a little less within it, which
// the tolerance allows; a notch between two houses that meet at an angle, narrowing to nothing, does not.
TEST_F(TownGround, NoNotchBetweenNeighbouringHousesIsNarrowerThanTheCameraNeeds) {
    constexpr float Tolerance = 2.5f;
    constexpr float Step = 1;
    constexpr float Margin = 60;
    ASSERT_GE(Towns().size(), 3u);
    for (const Town& town : Towns()) {
        SCOPED_TRACE(town.Code);
        const vec2 origin = town.Middle.Min - Margin;
        const glm::ivec2 count = glm::ivec2((town.Middle.Size() + 2 * Margin) / Step) + 1;
        const auto at = [&](int x, int y) { return origin + vec2(x, y) * Step; };
        // How far each free point lies from the nearest wall, up to the room; -1 where the walls keep people off.
        std::vector<float> room(std::size_t(count.x * count.y), -1);
        for (int y = 0; y < count.y; ++y) {
            for (int x = 0; x < count.x; ++x) {
                const vec2 point = at(x, y);
                float nearest = Room;
                bool kept = false;
                for (std::size_t wall = 0; wall < town.Walls.size() && !kept; ++wall) {
                    if (town.Reach[wall].Depth(point) < 0) continue;
                    const Loop& loop = town.Walls[wall];
                    kept = Inside(point, loop);
                    for (std::size_t i = 0; i < loop.size(); ++i) {
                        nearest = std::min(nearest,
                                           DistanceToSegment(point, Flat(loop[i]), Flat(loop[(i + 1) % loop.size()])));
                    }
                }
                if (!kept) room[std::size_t(y * count.x + x)] = nearest;
            }
        }
        // A free point is in a notch when no circle of the room's size that fits among the walls reaches it.
        const int reach = int(std::ceil((Room + Tolerance) / Step));
        int notches = 0;
        vec2 first{};
        for (int y = reach; y < count.y - reach; ++y) {
            for (int x = reach; x < count.x - reach; ++x) {
                if (room[std::size_t(y * count.x + x)] < 0) continue;
                bool reached = false;
                for (int dy = -reach; dy <= reach && !reached; ++dy) {
                    for (int dx = -reach; dx <= reach && !reached; ++dx) {
                        reached = room[std::size_t((y + dy) * count.x + x + dx)] >= Room &&
                                  std::hypot(float(dx), float(dy)) * Step <= Room + Tolerance;
                    }
                }
                if (!reached && notches++ == 0) first = at(x, y);
            }
        }
        EXPECT_EQ(notches, 0) << "points in narrow notches, the first at " << first.x << ", " << first.y;
    }
}

// The ground kept between houses closes no townsperson, door or way in: each stands outside it, and every path
// through the town runs clear of it where it ran clear of the houses themselves.
TEST_F(TownGround, EveryTownspersonDoorAndPathStaysOutsideTheKeptGround) {
    for (const Town& town : Towns()) {
        SCOPED_TRACE(town.Code);
        const Json& source = town.Plan.Source;
        for (const char* list : {"npcs", "portals"}) {
            for (const Json& place : source[list].Items()) {
                const vec2 point = ReadSpot(place).At;
                EXPECT_FALSE(Kept(town, point)) << list << " at " << point.x << ", " << point.y;
            }
        }
        for (const Loop& prop : town.Props) {
            for (const char* list : {"npcs", "portals"}) {
                for (const Json& place : source[list].Items()) {
                    const vec2 point = ReadSpot(place).At;
                    EXPECT_FALSE(Inside(point, prop)) << list << " at " << point.x << ", " << point.y << " in a prop";
                }
            }
        }
        if (source.Has("spawn")) {
            EXPECT_FALSE(Kept(town, ReadSpot(source["spawn"]).At)) << "the spawn";
        }
        for (const Course& path : town.Plan.Paths) {
            for (std::size_t leg = 1; leg < path.Points.size(); ++leg) {
                for (int step = 0; step <= 20; ++step) {
                    const vec2 point = glm::mix(path.Points[leg - 1], path.Points[leg], Fraction(step, 20));
                    EXPECT_TRUE(UnderAHouse(town, point) || !Kept(town, point))
                        << "a path at " << point.x << ", " << point.y;
                }
            }
        }
    }
}

// A crate, a barrel, a lamp post, a bole or a bush that a town places by hand keeps people off: every part of it below
// head height stands inside what the walls keep, a little way in, so that nobody walks into it and stands with it
// covering her from the camera behind.
TEST_F(TownGround, NobodyWalksIntoASolidPropThatAMapPlacesByHand) {
    constexpr float Inset = 1;
    int props = 0;
    for (const Town& town : Towns()) {
        SCOPED_TRACE(town.Code);
        for (const auto& [kind, low] : town.Low) {
            ++props;
            int out = 0;
            for (const vec2& point : low) {
                const auto deep = [&](const Loop& loop) {
                    if (!Inside(point, loop)) return false;
                    for (std::size_t i = 0; i < loop.size(); ++i)
                        if (DistanceToSegment(point, Flat(loop[i]), Flat(loop[(i + 1) % loop.size()])) < Inset)
                            return false;
                    return true;
                };
                if (std::ranges::none_of(town.Props, deep) && std::ranges::none_of(town.Walls, deep)) ++out;
            }
            EXPECT_EQ(out, 0) << kind << ": points of it below head height that someone could walk into";
        }
    }
    EXPECT_GT(props, 30);
}

}  // namespace
}  // namespace zq::content
