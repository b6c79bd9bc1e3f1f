#include <gtest/gtest.h>

#include "Game/Navigation/ZqCoords.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/PoolGate.h"
#include "Support/TempDir.h"
#include "Support/View/ModelFiles.h"
#include "Support/Waiting.h"
#include "View/Assets/GltfCache.h"
#include "View/Map/Environment/MapShips.h"

namespace zq {
namespace {

using Phase = ZqShipScene::Phase;

/// A ship that lands at port 0 from 3437 s, lies at the quay from 3480 s and leaves at 3600 s; its hull moves one
/// server unit a frame, and a bell rings at frame 120 by its "deck".
ShipSceneFile Scene() {
    ShipSceneFile file;
    file.schedule = {0, 58, 0, 1, 1, 0, 1, 1};
    ShipSceneMap map{.folder = "Harbour", .port = 0, .total_frame = 900};
    ShipSceneNode node{.name = "hull", .pos_keys = {0, 0, 0, 0, 3000, 3000, 0, 0}};
    map.objects.push_back({.name = "ship", .glb = "Map/_shared/ship.glb", .dummy = "deck", .chain = {node}});
    map.objects.push_back({.name = "boat", .glb = "Map/_shared/none.glb", .dummy = "Deck", .chain = {node}});
    map.objects.push_back({.name = "nothing", .glb = "", .dummy = "x"});
    map.sounds.push_back({.frame = 120, .dummy = "DECK", .file = "bell.wav", .dist = 40});
    map.sounds.push_back({.frame = 130, .dummy = "nobody", .file = "horn.wav", .dist = 40});
    file.maps.push_back(map);
    return file;
}

class MapShipsTest : public testing::Test {
protected:
    MapShipsTest() {
        _content.Write(
            "Map/_shared/ship.glb",
            ModelFileWriter::Ground(
                {{.Material = "deck", .Size = 20, .Steps = 1, .Height = [](float, float) { return 0.0f; }}}));
        ZqShipScene::SetData(Scene());
        MapShips::ShipClock = [this] { return _now; };
        MapShips::ShipSound = [this](const std::string& file, Vec3 at, float) { _sounds.emplace_back(file, at); };
        _root->SetLocalScale(Vec3(0.1f));
    }
    ~MapShipsTest() override {
        ZqShipScene::ResetForTests();
        MapShips::ShipSound = nullptr;
        MapShips::ShipClock = _savedClock;
    }

    void At(double now) {
        _now = now;
        _ships.ShipUpdate(_root, _entry);
    }

    const ConsoleCapture _console;
    std::function<double()> _savedClock = MapShips::ShipClock;
    TempDir _content;
    HeadlessEngine _engine;
    GltfCache _cache{_content.Root()};
    NodeHandle _root = _engine.GetScene().Create("Map Harbour");
    std::optional<MapEntry> _entry = MapEntry{.code = "Harbour", .folder = "Harbour"};
    MapShips _ships{&_cache};
    double _now = 0;
    std::vector<std::pair<std::string, Vec3>> _sounds;
};

TEST_F(MapShipsTest, ComesInLiesAtTheQuayAndSailsAwayOnTheTimetable) {
    At(1000);
    EXPECT_EQ(_ships.ShipObjects(), 2) << "an object without a model is no item";
    EXPECT_EQ(_ships.ShipPhase, Phase::Hidden);
    EXPECT_FALSE(_ships.Items()[0].Holder) << "no ship is due, so nothing is made";
    EXPECT_EQ(_ships.ShipDepartureIn, 2600) << "the times are published while hidden";

    At(3470);
    EXPECT_EQ(_ships.ShipPhase, Phase::Landing);
    EXPECT_FLOAT_EQ(_ships.ShipSceneSeconds, 33);
    _engine.Finish(_ships.ShipSettle(10));
    EXPECT_EQ(_ships.ShipsShown(), 1);
    EXPECT_TRUE(_ships.Items()[1].Failed);
    EXPECT_EQ(_console.Count("[zq] ship: model Map/_shared/none.glb not found"), 1);
    const auto holders = _ships.ShipHolders();
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[0].first, "ship");
    EXPECT_EQ(holders[0].second->Name, "Ship ship deck");
    EXPECT_EQ(holders[0].second->Parent()->Name, "Transport ships");
    // The hull stands where the scene puts it at frame 990, wrapped at 900 to frame 90.
    const NodeHandle hull = holders[0].second;
    EXPECT_NEAR(hull->LocalPosition().x, ZqCoords::ServerToLocal({90, 0, 0}).x, 1e-3f);
    const NodeHandle model = _ships.Items()[0].Model;
    ASSERT_TRUE(model);
    EXPECT_EQ(model->LocalPosition(), Vec3(0)) << "the holder alone places the model";

