#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "View/Assets/ZqMapTextures.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Environment/MapFoliage.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/MapView.h"

namespace zq {
namespace {

/// The sample game's home map, loaded around its centre into an offscreen engine, in summer whatever the calendar
/// says. Puts the environment's data file and the time of day back when it goes.
struct HomeMap {
    static constexpr Vec3 Centre{-4352, 0, 5376};
    static bool Built() { return Files::IsFolder(SampleGameFolder() / "Assets/out/Map/NeutralB"); }
    static EnvOptions Summer() {
        EnvOptions summer;
        summer.season = int(Season::Summer);
        return summer;
    }

    OffscreenEngine Engine{{480, 270}};
    GltfCache Cache{SampleGameFolder() / "Assets/out"};
    NodeHandle World = Engine.GetScene().Create("World");
    MapView Map{Cache, World};

    HomeMap() {
        MapEnvironment::DataFile = SampleGameFolder() / "ZqData/map_env.json";
        ZqEnvironment::Set(Summer(), false);
        World->SetLocalScale(Vec3(0.1f));
    }
    ~HomeMap() {
        ZqDayNight::TimeOverride.reset();
        MapEnvironment::DataFile.clear();
        ZqEnvironment::Set(EnvOptions{}, false);
    }
    bool Load() {
        const MapEntry home{.index = 0,
                            .code = "NeutralB",
                            .name = "Hearthvale",
                            .folder = "NeutralB",
                            .json = "Map/NeutralB/NeutralB.json"};
        return Engine.Finish(Copied(Map.Load(home, Centre))) && Map.ChunksLoaded() == 9;
    }
};

/// The sample game's home map as a player sees it at three times of day.
TEST(MapPicture, TheHomeMapDrawsAndTheDayLightsIt) {
    if (!HomeMap::Built()) GTEST_SKIP() << "the sample game is not built";
    const ConsoleCapture console;
    HomeMap scene;
    OffscreenEngine& engine = scene.Engine;
    MapView& map = scene.Map;
    const Vec3 centre = HomeMap::Centre;
    ASSERT_TRUE(scene.Load());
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
    ZqEnvironment::Set(HomeMap::Summer(), false);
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
    EXPECT_EQ(console.Count("shader"), 0) << "every map shader builds: " << console.Text();

    EXPECT_GT(MeanBrightness(noon), 60);
    EXPECT_GT(MeanBrightness(noon), MeanBrightness(dawn));
    EXPECT_GT(MeanBrightness(dawn), MeanBrightness(night) + 10);
}

// In the Improved look at noon the map's trees cast the sun's shadow, but the map's ground takes none: its baked light
// holds the shadows of its objects where they were built. So an oak taken to open ground, where the bake holds no
// shadow of it, leaves the ground below it as bright as with the placed objects' shadows turned off.
TEST(MapPicture, TheGroundTakesNoShadowOfATreeInTheImprovedLookAtNoon) {
    if (!HomeMap::Built()) GTEST_SKIP() << "the sample game is not built";
    HomeMap scene;
    OffscreenEngine& engine = scene.Engine;
    ZqEnvironment::ApplyModeString("Improved:Summer:Noon");
    ASSERT_TRUE(scene.Load());
    const MapFoliage& foliage = scene.Map.Environment().Foliage();
    EXPECT_GT(foliage.Foliage, 0) << "the swaying trees are dressed";
    EXPECT_GT(foliage.Props, 0) << "and so are the objects that stand still";

    // The renderers of the placed objects that cast.
    std::vector<Renderer*> casters;
    for (Renderer* renderer : engine.GetScene().Running<Renderer>()) {
        if (renderer->StillShadow && renderer->Shadows == ShadowCasting::On) casters.push_back(renderer);
    }
    ASSERT_FALSE(casters.empty()) << "placed objects cast in the Improved look";
    // An oak near the centre, and the holder that places it.
    const auto oak = std::ranges::find_if(scene.Map.Info->entities, [&](const MapEntityInfo& e) {
        const Vec3 at = ZqCoords::GltfToServer(e.pos[0], e.pos[1], e.pos[2]);
        return e.glb.ends_with("oak.glb") &&
               glm::distance(Vec2(at.x, at.z), Vec2(HomeMap::Centre.x, HomeMap::Centre.z)) < 600;
    });
    ASSERT_NE(oak, scene.Map.Info->entities.end());
    const Vec3 foot = scene.World->TransformPoint(ZqCoords::GltfToLocal(oak->pos[0], oak->pos[1], oak->pos[2]));
    NodeHandle holder;
    for (Renderer* renderer : casters) {
        const Vec3 at = renderer->WorldBounds().Center;
        if (glm::distance(Vec2(at.x, at.z), Vec2(foot.x, foot.z)) > 1) continue;
        for (NodeHandle node = renderer->GetNode().Parent(); node && !holder; node = node->Parent()) {
            if (node->Name == "E") holder = node;
        }
    }
    ASSERT_TRUE(holder) << "the oak casts";
    const Handle<Light> sun = engine.GetGraphics().Lighting.Sun;
    ASSERT_TRUE(sun);
    const Vec3 light = sun->GetNode().Rotation() * Vec3(0, 0, 1);
    ASSERT_LT(light.y, -0.5f) << "the noon sun stands high";

    // The middle of the oak's crown, and where the sun throws it onto the ground at its foot.
    const auto crown = [&] {
        std::optional<Bounds> all;
        for (const Handle<Renderer>& renderer : holder->GetAllInChildren<Renderer>()) {
            const Bounds box = renderer->WorldBounds();
            all = all ? Bounds::FromMinMax(glm::min(all->Min(), box.Min()), glm::max(all->Max(), box.Max())) : box;
        }
        return all.value_or(Bounds{}).Center;
    };
    const auto shadeOf = [&](Vec3 base) { return crown() + light * ((base.y - crown().y) / light.y); };
    // Seen from beyond the shadow, away from the tree, so that the crown does not hide it; the mean brightness of the
    // picture around the shadow, with the placed objects' shadows and without them.
    const auto compare = [&](std::string_view name, Vec3 base) {
        const Vec3 shade = shadeOf(base);
        Vec3 away = shade - base;
        away.y = 0;
        away = glm::length(away) > 0.1f ? glm::normalize(away) : Vec3(1, 0, 0);
        const Handle<Camera> camera = engine.AddCamera(shade + away * 6.0f + Vec3(0, 9, 0), shade);
        camera->Far = 400;
        const Vec3 at = camera->WorldToScreen(shade);
        const auto mean = [&](const Image& picture) {
            double sum = 0;
            int counted = 0;
            for (int y = int(at.y) - 8; y <= int(at.y) + 8; ++y) {
                for (int x = int(at.x) - 8; x <= int(at.x) + 8; ++x, ++counted)
                    sum += Brightness(
                        picture.At(std::clamp(x, 0, picture.Width - 1), std::clamp(y, 0, picture.Height - 1)));
            }
            return sum / counted;
        };
        const auto shot = [&](std::string_view suffix) {
            scene.Map.UpdateSky(camera.Get());
            // Frames enough for the new camera to take over the shadows kept from the last one.
            engine.Frames(10);
            return mean(engine.Shot(Format("{0}{1}", name, suffix)));
        };
        const double with = shot("");
        for (Renderer* renderer : casters)
            renderer->Shadows = ShadowCasting::Off;
        const double without = shot("-no-shadow");
        for (Renderer* renderer : casters)
            renderer->Shadows = ShadowCasting::On;
        camera->GetNode().Destroy();
        return std::pair(with, without);
    };
    // Where it stands, its shadow falls on the bake's own, and the pictures are for the eye.
    compare("map-tree-shadow", foot);

    // To open ground across the light from where it stood, whose bake holds no shadow of it.
    Vec3 across = glm::normalize(glm::cross(light, Vec3(0, 1, 0)));
    const Vec3 server = ZqCoords::ToServer(foot + across * 14.0f);
    const std::optional<float> ground = MapView::GroundAt({server.x, 3000, server.z}, 0, 5000);
    ASSERT_TRUE(ground);
    const Vec3 moved = ZqCoords::ToVantor(server.x, *ground, server.z);
    holder->SetPosition(holder->Position() + (moved - foot));
    const auto [open, openBare] = compare("map-tree-shadow-moved", moved);
    EXPECT_NEAR(open, openBare, 0.01 * openBare) << "the ground where the moved oak throws its shadow";
}

}  // namespace
}  // namespace zq
