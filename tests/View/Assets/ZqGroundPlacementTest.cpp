/*
 * Checks the geometry that lays a model flat on the ground. Bounds are laid by trying a few fixed
 * turns, and a set of points by the axes of its scatter, which come from an eigenvector solver
 * tested on its own. A pose carries a rotation, an offset and the bounds after placing. The last
 * test chooses the ground height.
 */
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "View/Assets/Ground/ZqGroundPlacement.h"

namespace zq {
namespace {

using namespace ZqGroundPlacement;

bool Same(Quat a, Quat b) {
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    return std::abs(std::abs(glm::dot(a, b)) - 1) < 1e-5f;
}

TEST(ZqGroundPlacement, LaysBoundsOnTheirLowestSide) {
    const struct {
        Vec3 Size;
        // The expected place in Candidates(): 0 when y is already the shortest side, 2 when x is,
        // 1 when z is. The cube is a tie, which the first candidate wins.
        int Candidate;
    } cases[] = {{{2, 0.5f, 1}, 0}, {{0.5f, 2, 1}, 2}, {{1, 2, 0.5f}, 1}, {{1, 1, 1}, 0}};
    for (const auto& [size, candidate] : cases) {
        const ZqGroundPlacement::Pose pose = Flat(Bounds{Vec3(0), size / 2.0f});
        EXPECT_TRUE(Same(pose.Rotation, Candidates()[size_t(candidate)])) << size.x << " " << size.y << " " << size.z;
        EXPECT_NEAR(pose.Placed.Size().y, std::min({size.x, size.y, size.z}), 1e-5f);
    }
    const ZqGroundPlacement::Pose moved = Flat(Bounds{{3, 5, -2}, {1, 0.25f, 0.5f}});
    // The offset centres the model in x and z but puts its underside at height 0: the lowest point
    // is 5 - 0.25 = 4.75, so y moves by -4.75.
    EXPECT_EQ(moved.Offset, Vec3(-3, -4.75f, 2));
    EXPECT_EQ(moved.Placed.Center, Vec3(0, 0.25f, 0));
    EXPECT_EQ(moved.Placed.Extents, Vec3(1, 0.25f, 0.5f));

    const Bounds turned = Rotate(Bounds{{1, 0, 0}, Vec3(0)}, glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
    EXPECT_NEAR(turned.Center.z, -1, 1e-5f);
    EXPECT_NEAR(turned.Center.x, 0, 1e-5f);
    EXPECT_EQ(turned.Extents, Vec3(0));
}

TEST(ZqGroundPlacement, LaysASlantedPlankFlatByItsScatter) {
    const std::vector<Vec3> three{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three points are too few, and the all-zero quaternion says so. It is no rotation, so callers
    // must test for it before using the pose. It is compared exactly, because Same is false for it
    // even against itself.
    EXPECT_EQ(Flat(three).Rotation, Quat(0, 0, 0, 0));
    const std::vector<Vec3> same(4, Vec3(1, 2, 3));
    const ZqGroundPlacement::Pose still = Flat(same);
    // Four equal points are enough in number but have no scatter, so there is no axis to lay down
    // and the model is not turned.
    EXPECT_TRUE(Same(still.Rotation, Quat(1, 0, 0, 0)));
    EXPECT_EQ(still.Offset, -Vec3(1, 2, 3));

    // A plank 4 long, 1 wide and 0.1 thick, tilted 30 degrees about two axes: no quarter turn lays it flat.
    const Quat tilt =
        glm::angleAxis(glm::radians(30.0f), Vec3(1, 0, 0)) * glm::angleAxis(glm::radians(30.0f), Vec3(0, 0, 1));
    std::vector<Vec3> plank;
    for (const float x : {-2.0f, 2.0f}) {
        for (const float y : {-0.05f, 0.05f}) {
            for (const float z : {-0.5f, 0.5f})
                plank.push_back(tilt * Vec3(x, y, z));
        }
    }
    const ZqGroundPlacement::Pose flat = Flat(plank);
    EXPECT_NEAR(flat.Placed.Size().y, 0.1f, 1e-3f);
    // A match with one of the fixed turns would mean that the scatter had not been used.
    for (const Quat& candidate : Candidates())
        EXPECT_FALSE(Same(flat.Rotation, candidate));
}

TEST(ZqGroundPlacement, FindsEigenvectorsByJacobiTurns) {
    std::array<std::array<float, 3>, 3> diagonal{{{4, 0, 0}, {0, 2, 0}, {0, 0, 1}}};
    Vec3 values;
    std::array<std::array<float, 3>, 3> vectors;
    // A diagonal matrix needs no turns, so the results are exact and can be compared without
    // tolerance.
    Eigen3(diagonal, values, vectors);
    EXPECT_EQ(values, Vec3(4, 2, 1));
    EXPECT_EQ(vectors[0][0], 1);
    EXPECT_EQ(vectors[0][1], 0);

    std::array<std::array<float, 3>, 3> pair{{{2, 1, 0}, {1, 2, 0}, {0, 0, 3}}};
    Eigen3(pair, values, vectors);
    // Values are not sorted: they rise here and fell in the case above, so a caller that wants the
    // smallest must search for it.
    EXPECT_NEAR(values.x, 1, 1e-5f);
    EXPECT_NEAR(values.y, 3, 1e-5f);
    EXPECT_NEAR(values.z, 3, 1e-5f);
    const float r = 1 / std::sqrt(2.0f);
    // Eigenvectors are the columns, with the row as first index. Column 0 is (r, -r) for the value
    // 1 and column 1 is (r, r) for the value 3, each of length 1.
    EXPECT_NEAR(vectors[0][0], r, 1e-5f);
    EXPECT_NEAR(vectors[1][0], -r, 1e-5f);
    EXPECT_NEAR(vectors[0][1], r, 1e-5f);
    EXPECT_NEAR(vectors[1][1], r, 1e-5f);
}

TEST(ZqGroundPlacement, TakesTheGroundUnderAPacketWhenThereIsOne) {
    const Vec3 packet{1, 7, 2};
    // The packet's own height stands in when there is no ground function, no ground, or a height
    // that is no number. Infinity is a number in this sense and is passed on.
    EXPECT_EQ(GroundY(packet, nullptr), 7);
    EXPECT_EQ(GroundY(packet, [](Vec3) { return std::optional<float>(); }), 7);
    EXPECT_EQ(GroundY(packet, [](Vec3) { return std::optional<float>(NAN); }), 7);
    EXPECT_EQ(GroundY(packet, [](Vec3) { return std::optional<float>(INFINITY); }), INFINITY);
    EXPECT_EQ(GroundY(packet, [](Vec3) { return std::optional<float>(3); }), 3);
}

}  // namespace
}  // namespace zq
