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

template <class T>
Task<T> Copied(Task<T> task) {
    co_return co_await task;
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
    engine.Shot("map-winter-decor");

    // A walker leaves prints in the snow.
    const NodeHandle walker = engine.GetScene().Create("walker");
    walker->Add<CharacterView>();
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

    MapShips::ShipClock = clock;
    ZqShipScene::ResetForTests();
    ZqSeasonDecor::Reload();
    ZqDayNight::TimeOverride.reset();
    ZqEnvironment::Set(EnvOptions{}, false);
    MapEnvironment::DataFile.clear();
    EXPECT_EQ(console.Count("shader"), 0) << console.Text();
}

}  // namespace
}  // namespace zq
