/*
 * Tests the route search around walls and obstacles. Find runs a Search to its end in one call,
 * while a caller can also drive a Search with Step until it is done and read its Result. A goal
 * that cannot be reached still gets a point in front of the wall, and for a walled-off goal also a
 * partial route. NotFound and OverBudget are counters shared by the tests, so they are compared
 * with their value from before.
 */
#include <gtest/gtest.h>

#include "Game/Navigation/ZqCoords.h"
#include "Game/Navigation/ZqPathFinder.h"
#include "Support/Game/MapFiles.h"
#include "Support/TempDir.h"

namespace zq {
namespace {

using ZqPathFinder::Search;
using Route = std::vector<glm::vec3>;

// For Find a limit of 0 means none. Step reads 0 the other way, as a single small batch of work,
// and takes NoLimit to run to the end.
constexpr float Unlimited = 0;
const glm::vec3 Start(0, 0, 0);

/// Open towards -Z, with the start inside it.
std::vector<ZqWalls::Segment> UShape() {
    return Fence({{-60, -80}, {-60, 50}, {60, 50}, {60, -80}});
}

// The first corner is repeated at the end to close the pen.
std::vector<ZqWalls::Segment> PenAround(glm::vec2 c) {
    return Fence(
        {{c.x - 30, c.y - 30}, {c.x + 30, c.y - 30}, {c.x + 30, c.y + 30}, {c.x - 30, c.y + 30}, {c.x - 30, c.y - 30}});
}

// Routes leave out their starting point, so the first leg is checked from Start. A route searched
// from elsewhere would be checked wrongly.
void ExpectWalkable(const Route& route, const ZqWalls* walls, const ZqObstacles* obstacles = nullptr) {
    glm::vec3 at = Start;
    for (const glm::vec3& next : route) {
        EXPECT_TRUE(ZqPathFinder::Free(walls, at, next, obstacles)) << "to " << next.x << " " << next.z;
        at = next;
    }
}

TEST(PathFinder, LeadsRoundAUShapedWallFromAFile) {
    const TempDir folder;
    const ZqWalls walls = ZqWalls::Load(folder.Write("u.ebp", WallFileOf(UShape())));
    const glm::vec3 goal(3, 0, 150);
    ASSERT_FALSE(ZqPathFinder::Free(&walls, Start, goal));

    const auto result = ZqPathFinder::Find(&walls, Start, goal, {}, nullptr, Unlimited);
    ASSERT_TRUE(result.Found);
    EXPECT_FALSE(result.Direct);
    EXPECT_LE(result.Points.size(), 5u);
    // The opening is at z -80, so the first waypoint has to lead away from the goal.
    EXPECT_LT(result.Points.front().z, -70);
    EXPECT_EQ(result.Points.back(), goal);
    ExpectWalkable(result.Points, &walls);
}

TEST(PathFinder, GivesTheSameRouteWhenSpreadOverSteps) {
    const ZqWalls walls = ZqWalls::FromSegments(UShape());
    int groundQueries = 0;
    const auto slope = [&](glm::vec3 at) {
        ++groundQueries;
        return std::optional(at.z / 100);
    };
    Search search(&walls, Start, {0, 0, 150}, slope, nullptr);
    while (!search.Step(0)) {
    }
    EXPECT_GT(search.Steps(), 5);
    // This has to come before the comparison below, whose own search asks for heights through the
    // same counter.
    EXPECT_LT(groundQueries, 2 * search.Result.Expanded) << "each cell's height is asked once";
    EXPECT_EQ(search.Result.Points.front().y, search.Result.Points.front().z / 100);
    EXPECT_EQ(search.Result.Points, ZqPathFinder::Find(&walls, Start, {0, 0, 150}, slope, nullptr, Unlimited).Points);
}

TEST(PathFinder, GoesStraightWhenItCanAndStopsOutsideAnObstacle) {
    ZqObstacles obstacles;
    obstacles.Add({100, 0, 0}, 10, 0, 1, 0);
    const auto toCentre = ZqPathFinder::Find(nullptr, Start, {100, 0, 0}, {}, &obstacles, Unlimited);
    EXPECT_TRUE(toCentre.Direct);
    // The goal is the centre of the obstacle, so the walk ends 0.5 before its rim: 100 - 10 - 0.5
    // = 89.5.
    EXPECT_EQ(toCentre.Points, (Route{{89.5f, 0, 0}}));

    const auto past = ZqPathFinder::Find(nullptr, Start, {150, 0, 0}, {}, &obstacles, Unlimited);
    EXPECT_TRUE(past.Found);
    EXPECT_GT(past.Points.size(), 1u);
    ExpectWalkable(past.Points, nullptr, &obstacles);
}

TEST(PathFinder, CutsALongRouteToNineWaypoints) {
    std::vector<ZqWalls::Segment> maze = Fence({{-50, 700}, {-50, -20}, {50, -20}, {50, 700}});
    for (int baffle = 0; baffle < 12; ++baffle) {
        const float side = baffle % 2 == 0 ? 1 : -1;
        const float z = 28 + 48 * static_cast<float>(baffle);
        // Each baffle starts at one side wall and leaves a gap of 30 at the other, alternating, so
        // the route has to zigzag. The last one stands at 28 + 48 * 11 = 556, short of the goal at
        // 650.
        std::ranges::copy(Fence({{side * 50, z}, {side * -20, z}}), std::back_inserter(maze));
    }
    const ZqWalls walls = ZqWalls::FromSegments(maze);
    const auto result = ZqPathFinder::Find(&walls, Start, {0, 0, 650}, {}, nullptr, Unlimited);
    EXPECT_TRUE(result.Found);
    // A route cut short still counts as found; its nine points are the first part of the way.
    EXPECT_TRUE(result.Truncated);
    EXPECT_EQ(result.Points.size(), 9u);
    ExpectWalkable(result.Points, &walls);
}

TEST(PathFinder, OffersTheNearestPlacesForAWalledOffGoal) {
    const glm::vec3 goal(0, 0, 150);
    const ZqWalls walls = ZqWalls::FromSegments(PenAround({0, 150}));
    const int notFoundBefore = ZqPathFinder::NotFound;
    Search search(&walls, Start, goal, {}, nullptr);
    ASSERT_TRUE(search.Step(ZqPathFinder::NoLimit));

    EXPECT_FALSE(search.Result.Found);
    EXPECT_EQ(ZqPathFinder::NotFound, notFoundBefore + 1);
    ASSERT_EQ(search.Result.Points.size(), 1u);
    // The near side of the pen is at 150 - 30 = 120, and the point stops 2.25 before it.
    EXPECT_NEAR(search.Result.Points[0].z, 117.75f, 0.01f);
    ASSERT_FALSE(search.Result.Partial.empty());
    EXPECT_LT(ZqCoords::DistXZ(search.Result.Partial.back(), goal), 40);
    ExpectWalkable(search.Result.Partial, &walls);

    // The trail ends 54 from the goal, inside the 60 allowed. Within 20 there is nothing to reach,
    // since the pen's own sides stand 30 away.
    EXPECT_EQ(search.TrailToNearest(goal, 60), (Route{{0, 0, 96}}));
    EXPECT_TRUE(search.TrailToNearest(goal, 20).empty());
}

TEST(PathFinder, EndsAtTheWallWhenGivenUpOrTooLarge) {
    const ZqWalls walls = ZqWalls::FromSegments(UShape());
    const int overBudgetBefore = ZqPathFinder::OverBudget;
    Search search(&walls, Start, {0, 0, 150}, {}, nullptr);
    ASSERT_FALSE(search.Step(0));
    search.GiveUp();
    // Giving up twice counts once.
    search.GiveUp();
    EXPECT_EQ(ZqPathFinder::OverBudget, overBudgetBefore + 1);
    // One Step(0) expands 32 cells, which is all this search did.
    EXPECT_EQ(search.Result.Expanded, 32);
    EXPECT_NEAR(search.Result.Points.at(0).z, 47.75f, 0.01f);

    // Goals this far off are turned down in the constructor, before any step, and still leave a
    // point in front of the wall at z 50.
    for (const float far : {20000.0f, 1e15f}) {
        const Search huge(&walls, Start, {far, 0, far}, {}, nullptr);
        EXPECT_TRUE(huge.Done());
        EXPECT_FALSE(huge.Result.Found);
        EXPECT_LT(huge.Result.Points.at(0).z, 50);
    }
}

TEST(PathFinder, SlidesAlongAWallUnlessHeadingSquareAtIt) {
    EXPECT_EQ(ZqPathFinder::Slide({-1, 1}, Start, {10, 5, 0}, 0.2f), glm::vec2(-1, 0));
    // The wall runs along X, and only about a tenth of this heading does, which is under the 0.2
    // required. A wall of no length gives no direction to slide in either.
    EXPECT_EQ(ZqPathFinder::Slide({0.1f, 1}, Start, {10, 5, 0}, 0.2f), glm::vec2(0, 0));
    EXPECT_EQ(ZqPathFinder::Slide({1, 1}, Start, Start, 0.2f), glm::vec2(0, 0));
}

}  // namespace
}  // namespace zq
