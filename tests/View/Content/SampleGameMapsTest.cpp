// Every map of the sample game, loaded by the game's own map view, and the ground where the game expects it.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "Engine/Render/Renderer.h"
#include "Game/Tables/ZqTables.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "View/Assets/GltfCache.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/MapView.h"

namespace zq {
namespace {

/// A point of a map with the height that its ground must have there.
struct Floor {
    std::string_view Map;
    Vec3 At;
};

// Fields, headquarters floors and a slope that the game's checks walk to by number.
constexpr Floor Floors[] = {
    {"NeutralB", {-4440, 395, 5260}},          {"NeutralB", {-4059, 333, 5876}},
    {"NeutralC", {7390, -124, 2850}},          {"NeutralC", {7181, -124, 2926}},
    {"NeutralC", {7370.1f, -157.1f, 1384.2f}}, {"NeutralC", {7234.4f, -344.4f, 1352.2f}},
    {"NeutralA", {-4450, 955, -5450}},
};

class SampleGameMaps : public testing::Test {
protected:
    SampleGameMaps() {
        _world->SetLocalScale(Vec3(0.1f));
        MapEnvironment::DataFile = SampleGameFolder() / "ZqData" / "map_env.json";
    }
    ~SampleGameMaps() override { MapEnvironment::DataFile.clear(); }

    ConsoleCapture _console;
    GameData _data{{"--data", SampleGameFolder().string()}};
    HeadlessEngine _engine;
    GltfCache _cache{SampleGameFolder() / "Assets" / "out"};
    NodeHandle _world = _engine.GetScene().Create("World");
};

TEST_F(SampleGameMaps, EveryMapLoadsWithoutAWordAndStandsOnItsFixedFloors) {
    ASSERT_FALSE(ZqTables::Maps().empty()) << "build sample_game first";
    for (const MapEntry& entry : ZqTables::Maps()) {
        SCOPED_TRACE(entry.code);
        const std::optional<MapInfo> info = MapView::ReadInfo(SampleGameFolder() / "Assets" / "out", &entry);
        ASSERT_TRUE(info);
        MapView map(_cache, _world);
        std::vector<const Floor*> floors;
        for (const Floor& floor : Floors) {
            if (floor.Map == entry.code) floors.push_back(&floor);
        }
        const Vec3 focus = floors.empty() ? Vec3(0) : floors.front()->At;
        ASSERT_TRUE(_engine.Finish(Copied(map.Load(entry, focus))));
        EXPECT_GT(map.ChunksLoaded(), 0);
        for (const Floor* floor : floors) {
            map.Stream(floor->At);
            _engine.Frames(30);
            // From just above, since the floor of the hall lies under its roof.
            const std::optional<float> ground = MapView::GroundAt(floor->At, 8, 40);
            ASSERT_TRUE(ground) << floor->At.x << " " << floor->At.z;
            EXPECT_NEAR(*ground, floor->At.y, 4) << floor->At.x << " " << floor->At.z;
        }
        map.Unload();
    }
    EXPECT_EQ(_console.CountAt(NetLogLevel::Warning) + _console.CountAt(NetLogLevel::Error), 0) << _console.Text();
}

// The floating platform's light is unlike the others': its flare is no sun, its sky shows through the haze, its fog
// is measured from the eye, and its data says which of its props' materials are leaves.
TEST_F(SampleGameMaps, ThePlatformsUnusualLightIsReadFromItsEntry) {
    const auto entry = std::ranges::find(ZqTables::Maps(), std::string("Platform01"), &MapEntry::code);
    ASSERT_NE(entry, ZqTables::Maps().end()) << "build sample_game first";
    ZqEnvironment::SetMode(EnvMode::Improved, false);
    MapView map(_cache, _world);
    ASSERT_TRUE(_engine.Finish(Copied(map.Load(*entry, {-1536, 0, 2610}))));
    const MapEnvEntry& settings = map.Environment().Settings();
    EXPECT_TRUE(settings.NoSun);
    EXPECT_TRUE(settings.NoFogSky);
    EXPECT_TRUE(settings.FogRange);
    EXPECT_EQ(map.Environment().EntityAlphaType("Map/Platform01/obj/fir.glb", "leaves"), 1);
    EXPECT_EQ(map.Environment().EntityAlphaType("Map/Platform01/obj/fir.glb", "wood"), 0);
    std::set<std::string> dressed;
    for (const Handle<Renderer>& renderer : map.Root->GetAllInChildren<Renderer>(Search::All)) {
        for (const MaterialPtr& material : renderer->Materials) {
            if (material && material->Name.find("(ZQ") != std::string::npos) dressed.insert(material->Name);
        }
    }
    EXPECT_TRUE(dressed.contains("leaves (ZQ leaves)")) << "the firs sway";
    const Handle<Renderer> sky = map.Sky ? map.Sky->GetInChildren<Renderer>(Search::All) : Handle<Renderer>();
    ASSERT_TRUE(sky);
    EXPECT_FLOAT_EQ(sky->Materials.at(0)->GetFloat("_HorizonFog"), 0.4f);
    map.Unload();
    ZqEnvironment::Set(EnvOptions{}, false);
}

}  // namespace
}  // namespace zq
