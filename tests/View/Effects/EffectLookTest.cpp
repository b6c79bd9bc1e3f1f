// The sample game's fire force drawn offscreen: runes on the ground (on a slope too), rising flames, the flash and the
// sparks, and nothing left behind. With ZQ_TEST_SHOTS set to a folder, the frames are kept there to be looked at.
#include <filesystem>

#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Support/Engine/TestEngine.h"
#include "Support/SampleGame.h"
#include "View/Assets/GltfCache.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqFxData.h"
#include "View/Effects/ZqFxEntity.h"
#include "View/Effects/ZqFxGroundDecal.h"
#include "View/Effects/ZqFxParticles.h"
#include "View/Effects/ZqGlowRays.h"
#include "View/Effects/ZqMagic.h"

namespace zq {
namespace {

/// Pixels where fire shows: clearly red-orange and bright.
int FirePixels(const Image& picture) {
    int count = 0;
    for (const Color32 pixel : picture.Pixels)
        count += pixel.R > 150 && pixel.R > pixel.B + 60;
    return count;
}

class EffectLook : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(SampleGameFolder() / "Assets" / "out" / "Effect" / "magic_list.json"))
            << "build sample_game first";
        GltfCache::SetRoots(SampleGameFolder() / "Assets" / "out");
        ZqFxData::ForgetFiles();
        // An earlier test's world view may have tried a content folder without effects and kept its failure.
        ZqFxData::ResetForTests();
        _root->SetLocalScale(Vec3(0.1f));
        ZqFx::Attach(_root, _cache);
        _engine.AddCamera({0, 2.4f, -6.5f}, {0, 0.9f, 0});
        _engine.AddSun();
        _engine.AddMesh(Primitives::Cube(), LitMaterial({0.3f, 0.32f, 0.3f, 1}),
                        {.Position = {0, -0.05f, 0}, .Scale = {20, 0.1f, 20}});
        _engine.AddMesh(Primitives::Capsule(), LitMaterial({0.45f, 0.5f, 0.6f, 1}),
                        {.Position = {0, 0.8f, 0}, .Scale = {0.5f, 0.8f, 0.5f}});
    }
    void TearDown() override {
        ZqFx::Detach();
        ZqFxData::ForgetFiles();
        ZqFxData::ResetForTests();
    }

    OffscreenEngine _engine{{480, 270}};
    NodeHandle _root = _engine.GetScene().Create("ZQ World");
    GltfCache _cache{SampleGameFolder() / "Assets" / "out", true};
};

TEST_F(EffectLook, AFireForceLightsTheGroundRaisesFlamesAndLeavesNothingBehind) {
    ZqFxData::LoadNow();
    ASSERT_TRUE(ZqFxData::Ready());
    const FxRef* fire = ZqFxData::ListMagic(0x00010001);
    ASSERT_TRUE(fire && fire->Script);
    const FxRef* hit = ZqFxData::GeneralHit("SWORD");
    ASSERT_TRUE(hit && hit->Script);
    EXPECT_TRUE(ZqFxData::Magic(*hit->Script)) << "every weapon's hit has a script";
    const int before = FirePixels(_engine.Shot());
    ASSERT_LT(before, 20);

    int hits = 0;
    const Handle<ZqMagic> magic = ZqFx::Play(*fire->Script, FxAnchor::At({0, 0, 0}), {}, [&] { ++hits; });
    ASSERT_TRUE(magic);
    // Templates load on workers; wait for them before the clock of the frames counts.
    for (const char* mesh : {"mesh/fx/runes.glb", "mesh/fx/flame.glb", "mesh/fx/flare.glb"}) {
        const Task<FxTemplatePtr> load = ZqFx::Template(mesh);
        ASSERT_TRUE(Eventually([&] {
            if (load.IsPending()) _engine.Step();
            return !load.IsPending();
        }));
        ASSERT_TRUE(load.Result()) << mesh;
    }
    std::vector<int> shown;
    for (const int frame : {18, 36, 60, 90}) {
        while (magic && magic->T < float(frame) / 60)
            _engine.Step();
        shown.push_back(FirePixels(_engine.Shot("fx_fire_force_" + std::to_string(frame))));
    }
    EXPECT_EQ(hits, 1);
    EXPECT_GT(shown[0], 400) << "the runes and the first flames";
    EXPECT_GT(shown[1], shown[0]) << "the flames have risen";
    EXPECT_GT(shown[2], 400);
    // The effect runs on the stepped clock, so its end is counted in frames, not waited for.
    for (int frame = 0; magic && frame < 60 * 30; ++frame)
        _engine.Step();
    EXPECT_FALSE(magic) << "the script ends within thirty seconds of its time";
    EXPECT_EQ(_root->ChildCount(), 0u) << "the script leaves no nodes behind";
    EXPECT_LT(FirePixels(_engine.Shot("fx_fire_force_after")), 20);
}

