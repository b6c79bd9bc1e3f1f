/*
 * Checks casts and overlap queries directly on a CollisionWorld, without scene nodes. Each test
 * places a mesh under a number with a transform, and HitsOf gathers what a sweep meets, up to a
 * given room. Known floors give exact distances and triangle numbers, while the last test plays
 * random sphere sweeps against Overlaps, so that the two kinds of query check each other.
 */
#include <array>

#include <gtest/gtest.h>

#include "Base/Random.h"
#include "Engine/Physics/CollisionWorld.h"

namespace zq {
namespace {

/// Squares of 2 x 2 that face up, one at each height; square n has the triangles 2n and 2n + 1.
std::shared_ptr<const CollisionMesh> Floors(const std::vector<float>& heights) {
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;
    for (const float y : heights) {
        const auto first = static_cast<uint32_t>(positions.size());
        positions.insert(positions.end(), {{-1, y, -1}, {-1, y, 1}, {1, y, 1}, {1, y, -1}});
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    return std::make_shared<CollisionMesh>(positions, indices);
}

std::vector<RaycastHit> HitsOf(const CollisionWorld& world, const Sweep& sweep, size_t room = 8) {
    std::vector<RaycastHit> hits(room);
    // Cast fills the buffer from the front and returns the number of hits, so the unused tail is
    // cut off.
    hits.resize(world.Cast(sweep, {}, hits));
    return hits;
}

TEST(CollisionWorld, GivesTheNearestFrontsInOrderWithTheirOwnTriangleNumbers) {
    CollisionWorld world;
    world.Place(1, {.Mesh = Floors({1, NAN, 3, 2})});

    // The direction has length 5, yet distances come out in world units: 10 - 3 = 7. The NAN
    // square is passed over but keeps its triangle numbers 2 and 3, so the square at height 3
    // still has 4 and 5; x > z picks the second.
    const auto hits = HitsOf(world, {{0.5f, 10, 0}, {0, -5, 0}}, 2);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_FLOAT_EQ(hits[0].Distance, 7);
    EXPECT_EQ(hits[0].TriangleIndex, 5);
    EXPECT_EQ(hits[0].Normal, Axis::Up);
    EXPECT_EQ(hits[1].Point, Vec3(0.5f, 2, 0));
    EXPECT_EQ(hits[1].TriangleIndex, 7);

    EXPECT_EQ(HitsOf(world, {{0, 10, 0}, Axis::Down}).size(), 3u) << "a shared edge is one hit";
    EXPECT_EQ(HitsOf(world, {{0, 10, 0}, Axis::Down, 7.5f}).size(), 1u);
    EXPECT_TRUE(HitsOf(world, {{0, -10, 0}, Axis::Up}).empty());
    EXPECT_TRUE(HitsOf(world, {{0, 10, 0}, Vec3(0)}).empty());
    EXPECT_TRUE(HitsOf(world, {{NAN, 10, 0}, Axis::Down}).empty());
}

TEST(CollisionWorld, FollowsUnevenAndMirroringScales) {
    CollisionWorld world;
    // The height becomes 10 * 0.1 = 1. The quarter turn swaps the sides, so the floor reaches 2
    // along x and 5 along z: 101.5 is on it and 102.5 is not. The negative scale reverses the
    // winding, yet the front must still face up.
    world.Place(1, {.Mesh = Floors({10}), .ToWorld = Trs({100, 0, 0}, Euler(0, 90, 0), {-5, 0.1f, 2})});

    for (const float radius : {0.0f, 0.5f}) {
        const auto hits = HitsOf(world, {{101.5f, 4, 4.5f}, Axis::Down, EndlessRay, radius}, 1);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_NEAR(hits[0].Distance, 3 - radius, 1e-4f);
        EXPECT_NEAR(hits[0].Normal.y, 1, 1e-4f);
    }
    EXPECT_TRUE(HitsOf(world, {{102.5f, 4, 0}, Axis::Down}).empty());

    // Placing under the same number replaces the earlier floor, which this ray would have met. A
    // scale of zero on one axis leaves nothing to hit.
    world.Place(1, {.Mesh = Floors({10}), .ToWorld = Trs({100, 0, 0}, NoRotation, {1, 0, 1})});
    EXPECT_TRUE(HitsOf(world, {{100, 4, 0}, Axis::Down}).empty());
}

TEST(CollisionWorld, ASweptSphereStopsWhereItFirstOverlaps) {
    CollisionWorld world;
    world.Place(1, {.Mesh = CollisionMesh::UnitCube(), .ToWorld = Trs({1, 2, 3}, Euler(20, 30, 40), {1, 2, 3})});
    Random random(7);
    const auto anywhere = [&] {
        return Vec3(random.Range(-1.f, 1.f), random.Range(-1.f, 1.f), random.Range(-1.f, 1.f));
    };

    int touched = 0;
    for (int round = 0; round < 500; ++round) {
        const Vec3 direction = glm::normalize(anywhere());
        // The start lies 8 back from a point at most 3.5 from the centre, so at least 4.5 away,
        // clear of the box even with the sphere's radius.
        const Vec3 origin = Vec3(1, 2, 3) + anywhere() * 2.0f - direction * 8.0f;
        const auto hits = HitsOf(world, {origin, direction, 16, 0.4f}, 1);
        const float free = hits.empty() ? 16 : hits[0].Distance;
        for (float travelled = 0; travelled < free; travelled += 0.05f) {
            // Slightly smaller and larger radii than the sweep's 0.4 leave room for rounding on
            // either side of the contact. Without a hit, the whole length of 16 must be free.
            ASSERT_FALSE(world.Overlaps(origin + direction * travelled, 0.399f, {})) << round;
        }
        if (hits.empty()) continue;
        ASSERT_TRUE(world.Overlaps(origin + direction * free, 0.401f, {})) << round;
        ++touched;
    }
    // Guards against sweeps that mostly miss, which would leave the contact check above almost
    // untried.
    EXPECT_GT(touched, 100);
    EXPECT_TRUE(world.Overlaps({1, 2, 3}, 0.01f, {})) << "a box is solid";
    EXPECT_TRUE(HitsOf(world, {{1, 2, 3}, Axis::Up}).empty()) << "a ray from inside meets only backs";
}

}  // namespace
}  // namespace zq
