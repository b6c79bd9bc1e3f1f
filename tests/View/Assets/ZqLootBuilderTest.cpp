#include <gtest/gtest.h>

#include "View/Assets/Ground/ZqLootMeshes.h"

namespace zq {
namespace {

using L = ZqLootMeshes;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(ZqLootBuilder, HashAndNoiseAreStableAndBounded) {
    EXPECT_EQ(L::Hash01(0), 0);
    float highest = 0;
    for (int32_t x = -5000; x < 5000; ++x) {
        highest = std::max(highest, L::Hash01(x * 7919));
    }
    EXPECT_LT(highest, 1);
    EXPECT_GT(highest, 0.99f);
    // At a lattice point the noise is the lattice value; across a cell border it has no step.
    const int32_t seed = 7;
    const float lattice =
        L::Hash01(int32_t((uint32_t(3) * 73856093u) ^ (uint32_t(-2) * 19349663u) ^ (uint32_t(seed) * 83492791u)));
    EXPECT_FLOAT_EQ(L::Noise(3, -2, seed), lattice);
    EXPECT_NEAR(L::Noise(2.9999f, -1.5f, seed), L::Noise(3.0f, -1.5f, seed), 1e-3f);
    for (float x = -4; x < 4; x += 0.173f) {
        const float n = L::Noise(x, x * 0.7f, 3);
        const float f = L::Fbm(x, -x, 3);
        EXPECT_TRUE(n >= 0 && n < 1 && f >= 0 && f < 1) << x;
    }
    // A positive turn about y takes +x towards -z, and the order is z, then x, then y.
    ExpectNear(Vec3(L::TRS({0, 0, 0}, {0, 90, 0}) * Vec4(1, 0, 0, 1)), {0, 0, -1});
    ExpectNear(Vec3(L::TRS({1, 0, 0}, {90, 90, 0}, 2) * Vec4(0, 1, 0, 1)), {3, 0, 0});
    EXPECT_EQ(L::CellRect(L::CellRock), (Rect{5.0f / 256, 69.0f / 256, 54.0f / 256, 54.0f / 256}));
}

TEST(ZqLootBuilder, ARepeatedProfilePointMakesACreaseAndPolesStayClosed) {
    L::MB b;
    const std::vector<Vec2> prof{{0, 0}, {0.55f, 0}, {0.55f, 0}, {0.92f, 0.12f}};
    b.Lathe(0, L::CellGlass, prof, 8, Mat4(1));
    ASSERT_EQ(b.V.size(), 4u * 9u);
    // Column 0 lies on +x: the base ring keeps the straight normal, the coinciding ring takes the slope above it.
    ExpectNear(b.N[0], {0, -1, 0});
    ExpectNear(b.N[9], {0, -1, 0});
    ExpectNear(b.V[18], b.V[9]);
    ExpectNear(b.N[18], glm::normalize(Vec3(0.12f, -0.37f, 0)));
    // The pole fan and the slope band make triangles; the zero-length band makes none, and no triangle is a sliver.
    EXPECT_EQ(b.T[0].size(), 3u * (8 + 2 * 8));
    for (size_t i = 0; i < b.T[0].size(); i += 3) {
        const Vec3 a = b.V[size_t(b.T[0][i])];
        const Vec3 f = glm::cross(b.V[size_t(b.T[0][i + 1])] - a, b.V[size_t(b.T[0][i + 2])] - a);
        EXPECT_GT(glm::length(f), 1e-6f) << i;
        EXPECT_LE(glm::dot(f, Vec3(0, 1, 0)), 1e-6f) << "the base faces down";
    }
}

TEST(ZqLootBuilder, FlatShapesFaceOutwardsWithPlanarCoordinates) {
    L::MB prism;
    prism.Lathe(0, L::CellIron, std::vector<Vec2>{{1, 0}, {1, 1}}, 6, Mat4(1), false);
    ASSERT_EQ(prism.T[0].size(), 6u * 2 * 3);
    for (int face = 0; face < 6; ++face) {
        const float middle = (60 * float(face) + 30) * DegToRad;
        ExpectNear(prism.N[size_t(face) * 6], {std::cos(middle), 0, std::sin(middle)});
    }
    // Coordinates that straddle a wrap of the cell take fixed points of the inner square.
    L::MB wrap;
    wrap.Flat(1, L::CellTGem, {1, 1, 0}, {1, 2, 0}, {2, 1, 0}, {0, 0, -1});
    const Rect rect = L::CellRect(L::CellTGem);
    ASSERT_EQ(wrap.UV.size(), 3u);
    EXPECT_NEAR(wrap.UV[0].x, rect.X + 0.1f * rect.Width, 1e-6f);
    EXPECT_NEAR(wrap.UV[1].y, rect.Y + 0.2f * rect.Height, 1e-6f);
    EXPECT_NEAR(wrap.UV[2].y, rect.Y + 0.9f * rect.Height, 1e-6f);
    ExpectNear(wrap.N[0], {0, 0, 1});
    // A sliver adds nothing.
    wrap.Flat(1, L::CellTGem, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, -1});
    EXPECT_EQ(wrap.V.size(), 3u);
    // The box has 12 outward faces, and a half torus stays on one side.
    L::MB box;
    box.Box(0, L::CellWood, {2, 1, 1}, Mat4(1));
    EXPECT_EQ(box.V.size(), 36u);
    for (size_t i = 0; i < box.V.size(); ++i) {
        EXPECT_GT(glm::dot(box.N[i], box.V[i]), 0) << i;
    }
    L::MB half;
    half.Torus(0, L::CellGold, 1, 0.1f, 8, 4, Mat4(1), 180, 360);
    for (const Vec3& p : half.V) {
        EXPECT_LE(p.z, 1e-5f);
    }
}

TEST(ZqLootBuilder, BuildStandsTheModelOnTheGroundAtItsSize) {
    L::MB b;
    b.Box(0, L::CellWood, {1, 2, 0.5f}, L::T(5, 7, -3));
    b.Box(1, L::CellTCloth, {0.2f, 0.2f, 0.2f}, L::T(5, 7, -3));
    const MeshPtr mesh = b.Build("test", 3);
    EXPECT_EQ(mesh->Name, "zq loot test");
    ASSERT_EQ(mesh->SubmeshCount(), 2u);
    EXPECT_EQ(mesh->Data().Submeshes[1].size(), 36u);
    const Bounds bounds = mesh->LocalBounds();
    ExpectNear(bounds.Center, {0, 1.5f, 0});
    ExpectNear(bounds.Extents * 2.0f, {1.5f, 3, 0.75f});
    EXPECT_FALSE(mesh->HasWideIndices());
    L::MB big;
    big.Sphere(0, L::CellTGlow, 300, 300, Mat4(1));
    EXPECT_TRUE(big.Build("big", 1)->HasWideIndices());
}

}  // namespace
}  // namespace zq
