/*
 * Grows grass cards on three slabs of ground and checks where they stand and how the cells around
 * the camera come and go. Materials and positions of the map's own grass are noted first;
 * DenseGrassUpdate then fills cells over several frames and counts the instances drawn. A cell's
 * cards depend only on its place, so dropped cells grow back the same.
 */
#include <gtest/gtest.h>

#include "Engine/Physics/Collider.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Support/Engine/TestEngine.h"
#include "View/Map/Environment/DenseGrass.h"

namespace zq {
namespace {

// The defaults describe ground that can carry grass, so a case needs to change just one property
// to be refused. The limit for the detail value lies between 0.55 and 0.6.
MaterialPtr Ground(float detail, std::string_view shader = "ZQ/Layered", int queue = 2000) {
    const MaterialPtr material = Material::Create(shader);
    material->SetFloat("_DetailK", detail);
    material->Queue = queue;
    return material;
}

/// A slab of ground that draws with `material`, its top at height 0, tilted by `tilt` degrees.
void Slab(Scene& scene, Vec2 min, Vec2 max, const MaterialPtr& material, float tilt = 0) {
    const NodeHandle node = scene.Create("ground");
    // The cube is 1 high and centred on its node, so a centre at -0.5 puts the top at 0. The y of
    // `min` and `max` is the world's z.
    node->SetPosition({(min.x + max.x) / 2, -0.5f, (min.y + max.y) / 2});
    node->SetRotation(glm::angleAxis(glm::radians(tilt), Vec3(0, 0, 1)));
    node->SetLocalScale({max.x - min.x, 1, max.y - min.y});
    node->Add<MeshRenderer>(Primitives::Cube(), material);
    // Collider and renderer share a node, which lets a ray's hit on the one lead to the material
    // of the other.
    node->Add<MeshCollider>(Primitives::Cube());
}

class DenseGrassTest : public testing::Test {
protected:
    DenseGrassTest() {
        Slab(_scene, {-60, -60}, {60, 0}, Ground(1));    // meadow
        Slab(_scene, {-60, 0}, {0, 60}, Ground(0.55f));  // paved square
        Slab(_scene, {0, 0}, {60, 60}, Ground(1), 45);   // steep bank
        _grass.NoteGrassMaterial(Material::Create("ZQ/Foliage", "tuft"));
        _grass.NoteGrassMaterial(Material::Create("ZQ/Foliage", "another"));
    }

