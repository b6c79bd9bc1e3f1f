// The sample game's places and people, drawn by the engine from their model files. With ZQ_TEST_SHOTS set to a
// folder, the pictures are kept there to be looked at.
#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "Engine/Gltf/GltfImport.h"
#include "Game/Navigation/ZqCoords.h"
#include "Platform/Files.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "View/Assets/GltfCache.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Graphics/GraphicsOptions.h"
#include "View/Map/MapView.h"

namespace zq {
namespace {

Path Assets() {
    return SampleGameFolder() / "Assets" / "out";
}

/// Server units to the scene's axes, as the map files store them: both level axes mirrored, the same size.
Vec3 Scene(Vec3 server) {
    return {-server.x, server.y, -server.z};
}

class SampleGameLook : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(std::filesystem::exists(Assets() / "Map")) << "build sample_game first"; }

    void Place(const Path& file, Vec3 position = {}, Quat rotation = NoRotation, float scale = 1) {
        const auto model = _engine.Finish(GltfImport::Load({.File = Assets() / file}));
        const NodeHandle node = model->Instantiate(*_engine.GetScene().Create("model"), file.string());
        node->SetLocalPose(position, rotation, Vec3(scale));
        _models.push_back(model);
    }

    /// Every chunk and object of a map, and its sky around the eye, as the map's view keeps it.
    void PlaceMap(std::string_view code, Vec3 eye) {
        const Json map = MiniJson::Parse(Files::ReadText(Assets() / "Map" / code / (std::string(code) + ".json")));
        for (const Json& chunk : map["chunks"].Items())
            Place(chunk.Str("file"));
        for (const Json& sky : map["skies"].Items())
            Place(sky.ToStr(), eye);
        for (const Json& entity : map["entities"].Items()) {
            // Some entities are only places, such as the boxes of portals.
            if (entity.Str("glb").empty()) continue;
            const Json& at = entity["pos"];
            const Json& turn = entity["rotation"];
            Place(entity.Str("glb"), {-at[0].ToFloat(), at[1].ToFloat(), at[2].ToFloat()},
                  Quat(turn[3].ToFloat(), turn[0].ToFloat(), -turn[1].ToFloat(), -turn[2].ToFloat()),
                  entity.Float("scale", 1));
        }
    }

    void Look(Vec3 from, Vec3 to) {
        const Handle<Camera> camera = _engine.AddCamera(Scene(from), Scene(to));
        camera->Far = 5000;
        camera->Near = 1;
        _engine.AddSun({0.4f, -0.8f, 0.45f});
        _engine.GetGraphics().Lighting.Ambient = AmbientLight::Flat({0.45f, 0.47f, 0.5f, 1});
    }

    /// The share of pixels that differ clearly from the clear colour, and the number of distinct coarse colours.
    static std::pair<float, int> Content(const Image& shot) {
        int drawn = 0;
        std::set<int> colours;
        for (const Color32 pixel : shot.Pixels) {
            if (pixel.R + pixel.G + pixel.B > 30) ++drawn;
            colours.insert(pixel.R / 32 * 64 + pixel.G / 32 * 8 + pixel.B / 32);
        }
        return {static_cast<float>(drawn) / static_cast<float>(shot.Pixels.size()), std::ssize(colours)};
    }

    OffscreenEngine _engine{{640, 360}};
    std::vector<std::shared_ptr<GltfImport>> _models;
};

struct View {
    std::string_view Map;
    Vec3 From;
    Vec3 To;
};

// Each home map from above its headquarters, looking towards its hunting field.
constexpr View HomeViews[] = {
    {"NeutralB", {-3930, 520, 4900}, {-4440, 395, 5260}},
    {"NeutralC", {7560, 30, 2240}, {7390, -124, 2850}},
    {"NeutralA", {-3930, 1090, -5050}, {-4450, 955, -5450}},
    {"lobby", {0, 300, -260}, {0, 225, 0}},
};

TEST_F(SampleGameLook, HomeMapsAndTheLobbyFillThePictureWithAPlace) {
    for (const View& view : HomeViews) {
        SCOPED_TRACE(view.Map);
        _engine.GetScene().Clear();
        _models.clear();
        PlaceMap(view.Map, Scene(view.From));
        Look(view.From, view.To);
        _engine.Frames(2);
        const auto [drawn, colours] = Content(_engine.Shot(std::string("map_") + std::string(view.Map)));
        // Terrain and sky cover the whole picture, in many colours rather than one flat tone.
        EXPECT_GT(drawn, 0.95f);
        EXPECT_GT(colours, 20);
    }
}

