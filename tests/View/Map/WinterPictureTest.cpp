#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "Engine/Render/Camera.h"
#include "Game/Navigation/ZqCoords.h"
#include "Platform/Files.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/MapView.h"

namespace zq {
namespace {

/// The share of the picture's pixels that are pure white.
float WhiteShare(const Image& shot) {
    const auto white =
        std::ranges::count_if(shot.Pixels, [](Color32 p) { return p.R == 255 && p.G == 255 && p.B == 255; });
    return float(white) / float(shot.Pixels.size());
}

/// The share of the commonest colour among the pixels of the lower half, where the ground is.
float CommonestShare(const Image& shot) {
    std::map<uint32_t, int> counts;
    int total = 0;
    for (int y = 0; y < shot.Height / 2; ++y) {
        for (int x = 0; x < shot.Width; ++x, ++total) {
            const Color32 p = shot.At(x, y);
            ++counts[uint32_t(p.R) << 16 | uint32_t(p.G) << 8 | p.B];
        }
    }
    int most = 0;
    for (const auto& [colour, count] : counts)
        most = std::max(most, count);
    return float(most) / float(total);
}

/// The mean brightness of the lower half, where the ground is.
int GroundBrightness(const Image& shot) {
    int64_t sum = 0;
    for (int y = 0; y < shot.Height / 2; ++y) {
        for (int x = 0; x < shot.Width; ++x) {
            sum += Brightness(shot.At(x, y));
        }
    }
    return int(sum / (int64_t(shot.Width) * (shot.Height / 2)));
}

/// The home map of the sample game in winter, as a player sees it: the dressed firs of the square, footprints
/// behind a walker, and the ship at its dock.
TEST(MapPicture, WinterBringsDecorFootprintsAndTheShip) {
    const Path game = SampleGameFolder();
    if (!Files::IsFolder(game / "Assets/out/Map/NeutralB")) GTEST_SKIP() << "the sample game is not built";
    const ConsoleCapture console;
    OffscreenEngine engine({480, 270});
    GltfCache cache(game / "Assets/out");
    MapEnvironment::DataFile = game / "ZqData/map_env.json";
    ZqSeasonDecor::SetData(ZqSeasonDecor::Parse(Files::ReadText(game / "ZqData/season_decor.json")));
    ZqShipScene::SetData(ZqShipScene::Parse(Files::ReadText(game / "ZqData/ship_scene.json")));
    EnvOptions winter;
    winter.season = int(Season::Winter);
    ZqEnvironment::Set(winter, false);
    ZqDayNight::TimeOverride = 0.45f;
    const NodeHandle world = engine.GetScene().Create("World");
    world->SetLocalScale(Vec3(0.1f));
    MapView map(cache, world);
    const MapEntry home{
        .code = "NeutralB", .name = "Hearthvale", .folder = "NeutralB", .json = "Map/NeutralB/NeutralB.json"};
    const Vec3 centre{-4352, 0, 5376};
    ASSERT_TRUE(engine.Finish(Copied(map.Load(home, centre))));

    // The firs of the square, from a few steps away.
    const Vec3 fir{-3970, 392, 5026};
    const float ground = MapView::GroundAt({fir.x, 3000, fir.z}, 0, 5000).value_or(fir.y);
    const Handle<Camera> camera = engine.AddCamera(ZqCoords::ToVantor(fir.x - 150, ground + 60, fir.z - 150),
                                                   ZqCoords::ToVantor(fir.x + 20, ground + 20, fir.z + 20));
    camera->Far = 600;
    map.UpdateSky(camera.Get());
    engine.Finish(map.Environment().Decor().SeasonDecorSettle(20));
    EXPECT_GT(map.Environment().Decor().SeasonDecorShown(), 0);
    const auto firs = map.Environment().Decor().SeasonDecorItems();
    ASSERT_FALSE(firs.empty());
    EXPECT_TRUE(std::get<2>(firs[0])) << "the firs wear the holiday dress";
    map.UpdateSky(camera.Get());
    engine.Frames(1);
    const Image day = engine.Shot("map-winter-decor");
    // The snow keeps its grain in the sun instead of burning out, and under the moon the ground is not one blue.
    EXPECT_LT(WhiteShare(day), 0.02f);
    // The same spot in autumn shows the bare ground, darker than the snow over it.
    EnvOptions autumn;
    autumn.season = int(Season::Autumn);
    ZqEnvironment::Set(autumn, false);
    map.UpdateSky(camera.Get());
    engine.Frames(1);
    EXPECT_GT(GroundBrightness(day), GroundBrightness(engine.Shot("map-autumn-square")) + 15);
    ZqEnvironment::Set(winter, false);
    map.UpdateSky(camera.Get());
    ZqDayNight::TimeOverride = 0.0f;
    map.UpdateSky(camera.Get());
    engine.Frames(1);
    EXPECT_LT(CommonestShare(engine.Shot("map-winter-night")), 0.1f);
    ZqDayNight::TimeOverride = 0.45f;
    map.UpdateSky(camera.Get());

    // Under a roof or an awning no snow lies: find a covered spot on the occlusion map and look under it.
    const SnowOcclusion& occlusion = map.Environment().Occlusion();
    ASSERT_FALSE(occlusion.Heights().empty());
    std::optional<Vec3> sheltered;
    const Vec3 middle = occlusion.Centre();
    for (int j = 40; j < 120 && !sheltered; ++j) {
        for (int i = 40; i < 120 && !sheltered; ++i) {
            const float cover = occlusion.Heights()[size_t(i + SnowOcclusion::OcclRes * j)];
            const Vec3 at{middle.x - 96 + (float(i) + 0.5f) * 1.2f, 0, middle.z - 96 + (float(j) + 0.5f) * 1.2f};
            const Vec3 server = ZqCoords::ToServer(at);
            const std::optional<float> floor = MapView::GroundAt({server.x, cover * 10 - 5, server.z}, 0, 100);
            if (floor && cover - *floor * 0.1f > 2.5f && cover - *floor * 0.1f < 5)
                sheltered = {at.x, *floor * 0.1f, at.z};
        }
    }
    ASSERT_TRUE(sheltered) << "the square has roofs";
    camera->GetNode().SetPosition(*sheltered + Vec3(-3.5f, 1.2f, -3.5f));
    camera->GetNode().LookAt(*sheltered);
    map.UpdateSky(camera.Get());
    engine.Frames(1);
    engine.Shot("map-winter-roof");
    camera->GetNode().SetPosition(ZqCoords::ToVantor(fir.x - 150, ground + 60, fir.z - 150));
    map.UpdateSky(camera.Get());

    // A walker leaves prints in the snow.
    const NodeHandle walker = engine.GetScene().Create("walker");
    map.Environment().Winter().Track(*walker->Add<CharacterView>());
    const Vec3 start = ZqCoords::ToVantor(fir.x - 60, ground, fir.z - 90);
    for (int step = 0; step < 24; ++step) {
        const Vec3 at = start + Vec3(0.4f * float(step), 0, 0.15f * float(step));
        walker->SetPosition(at + Vec3(0, 0.5f, 0));
        for (int frame = 0; frame < 10; ++frame) {
            map.UpdateSky(camera.Get());
            engine.Frames(1);
        }
    }
    EXPECT_GT(map.Environment().Winter().Prints().size(), 10u);
    camera->GetNode().SetPosition(start + Vec3(-2, 3, -3));
    camera->GetNode().LookAt(start + Vec3(4, 0, 2));
    map.UpdateSky(camera.Get());
    engine.Frames(1);
    engine.Shot("map-winter-prints");

    // The ship lies at its dock.
    MapShips& ships = map.Environment().Ships();
    const std::function<double()> clock = MapShips::ShipClock;
    MapShips::ShipClock = [] { return 20.0 * 60 + 10; };
    map.UpdateSky(camera.Get());
    engine.Finish(ships.ShipSettle(20));
    EXPECT_NE(ships.ShipPhase, ZqShipScene::Phase::Hidden);
    EXPECT_EQ(ships.ShipsShown(), 1);
    const auto holders = ships.ShipHolders();
    ASSERT_FALSE(holders.empty());
    const Vec3 hull = holders[0].second->Position();
    camera->GetNode().SetPosition(hull + Vec3(-40, 18, -40));
    camera->GetNode().LookAt(hull);
    map.UpdateSky(camera.Get());
    engine.Frames(1);
    engine.Shot("map-ship");

    // Its horn sounds once as it comes in over the berth, from where the ship is.
    double now = 20.0 * 60 + 10;
    MapShips::ShipClock = [&now] { return now; };
    map.UpdateSky(camera.Get());
    const double arrival = now + ships.ShipArrivalIn;
    std::vector<Vec3> horns;
    MapShips::ShipSound = [&](const std::string& file, Vec3 at, float) {
        EXPECT_EQ(file, "Snd/Ship/horn.wav");
        horns.push_back(at);
    };
    for (const double before : {10.0, 9.1, 8.9, 8.5}) {
        now = arrival - before;
        map.UpdateSky(camera.Get());
    }
    EXPECT_EQ(horns.size(), 1u);
    if (!horns.empty()) EXPECT_LT(glm::distance(horns[0], holders[0].second->Position()), 5);
    MapShips::ShipSound = nullptr;
    MapShips::ShipClock = clock;

    // Autumn leaves and spring blossom drift down around the eye.
    camera->GetNode().SetPosition(ZqCoords::ToVantor(fir.x - 60, ground + 25, fir.z - 60));
    camera->GetNode().LookAt(ZqCoords::ToVantor(fir.x, ground + 5, fir.z));
    ZqEnvironment::MapSeasonal = true;
    for (const std::string_view look : {"Improved:Autumn", "Improved:Spring"}) {
        ZqEnvironment::ApplyModeString(look);
        ZqEnvironment::MapSeasonal = true;
        map.UpdateSky(camera.Get());
        map.Environment().EnvSimulateParticles(6, true);
        EXPECT_GT(map.Environment().Particles().SeasonParticleCount(), 20u) << look;
        engine.Frames(1);
        engine.Shot(look == "Improved:Autumn" ? "map-autumn" : "map-spring");
    }
    ZqShipScene::ResetForTests();
    ZqSeasonDecor::Reload();
    ZqDayNight::TimeOverride.reset();
    ZqEnvironment::Set(EnvOptions{}, false);
    MapEnvironment::DataFile.clear();
    EXPECT_EQ(console.Count("shader"), 0) << console.Text();
}

}  // namespace
}  // namespace zq
