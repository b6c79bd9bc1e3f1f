#include <vector>

#include <gtest/gtest.h>

#include "Engine/Render/Lighting.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

/// The unit square, `width` of it across, with `submeshes` copies of its triangles.
MeshPtr Square(float width, size_t submeshes = 1) {
    MeshData data = Primitives::Quad()->Data();
    for (Vec3& position : data.Positions) {
        position.x *= width;
    }
    data.Submeshes.resize(submeshes, data.Submeshes.front());
    return Mesh::Create("square", std::move(data));
}

/// A square one unit tall whose coarser forms are half and a quarter as wide.
MeshPtr SquareWithLevels() {
    const MeshPtr square = Square(1);
    square->SetLevels({.ModelHeight = 1, .Shares = {0.5f, 0.2f, 0.05f}, .Coarser = {Square(0.5f), Square(0.25f)}});
    return square;
}

TEST(DetailLevels, TheFirstLevelWhoseShareTheBiasedShareReachesIsChosenAndTheLastNeverGoes) {
    const float shares[] = {0.2f, 0.08f, 0.02f};
    const struct {
        float Share, Bias;
        size_t Level;
    } cases[] = {
        {0.5f, 1, 0},  {0.2f, 1, 0},  {0.19f, 1, 1},  {0.19f, 1.5f, 0}, {0.25f, 0.7f, 1}, {0.08f, 1, 1},
        {0.05f, 1, 2}, {0.05f, 2, 1}, {0.001f, 1, 2}, {0, 1, 2},        {0.03f, 0.1f, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeshLevels::Choose(shares, c.Share, c.Bias), c.Level) << c.Share << " at bias " << c.Bias;
    }
    EXPECT_EQ(MeshLevels::Choose({}, 0.1f, 1), 0u);
}

TEST(DetailLevels, AFigureNearAThresholdChangesFormOnlyOnceClearlyPastIt) {
    // One camera sees the square's share of the picture's height go back and forth around the first two thresholds,
    // 0.5 and 0.2, which it must pass by 5 % before the form changes.
    HeadlessEngine engine;
    engine.AddCamera({0, 0, 0}, {0, 0, 1});
    const Handle<MeshRenderer> renderer = engine.AddMesh(SquareWithLevels(), UnlitMaterial(Color::White));
    // With a field of view of 60 degrees, a model one unit tall covers 0.866 / depth of the picture's height.
    const auto at = [&](float share) { renderer->GetNode().SetPosition({0, 0, 0.8660254f / share}); };
    const struct {
        float Share;
        size_t Level;
    } frames[] = {
        {0.6f, 0},   {0.49f, 0}, {0.51f, 0},  {0.48f, 0},  {0.47f, 1},  {0.51f, 1},  {0.49f, 1},
        {0.524f, 1}, {0.53f, 0}, {0.185f, 2}, {0.205f, 2}, {0.198f, 2}, {0.215f, 1}, {0.6f, 0},
        {0.04f, 2},  {0.3f, 1},  {0.192f, 1}, {0.06f, 2},  {0.55f, 0},
    };
    int frame = 0;
    for (const auto& f : frames) {
        at(f.Share);
        engine.Frames(1);
        std::array<int, MaxMeshLevels> expected{};
        expected[f.Level] = 1;
        EXPECT_EQ(engine.GetGraphics().Stats().DetailLevels, expected) << "frame " << frame << ", share " << f.Share;
        ++frame;
    }

    // A second camera beside the first, which has not drawn the square yet, chooses without the first one's past.
    at(0.49f);
    engine.AddCamera({0, 0, 0}, {0, 0, 1});
    for (int again = 0; again < 2; ++again) {
        engine.Frames(1);
        EXPECT_EQ(engine.GetGraphics().Stats().DetailLevels, (std::array<int, MaxMeshLevels>{1, 1, 0, 0}));
    }
}