    At(3500);
    EXPECT_EQ(_ships.ShipPhase, Phase::Docked);
    At(3650);
    EXPECT_EQ(_ships.ShipPhase, Phase::Leaving);
    EXPECT_EQ(_ships.ShipsShown(), 1);
    At(3800);
    EXPECT_EQ(_ships.ShipPhase, Phase::Hidden);
    EXPECT_EQ(_ships.ShipsShown(), 0);
    EXPECT_FALSE(hull->IsActive());
    EXPECT_TRUE(_ships.Items()[0].Model == model) << "the model is kept for the next landing";
}

TEST_F(MapShipsTest, AShipThatTheServerSendsOffFromTheQuaySailsAwayRatherThanVanishing) {
    std::optional<bool> anchored = true;
    MapShips::AnchoredAt = [&](int) { return anchored; };
    // By the clock no ship is due, but the server has one at the quay; then it sends it off.
    At(1000);
    EXPECT_EQ(_ships.ShipPhase, Phase::Docked);
    anchored = false;
    const struct {
        double Now;
        Phase Shown;
        float Scene;
    } steps[] = {
        {1010, Phase::Leaving, 43},  // from the moment it went, as a ship of the timetable leaves
        {1060, Phase::Leaving, 93},  // 50 s out
        {1118.5, Phase::Hidden, 0},  // gone after the 108 s of a departure
        {1200, Phase::Hidden, 0},
    };
    for (const auto& step : steps) {
        At(step.Now);
        EXPECT_EQ(_ships.ShipPhase, step.Shown) << step.Now;
        EXPECT_FLOAT_EQ(_ships.ShipSceneSeconds, step.Scene) << step.Now;
    }
    EXPECT_EQ(_ships.ShipsShown(), 0);

    // By the clock it lies at the quay from 3480 s; the server has it away, so it is not shown there, and sails off.
    anchored = true;
    At(3500);
    EXPECT_EQ(_ships.ShipPhase, Phase::Docked);
    anchored = false;
    At(3501);
    EXPECT_EQ(_ships.ShipPhase, Phase::Leaving);
    EXPECT_FLOAT_EQ(_ships.ShipSceneSeconds, 43);
    EXPECT_EQ(_ships.ShipDepartureIn, 99) << "the timetable's times are still published";
    MapShips::AnchoredAt = nullptr;
}

TEST_F(MapShipsTest, RingsEachSoundOnceAsTheAnimationPassesIt) {
    // Frame 120 is 4 s into the landing, at 3441 s of the day.
    const struct {
        double Now;
        size_t Rung;
    } steps[] = {
        {3440.98, 0},  // frame 119.4, the first update of the landing: no sound
        {3441.01, 1},  // frame 120.3: the bell, placed at the first item with the dummy
        {3441.03, 1},  // frame 120.9: not again
        {3437.5, 1},   // backwards: nothing
        {3441.0, 1},   // a jump of more than 90 frames
        {3440.5, 1},   // backwards again
        {3441.0, 2},   // 105 to exactly 120
        {3441.5, 2},   // past the horn, whose dummy no item has
    };
    for (const auto& step : steps) {
        At(step.Now);
        EXPECT_EQ(_sounds.size(), step.Rung) << step.Now;
    }
    EXPECT_EQ(_ships.ShipSoundsPlayed, 2);
    ASSERT_FALSE(_sounds.empty());
    EXPECT_EQ(_sounds[0].first, "bell.wav");
    EXPECT_NEAR(_sounds[0].second.x, -12.03f, 0.02f) << "frame 120.3 of the hull, mirrored and scaled by the map";

    // Lying at the quay the scene stands still, and nothing rings.
    At(3500);
    At(3550);
    EXPECT_EQ(_sounds.size(), 2u);
}

TEST_F(MapShipsTest, AMapChangeDuringALoadDropsTheLateModel) {
    PoolGate gate;
    At(3470);
    ASSERT_TRUE(_ships.Items()[0].Loading);
    const NodeHandle other = _engine.GetScene().Create("Map Other");
    _entry = MapEntry{.code = "Other", .folder = "Other"};
    _ships.ShipUpdate(other, _entry);
    EXPECT_EQ(_ships.ShipObjects(), 0) << "the other map has no ships";
    gate.Open();
    // The load ends in its own time; a frame after it the late model is gone.
    ASSERT_TRUE(Eventually([&] {
        _engine.Step();
        return bool(_cache.LoadedImport("Map/_shared/ship.glb"));
    }));
    _engine.Frames(3);
    const NodeHandle holder = _root->Find("Ship ship deck");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->ChildCount(), 0u) << "the model that came late is gone";

    MapShips::ShipsEnabled = false;
    _ships.ShipUpdate(_root, MapEntry{.code = "Harbour", .folder = "Harbour"});
    EXPECT_EQ(_ships.ShipPhase, Phase::Hidden);
    EXPECT_EQ(_ships.ShipDepartureIn, 0);
    MapShips::ShipsEnabled = true;
}

}  // namespace
}  // namespace zq
