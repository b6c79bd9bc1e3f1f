/*
 * Times the home map in three ways: a repeated load, streaming along a run, and whole frames drawn
 * under two graphics presets. The load and the run share one headless engine and one map, which
 * are gone before the first drawn view is made. The run changes the static loading switch, which
 * is set back before its figures are reported.
 */
#include <algorithm>
#include <chrono>

#include "Base/Format.h"
#include "Budget.h"
#include "HomeView.h"
#include "View/Assets/ZqLoading.h"

namespace zq {
namespace {

double WallMs(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

ZQ_BUDGET("map") {
    const Vec3 HomeCentre = HomeMap::Centre();
    {
        HeadlessEngine engine;
        HomeMap home(engine);
        if (!home.Load(HomeCentre)) throw std::runtime_error("the home map did not load");
        // The first load only warms what outlives an unload; the timed one starts from an unloaded
        // map.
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
            // Steps of 2 units over 1536 give 769 frames a leg, 1538 in all. The second leg
            // returns 600 units to the side of the first.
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
        // With 1538 sorted frames the index is 1522, which leaves 15 slower ones above it.
        report.AtMost("map: streaming frame at run speed, headless, 99th percentile", frames[frames.size() * 99 / 100],
                      2, "ms");
        report.AtMost("map: streaming frame at run speed, headless, longest", frames.back(), 8, "ms");
        report.AtLeast("map: cells streamed while running", home.Map.ChunkLoads, 6, "cells");
    }
    for (const auto& [preset, name, least] : {std::tuple(GraphicsPreset::Low, "Low", 20.0),
                                              std::tuple(GraphicsOptions::DefaultPreset(), "default", 10.0)}) {
        HomeView view(preset);
        constexpr int Frames = 30;
        const double ms = WallMs([&] { view.Frames(Frames); });
        // 30 frames in 1500 ms make 20 a second, just the floor of the Low preset.
        report.AtLeast(Format("map: frames a second at 1280x720, home map, {0} preset", name), 1000.0 * Frames / ms,
                       least, "fps");
    }
}

}  // namespace zq
