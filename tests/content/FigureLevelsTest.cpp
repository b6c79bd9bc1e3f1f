// The coarser levels of the sample game's figures: fewer triangles of the same paints and bones, in the same place,
// and written where the client's loader finds them.
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "Base/Json.h"
#include "Platform/Files.h"
#include "Support/SampleGame.h"
#include "content/Characters/Creatures/Species.h"
#include "content/Toolkit/DetailLevels.h"
#include "content/Toolkit/Glb.h"
#include "content/Toolkit/PaintedModel.h"

namespace zq::content {
namespace {

// The bounds start inside out, so the first vertex sets both of them. A mesh without vertices
// keeps Low above High.
struct Extent {
    vec3 Low{std::numeric_limits<float>::max()};
    vec3 High{std::numeric_limits<float>::lowest()};
};

Extent ExtentOf(const Mesh& mesh) {
    Extent extent;
    for (const Vertex& vertex : mesh.Vertices) {
        extent.Low = glm::min(extent.Low, vertex.Position);
        extent.High = glm::max(extent.High, vertex.Position);
    }
    return extent;
}

// Collects each combination of paint, first bone and second bone once, however many vertices share
// it, so meshes of different density can be compared. A second bone without weight is recorded as
// -1, since it has no pull on the vertex whatever its number.
std::set<std::tuple<std::uint32_t, int, int>> PaintsAndBonesOf(const Mesh& mesh) {
    std::set<std::tuple<std::uint32_t, int, int>> used;
    for (const Vertex& vertex : mesh.Vertices) {
        used.emplace(vertex.Colour.Hex, vertex.Bone, vertex.SecondWeight > 0 ? vertex.SecondBone : -1);
    }
    return used;
}

/// The description of a binary model file.
Json DescriptionOf(const Bytes& glb) {
    // In a GLB file, bytes 12 to 15 hold the length of the first chunk, lowest byte first: 16, 2,
    // 0, 0 means 16 + 2 * 256 = 528. The JSON text starts at 20, after the 12 bytes of file header
    // and the 8 of chunk header.
    const auto length = std::uint32_t(glb.at(12)) | std::uint32_t(glb.at(13)) << 8 | std::uint32_t(glb.at(14)) << 16 |
                        std::uint32_t(glb.at(15)) << 24;
    return MiniJson::Parse(std::string_view(reinterpret_cast<const char*>(glb.data()) + 20, length));
}

TEST(FigureLevels, EachSpeciesGrowsCoarserInPlaceWithTheSamePaintsAndBones) {
    const Path file = SampleGameFolder() / "ZqData" / "monsters.json";
    ASSERT_TRUE(Files::IsFile(file)) << "build sample_game first";
    std::set<std::string> species = {"tower", "trap", "drill"};  // the helpers' kinds
    const Json table = MiniJson::Parse(Files::ReadText(file));
    for (const Json& monster : table["monsters"].Items()) {
        species.insert(monster["look"].Str("species"));
    }
    // Three kinds were put in by hand, so this asks for at least four more from the table.
    ASSERT_GT(species.size(), 6u);
    const Coat coat{{0x806040}, {0x204060}};
    for (const std::string& kind : species) {
        SCOPED_TRACE(kind);
        Sculptor full;
        SculptSpecies(kind, full, coat);
        Model model = SkinnedModel({}, full.Take());
        // The coarser levels come from sculpting the same species again in the same coat, which is
        // why their paints and bones can be expected to match.
        AddFigureLevels(model, [&](Sculptor& coarser) { SculptSpecies(kind, coarser, coat); });
        const Mesh& shape = model.Surfaces.at(0).Shape;
        // The kinds named here may have fewer levels, or none, in which case the checks below are
        // skipped.
        const bool beast = !std::set<std::string>{"tower", "trap", "drill", "shrine"}.contains(kind);
        if (beast) ASSERT_EQ(model.Levels.size(), FigureLevels.size()) << "round beasts have every level";
        if (model.Levels.empty()) continue;
        EXPECT_EQ(model.Levels.back().Share, 0) << "the coarsest level draws however small";

        const Extent whole = ExtentOf(shape);
        const float height = whole.High.y - whole.Low.y;
        // Each level is measured against the one before it, not against the full shape: from 1000
        // triangles, the first level may have 850 and the next 722.
        std::size_t finer = shape.Triangles();
        for (const DetailLevel& level : model.Levels) {
            const Mesh& coarser = level.Shapes.at(0);
            EXPECT_LE(double(coarser.Triangles()), 0.85 * double(finer));
            EXPECT_EQ(PaintsAndBonesOf(coarser), PaintsAndBonesOf(shape));
            const Extent extent = ExtentOf(coarser);
            // The allowed drift grows with the figure: one 2 units high may have each corner of
            // its bounds move by less than 0.2.
            EXPECT_LT(glm::length(extent.Low - whole.Low), 0.1f * height);
            EXPECT_LT(glm::length(extent.High - whole.High), 0.1f * height);
            finer = coarser.Triangles();
        }
        // This is stricter than the steps above, as even three cuts to 0.85 would leave 0.61 of
        // the triangles.
        if (beast) EXPECT_LT(double(model.Levels.back().Shapes[0].Triangles()), 0.6 * double(shape.Triangles()));
    }
}

TEST(FigureLevels, AModelFileNamesItsCoarserMeshesWithTheFiguresHeightAndTheShares) {
    Sculptor full;
    full.Smooth(8).Ball({0, 5, 0}, 1);
    Model model = SkinnedModel({}, full.Take());
    model.Nodes.Add("root", NoBone, {});
    model.Materials = {{.Name = "paint", .Base = {"paint", "paint.png"}}};
    // The height is given, and differs from the ball's own, so a height measured from the mesh
    // would fail the check below.
    AddFigureLevels(model, [](Sculptor& coarser) { coarser.Smooth(8).Ball({0, 5, 0}, 1); }, 14.5f);

    const Json description = DescriptionOf(EncodeGlb(model));
    const std::span<const Json> meshes = description["meshes"].Items();
    // One mesh is the full figure, and each level adds another.
    ASSERT_EQ(meshes.size(), 1 + FigureLevels.size());
    const Json* drawn = nullptr;
    for (const Json& node : description["nodes"].Items()) {
        // The mesh that a node draws is the full figure; the coarser ones are found through the
        // indices in its extras.
        if (node.Has("mesh")) drawn = &meshes[std::size_t(node["mesh"].ToNum())];
    }
    ASSERT_NE(drawn, nullptr);
    const Json& levels = (*drawn)["extras"]["zq_levels"];
    EXPECT_EQ(levels["height"].ToFloat(), 14.5f);
    // The shares begin with the full figure's own, so the share at 1 belongs to the level at 0.
    ASSERT_EQ(levels["shares"].Size(), 1 + FigureLevels.size());
    EXPECT_EQ(levels["shares"][0].ToFloat(), FigureFullShare);
    EXPECT_EQ(levels["shares"][1].ToFloat(), FigureLevels[0].Share);
    const Json& accessors = description["accessors"];
    // An index count is three times the number of triangles, so comparing counts compares
    // triangles.
    std::size_t finer =
        std::size_t(accessors[std::size_t((*drawn)["primitives"][0]["indices"].ToNum())]["count"].ToNum());
    for (const Json& index : levels["meshes"].Items()) {
        const Json& coarser = meshes[std::size_t(index.ToNum())];
        ASSERT_EQ(coarser["primitives"].Size(), 1u);
        const Json& primitive = coarser["primitives"][0];
        EXPECT_TRUE(primitive["attributes"].Has("JOINTS_0")) << "a coarser form is bent by the same skin";
        const auto count = std::size_t(accessors[std::size_t(primitive["indices"].ToNum())]["count"].ToNum());
        EXPECT_LT(count, finer);
        finer = count;
    }
}

}  // namespace
}  // namespace zq::content
