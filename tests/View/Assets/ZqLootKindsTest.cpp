/*
 * Checks the generated loot models kind by kind: size, place on the ground, winding, and which
 * atlas cells each submesh samples. Meshes are cached under a key of lower-case name and rounded
 * size, and a name that is not listed gives a pouch. The cache and its counter are static, so the
 * fixture empties them before and after each test, which the exact counts rely on.
 */
#include <gtest/gtest.h>

#include "View/Assets/Ground/ZqLootMeshes.h"

namespace zq {
namespace {

using L = ZqLootMeshes;

class ZqLootKindsTest : public testing::Test {
protected:
    ZqLootKindsTest() { L::Clear(); }
    ~ZqLootKindsTest() override { L::Clear(); }
};

/// The cell whose inner square holds a texture coordinate, or -1.
int CellOf(Vec2 uv) {
    for (int cell = 0; cell < 16; ++cell) {
        const Rect r = L::CellRect(cell);
        // The inner squares are 54 texels wide in cells of 64, so the small tolerance for rounding
        // cannot make two cells match.
        if (uv.x >= r.X - 1e-4f && uv.x <= r.X + r.Width + 1e-4f && uv.y >= r.Y - 1e-4f &&
            uv.y <= r.Y + r.Height + 1e-4f) {
            return cell;
        }
    }
    return -1;
}

TEST_F(ZqLootKindsTest, EveryKindIsASoundModelOfItsSize) {
    for (const std::string_view id : L::Ids) {
        SCOPED_TRACE(std::string(id));
        const MeshPtr mesh = L::Get(std::string(id), 2.5f);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->Name, "zq loot " + std::string(id));
        const MeshData& data = mesh->Data();
        ASSERT_EQ(data.Submeshes.size(), 2u);
        EXPECT_FALSE(mesh->HasWideIndices());
        const Bounds bounds = mesh->LocalBounds();
        EXPECT_NEAR(bounds.Min().y, 0, 1e-4f);
        // The size asked for is that of the longest side, whichever axis that is.
        EXPECT_NEAR(std::max({bounds.Extents.x, bounds.Extents.y, bounds.Extents.z}) * 2, 2.5f, 1e-4f);
        EXPECT_NEAR(bounds.Center.x, 0, 1e-4f);
        EXPECT_NEAR(bounds.Center.z, 0, 1e-4f);
        int wrongWinding = 0;
        int wrongCell = 0;
        for (size_t sub = 0; sub < 2; ++sub) {
            const auto& list = data.Submeshes[sub];
            // Only the gem may do without natural surfaces.
            EXPECT_FALSE(sub == 0 && list.empty() && id != "gem") << "submesh 0 is empty";
            for (size_t i = 0; i < list.size(); i += 3) {
                const uint32_t a = list[i];
                const uint32_t b = list[i + 1];
                const uint32_t c = list[i + 2];
                const Vec3 face =
                    glm::cross(data.Positions[b] - data.Positions[a], data.Positions[c] - data.Positions[a]);
                // The face's cross product must not point against the sum of its corner normals,
                // or the triangle would be seen from behind.
                if (glm::dot(face, data.Normals[a] + data.Normals[b] + data.Normals[c]) < 0) ++wrongWinding;
                // A triangle samples one cell: natural materials below, tintable ones in the tinted submesh.
                const int cell = CellOf(data.Uv0[a]);
                // The tintable cells are numbered after the natural ones, so one comparison tells
                // them apart.
                const bool tintable = cell >= L::CellTGlass;
                if (cell < 0 || CellOf(data.Uv0[b]) != cell || CellOf(data.Uv0[c]) != cell || tintable != (sub == 1)) {
                    ++wrongCell;
                }
            }
        }
        EXPECT_EQ(wrongWinding, 0);
        EXPECT_EQ(wrongCell, 0);
    }
    EXPECT_EQ(L::MeshesBuilt(), int(L::Ids.size()));
}

TEST_F(ZqLootKindsTest, KeysIgnoreCaseAndRoundTheSize) {
    const MeshPtr flask = L::Get("flask", 3);
    EXPECT_EQ(L::Get("Flask", 3), flask);
    EXPECT_NEAR(flask->LocalBounds().Extents.y * 2, 3, 1e-4f) << "the flask is taller than wide";
    EXPECT_EQ(L::KeyOf("Flask", 3), "flask@3");
    // Sizes are rounded to three decimals: 2.50001 shares the mesh of 2.5, while 2.51 gets its
    // own.
    EXPECT_EQ(L::KeyOf(std::nullopt, 1.23456f), "@1.235");
    EXPECT_EQ(L::Get("gem", 2.5f), L::Get("gem", 2.50001f));
    EXPECT_NE(L::Get("gem", 2.5f), L::Get("gem", 2.51f));
    // Only "gem" names the two stones; anything else not listed, or nothing, is a pouch.
    const size_t pouch = L::Get("pouch", 1)->VertexCount();
    EXPECT_EQ(L::Get("gems", 1)->VertexCount(), pouch);
    EXPECT_EQ(L::Get(std::nullopt, 1)->VertexCount(), pouch);
    EXPECT_EQ(L::Get(std::nullopt, 1)->Name, "zq loot ");
    EXPECT_NE(L::Get("gem", 1)->VertexCount(), pouch);
    EXPECT_EQ(L::Get("gems", 1)->Name, "zq loot gems");
}

TEST_F(ZqLootKindsTest, TheArrowBundleIsTheSameOnEveryRun) {
    // Copies the positions, since the mesh itself leaves the cache with the next line.
    const std::vector<Vec3> first = L::Get("arrows", 3)->Data().Positions;
    L::Clear();
    EXPECT_EQ(L::MeshesBuilt(), 0);
    EXPECT_EQ(L::Get("arrows", 3)->Data().Positions, first);
    // The two sines give about -0.040 and +0.029, so the pouch's radius factor here is about
    // 0.989.
    EXPECT_NEAR(L::PouchWave(0, 9) - 1, 0.09f * std::sin(3.6f) + 0.03f * std::sin(1.3f), 1e-6f);
}

}  // namespace
}  // namespace zq
