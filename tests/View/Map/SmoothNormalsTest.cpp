/*
 * Checks the smoothing of normals on a small hinge whose shared edge is stored twice, so results
 * depend on welding copies by position and on the crease angle between faces. The last test puts
 * the same hinge through a mesh and its smoothing queue.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "View/Map/Remaster/ZqSmoothNormals.h"

namespace zq {
namespace {

/// Two squares that meet along the z axis at `angle` degrees, each with its own copy of the shared edge.
std::vector<Vec3> Hinge(float angle) {
    // The second square's normal is (sin a, -cos a, 0) and the first's is (0, 1, 0). At 120
    // degrees that is (0.87, 0.5, 0): a dot of 0.5, or 60 degrees apart. At 180 the two agree.
    const float a = angle * float(M_PI) / 180;
    const Vec3 wing(std::cos(a), std::sin(a), 0);
    return {{0, 0, 0}, {0, 0, 1}, {-1, 0, 1}, {-1, 0, 0}, {0, 0, 0}, {0, 0, 1}, wing + Vec3(0, 0, 1), wing};
}

// Vertices 0 and 1 lie on the same edge as 4 and 5, yet no triangle uses both copies.
const std::vector<uint32_t> HingeTriangles{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};

TEST(SmoothNormals, BlendsOnlyFacesWithinTheCreaseAngle) {
    const auto sharp = ZqSmoothNormals::Compute(Hinge(120), HingeTriangles, 55, 0.001f);
    const auto soft = ZqSmoothNormals::Compute(Hinge(120), HingeTriangles, 65, 0.001f);
    // The wings' normals are 60 degrees apart.
    EXPECT_NEAR(glm::dot(sharp[0], sharp[4]), 0.5f, 1e-4f) << "kept apart at 55 degrees";
    EXPECT_NEAR(glm::dot(soft[0], soft[4]), 1, 1e-4f) << "blended at 65 degrees";
    EXPECT_NEAR(glm::dot(sharp[2], Vec3(0, 1, 0)), 1, 1e-4f) << "the far edge keeps its face's normal";

    const auto flat = ZqSmoothNormals::Compute(Hinge(180), HingeTriangles, 55, 0.001f);
    EXPECT_NEAR(glm::dot(flat[0], flat[4]), 1, 1e-5f) << "coplanar faces through split vertices agree";
}

TEST(SmoothNormals, WeldsByTheRoundedPositionAlone) {
    std::vector<Vec3> near = Hinge(120);
    // 0.0004 / 0.001 = 0.4 rounds to 0.
    near[4] = {0.0004f, 0, 0};  // around the same grid point as vertex 0
    const auto welded = ZqSmoothNormals::Compute(near, HingeTriangles, 65, 0.001f);
    EXPECT_NEAR(glm::dot(welded[0], welded[4]), 1, 1e-3f);

    std::vector<Vec3> apart = Hinge(120);
    // 0.49 rounds to 0 and 0.51 to 1, so points only 0.00002 apart stay separate.
    apart[0] = {0.00049f, 0, 0};
    apart[4] = {0.00051f, 0, 0};  // closer than the weld distance, but in the next cell
    const auto split = ZqSmoothNormals::Compute(apart, HingeTriangles, 65, 0.001f);
    EXPECT_LT(glm::dot(split[0], split[4]), 0.9f);

    std::vector<Vec3> spare = Hinge(120);
    spare.push_back({5, 5, 5});
    // No triangle uses the spare vertex, so it gets a plain up vector instead of a zero sum that
    // cannot be normalized.
    EXPECT_EQ(ZqSmoothNormals::Compute(spare, HingeTriangles, 55, 0.001f).back(), Vec3(0, 1, 0));
}

TEST(SmoothNormals, AppliesOnlyToAMeshThatKeptItsSize) {
    MeshData data;
    data.Positions = Hinge(120);
    data.Submeshes = {{0, 2, 1, 0, 3, 2}, {4, 6, 5, 4, 7, 6}};
    const MeshPtr mesh = Mesh::Create("hinge", data);
    // The submeshes' triangles are joined in order.
    EXPECT_EQ(ZqSmoothNormals::AllTriangles(*mesh), HingeTriangles);

    MapSmoothing smoothing;
    smoothing.QueueSmooth(mesh);
    smoothing.QueueSmooth(mesh);
    EXPECT_EQ(smoothing.SmoothedMeshes, 1) << "outside an engine the normals are made at once, once";
    EXPECT_EQ(mesh->Data().Normals.size(), 8u);
}

}  // namespace
}  // namespace zq
