// The light of the world as the world view and its map share it: one sun, the look's fill light, and the fog that
// follows the look and the view distance.
#include <gtest/gtest.h>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Pipeline/LightSet.h"
#include "Engine/Scene/Scene.h"
#include "Game/Navigation/ZqCoords.h"
#include "Support/Engine/TestEngine.h"
#include "Support/SampleGame.h"
#include "Support/View/SmallMap.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/Remaster/MapRemaster.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

std::vector<const Light*> Directional(Scene& scene) {
    std::vector<const Light*> lights;
    for (const Light* light : scene.Running<Light>()) {
        if (light->Type == LightType::Directional) lights.push_back(light);
    }
    return lights;
}

void ExpectNear(Vec4 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

/// The home map at night in the Improved look, as the world view shows it.
TEST(WorldLight, TheHomeMapAtImprovedNightHasOneSunAndTheLooksFillLight) {
    const Path game = SampleGameFolder();
    if (!Files::IsFolder(game / "Assets/out/Map/NeutralB")) GTEST_SKIP() << "the sample game is not built";
    OffscreenEngine engine({640, 360});
    MapEnvironment::DataFile = game / "ZqData/map_env.json";
    ZqEnvironment::ApplyModeString("Improved:Summer:Night");
    {
        ZqWorldView view(engine.GetScene(), game / "Assets/out");
        const Handle<Light> sun = view.Sun();
        const Quat pose = sun->GetNode().Rotation();
        const MapEntry home{.index = 0,
                            .code = "NeutralB",
                            .name = "Hearthvale",
                            .folder = "NeutralB",
                            .json = "Map/NeutralB/NeutralB.json"};
        const Vec3 centre{-4352, 0, 5376};
        ASSERT_TRUE(engine.Finish(Copied(view.LoadMap(home, centre))));
        const std::optional<float> ground = MapView::GroundAt({centre.x, 3000, centre.z}, 0, 5000);
        ASSERT_TRUE(ground);
        const Handle<Camera> camera = view.MainCamera();
        camera->GetNode().SetPosition(ZqCoords::ToVantor(centre.x - 300, *ground + 120, centre.z - 300));
        camera->GetNode().LookAt(ZqCoords::ToVantor(centre.x + 200, *ground, centre.z + 200));
        view.ApplyViewDistance(600);
        for (int frame = 0; frame < 3; ++frame) {
            view.Update();
            engine.Step();
        }
        view.Update();
        const Image night = engine.Shot("world-improved-night");

        // The world view's sun is the map's: the moon lights the night, and nothing else shines from a fixed angle.
        const NodeHandle fill = MapRemaster::FillLight();
        ASSERT_TRUE(fill && fill->IsActiveInHierarchy());
        const std::vector<const Light*> lights = Directional(engine.GetScene());
        ASSERT_EQ(lights.size(), 2u) << "the sun and the look's fill light";
        EXPECT_TRUE(std::ranges::count(lights, sun.Get()) == 1 && std::ranges::count(lights, fill->Get<Light>().Get()));
        EXPECT_EQ(engine.GetGraphics().Lighting.Sun, sun);
        EXPECT_FLOAT_EQ(sun->Intensity, view.Map.Environment().Current().LightIntensity);
        EXPECT_EQ(view.Map.Environment().Sun(), sun);

        // What the shaders get: the sun's light, and the fill light of the look as their second light.
        LightSet set;
        FrameUniforms frame;
        set.Gather(engine.GetScene(), engine.GetGraphics().Lighting, camera->ViewFrustum(), frame);
        const Handle<Light> fillLight = fill->Get<Light>();
        EXPECT_FLOAT_EQ(fillLight->Intensity, 0.55f);
        ExpectNear(frame.SunColor, sun->Radiance(), "sun");
        ExpectNear(frame.FillColor, fillLight->Radiance(), "fill");
        ExpectNear(frame.FillDirection, -fill->Forward(), "fill direction");
        EXPECT_GT(MeanBrightness(night), 15);

        // The classic looks have no fill light at all.
        ZqEnvironment::ApplyModeString("Original:Night");
        view.Update();
        set.Gather(engine.GetScene(), engine.GetGraphics().Lighting, camera->ViewFrustum(), frame);
        ExpectNear(frame.FillColor, Vec3(0), "no fill");
        EXPECT_EQ(Directional(engine.GetScene()).size(), 1u);
        // They show the scene's sun as it was before the map, in full day.
        EXPECT_NEAR(glm::dot(sun->GetNode().Rotation(), pose), 1, 1e-5f);
        EXPECT_FLOAT_EQ(sun->Intensity, 1.6f);
        EXPECT_EQ(engine.GetGraphics().Globals.GetColor("_ZqDayLight"), Color::White);
        EXPECT_EQ(engine.GetGraphics().Globals.GetVector("_ZqNight").x, 0);

        // Without the clock the Improved look's noon shines with the scene sun's own light.
        ZqEnvironment::ApplyModeString("Improved:Summer:Noon:FixedLight");
        view.Update();
        EXPECT_FLOAT_EQ(sun->Intensity, 1.6f);
        EXPECT_EQ(sun->Tint, (Color{1, 0.96f, 0.88f, 1}));

        // The map gives the sun back as it found it.
        view.Map.Unload();
        EXPECT_FLOAT_EQ(sun->Intensity, 1.6f);
        EXPECT_NEAR(glm::dot(sun->GetNode().Rotation(), pose), 1, 1e-5f);
        EXPECT_EQ(engine.GetGraphics().Lighting.Sun, sun);
    }
    MapEnvironment::DataFile.clear();
    ZqDayNight::TimeOverride.reset();
    ZqEnvironment::Set(EnvOptions{}, false);
}

/// The Low look's fog ends just short of the far plane, which the view distance moves; the Improved look's is the
/// map's own, short of the far plane.
TEST(WorldLight, TheFogEndsWithTheViewDistanceInTheLowLookAndWithTheMapsFogInTheImproved) {
    const SmallMap content;
    HeadlessEngine engine;
    MapEnvironment::DataFile = content.Folder / "data/map_env.json";
    {
        ZqWorldView view(engine.GetScene(), content.Root());
        ASSERT_TRUE(engine.Finish(Copied(view.LoadMap(content.Entry, {256, 0, 256}))));
        const FogSettings& fog = engine.GetGraphics().Lighting.Fog;
        // The small map's fog runs from 400 to 3000 server units.
        const struct {
            std::string_view Look;
            float Metres;
            float Start;
            float End;
        } cases[] = {
            {"Low", 50, 20, 100},       {"Low", 300, 57, 285},       {"Low", 1200, 228, 1140},
            {"Original", 300, 57, 285}, {"Improved", 1200, 40, 300}, {"Improved", 200, 40, 196},
            {"Low", 800, 152, 760},
        };
        for (const auto& c : cases) {
            ZqEnvironment::ApplyModeString(c.Look);
            view.ApplyViewDistance(c.Metres);
            view.Update();
            view.Update();
            EXPECT_NEAR(fog.End, c.End, 1e-3f) << c.Look << " " << c.Metres;
            EXPECT_NEAR(fog.Start, c.Start, 1e-3f) << c.Look << " " << c.Metres;
            const Color colour = c.Look == "Improved" ? Color{0x80 / 255.0f, 0x90 / 255.0f, 0xA0 / 255.0f, 1}
                                                      : MapEnvironment::OriginalFog;
            EXPECT_NEAR(fog.Tint.B, colour.B, 1e-4f) << c.Look;
            EXPECT_EQ(view.MainCamera()->Background, fog.Tint) << c.Look;
        }
    }
    MapEnvironment::DataFile.clear();
    ZqDayNight::TimeOverride.reset();
    ZqEnvironment::Set(EnvOptions{}, false);
}

}  // namespace
}  // namespace zq
