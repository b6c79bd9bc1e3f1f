#include <gtest/gtest.h>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "View/Assets/ZqMapTextures.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/MapView.h"

namespace zq {
namespace {

double MeanBrightness(const Image& picture) {
    double sum = 0;
    int counted = 0;
    for (int y = 0; y < picture.Height; y += 4) {
        for (int x = 0; x < picture.Width; x += 4, ++counted)
            sum += Brightness(picture.At(x, y));
    }
    return sum / std::max(1, counted);
}

/// The sample game's home map as a player sees it at three times of day.
TEST(MapPicture, TheHomeMapDrawsAndTheDayLightsIt) {
    const Path game = SampleGameFolder();
    if (!Files::IsFolder(game / "Assets/out/Map/NeutralB")) GTEST_SKIP() << "the sample game is not built";
    const ConsoleCapture console;
    OffscreenEngine engine({480, 270});
    GltfCache cache(game / "Assets/out");
    MapEnvironment::DataFile = game / "ZqData/map_env.json";
    // Summer, whatever the calendar says; winter comes later.
    EnvOptions summer;
    summer.season = int(Season::Summer);
    ZqEnvironment::Set(summer, false);
    const NodeHandle world = engine.GetScene().Create("World");
    world->SetLocalScale(Vec3(0.1f));
    MapView map(cache, world);
    const MapEntry home{.index = 0,
                        .code = "NeutralB",
                        .name = "Hearthvale",
                        .folder = "NeutralB",
                        .json = "Map/NeutralB/NeutralB.json"};
    const Vec3 centre{-4352, 0, 5376};
    ASSERT_TRUE(engine.Finish(Copied(map.Load(home, centre))));
    EXPECT_EQ(map.ChunksLoaded(), 9);
    EXPECT_GT(ZqMapTextures::Loaded(), 0) << "the map's HD pictures are in";
    EXPECT_GT(ZqMapTextures::Placeholders, 0) << "and their standard pictures were never decoded";

    const std::optional<float> ground = MapView::GroundAt({centre.x, 3000, centre.z}, 0, 5000);
    ASSERT_TRUE(ground);
    const Handle<Camera> camera = engine.AddCamera(ZqCoords::ToVantor(centre.x - 300, *ground + 120, centre.z - 300),
                                                   ZqCoords::ToVantor(centre.x + 200, *ground, centre.z + 200));
    camera->Far = 600;
    camera->Background = Color{0.5f, 0.6f, 0.75f, 1};

    const auto shot = [&](std::string_view name, float time) {
        ZqDayNight::TimeOverride = time;
        map.UpdateSky(camera.Get());
        engine.Frames(1);
        return engine.Shot(name);
    };
    const Image noon = shot("map-noon", 0.5f);
    const Image dawn = shot("map-dawn", 0.27f);
    const Image night = shot("map-night", 0.0f);

    // The looks without a clock keep their fixed light whatever the time.
    ZqEnvironment::ApplyModeString("Low:Night");
    const Image low = shot("map-low", 0.0f);
    ZqEnvironment::ApplyModeString("Original:Night");
    const Image original = shot("map-original", 0.0f);
    ZqEnvironment::ApplyModeString("Improved:Winter");
    const Image winter = shot("map-winter", 0.42f);
    EXPECT_EQ(engine.GetGraphics().Globals.GetFloat("_ZqSnow"), 1) << "snow lies on a seasonal map in winter";
    EXPECT_NE(MeanBrightness(winter), MeanBrightness(noon));
    ZqEnvironment::Set(EnvOptions{}, false);
    EXPECT_GT(MeanBrightness(low), MeanBrightness(night) + 10);
    EXPECT_GT(MeanBrightness(original), MeanBrightness(night) + 10);

    // Close to the river, where the water meets its banks, in summer.
    ZqEnvironment::Set(summer, false);
    std::optional<Vec3> river;
    MapWater& waters = map.Environment().Water();
    for (float x = -4900; x < -3700 && !river; x += 40) {
        for (float z = 4700; z < 6000 && !river; z += 40) {
            for (const RaycastHit& hit :
                 MapGround::ColumnHits(ZqCoords::ToVantor(x, 3000, z), 500, MapGround::VisualMask)) {
                if (waters.SurfaceKind(hit) == 2) river = hit.Point;
            }
        }
    }
    ASSERT_TRUE(river) << "the home map has still water";
    EXPECT_GT(waters.StillWater, 0);
    camera->GetNode().SetPosition(*river + Vec3(-7, 5, -7));
    camera->GetNode().LookAt(*river + Vec3(2, 0, 2));
    map.UpdateSky(camera.Get());
    ASSERT_TRUE(waters.Depth().At({river->x, river->z})) << "the depth map lies around the camera";
    const Image water = shot("map-water", 0.45f);
    EXPECT_GT(MeanBrightness(water), 40);
    ZqDayNight::TimeOverride.reset();
    MapEnvironment::DataFile.clear();
    EXPECT_EQ(console.Count("shader"), 0) << "every map shader builds: " << console.Text();

    EXPECT_GT(MeanBrightness(noon), 60);
    EXPECT_GT(MeanBrightness(noon), MeanBrightness(dawn));
    EXPECT_GT(MeanBrightness(dawn), MeanBrightness(night) + 10);
}

}  // namespace
}  // namespace zq
