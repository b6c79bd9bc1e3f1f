// The ground of a chunk leaves out what a plaza's paving covers.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "content/Maps/Chunks.h"

namespace zq::content {
namespace {

/// A flat sheet of ground from (0, 0) to (64, 64) in the plan's axes, in squares of 4, at the given height; one
/// corner can be lifted to make a bump.
Mesh Sheet(float height, vec2 bumpAt = vec2(-1), float bump = 0) {
    constexpr int Squares = 16;
    std::vector<Vertex> vertices;
    for (int row = 0; row <= Squares; ++row) {
        for (int column = 0; column <= Squares; ++column) {
            const vec2 point(static_cast<float>(column) * 4, static_cast<float>(row) * 4);
            const float y = point == bumpAt ? height + bump : height;
            vertices.push_back({.Position = FlipZ(Raised(point, y)), .Uv = point / 64.0f});
        }
    }
    Mesh mesh;
    mesh.AddSheet(vertices, Squares + 1);
    return mesh;
}

/// The chunk that such a sheet is the ground of.
constexpr Area SheetChunk{{0, 0}, {64, 64}};

/// Whether a triangle of the mesh touches a point of the plan (corners included).
bool Covers(const Mesh& mesh, vec2 point) {
    for (std::size_t first = 0; first < mesh.Indices.size(); first += 3) {
        vec2 corner[3];
        for (int i = 0; i < 3; ++i) {
            corner[i] = Flat(FlipZ(mesh.Vertices[mesh.Indices[first + static_cast<std::size_t>(i)]].Position));
        }
        const auto side = [&](vec2 a, vec2 b) { return (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x); };
        const float s0 = side(corner[0], corner[1]);
        const float s1 = side(corner[1], corner[2]);
        const float s2 = side(corner[2], corner[0]);
        if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) {
            return true;
        }
    }
    return false;
}

TEST(PavedGround, OnlyTheGroundWhollyUnderThePavingIsLeftOut) {
    const Plaza plaza{.At = {32, 10, 32}, .Radius = 20};
    struct Case {
        const char* Name;
        Mesh Ground;
        bool CentreLeftOut;
        bool SomeLeftOut;
    };
    const Case cases[] = {
        {"level with the plaza", Sheet(10), true, true},
        {"just under the paving", Sheet(PavingAbove(plaza) - 0.01f), true, true},
        {"as high as the paving", Sheet(PavingAbove(plaza)), false, false},
        {"a bump through the paving at the centre", Sheet(10, {32, 32}, 2), false, true},
        {"under the kerb's foot, where one could look beneath the plaza", Sheet(8.9f), false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        Mesh ground = test.Ground;
        const std::size_t before = ground.Triangles();
        LeaveOutPavedGround(ground, {plaza}, SheetChunk);
        EXPECT_EQ(!Covers(ground, {32, 32}), test.CentreLeftOut);
        // Whatever happens under the plaza, the ground beyond the paving's polygon stays whole, and near its rim.
        for (const vec2& outside : {vec2(1, 1), vec2(63, 32), vec2(32, 13), vec2(51.5f, 32), vec2(32, 52)}) {
            EXPECT_TRUE(Covers(ground, outside)) << outside.x << ", " << outside.y;
        }
        if (test.SomeLeftOut) {
            EXPECT_LT(ground.Triangles(), before);
            // The corners are renumbered and only those still used are kept.
            std::vector<bool> used(ground.Vertices.size());
            for (const std::uint32_t index : ground.Indices) {
                ASSERT_LT(index, ground.Vertices.size());
                used[index] = true;
            }
            EXPECT_TRUE(std::ranges::all_of(used, [](bool on) { return on; }));
        } else {
            EXPECT_EQ(ground.Triangles(), before);
        }
    }
}

TEST(PavedGround, TheGroundStaysWhereThePavingIsNotInItsChunk) {
    // Far from the plaza, though in the chunk that holds it; and under a plaza whose centre, and so its paving and
    // kerb, lie in the next chunk, which may not be loaded while this one is.
    const struct {
        const char* Name;
        Plaza Plaza;
        Area Chunk;
    } cases[] = {
        {"far from the plaza", {.At = {500, 10, 500}, .Radius = 40}, {{0, 0}, {512, 512}}},
        {"under a plaza of the next chunk", {.At = {70, 10, 32}, .Radius = 20}, SheetChunk},
        {"under a plaza centred on the next chunk's border", {.At = {64, 10, 32}, .Radius = 20}, SheetChunk},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        Mesh ground = Sheet(10);
        const Mesh before = ground;
        LeaveOutPavedGround(ground, {test.Plaza}, test.Chunk);
        EXPECT_EQ(ground.Indices, before.Indices);
        EXPECT_EQ(ground.Vertices.size(), before.Vertices.size());
    }
    // A plaza near the border whose centre lies in the chunk does cut its ground, up to the border.
    Mesh ground = Sheet(10);
    LeaveOutPavedGround(ground, {Plaza{.At = {60, 10, 32}, .Radius = 20}}, SheetChunk);
    EXPECT_LT(ground.Triangles(), Sheet(10).Triangles());
    EXPECT_FALSE(Covers(ground, {62, 32}));
}

}  // namespace
}  // namespace zq::content
