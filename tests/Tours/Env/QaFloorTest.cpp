#include <gtest/gtest.h>

#include "Base/Console.h"
#include "Engine/Physics/Collider.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/TableRecords.h"
#include "Platform/Files.h"
#include "Support/Engine/TestEngine.h"
#include "Support/TempDir.h"
#include "Tours/Env/QaFloor.h"
#include "View/Map/MapGround.h"

namespace zq {
namespace {

using namespace QaFloor;

/// Collision boxes given in server units (x, y, z of the centre, y up), put into the scene as the map would.
class QaFloorTest : public testing::Test {
protected:
    /// A flat slab whose top lies at `top`, `width` x `depth` server units around (x, z).
    void Slab(float x, float z, float top, float width, float depth) {
        const NodeHandle node = _engine.GetScene().Create("slab");
        node->SetPosition(ZqCoords::ToVantor({x, top - 5, z}));
        node->Add<BoxCollider>(Vec3(0), Vec3(width, 10, depth) * ZqCoords::Scale);
    }
    /// A slab tilted about the scene's z axis until its normal's y is `normalY`.
    void Slope(float x, float z, float top, float normalY) {
        const NodeHandle node = _engine.GetScene().Create("slope");
        node->SetPosition(ZqCoords::ToVantor({x, top - 0.5f, z}));
        node->SetRotation(glm::angleAxis(std::acos(normalY), Vec3(0, 0, 1)));
        node->Add<BoxCollider>(Vec3(0), Vec3(40, 0.1f, 40));
    }

    HeadlessEngine _engine;
};

TEST_F(QaFloorTest, TheLowestFloorNearAPointIsItsFloorNotABridgeOrASlope) {
    Slab(0, 0, 100, 200, 200);
    Slab(0, 0, 105, 50, 50);  // a bridge 5 units above the floor
    EXPECT_NEAR(LowestFloor({0, 120, 0}, 150).value_or(-1), 100, 0.01f);

    Vec3 point(0, 120, 0);
    ASSERT_TRUE(SnapToFloor(point));
    EXPECT_NEAR(point.y, 100, 0.01f);
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.z, 0);

    // 40 m above the ground, out of the column's reach: the ray from high above finds it.
    Vec3 high(30, 500, 30);
    ASSERT_TRUE(SnapToFloor(high));
    EXPECT_NEAR(high.y, 100, 0.01f);

    // Only a surface too steep to stand on: no floor, and the point keeps its height.
    Slope(2000, 0, 50, 0.5f);
    Vec3 steep(2000, 60, 0);
    ASSERT_EQ(MapGround::ColumnHits(ZqCoords::ToVantor(steep), 30, MapGround::CollisionMask).size(), 1u);
    EXPECT_FALSE(SnapToFloor(steep));
    EXPECT_EQ(steep.y, 60);
    Vec3 nowhere(-5000, 0, -5000);
    EXPECT_FALSE(SnapToFloor(nowhere));
}

TEST_F(QaFloorTest, TheRunLineTakesTheLongestDirectionAndStopsAtStepsWallsAndEdges) {
    // Floor 80 units along +x (direction 0) and along +z (direction 2), 40 along the diagonal between them.
    Slab(45, 0, 0, 90, 10);
    Slab(0, 45, 0, 10, 90);
    const std::optional<RunLine> line = WalkLine({0, 0, 0}, nullptr, 80);
    ASSERT_TRUE(line);
    ASSERT_EQ(line->size(), 17u) << "80 units in steps of 5";
    EXPECT_NEAR(line->back().x, 80, 1e-3f) << "of two full directions the lower-numbered one";
    EXPECT_NEAR(line->back().z, 0, 1e-3f);

    // A wall across +x at 42 units ends that direction; +z is then the longest.
    const ZqWalls walls = ZqWalls::FromSegments({{{42, -10, 10}, {42, -10, -10}, 100}});
    const std::optional<RunLine> walled = WalkLine({0, 0, 0}, &walls, 80);
    ASSERT_TRUE(walled);
    EXPECT_NEAR(walled->back().z, 80, 1e-3f);
}

TEST(QaFloor, ARiseOfEightUnitsGoesOnAndMoreEndsTheLine) {
    struct Case {
        float Rise;
        size_t Points;
    };
    for (const Case c : {Case{8, 17}, Case{8.01f, 0}}) {
        HeadlessEngine engine;
        // A short flat start of 15 units, then the rest of the way `Rise` higher, in one direction only.
        const auto slab = [&](float x, float top, float width) {
            const NodeHandle node = engine.GetScene().Create("slab");
            node->SetPosition(ZqCoords::ToVantor({x, top - 5, 0}));
            node->Add<BoxCollider>(Vec3(0), Vec3(width, 10, 4) * ZqCoords::Scale);
        };
        slab(7.5f, 0, 19);
        slab(50, c.Rise, 64);
        const std::optional<RunLine> line = WalkLine({0, 0, 0}, nullptr, 80);
        EXPECT_EQ(line ? line->size() : 0, c.Points) << "rise " << c.Rise << " (4 points are no line)";
    }
}

TEST(QaFloor, PingPongRunsOutAndBackAlongTheLine) {
    const RunLine line{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {15, 0, 0}, {20, 0, 0}};
    struct Case {
        float Dist, X;
        bool Out;
    };
    for (const Case c : {Case{0, 0, true},
                         {10, 10, true},
                         {20, 20, true},
                         {30, 10, false},
                         {40, 0, true},
                         {-5, 5, false},
                         {12.5f, 12.5f, true}}) {
        Vec3 facing;
        const Vec3 at = PingPong(line, c.Dist, facing);
        EXPECT_NEAR(at.x, c.X, 1e-4f) << "dist " << c.Dist;
        EXPECT_EQ(facing, Vec3(c.Out ? 5 : -5, 0, 0)) << "dist " << c.Dist;
    }
}

TEST(QaFloor, PointsAreWrittenRoundedToWholeUnits) {
    EXPECT_EQ(Fmt({12.4f, -3.6f, 0.2f}), "(12,-4,0)");
}

TEST(QaFloor, WallsAreLoadedOncePerMapAndKeptWithoutAnEntry) {
    const TempDir root;
    for (const char* folder : {"Seven", "Nine"})
        root.Write(Path("Map") / folder / (std::string(folder) + ".ebp"), "not walls");
    MapEntry seven, nine;
    seven.index = 7;
    seven.folder = "Seven";
    nine.index = 9;
    nine.folder = "Nine";
    WallCache cache;
    for (const MapEntry* entry : {&seven, &seven, &nine})
        cache.Of(entry, root.Root());
    EXPECT_EQ(cache.Loads, 2);
    EXPECT_EQ(cache.Of(nullptr, root.Root()), nullptr);
    EXPECT_EQ(cache.Map, 9);
    cache.Of(&nine, root.Root());
    EXPECT_EQ(cache.Loads, 2);
}

}  // namespace
}  // namespace zq