// The same places as the game's map view shows them, with their baked light, sky and weather.
TEST(SampleGameMapViews, HomeMapsLookLikePlaces) {
    const GameData data{{"--data", SampleGameFolder().string()}};
    MapEnvironment::DataFile = SampleGameFolder() / "ZqData" / "map_env.json";
    for (const View& view : HomeViews) {
        if (view.Map == "lobby") continue;
        SCOPED_TRACE(view.Map);
        OffscreenEngine engine({640, 360});
        GltfCache cache(Assets());
        const NodeHandle world = engine.GetScene().Create("World");
        world->SetLocalScale(Vec3(0.1f));
        MapView map(cache, world);
        const MapEntry entry{.code = std::string(view.Map),
                             .folder = std::string(view.Map),
                             .json = "Map/" + std::string(view.Map) + "/" + std::string(view.Map) + ".json"};
        ASSERT_TRUE(engine.Finish(Copied(map.Load(entry, view.To))));
        const Handle<Camera> camera = engine.AddCamera(ZqCoords::ToVantor(view.From), ZqCoords::ToVantor(view.To));
        ZqGraphics::Apply(GraphicsOptions::ForDesktop(GraphicsOptions::DefaultPreset()), camera.Get());
        for (int frame = 0; frame < 5; ++frame) {
            map.Stream(view.To);
            map.UpdateSky(camera.Get());
            map.Draw(camera.Get());
            engine.Step();
        }
        map.UpdateSky(camera.Get());
        map.Draw(camera.Get());
        int drawn = 0;
        std::set<int> colours;
        const Image shot = engine.Shot("view_" + std::string(view.Map));
        for (const Color32 pixel : shot.Pixels) {
            if (pixel.R + pixel.G + pixel.B > 30) ++drawn;
            colours.insert(pixel.R / 32 * 64 + pixel.G / 32 * 8 + pixel.B / 32);
        }
        EXPECT_GT(drawn, std::ssize(shot.Pixels) * 95 / 100);
        EXPECT_GT(std::ssize(colours), 20);
        map.Unload();
    }
    MapEnvironment::DataFile.clear();
}

// Every monster can attack, die and lie as a corpse, and the effect table's attack clips are in its file.
TEST_F(SampleGameLook, MonstersHaveTheClipsThatTheirEffectsName) {
    const Json effects = MiniJson::Parse(Files::ReadText(Assets() / "Effect" / "skill_effects.json"));
    ASSERT_FALSE(effects["monsters"].Items().empty());
    for (const Json& monster : effects["monsters"].Items()) {
        SCOPED_TRACE(monster.Str("name"));
        const std::span<const Json> attacks = monster["attack_clips"].Items();
        ASSERT_FALSE(attacks.empty());
        const auto model = _engine.Finish(GltfImport::Load({.File = Assets() / attacks.front().Str("file")}));
        std::set<std::string> clips;
        for (const auto& clip : model->Clips())
            clips.insert(clip->Name);
        const auto hasEnding = [&](std::string_view ending) {
            return std::ranges::any_of(clips, [&](const std::string& name) { return name.ends_with(ending); });
        };
        EXPECT_TRUE(hasEnding("WARDIE") || hasEnding("DIE_00") || hasEnding("_DIE"));
        EXPECT_TRUE(hasEnding("WARCORPSE") || hasEnding("CORPSE_00") || hasEnding("_CORPSE"));
        for (const Json& attack : attacks) {
            EXPECT_TRUE(clips.contains(attack.Str("clip"))) << attack.Str("clip");
            EXPECT_FALSE(attack["event_frames"].Items().empty()) << attack.Str("clip");
        }
    }
}

TEST_F(SampleGameLook, ALineUpOfPeopleAndCreatures) {
    const std::vector<Path> models = {
        "Character/Npc/Zivoror_guard.glb", "Character/Npc/Zivoror_weaponsmith.glb", "Character/Npc/Rivo_alchemist.glb",
        "Character/Npc/Davadezi_hero.glb", "Character/Monster/00000.glb",           "Character/Monster/00001.glb",
        "Character/Monster/00002.glb",     "Character/Monster/00102.glb",           "Character/Monster/00F00.glb",
        "Character/Monster/00003.glb",
    };
    for (std::size_t index = 0; index < models.size(); ++index) {
        if (!std::filesystem::exists(Assets() / models[index])) continue;
        Place(models[index], {(static_cast<float>(index) - 4.5f) * 10, 0, 0});
    }
    const Handle<Camera> camera = _engine.AddCamera({0, 12, 50}, {0, 7, 0});
    camera->Background = Color{0.55f, 0.7f, 0.85f, 1};
    _engine.AddSun({0.3f, -0.7f, -0.6f});
    _engine.GetGraphics().Lighting.Ambient = AmbientLight::Flat({0.5f, 0.5f, 0.55f, 1});
    _engine.Frames(2);
    const Image shot = _engine.Shot("lineup");
    int figure = 0;
    for (const Color32 pixel : shot.Pixels) {
        if (std::abs(pixel.B - 217) > 25 || std::abs(pixel.R - 140) > 25) ++figure;
    }
    EXPECT_GT(figure, static_cast<int>(shot.Pixels.size() / 20)) << "the figures should stand out from the sky";
}

}  // namespace
}  // namespace zq
