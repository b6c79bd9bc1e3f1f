/*
 * Renders small scenes off screen and reads single pixels to check how ambient light, point
 * lights, directional lights and fog reach a surface. The shared fixture starts from black ambient
 * light, so a test sees only the light that it adds. Several tests change the lighting or the
 * settings between two shots of one engine and compare them, since a change counts from the next
 * shot.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

/// A lit surface that only scatters, so that each light's share is plain to see.
MaterialPtr Matt(Color color = Color::White) {
    MaterialPtr material = LitMaterial(color);
    material->SetFloat("_Smoothness", 0);
    return material;
}

class LightingTest : public testing::Test {
protected:
    // With a size of 1 the square picture spans -1 to 1 each way, 32 pixels to a unit, so x = -0.5
    // falls on column 16 and x = 0.5 on column 48.
    LightingTest() {
        _camera->Orthographic = true;
        _camera->OrthographicSize = 1;
        _lighting.Ambient = AmbientLight::Flat(Color::Black);
    }

    // Must stay first: the two members below are initialised from it, and members are built in the
    // order of their declaration.
    OffscreenEngine _engine{{64, 64}};
    Handle<Camera> _camera = _engine.AddCamera();
    SceneLighting& _lighting = _engine.GetGraphics().Lighting;
};

TEST_F(LightingTest, AmbientLightBlendsFromTheGroundToTheSky) {
    _lighting.Ambient = {.Sky = {1, 0, 0}, .Equator = {0, 1, 0}, .Ground = {0, 0, 1}};
    _engine.AddMesh(Primitives::Sphere(), Matt(), {.Scale = Vec3(1.8f)});
    const Image shot = _engine.Shot("ambient");
    // Rows count upwards: row 60 is about 0.88 above the middle, near the sphere's upper rim,
    // where the surface faces almost straight up.
    const Color32 top = shot.At(32, 60);
    const Color32 middle = shot.At(32, 32);
    const Color32 bottom = shot.At(32, 4);
    EXPECT_GT(top.R, top.G + 40) << testing::PrintToString(top);
    EXPECT_GT(middle.G, std::max(middle.R, middle.B) + 100) << testing::PrintToString(middle);
    EXPECT_GT(bottom.B, bottom.G + 40) << testing::PrintToString(bottom);
}

TEST_F(LightingTest, AProbeStandsInForTheGradientUntilTheAmbientIsSetAgain) {
    // A probe of red light that falls from full above, through half at the side, to none below, under a black
    // gradient; a dip past zero below stays dark.
    AmbientProbe probe{};
    probe[0] = Vec3(0.5f / 0.282095f, 0, 0);
    probe[1] = Vec3(0.9f / 0.488603f, 0, 0);
    // The second coefficient is weighted by two thirds of the direction's height: 0.5 + 0.9 * 2/3
    // = 1.1 above, 0.5 at the side, and 0.5 - 0.6 = -0.1 below, which is cut to 0.
    EXPECT_NEAR(EvaluateAmbient(probe, {0, 1, 0}).x, 1.1f, 1e-4f);
    EXPECT_NEAR(EvaluateAmbient(probe, {1, 0, 0}).x, 0.5f, 1e-4f);
    EXPECT_EQ(EvaluateAmbient(probe, {0, -1, 0}), Vec3(0));
    _lighting.Ambient.Probe = probe;
    _engine.AddMesh(Primitives::Sphere(), Matt(), {.Scale = Vec3(1.8f)});
    const Image lit = _engine.Shot("ambient-probe");
    const Color32 top = lit.At(32, 60);
    EXPECT_GT(top.R, 150) << testing::PrintToString(top);
    EXPECT_LT(top.G, 10);
    EXPECT_GT(top.R, lit.At(32, 4).R + 100) << "the lower side faces away";

    _lighting.Ambient = AmbientLight::Flat(Color::Black);
    EXPECT_EQ(Brightness(_engine.Shot().At(32, 60)), 0) << "setting the ambient drops the probe";
}

TEST_F(LightingTest, PointLightsFadeOutAtTheirRangeUpToTheLimit) {
    _engine.AddMesh(Primitives::Quad(), Matt(), {.Scale = Vec3(2)});
    const auto lamp = [&](Vec3 position, float intensity) {
        const NodeHandle node = _engine.GetScene().Create("lamp");
        node->SetPosition(position);
        const Handle<Light> light = node->Add<Light>(LightType::Point);
        light->Range = 0.8f;
        light->Intensity = intensity;
        return light;
    };
    lamp({-0.5f, 0, -0.3f}, 0.04f);
    lamp({0.5f, 0, -0.3f}, 0.02f);
    const Image both = _engine.Shot("point-lights");
    EXPECT_GT(Brightness(both.At(16, 32)), Brightness(both.At(48, 32)) + 10) << "the brighter on the left";
    EXPECT_GT(Brightness(both.At(48, 32)), 100);
    EXPECT_EQ(Brightness(both.At(32, 62)), 0) << "beyond both ranges";

    _engine.GetGraphics().Settings.PointLightLimit = 1;
    const Image one = _engine.Shot();
    // The right lamp stands 1 unit along from this spot and reaches 0.8, so it adds nothing here
    // and the two shots must agree exactly.
    EXPECT_EQ(Brightness(one.At(16, 32)), Brightness(both.At(16, 32)));
    EXPECT_EQ(Brightness(one.At(52, 32)), 0) << "the weaker one is left out";
}

TEST_F(LightingTest, TheSunAndOneFillLightCount) {
    _engine.AddMesh(Primitives::Quad(), Matt(), {.Scale = Vec3(2)});
    const Handle<Light> sun = _engine.AddSun({0, 0, 1});
    sun->Intensity = 0.3f;
    const int sunAlone = Brightness(_engine.Shot().At(32, 32));
    const Handle<Light> fill = _engine.AddSun({0.6f, 0, 0.8f});
    fill->Intensity = 0.2f;
    const int withFill = Brightness(_engine.Shot().At(32, 32));
    // Both the last added and the weakest, so the test does not tell which of the two leaves it
    // out.
    _engine.AddSun({-0.6f, 0, 0.8f})->Intensity = 0.1f;
    const int withThird = Brightness(_engine.Shot().At(32, 32));
    EXPECT_GT(sunAlone, 60);
    EXPECT_GT(withFill, sunAlone + 10);
    EXPECT_EQ(withThird, withFill) << "a third directional light is ignored";
}

TEST_F(LightingTest, FogGrowsWithTheDistanceAhead) {
    _camera->Orthographic = false;
    _lighting.Ambient = AmbientLight::Flat(Color::White);
    _lighting.Fog = {.Enabled = true, .Tint = {1, 0, 0}, .Start = 10, .End = 20};
    _engine.AddMesh(Primitives::Quad(), Matt({0, 0, 1}));
    _engine.AddMesh(Primitives::Quad(), Matt({0, 0, 1}), {.Position = {0, 0, 25}, .Scale = Vec3(60)});
    const Image shot = _engine.Shot("fog");
    const Color32 near = shot.At(32, 32);
    // The fog is red, so any of it here would lift R above G; equal values show that none has
    // begun before Start.
    EXPECT_TRUE(near.B > 200 && near.R < 40 && near.R == near.G)
        << "near, with a little grey sheen: " << testing::PrintToString(near);
    EXPECT_TRUE(IsNear(shot.At(4, 4), {255, 0, 0}, 3)) << "past the end";
}

}  // namespace
}  // namespace zq