    // The engine has to stay the first member: the scene reference and the camera below are
    // initialised from it, in the order of declaration.
    HeadlessEngine _engine;
    Scene& _scene = _engine.GetScene();
    Handle<Camera> _camera = _engine.AddCamera({-20, 2, -20}, {-20, 0, -10});
    DenseGrass _grass;
};

TEST_F(DenseGrassTest, GrowsOnlyOnGroundThatCarriesGrass) {
    const struct {
        MaterialPtr Material;
        bool Grass;
    } cases[] = {
        {Ground(1), true},
        {Ground(0.6f), true},
        {Ground(0.55f), false},
        {Ground(1, "ZQ/Lightmapped"), false},
        {Ground(1, "ZQ/Layered", 2450), false},
        {Material::Create("ZQ/Layered"), false},
        {nullptr, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(_grass.IsGrassGround(cases[i].Material), cases[i].Grass) << i;

    const std::vector<Mat4> meadow = _grass.BuildGrassCell(DenseGrass::CellOf(-20, -20), 2);
    EXPECT_EQ(meadow.size(), size_t(DenseGrass::GrassPerCell)) << "every ray meets the meadow";
    // The second argument goes from 2 to 30 and the cards must not change with it.
    EXPECT_EQ(_grass.BuildGrassCell(DenseGrass::CellOf(-20, -20), 30), meadow) << "the same cards every time";
    for (const Mat4& card : meadow) {
        EXPECT_NEAR(card[3].y, 0, 1e-3f) << "standing on the ground";
        // Column 1 of the card's matrix is its scaled up axis, so the length is the card's height,
        // which lies between 0.75 x 0.8 = 0.6 and 1.35 x 1.3 = 1.755.
        const float height = glm::length(Vec3(card[1]));
        EXPECT_GE(height, 0.75f * 0.8f - 1e-3f);
        EXPECT_LE(height, 1.35f * 1.3f + 1e-3f);
    }
    EXPECT_TRUE(_grass.BuildGrassCell(DenseGrass::CellOf(-20, 20), 2).empty()) << "no grass on the paving";
    EXPECT_TRUE(_grass.BuildGrassCell(DenseGrass::CellOf(30, 30), 2).empty()) << "nor on the steep bank";

    // A collider that draws nothing has no ground material.
    const NodeHandle box = _scene.Create("box");
    EXPECT_FALSE(DenseGrass::GroundMaterialAt({.Collider = box->Add<BoxCollider>()}));
}

TEST_F(DenseGrassTest, FillsTheSquareAroundTheCameraAFewCellsAFrame) {
    _grass.DenseGrassUpdate(_camera.Get(), true);
    EXPECT_EQ(_grass.DenseGrassInstances, 0) << "the map has no grass of its own here";

    // The reverse of the case above: a noted position but no material. Both are needed before
    // anything is drawn.
    DenseGrass fresh;
    fresh.NoteGrassAt(-20, 0, -20);
    fresh.DenseGrassUpdate(_camera.Get(), true);
    EXPECT_EQ(fresh.DenseGrassInstances, 0) << "without a grass material nothing is drawn";

    DenseGrass grass;
    grass.NoteGrassMaterial(Material::Create("ZQ/Foliage", "tuft"));
    grass.NoteGrassAt(-20, 0, -20);
    grass.NoteGrassAt(-34, 0, -20);
    grass.DenseGrassUpdate(_camera.Get(), true);
    const auto builtIn = [](const DenseGrass& g) {
        // A cell can be listed before its cards are built; it then holds an empty optional and is
        // not counted.
        return std::ranges::count_if(g.Cells(), [](const auto& cell) { return cell.second.has_value(); });
    };
    EXPECT_LE(builtIn(grass), 6);
    EXPECT_GT(grass.DenseGrassInstances, 0);
    for (int frame = 0; frame < 5; ++frame)
        grass.DenseGrassUpdate(_camera.Get(), true);
    // The fill has to be complete by now, since the count is compared again after hiding and
    // showing, and a further update would otherwise add cells.
    const int full = grass.DenseGrassInstances;
    EXPECT_GT(builtIn(grass), 6);
    EXPECT_EQ(grass.Material()->Name, "ZQ dense grass");
    EXPECT_EQ(grass.Material()->GetFloat("_FadeEnd"), 38);

    grass.DenseGrassUpdate(_camera.Get(), false);
    EXPECT_EQ(grass.DenseGrassInstances, 0);
    grass.DenseGrassUpdate(_camera.Get(), true);
    EXPECT_EQ(grass.DenseGrassInstances, full) << "the cells were kept";

    // Far away every cell goes; coming back grows the same grass.
    const auto before = grass.Cells().at(DenseGrass::CellOf(-20, -20));
    _camera->GetNode().SetPosition({200, 2, 200});
    grass.DenseGrassUpdate(_camera.Get(), true);
    EXPECT_FALSE(grass.Cells().contains(DenseGrass::CellOf(-20, -20)));
    _camera->GetNode().SetPosition({-20, 2, -20});
    for (int frame = 0; frame < 10; ++frame)
        grass.DenseGrassUpdate(_camera.Get(), true);
    EXPECT_EQ(grass.Cells().at(DenseGrass::CellOf(-20, -20)), before);
    grass.DenseGrassUnload();
    EXPECT_TRUE(grass.Cells().empty());
    EXPECT_FALSE(grass.Material());
}

}  // namespace
}  // namespace zq
