/*
 * Checks how a map's JSON description is read and found, and how its contents are sorted into grid
 * cells. The description gives a cell size and lists of chunks and entities; the grid turns their
 * coordinates into cells, keys and distances, which decide what lies near a point. Much of it
 * concerns the sign of z, which differs between a chunk's server coordinates and an entity's
 * position.
 */
#include <gtest/gtest.h>

#include "Support/TempDir.h"
#include "View/Assets/GltfCache.h"
#include "View/Map/MapCells.h"
#include "View/Map/MapInfo.h"
#include "View/Map/MapView.h"

namespace zq {
namespace {

TEST(MapInfo, ReadsTheDescriptionWithItsDefaults) {
    // Zero, a negative number and a missing member must all lead to 4096, since a cell size
    // divides coordinates.
    const struct {
        std::string Size;
        float Cell;
    } sizes[] = {
        {R"("chunk_size": 0,)", 4096}, {R"("chunk_size": -5,)", 4096}, {"", 4096}, {R"("chunk_size": 512,)", 512}};
    for (const auto& [member, cell] : sizes) {
        EXPECT_EQ(MapInfo::Parse("{" + member + R"("name": "A"})").CellSize(), cell) << member;
    }

    const MapInfo info = MapInfo::Parse(R"({"name": "Town", "bounds_d3d": {"min": [1, 2, 3], "max": [4, 5]},
        "entities": [{"glb": "Map/T/a.glb", "pos": [10, 0]}, {"pos": [1, 2, 3]},
                     {"glb": "Map/T/b.glb", "pos": [1, 2, 3], "rotation": [0, 1, 0], "scale": 0, "more": true}],
        "materials": [{"name": "m", "layers": [{"texture": "t.png", "params": [1, 2]}]}], "unknown": [1]})");
    EXPECT_EQ(info.name, "Town");
    EXPECT_EQ(info.bounds_d3d.max.size(), 2u);
    ASSERT_EQ(info.entities.size(), 3u);
    EXPECT_FALSE(MapInfo::IsPlaced(info.entities[0])) << "a position needs three numbers";
    EXPECT_FALSE(MapInfo::IsPlaced(info.entities[1])) << "and a model";
    EXPECT_TRUE(MapInfo::IsPlaced(info.entities[2]));
    // The file says 0, which is read as 1 so that the model doesn't shrink to nothing.
    EXPECT_EQ(info.entities[2].scale, 1);
    EXPECT_EQ(info.materials[0].layers[0].params, (std::vector<int>{1, 2}));
    EXPECT_TRUE(info.chunks.empty());
    EXPECT_THROW(MapInfo::Parse("{broken"), JsonError);
}

TEST(MapInfo, IsFoundUnderTheSharedRootsOrElseUnderTheAssetsRootButNeverOutside) {
    TempDir folder;
    folder.Write("out/Map/A/A.json", R"({"name": "from out"})");
    folder.Write("assets/Map/B/B.json", R"({"name": "from assets"})");
    folder.Write("secret.json", R"({"name": "outside"})");
    GltfCache::UseRoots({folder / "out"});
    const MapEntry a{.json = "Map/A/A.json"};
    const MapEntry b{.json = "Map/B/B.json"};
    // From either root this path leads to a file that exists, so the empty result comes from
    // leaving the root and not from a missing file.
    const MapEntry outside{.json = "../secret.json"};
    EXPECT_EQ(MapInfo::Read(folder / "assets", &a)->name, "from out");
    EXPECT_EQ(MapInfo::Read(folder / "assets", &b)->name, "from assets");
    EXPECT_FALSE(MapInfo::Read(folder / "assets", &outside));
    EXPECT_FALSE(MapInfo::Read(folder / "assets", nullptr));
    GltfCache::UseRoots({});
}

TEST(MapGrid, ChunksAndTheEntitiesOnThemShareACell) {
    // A chunk at x 1, z 2 covers server x 4096..8192 and z 8192..12288; so does the cell it goes to.
    const int cellZ = MapGrid::ChunkCellZ(2);
    // Server z 8192..12288 becomes -12288..-8192 once negated, and -12288 / 4096 is -3. The
    // entity's -9000 / 4096 is about -2.2, which must round down to -3 and not towards zero.
    EXPECT_EQ(cellZ, -3);
    const MapEntityInfo entity{.glb = "e.glb", .pos = {5000, 0, -9000}};
    EXPECT_EQ(MapGrid::EntityCell(entity, 4096), std::make_pair(1, cellZ));
    EXPECT_NE(MapGrid::CellKey(1, -3), MapGrid::CellKey(-3, 1));
    // x fills the upper 32 bits and z the lower. A -1 whose sign spread upwards would wipe out the
    // x of 1.
    EXPECT_EQ(MapGrid::CellKey(1, -1), int64_t(0x1FFFFFFFF));

    const MapCell cell{.MinX = 0, .MaxX = 100, .MinZ = 0, .MaxZ = 100};
    EXPECT_EQ(MapGrid::RectDist(cell, {50, 9000, 50}), 0) << "height does not count";
    // The point is 3 past the edge in x and 4 past it in z, so the distance to the corner is 5.
    EXPECT_FLOAT_EQ(MapGrid::RectDist(cell, {103, 0, 104}), 5);
    EXPECT_FLOAT_EQ(MapGrid::RectDist(cell, {-6000, 0, 50}), 6000);
}

TEST(MapGrid, ListsTheNearestChunkFilesFirst) {
    const MapInfo info = MapInfo::Parse(R"({"chunk_size": 100, "chunks": [
        {"file": "far.glb", "x": 5, "z": 0}, {"file": "", "x": 0, "z": 0}, {"file": "near.glb", "x": 1, "z": 0},
        {"file": "here.glb", "x": 0, "z": 1}, {"file": "gone.glb", "x": 90, "z": 0}]})");
    // The point lies inside here.glb's square, about 71 from near.glb's and 453 from far.glb's.
    // The square of gone.glb begins at x 9000, out of the range of 500, and the entry without a
    // file name is dropped although it is only 50 away.
    EXPECT_EQ(MapView::ChunkFilesNear(&info, {50, 0, 150}, 500),
              (std::vector<std::string>{"here.glb", "near.glb", "far.glb"}));
    EXPECT_TRUE(MapView::ChunkFilesNear(nullptr, {}, 500).empty());
}

}  // namespace
}  // namespace zq