TEST_F(EffectLook, AForcesRunesLieAlongTheSlopeTheyFallOn) {
    // Flat ground to the left of the caster, rising by 14 degrees to the right; the decal's probe sees the same.
    const float rise = std::tan(glm::radians(14.0f));
    const Quat tilt = Euler(0, 0, 14);
    _engine.AddMesh(Primitives::Cube(), LitMaterial({0.3f, 0.32f, 0.3f, 1}),
                    {.Position = tilt * Vec3(0, -0.05f, 0), .Rotation = tilt, .Scale = {20, 0.1f, 20}});
    const auto flat = ZqFxGroundDecal::Ground;
    ZqFxGroundDecal::Ground = [rise](Vec3 point, float) { return std::optional(std::max(0.0f, rise * point.x)); };
    ZqFxData::LoadNow();
    const FxRef* fire = ZqFxData::ListMagic(0x00010001);
    ASSERT_TRUE(fire && fire->Script);
    const Handle<ZqMagic> magic = ZqFx::Play(*fire->Script, FxAnchor::At({0, 0, 0}));
    ASSERT_TRUE(magic);
    Handle<ZqFxEntity> runes;
    ASSERT_TRUE(Eventually([&] {
        _engine.Step();
        for (const Handle<ZqFxEntity>& entity : _root->GetAllInChildren<ZqFxEntity>())
            if (entity->Decal()) runes = entity;
        return bool(runes);
    }));
    while (magic && magic->T < 0.6f)
        _engine.Step();
    const Handle<MeshRenderer> grid = runes->Instance()->GetInChildren<MeshRenderer>();
    ASSERT_TRUE(grid);
    float worst = 0;
    for (const Vec3& vertex : grid->SharedMesh->Data().Positions) {
        const Vec3 world = grid->GetNode().TransformPoint(vertex);
        worst = std::max(worst, std::abs(world.y - (std::max(0.0f, rise * world.x) + ZqFxGroundDecal::Lift)));
    }
    EXPECT_LT(worst, 0.03f) << "every vertex of the ring lies just above the ground under it";
    EXPECT_GT(FirePixels(_engine.Shot("fx_fire_force_slope")), 400);
    ZqFxGroundDecal::Ground = flat;
}

/// A blade of the highest level held up before the camera, with its fan of rays.
Handle<ZqGlowRays> HoldGlowingBlade(TestEngine& engine) {
    MeshData data = Primitives::Cube()->Data();
    for (Vec3& position : data.Positions)
        position = {position.x * 0.06f, (position.y + 0.5f) * 1.4f, position.z * 0.02f};
    const NodeHandle held = engine.GetScene().Create("part6");
    held->SetLocalPosition({-0.9f, 0.4f, -2});
    held->SetLocalRotation(Euler(0, 0, -35));
    held->CreateChild("blade")->Add<MeshRenderer>(Mesh::Create("blade", std::move(data)),
                                                  LitMaterial({0.7f, 0.72f, 0.75f, 1}));
    return ZqGlowRays::Attach(held, 8, {0.3f, 0.6f, 1, 1}, "SWORD");
}

/// Pixels of the rays' blue light.
int BluePixels(const Image& picture) {
    int count = 0;
    for (const Color32 pixel : picture.Pixels)
        count += pixel.B > 120 && pixel.B > pixel.R + 40;
    return count;
}

TEST_F(EffectLook, AWeaponOfTheHighestLevelGlowsWithTurningRays) {
    const Handle<ZqGlowRays> rays = HoldGlowingBlade(_engine);
    ASSERT_TRUE(rays);
    EXPECT_NEAR(rays->Radius, 0.35f * 14 * 1.3f, 1e-4f) << "a blade of 14 server units";
    const Image first = _engine.Shot("fx_glow_rays_0");
    _engine.Frames(40);
    const Image later = _engine.Shot("fx_glow_rays_1");
    EXPECT_GT(BluePixels(first), 300) << "a fan of blue light about the blade's end";
    EXPECT_GT(BluePixels(later), 300);
    EXPECT_NE(first.Pixels, later.Pixels) << "the fan turns and breathes";
    ZqGlowRays::Enabled = false;
    _engine.Frames(2);
    EXPECT_LT(BluePixels(_engine.Shot()), 20);
    ZqGlowRays::Enabled = true;
}

TEST_F(EffectLook, TheEffectShaderBuildsInEveryVariant) {
    ASSERT_TRUE(Shader::Find("ZQ/Effect"));
    EXPECT_TRUE(_engine.GetGraphics().WarmUp(*Shader::Find("ZQ/Effect"), {}));
    EXPECT_TRUE(_engine.GetGraphics().WarmUp(*ZqFx::MaterialFor(nullptr, {.AlphaType = 0}, -1, true)));
}

TEST(EffectLookAgain, TheRaysShowAsWellInTheGraphicsOfALaterEngine) {
    // The rays' look is shared for the process, so it must go up whole in every graphics context, not just the first.
    for (int engine = 0; engine < 2; ++engine) {
        OffscreenEngine offscreen{{480, 270}};
        offscreen.AddCamera({0, 2.4f, -6.5f}, {0, 0.9f, 0});
        offscreen.AddSun();
        ASSERT_TRUE(HoldGlowingBlade(offscreen));
        EXPECT_GT(BluePixels(offscreen.Shot()), 300) << "engine " << engine;
    }
}

}  // namespace
}  // namespace zq
