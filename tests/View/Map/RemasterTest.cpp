/*
 * Checks how the remastered look writes to state that outlives a single call: the engine's ambient
 * light and shader globals, texture sampling, the camera's smoothing and the post volume. The
 * tests call the remaster or the environment, then read the results back from the engine or from
 * the objects changed. Options and flags are static, so they carry over from one step to the next,
 * and the fixture puts back the ones it knows of when a test ends.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Graphics.h"
#include "Engine/Render/Lighting.h"
#include "Engine/Render/PostVolume.h"
#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"
#include "View/Map/Remaster/MapRemaster.h"

namespace zq {
namespace {

// Compares red, green and blue and leaves alpha out. The tolerance allows for expectations written
// to three decimals.
void ExpectColor(Color actual, Vec3 expected, float tolerance = 0.002f) {
    EXPECT_NEAR(actual.R, expected.x, tolerance);
    EXPECT_NEAR(actual.G, expected.y, tolerance);
    EXPECT_NEAR(actual.B, expected.z, tolerance);
}

class RemasterTest : public testing::Test {
protected:
    // A destructor's body runs before the members are destroyed, so the static options are reset
    // while the engine still exists.
    ~RemasterTest() override {
        ZqEnvironment::Set(EnvOptions{}, false);
        MapRemaster::NoTaa = false;
    }

    // Must stay above the camera, whose initializer calls it.
    HeadlessEngine _engine;
    Handle<Camera> _camera = _engine.AddCamera({0, 2, 0}, {0, 2, 10});
};

TEST_F(RemasterTest, FollowsTheFogAndTheDaylightWithAGradientAShadowTintAndAFillLight) {
    MapRemaster::RemasterUpdate(_camera.Get(), {0.5f, 0.5f, 0.5f, 1}, Color::White, 1, 1);
    const AmbientLight& ambient = _engine.GetGraphics().Lighting.Ambient;
    // At full daylight the sky is the tint times 0.95, so blue is 0.644 * 0.95 = 0.612.
    ExpectColor(ambient.Sky, Vec3(0.464f, 0.527f, 0.644f) * 0.95f);
    ExpectColor(ambient.Ground, {0.36f, 0.33f, 0.3f});
    const NodeHandle fill = MapRemaster::FillLight();
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->Name, "ZQ Env Fill Light");
    const Handle<Light> light = fill->Get<Light>();
    ExpectColor(light->Tint, {0.678f, 0.716f, 0.786f});
    EXPECT_EQ(light->Intensity, 0.55f);
    EXPECT_FALSE(light->CastsShadows);
    // It shines from in front of the camera back at it, and down.
    const Vec3 along = fill->Forward();
    // The camera looks along +z, so a light facing back at it has a negative z.
    EXPECT_LT(along.z, 0);
    EXPECT_LT(along.y, 0);
    const Color tint = _engine.GetGraphics().Globals.GetColor("_ZqShadowTint");
    EXPECT_LT(tint.R, tint.B) << "a bluish shade under a bluish sky";

    // Night dims the sky and the ground; a black fog still leaves a tint.
    MapRemaster::RemasterUpdate(_camera.Get(), Color::Black, Color::White, 1, 0);
    // The bound is 0.36 * 0.41 = 0.148, against 0.36 by day. Only the fog and the last argument
    // differ from the first call.
    EXPECT_LT(_engine.GetGraphics().Lighting.Ambient.Ground.R, 0.36f * 0.41f);
    const Color dark = _engine.GetGraphics().Globals.GetColor("_ZqShadowTint");
    // A black fog is zero in every channel, so a ratio taken from it could give NaN or infinity.
    EXPECT_TRUE(std::isfinite(dark.R) && std::isfinite(dark.B));
    EXPECT_GT(dark.B, 0);

    // The scene lights with the probe: more of the sky from above than from the side, and the ground's dim warmth
    // from below, in the same linear light as the gradient it stands for.
    MapRemaster::RemasterUpdate(_camera.Get(), {0.5f, 0.5f, 0.5f, 1}, Color::White, 1, 1);
    // The night call replaced the day's ambient, so the daylight call is repeated before the probe
    // is read.
    const AmbientLight& lit = _engine.GetGraphics().Lighting.Ambient;
    ASSERT_TRUE(lit.Probe.has_value());
    const Vec3 up = EvaluateAmbient(*lit.Probe, {0, 1, 0});
    const Vec3 side = EvaluateAmbient(*lit.Probe, {1, 0, 0});
    const Vec3 down = EvaluateAmbient(*lit.Probe, {0, -1, 0});
    EXPECT_GT(up.z, side.z);
    EXPECT_GT(side.z, down.z);
    EXPECT_GT(down.x, down.z) << "warm from below";
    // The gradient's colours are converted to linear before they are compared with the probe. The
    // wide tolerance is there because the probe only approximates the gradient.
    EXPECT_NEAR(up.z, Vec3(lit.Sky.ToLinear()).z, 0.12f) << "about the sky's light from above";
    EXPECT_LT(down.x, Vec3(lit.Equator.ToLinear()).x);

    // The flat grey of the other looks leaves no probe behind to light with.
    MapRemaster remaster;
    // This new object clears a probe left by the static update: the probe lives in the engine's
    // graphics, not in the remaster.
    remaster.RemasterApplyMode(EnvMode::Low, _camera.Get());
    EXPECT_FALSE(_engine.GetGraphics().Lighting.Ambient.Probe.has_value());
}

TEST_F(RemasterTest, SharpensPicturesOnlyInTheImprovedLookAndGivesTheRestBack) {
    const TexturePtr picture = Texture::FromImage("ground", Image(4, 4, Color32{90, 120, 60, 255}));
    picture->Sampling.Anisotropy = 4;
    const MaterialPtr layered = Material::Create("ZQ/Layered");
    layered->SetTexture("_Tex2", picture);
    const Handle<MeshRenderer> renderer = _engine.AddMesh(Primitives::Cube(), layered);
    MapRemaster remaster;
    // Preparing notes the texture with its own anisotropy of 4. That has to come before the mode
    // is applied, as the Low look later gives this value back in place of 16.
    remaster.RemasterPrepareRenderer(*renderer);
    EXPECT_EQ(remaster.NotedTextures(), 1u);
    remaster.RemasterApplyMode(EnvMode::Improved, _camera.Get());
    EXPECT_EQ(picture->Sampling.Anisotropy, 16);
    remaster.RemasterApplyMode(EnvMode::Low, _camera.Get());
    EXPECT_EQ(picture->Sampling.Anisotropy, 4);
    EXPECT_EQ(_engine.GetGraphics().Lighting.Ambient.Sky.R, MapRemaster::FlatAmbient.R);
    // The mesh was queued for smoothing once.
    remaster.RemasterPrepareRenderer(*renderer);
    // Preparing the same renderer twice must not queue its mesh twice. Zero is accepted too, since
    // the mesh may already have left the queue.
    EXPECT_LE(remaster.Smoothing().Pending(), 1u);
    remaster.RemasterUnload();
    EXPECT_EQ(remaster.NotedTextures(), 0u);
    EXPECT_EQ(remaster.SmoothedMeshes(), 0);
}

TEST_F(RemasterTest, ChoosesTheAntiAliasingFromTheOptions) {
    // The flag turns option 1 from temporal to Smaa, and the out-of-range option 3 also ends at
    // Smaa.
    const struct {
        int Option;
        bool NoTaa;
        AntiAliasing Expected;
    } cases[] = {
        {0, false, AntiAliasing::Smaa}, {1, false, AntiAliasing::Temporal}, {1, true, AntiAliasing::Smaa},
        {2, false, AntiAliasing::None}, {3, false, AntiAliasing::Smaa},
    };
    for (const auto& c : cases) {
        EnvOptions options;
        options.antiAliasing = c.Option;
        ZqEnvironment::Set(options, false);
        MapRemaster::NoTaa = c.NoTaa;
        EXPECT_EQ(MapRemaster::EffectiveAntiAliasing(), c.Expected) << c.Option << " " << c.NoTaa;
    }
    // The temporal upscaler needs temporal smoothing; without it the edge-adaptive one takes over.
    _engine.GetGraphics().Settings.Upscaling = Upscaler::Temporal;
    // The loop's last case is still set, option 3 with the flag off, so the choice here is Smaa
    // and the temporal upscaler has to give way.
    MapRemaster::ApplyAntiAliasing(_camera.Get());
    EXPECT_EQ(_camera->Smoothing, AntiAliasing::Smaa);
    EXPECT_EQ(_engine.GetGraphics().Settings.Upscaling, Upscaler::EdgeAdaptive);
    // The last case left the flag false, so a true value can only come from the mode string.
    ZqEnvironment::ApplyModeString("Improved:NoTAA");
    EXPECT_TRUE(MapRemaster::NoTaa);
}

TEST_F(RemasterTest, TheVolumeGradesTheImprovedLookAndEachSeason) {
    ZqEnvironment::ApplyModeString("Original:Summer");
    ZqEnvironment::ApplyVolume();
    // Either no volume at all or a disabled one will do.
    EXPECT_FALSE(ZqEnvironment::Volume() && ZqEnvironment::Volume()->Get<PostVolume>()->IsEnabled())
        << "the Original summer is left as it is";
    ZqEnvironment::MapSeasonal = true;
    ZqEnvironment::ApplyModeString("Improved:Winter");
    ZqEnvironment::SetSharpnessBloom(0.5f);
    const NodeHandle node = ZqEnvironment::Volume();
    ASSERT_TRUE(node);
    // This handle is kept across the next change of mode, which must grade the same volume again
    // rather than put another in its place.
    const Handle<PostVolume> volume = node->Get<PostVolume>();
    EXPECT_TRUE(volume->IsEnabled());
    EXPECT_EQ(volume->Priority, 110);
    EXPECT_EQ(volume->Bloom->Intensity, 0.5f);
    EXPECT_EQ(volume->Tone, ToneMapping::Neutral);
    EXPECT_FLOAT_EQ(volume->Adjustments->Exposure, 0.33f);
    EXPECT_FLOAT_EQ(volume->Adjustments->Saturation, -8);
    EXPECT_EQ(volume->Balance->Temperature, -16);
    ZqEnvironment::ApplyModeString("Low:Autumn");
    EXPECT_TRUE(volume->IsEnabled()) << "autumn grades the Low look too";
    EXPECT_EQ(volume->Balance->Temperature, 9);
    // Exposure and tone mapping return to neutral, so nothing of the Improved grade lingers under
    // autumn's warmer balance.
    EXPECT_EQ(volume->Adjustments->Exposure, 0);
    EXPECT_EQ(volume->Tone, ToneMapping::None);
    // The fixture's destructor does not touch this flag, so the test clears it for the tests that
    // follow.
    ZqEnvironment::MapSeasonal = false;
}

}  // namespace
}  // namespace zq
