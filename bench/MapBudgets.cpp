#include <algorithm>
#include <chrono>

#include "Base/Format.h"
#include "Budget.h"
#include "Engine/Render/Camera.h"
#include "Game/Navigation/ZqCoords.h"
#include "Support/Engine/TestEngine.h"
#include "Support/SampleGame.h"
#include "View/Assets/ZqLoading.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Graphics/GraphicsOptions.h"
#include "View/Map/MapView.h"

namespace zq {
namespace {

const MapEntry Home{
    .index = 0, .code = "NeutralB", .name = "Hearthvale", .folder = "NeutralB", .json = "Map/NeutralB/NeutralB.json"};
const Vec3 HomeCentre{-4352, 0, 5376};

double WallMs(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The home map of the sample game, in an engine of its own.
struct HomeMap {
    explicit HomeMap(TestEngine& engine) : Engine(engine) {
        World->SetLocalScale(Vec3(0.1f));
        MapEnvironment::DataFile = SampleGameFolder() / "ZqData/map_env.json";
    }
    ~HomeMap() { MapEnvironment::DataFile.clear(); }

    bool Load(Vec3 focus) { return Engine.Finish(Copied(Map.Load(Home, focus))); }

    TestEngine& Engine;
    GltfCache Cache{SampleGameFolder() / "Assets/out"};
    NodeHandle World = Engine.GetScene().Create("World");
    MapView Map{Cache, World};
};

bool HaveSampleGame() {
    return Files::IsFolder(SampleGameFolder() / "Assets/out/Map/NeutralB");
}

}  // namespace

ZQ_BUDGET("map") {
    if (!HaveSampleGame()) throw std::runtime_error("the sample game is not built");
    {
        HeadlessEngine engine;
        HomeMap home(engine);
        if (!home.Load(HomeCentre)) throw std::runtime_error("the home map did not load");
        home.Map.Unload();
        const double warm = WallMs([&] { home.Load(HomeCentre); });
        report.AtMost("map: home map load behind the loading screen, warm", warm, 1500, "ms");

        // Running across the map and back with the play budget, as in play: every frame's main-thread time.
        ZqLoading::Holding = false;
        ZqLoading::Install();
        home.Map.StreamDistance = 700;
        std::vector<double> frames;
        const float speed = 120.0f / 60;  // server units a frame at a brisk run
        for (int leg = 0; leg < 2; ++leg) {
            for (float t = 0; t <= 1536; t += speed) {
                const float x = leg == 0 ? -5120 + t : -3584 - t;
                const Vec3 at{x, 0, HomeCentre.z + (leg == 0 ? -300.0f : 300.0f)};
                frames.push_back(WallMs([&] {
                    home.Map.Stream(at);
                    engine.Step();
                }));
            }
        }
        ZqLoading::Holding = true;
        std::ranges::sort(frames);
        report.AtMost("map: streaming frame at run speed, headless, 99th percentile", frames[frames.size() * 99 / 100],
                      2, "ms");
        report.AtMost("map: streaming frame at run speed, headless, longest", frames.back(), 8, "ms");
        report.AtLeast("map: cells streamed while running", home.Map.ChunkLoads, 6, "cells");
    }
    for (const auto& [preset, name, least] : {std::tuple(GraphicsPreset::Low, "Low", 20.0),
                                              std::tuple(GraphicsOptions::DefaultPreset(), "default", 10.0)}) {
        OffscreenEngine engine({1280, 720});
        HomeMap home(engine);
        if (!home.Load(HomeCentre)) throw std::runtime_error("the home map did not load");
        const std::optional<float> ground = MapView::GroundAt({HomeCentre.x, 3000, HomeCentre.z}, 0, 5000);
        const Handle<Camera> camera =
            engine.AddCamera(ZqCoords::ToVantor(HomeCentre.x - 300, ground.value_or(400) + 120, HomeCentre.z - 300),
                             ZqCoords::ToVantor(HomeCentre.x + 200, ground.value_or(400), HomeCentre.z + 200));
        ZqGraphics::Apply(GraphicsOptions::ForDesktop(preset), camera.Get());
        // Warm frames as in play: the environment draws its first mirror and occlusion map before the count.
        for (int frame = 0; frame < 5; ++frame) {
            home.Map.UpdateSky(camera.Get());
            home.Map.Draw(camera.Get());
            engine.Step();
        }
        constexpr int Frames = 30;
        const double ms = WallMs([&] {
            for (int frame = 0; frame < Frames; ++frame) {
                home.Map.UpdateSky(camera.Get());
                home.Map.Draw(camera.Get());
                engine.Step();
            }
        });
        report.AtLeast(Format("map: frames a second at 1280x720, home map, {0} preset", name), 1000.0 * Frames / ms,
                       least, "fps");
    }
}

}  // namespace zq