TEST(DetailLevels, AProbesRefreshLeavesTheLevelsThatTheCamerasRememberAlone) {
    // As many cameras as a renderer remembers, and a probe among them that looks at the square with each of its faces
    // in turn, one a frame, twice over; then all six faces in one frame.
    OffscreenEngine engine({32, 32});
    std::vector<Handle<Camera>> cameras;
    for (size_t i = 0; i < ChosenLevels::Cameras; ++i) {
        cameras.push_back(engine.AddCamera({0, 0, 0}, {0, 0, 1}));
    }
    const Handle<MeshRenderer> renderer = engine.AddMesh(SquareWithLevels(), UnlitMaterial(Color::White));
    const auto at = [&](float share) { renderer->GetNode().SetPosition({0, 0, 0.8660254f / share}); };
    const auto levels = [&] {
        std::vector<size_t> chosen;
        for (const Handle<Camera>& camera : cameras) {
            chosen.push_back(renderer->DrawnLevels.Of(camera.Id()));
        }
        return chosen;
    };
    at(0.6f);
    engine.Frames(1);
    const std::vector<size_t> finest(ChosenLevels::Cameras, 0);
    ASSERT_EQ(levels(), finest);
    // Just below the first threshold, within the margin: each camera keeps the form it drew.
    at(0.49f);
    engine.Frames(1);
    ASSERT_EQ(levels(), finest);

    const Handle<ReflectionProbe> probe = engine.GetScene().Create("probe")->Add<ReflectionProbe>();
    probe->Side = 16;
    for (const int faces : {1, 1, 6}) {
        probe->FacesPerFrame = faces;
        probe->Refresh();
        for (int frame = 0; frame < 6 && probe->IsRefreshing(); ++frame) {
            engine.Frames(1);
            EXPECT_EQ(levels(), finest) << faces << " a frame, frame " << frame;
        }
        EXPECT_FALSE(probe->IsRefreshing());
    }
    EXPECT_TRUE(probe->Cube());
}

TEST(DetailLevels, AMeshRefusesLevelsThatDoNotFitItAndForgetsThemWhenGivenNone) {
    const MeshPtr skinned = [] {
        MeshData data = Primitives::Quad()->Data();
        data.Skin.assign(data.Positions.size(), BoneWeights{});
        data.BindPoses = {IdentityMatrix};
        return Mesh::Create("skinned", std::move(data));
    }();
    const struct {
        const char* What;
        MeshLevels Levels;
    } faults[] = {
        {"too many",
         {.ModelHeight = 1, .Shares = {4, 3, 2, 1, 0}, .Coarser = {Square(1), Square(1), Square(1), Square(1)}}},
        {"no height", {.ModelHeight = 0, .Shares = {0.5f, 0.1f}, .Coarser = {Square(1)}}},
        {"not one share a level", {.ModelHeight = 1, .Shares = {0.5f}, .Coarser = {Square(1)}}},
        {"rising shares", {.ModelHeight = 1, .Shares = {0.1f, 0.5f}, .Coarser = {Square(1)}}},
        {"a negative share", {.ModelHeight = 1, .Shares = {0.1f, -1}, .Coarser = {Square(1)}}},
        {"a missing form", {.ModelHeight = 1, .Shares = {0.5f, 0.1f}, .Coarser = {nullptr}}},
        {"other submeshes", {.ModelHeight = 1, .Shares = {0.5f, 0.1f}, .Coarser = {Square(1, 2)}}},
        {"other bones", {.ModelHeight = 1, .Shares = {0.5f, 0.1f}, .Coarser = {skinned}}},
    };
    const MeshPtr mesh = Square(1);
    for (const auto& fault : faults) {
        EXPECT_THROW(mesh->SetLevels(fault.Levels), std::invalid_argument) << fault.What;
        EXPECT_EQ(mesh->Levels(), nullptr) << fault.What;
    }

    mesh->SetLevels({.ModelHeight = 2, .Shares = {0.5f, 0.5f}, .Coarser = {Square(0.5f)}});
    ASSERT_NE(mesh->Levels(), nullptr) << "equal shares fall far enough";
    EXPECT_EQ(mesh->Levels()->ModelHeight, 2);
    mesh->SetLevels({});
    EXPECT_EQ(mesh->Levels(), nullptr);
}

TEST(DetailLevels, EachCameraChoosesByTheModelsHeightOnScreenItsScaleAndTheBias) {
    HeadlessEngine engine;
    engine.AddCamera({0, 0, 0}, {0, 0, 1});
    const Handle<MeshRenderer> renderer = engine.AddMesh(SquareWithLevels(), UnlitMaterial(Color::White));
    Node& node = renderer->GetNode();

    // With a field of view of 60 degrees, a model one unit tall covers 0.866 / depth of the picture's height. A bias
    // below 0.1 counts as 0.1.
    const struct {
        Vec3 At;
        float Scale, Bias;
        size_t Level;
    } cases[] = {
        {{0, 0, 1}, 1, 1, 0},       {{0, 0, 1.8f}, 1, 1, 1}, {{0, 0, 1.8f}, 1, 1.5f, 0}, {{0, 0, 1.8f}, 2, 1, 0},
        {{0, 0, 1.5f}, 1, 0.7f, 1}, {{0, 0, 20}, 1, 1, 2},   {{0, 0, 3}, 1, 1, 1},       {{0, 0, 3}, 1, 0.5f, 2},
        {{0, 0, 500}, 1, 1, 2},     {{0, 0, 0.4f}, 1, 0, 1}, {{2, 0, 1.8f}, 1, 1, 1},
    };
    for (const auto& c : cases) {
        // Each case from a fresh start: the level drawn before would hold a share near a threshold.
        renderer->DrawnLevels = {};
        node.SetPosition(c.At);
        node.SetLocalScale(Vec3(c.Scale));
        engine.GetGraphics().Settings.LodBias = c.Bias;
        engine.Frames(1);
        std::array<int, MaxMeshLevels> expected{};
        expected[c.Level] = 1;
        EXPECT_EQ(engine.GetGraphics().Stats().DetailLevels, expected)
            << "at depth " << c.At.z << ", scale " << c.Scale << ", bias " << c.Bias;
    }

    // A second camera, nearer, chooses for itself.
    node.SetPosition({0, 0, 20});
    node.SetLocalScale(Vec3(1));
    engine.GetGraphics().Settings.LodBias = 1;
    engine.AddCamera({0, 0, 19}, {0, 0, 20});
    engine.Frames(1);
    EXPECT_EQ(engine.GetGraphics().Stats().DetailLevels, (std::array<int, MaxMeshLevels>{1, 0, 1, 0}));
}

