/*
 * Covers the geometry that keeps a walker out of round obstacles, the radii it relies on and the
 * conversion between server and client coordinates. ZqObstacles keeps a list of circles in the XZ
 * plane; Blocked, ClampGoal, Slide and Learn all measure against them, and height plays no part.
 * ZqWidths supplies radii from the collision file, with fallbacks where it has none.
 */
#include <gtest/gtest.h>

#include "Game/Navigation/ZqCoords.h"
#include "Game/Navigation/ZqObstacles.h"
#include "Game/Navigation/ZqWidths.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

/// Blocks at 14.5 from the origin.
ZqObstacles OneMonster() {
    ZqObstacles obstacles;
    // The reach is the two radii less the slack: 10 + 6 - 1.5 = 14.5.
    obstacles.Add({0, 0, 0}, 10, 6, 7, ZqObstacles::WireSlack);
    return obstacles;
}

TEST(Obstacles, BlockAtTheNearestRimAndLetAWalkerOut) {
    ZqObstacles obstacles = OneMonster();
    // An obstacle with radius 0 is ignored. Otherwise it would block at 6 - 1 = 5 from its centre,
    // and the walk below would stop at 0.05 instead of at (100 - 14.5) / 100 = 0.855.
    obstacles.Add({-90, 0, 0}, 0, 6, 8, 1);
    EXPECT_FLOAT_EQ(obstacles.Blocked({-100, 0, 0}, {0, 0, 0})->T, 0.855f);
    EXPECT_FALSE(obstacles.Blocked({-100, 0, 0}, {-15, 0, 0}));
    EXPECT_FALSE(obstacles.Blocked({-100, 0, 15}, {100, 0, 15}));
    // A walker already inside may move outwards but not deeper; the latter is blocked at once,
    // with T 0.
    EXPECT_FALSE(obstacles.Blocked({5, 0, 0}, {30, 0, 0}));
    EXPECT_EQ(obstacles.Blocked({5, 0, 0}, {2, 0, 0})->T, 0);

    obstacles.Add({-50, 0, 0}, 5, 0, 9, 0);
    EXPECT_EQ(obstacles.Blocked({-100, 0, 0}, {0, 0, 0})->Hit.Key, 9);
}

TEST(Obstacles, PushAGoalOutAndSlideRound) {
    const ZqObstacles obstacles = OneMonster();
    // The goal is pushed out from the centre to 14.5 + 0.5 = 15 and keeps its height. A goal on
    // the centre has no direction of its own, so it goes towards the start, and along +X if the
    // start is there too.
    EXPECT_EQ(obstacles.ClampGoal({0, 0, -50}, {-2, 3, 0}, 0.5f), glm::vec3(-15, 3, 0));
    EXPECT_EQ(obstacles.ClampGoal({0, 0, -50}, {0, 3, 0}, 0.5f), glm::vec3(0, 3, -15));
    EXPECT_EQ(obstacles.ClampGoal({0, 0, 0}, {0, 3, 0}, 0.5f), glm::vec3(15, 3, 0));
    EXPECT_EQ(ZqObstacles::Slide(obstacles.Items[0], {1, -1}, {-15, 0, 0}, 0.2f), glm::vec2(0, -1));
    EXPECT_EQ(ZqObstacles::Slide(obstacles.Items[0], {1, 0}, {-15, 0, 0}, 0.2f), glm::vec2(0, 0));
}

TEST(Obstacles, LearnAWiderRadiusFromARefusal) {
    const ZqObstacles obstacles = OneMonster();
    EXPECT_EQ(obstacles.Learn({20, 0, 0}, {30, 0, 0}, 20).Key, 7);
    EXPECT_EQ(obstacles.Learn({20, 0, 0}, {30, 0, 0}, 20).Radius, 22);
    // The learned radius does not pass the refused point, here 21 out. A point nearer the centre
    // than the walker teaches nothing, nor does an obstacle too far away.
    EXPECT_EQ(obstacles.Learn({20, 0, 0}, {21, 0, 0}, 20).Radius, 21);
    EXPECT_EQ(obstacles.Learn({20, 0, 0}, {18, 0, 0}, 20).Key, 0);
    EXPECT_EQ(obstacles.Learn({40, 0, 0}, {50, 0, 0}, 20).Key, 0);
}

TEST(Widths, ComeFromTheCollisionFileWithFallbacks) {
    const GameData data;
    EXPECT_EQ(ZqWidths::Monster(0), -1);
    data.Write("collision.json", R"({"monster": [40], "player": [0, 8], "monsterCode": ["ab", "zz"],
                                     "keys": ["AB", "STORE:3", "zz"], "radius": [3, 9]})");
    // Codes match whatever their case. The second monster's code has a key but no radius in the
    // file, so its result comes from the fallback.
    EXPECT_EQ(ZqObstacles::ObjectRadius(ZqWidths::Monster(0), ZqWidths::MonsterRadius(0)), 3);
    EXPECT_EQ(ZqObstacles::ObjectRadius(ZqWidths::Monster(0), ZqWidths::MonsterRadius(1)), 15);
    EXPECT_EQ(ZqObstacles::ObjectRadius(ZqWidths::Tower(0), ZqWidths::TowerRadius(0)), 0);
    EXPECT_EQ(ZqWidths::StoreRadius(3), 9);
    EXPECT_EQ(ZqWidths::Player(0), 6);
    EXPECT_EQ(ZqWidths::Player(1), 8);
}

TEST(Coords, AgreeOnAFacingInBothFrames) {
    const std::pair<glm::vec3, float> cases[] = {
        {{0, 0, 1}, 32768}, {{0, 0, -1}, 0.5f}, {{1, 0, 0}, 49151.75f}, {{-1, 0, 0}, 16384.25f}};
    for (const auto& [to, yaw] : cases) {
        EXPECT_EQ(ZqCoords::ServerYaw({}, to), yaw);
        // The difference is taken modulo 360, so that angles just either side of a full turn count
        // as equal.
        EXPECT_NEAR(std::remainder(ZqCoords::ServerYawToVantor(yaw) - ZqCoords::FacingVantor({}, to), 360), 0, 0.01);
    }
    EXPECT_EQ(ZqCoords::ServerYaw({}, {0, 9, 0}), 0);
    EXPECT_EQ(ZqCoords::ToVantor({10, 20, 30}), glm::vec3(-1, 2, -3));
    EXPECT_EQ(ZqCoords::ToServer({-1, 2, -3}), glm::vec3(10, 20, 30));
}

}  // namespace
}  // namespace zq
