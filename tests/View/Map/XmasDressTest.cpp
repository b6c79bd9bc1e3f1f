/*
 * Dresses simple box trees for the holidays and checks the single mesh that comes out. The dress
 * is fitted to points sampled on the leaves, or to a cone where no leaves are found, and a seed
 * decides where the ornaments go. The vertices carry the kind of ornament in their colour, so the
 * tests can tell balls, garland and star apart without separate objects. The last test takes the
 * envelope on its own, a grid of crown radii by height band and sector around the axis, first
 * filling its gaps and then reading between its cells.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Support/Engine/TestEngine.h"
#include "View/Map/Environment/ZqXmasDress.h"

namespace zq {
namespace {

/// A tree: one box of leaves (or of an opaque crown) `size` metres a side in its own units, drawn at a scale.
NodeHandle Tree(Scene& scene, float size, float scale, int queue, TexturePtr picture = nullptr) {
    // The crown is twice as high as it is wide and its centre is raised by `size`, so it stands on
    // the tree's origin: a size of 3 gives a box 3 m wide from 0 to 6. The tree's scale multiplies
    // all of this.
    const NodeHandle tree = scene.Create("tree");
    tree->SetLocalScale(Vec3(scale));
    const NodeHandle crown = scene.Create("crown", tree);
    crown->SetLocalScale(Vec3(size, 2 * size, size));
    crown->SetLocalPosition({0, size, 0});
    const MaterialPtr leaves = LitMaterial(Color{0.2f, 0.5f, 0.2f, 1}, picture);
    leaves->Queue = queue;
    crown->Add<MeshRenderer>(Primitives::Cube(), leaves);
    return tree;
}

std::vector<Vec3> WorldVertices(const ZqXmasDress::Result& result) {
    const auto renderer = result.Go->Get<MeshRenderer>();
    std::vector<Vec3> points;
    // Taken to the world, the points of trees built at different scales can be compared one by
    // one.
    for (const Vec3& p : renderer->SharedMesh->Data().Positions)
        points.push_back(MultiplyPoint(result.Go->LocalToWorld(), p));
    return points;
}

class XmasDressTest : public testing::Test {
protected:
    HeadlessEngine _engine;
    Scene& _scene = _engine.GetScene();
};

TEST_F(XmasDressTest, HangsBallsAGarlandAndAStarOnTheLeaves) {
    const NodeHandle tree = Tree(_scene, 3, 1, 2450);
    const std::optional<ZqXmasDress::Result> dress = ZqXmasDress::Dress(tree, 7);
    ASSERT_TRUE(dress);
    EXPECT_EQ(dress->FoliagePoints, 9000);
    // `BallCount` is an upper limit and not a promise, so the check asks for a range.
    EXPECT_GT(dress->Balls, 5);
    EXPECT_LE(dress->Balls, ZqXmasDress::BallCount);
    EXPECT_GT(dress->Bulbs, 50);
    EXPECT_NEAR(dress->Height, 6, 0.2f);
    ASSERT_TRUE(dress->Go);
    EXPECT_EQ(dress->Go->Name, "ZQ xmas dressing");
    EXPECT_TRUE(dress->Go->Parent() == tree);
    const auto renderer = dress->Go->Get<MeshRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->SharedMesh->Name, "ZQ xmas dressing 7");
    EXPECT_TRUE(renderer->FirstMaterial() == ZqXmasDress::Material());
    EXPECT_EQ(renderer->Shadows, ShadowCasting::Off);

    // Every kind is there, and bulbs carry their twinkle.
    const MeshData& data = renderer->SharedMesh->Data();
    // The alpha of a vertex colour holds the kind of ornament, not an opacity. The cuts at 0.1,
    // 0.5 and 0.9 part four values; the highest marks the bulbs, the only kind with a second
    // texture coordinate other than 0.
    int kinds[4] = {};
    for (size_t i = 0; i < data.Colors.size(); ++i) {
        const float kind = data.Colors[i].a;
        const int k = kind < 0.1f ? 0 : kind < 0.5f ? 1 : kind < 0.9f ? 2 : 3;
        ++kinds[k];
        if (k == 3) EXPECT_GE(data.Uv0[i].y, 0.12f);
        if (k != 3) EXPECT_EQ(data.Uv0[i], Vec2(0));
    }
    EXPECT_GT(kinds[1], 0);
    EXPECT_GT(kinds[2], 0);
    EXPECT_GT(kinds[3], 0);
    // The star stands above the crown.
    float top = -INFINITY;
    for (const Vec3& p : data.Positions)
        top = std::max(top, p.y);
    // The crown ends at 6, so the star has to reach between 0.2 and 1.2 m above it. The tree's
    // scale is 1, so the mesh's own heights can be read as metres.
    EXPECT_GT(top, 6.2f);
    EXPECT_LT(top, 7.2f);
}

TEST_F(XmasDressTest, TheSameSeedGivesTheSameDressAtAnyScale) {
    // Each dress gets a tree of its own at the same place, so nothing but the seed can make a
    // difference, and equal seeds must agree to the last bit.
    const auto first = ZqXmasDress::Dress(Tree(_scene, 3, 1, 2450), 11);
    const auto again = ZqXmasDress::Dress(Tree(_scene, 3, 1, 2450), 11);
    const auto other = ZqXmasDress::Dress(Tree(_scene, 3, 1, 2450), 12);
    ASSERT_TRUE(first && again && other);
    EXPECT_EQ(WorldVertices(*first), WorldVertices(*again));
    EXPECT_NE(WorldVertices(*first), WorldVertices(*other));

    // The same tree built ten times smaller and drawn ten times larger wears the same ornaments.
    const auto scaled = ZqXmasDress::Dress(Tree(_scene, 0.3f, 10, 2450), 11);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->Balls, first->Balls);
    EXPECT_EQ(scaled->Bulbs, first->Bulbs);
    EXPECT_NEAR(scaled->Height, first->Height, 1e-3f);
    const std::vector<Vec3> big = WorldVertices(*scaled);
    const std::vector<Vec3> plain = WorldVertices(*first);
    ASSERT_EQ(big.size(), plain.size());
    // Every 97th vertex is enough to find a shift. The scales round differently, so a millimetre
    // is allowed here, where the same scale had to match exactly.
    for (size_t i = 0; i < big.size(); i += 97)
        EXPECT_NEAR(glm::distance(big[i], plain[i]), 0, 1e-3f) << i;
}

TEST_F(XmasDressTest, WithoutLeavesItFollowsACone) {
    // Opaque crowns and pictures that are clear everywhere give no leaves; the dress then fits a cone.
    Image clear(4, 4, Color32{0, 255, 0, 0});
    const TexturePtr picture = Texture::FromImage("clear leaves", clear);
    // The pixels have to stay readable, because only their alpha of 0 shows that this picture has
    // no leaves on it.
    picture->KeepReadable = true;
    // The first tree fails as foliage by its queue, the second has the queue of leaves but a
    // picture with nothing to see.
    for (const NodeHandle tree : {Tree(_scene, 3, 1, 2000), Tree(_scene, 3, 1, 2450, picture)}) {
        const auto dress = ZqXmasDress::Dress(tree, 3);
        ASSERT_TRUE(dress);
        EXPECT_EQ(dress->FoliagePoints, 0);
        EXPECT_GT(dress->Balls, 0);
        EXPECT_GT(dress->Bulbs, 0);
    }
    EXPECT_FALSE(ZqXmasDress::Dress(_scene.Create("bare"), 3)) << "no mesh, no dress";
    EXPECT_FALSE(ZqXmasDress::Dress({}, 3));
}

TEST(XmasEnvelope, FillsGapsFromTheBandsAroundThemAndNarrowsOverTheTop) {
    // Four bands of two sectors: band 1 known, band 0 below it, band 2 unknown between 1 and 3, nothing above 3.
    ZqXmasDress::Envelope env = {-1, -1, 2, 4, -1, -1, 6, -1};
    // Gaps are marked -1. Band 0 takes the mean of band 1, (2 + 4) / 2 = 3, and band 2 lies half
    // way between that 3 and the 6 above, at 4.5. In band 3 the empty sector takes its neighbour's
    // 6. Known values are smoothed as well: 2 and 4 move 0.35 towards each other.
    ZqXmasDress::FillEnvelope(env, 4, 2);
    const ZqXmasDress::Envelope expected = {3, 3, 2 + 0.35f, 4 - 0.35f, 4.5f, 4.5f, 6, 6};
    for (size_t i = 0; i < env.size(); ++i)
        EXPECT_FLOAT_EQ(env[i], expected[i]) << i;
    ZqXmasDress::Envelope empty(4, -1);
    ZqXmasDress::FillEnvelope(empty, 2, 2);
    EXPECT_EQ(empty, (ZqXmasDress::Envelope{1, 1, 0.5f, 0.5f})) << "the first band takes 1, and the next narrows";

    ZqXmasDress::Envelope top = {2, 2, -1, -1, -1, -1};
    // With nothing known above, each band is half the one below: 2, then 1, then 0.5.
    ZqXmasDress::FillEnvelope(top, 3, 2);
    EXPECT_FLOAT_EQ(top[2], 1);
    EXPECT_FLOAT_EQ(top[4], 0.5f);
    // Between two sectors and two bands the lookup is linear, and wraps round the axis.
    const ZqXmasDress::Envelope grid = {1, 3, 5, 7};
    // Values belong to the middle of their cell. With two bands and two sectors these are the
    // heights 0.25 and 0.75 and the angles 0.5 Pi and 1.5 Pi, so this point hits the 1 exactly. At
    // height 0.5 and angle Pi all four cells count alike: (1 + 3 + 5 + 7) / 4 = 4.
    EXPECT_FLOAT_EQ(ZqXmasDress::EnvAt(grid, 2, 2, 0.25f, 0.5f * Pi), 1);
    EXPECT_FLOAT_EQ(ZqXmasDress::EnvAt(grid, 2, 2, 0.25f, Pi), 2);
    EXPECT_FLOAT_EQ(ZqXmasDress::EnvAt(grid, 2, 2, 0.5f, Pi), 4);
    EXPECT_FLOAT_EQ(ZqXmasDress::EnvAt(grid, 2, 2, 0.25f, 0), 2) << "half way from the last sector back to the first";
    EXPECT_EQ(ZqXmasDress::Sector({1, 0, 0.001f}, 16), 0);
    // Just below the x axis the angle is slightly negative. It has to wrap to the last sector, 15,
    // and not become -1 or fall into sector 0.
    EXPECT_EQ(ZqXmasDress::Sector({1, 0, -0.001f}, 16), 15);
}

}  // namespace
}  // namespace zq