TEST(DetailLevels, ThePartsOfAFigureMeasureFromItsRootBoneAndSoChangeLevelTogether) {
    HeadlessEngine engine;
    // Looking down at 45 degrees from 10 units away, as a player's camera looks at a figure.
    engine.AddCamera({0, 7.07f, -7.07f}, Vec3(0));
    const NodeHandle figure = engine.GetScene().Create("figure");
    const NodeHandle hips = figure->CreateChild("hips");
    // Feet at the ground and a hat three units above them, both bent by the hips; full detail within 8.66 units.
    const auto part = [&](float height) {
        const auto skinnedAt = [height](float width) {
            MeshData data = Square(width)->Data();
            for (Vec3& position : data.Positions) {
                position.y = position.y * 0.1f + height;
            }
            data.Skin.assign(data.Positions.size(), BoneWeights{});
            data.BindPoses = {IdentityMatrix};
            return Mesh::Create("part", std::move(data));
        };
        const MeshPtr mesh = skinnedAt(1);
        mesh->SetLevels({.ModelHeight = 1, .Shares = {0.1f, 0}, .Coarser = {skinnedAt(0.5f)}});
        const Handle<SkinnedMeshRenderer> renderer = figure->CreateChild("part")->Add<SkinnedMeshRenderer>();
        renderer->SharedMesh = mesh;
        renderer->Materials = {UnlitMaterial(Color::White)};
        renderer->Bones = {hips};
        renderer->RootBone = hips;
        return renderer;
    };
    part(0);
    const Handle<SkinnedMeshRenderer> hat = part(3);
    engine.Frames(1);
    EXPECT_EQ(engine.GetGraphics().Stats().DetailLevels, (std::array<int, MaxMeshLevels>{0, 2, 0, 0}))
        << "the hat is two units nearer than the feet, and still as far as the figure";
    // Without a root bone, a part measures from its own box.
    hat->RootBone = {};
    engine.Frames(1);
    EXPECT_EQ(engine.GetGraphics().Stats().DetailLevels, (std::array<int, MaxMeshLevels>{1, 1, 0, 0}));
}

TEST(DetailLevels, TheChosenFormIsTheOneDrawn) {
    // A camera that sees four units across and one up and down: the square covers its scale of the picture's height.
    OffscreenEngine engine({64, 16});
    const Handle<Camera> camera = engine.AddCamera();
    camera->Orthographic = true;
    camera->OrthographicSize = 0.5f;
    const Handle<MeshRenderer> renderer = engine.AddMesh(SquareWithLevels(), UnlitMaterial(Color::White));
    renderer->GetNode().SetLocalScale(Vec3(0.75f));

    const auto litAcross = [&] {
        const Image shot = engine.Shot();
        int lit = 0;
        for (int x = 0; x < 64; ++x) {
            lit += Brightness(shot.At(x, 8)) > 128;
        }
        return lit;
    };
    // 0.75 of the picture's height keeps the whole square, 12 pixels wide; at a bias of a half it is the half as wide
    // form, and at a fifth the quarter as wide one.
    EXPECT_EQ(litAcross(), 12);
    engine.GetGraphics().Settings.LodBias = 0.5f;
    EXPECT_EQ(litAcross(), 6);
    engine.GetGraphics().Settings.LodBias = 0.2f;
    EXPECT_NEAR(litAcross(), 3, 1);
    EXPECT_EQ(engine.GetGraphics().Stats().DetailLevels, (std::array<int, MaxMeshLevels>{0, 0, 1, 0}));
}

}  // namespace
}  // namespace zq
