#pragma once

#include "Engine/Render/Camera.h"
#include "ReferencePass.h"
#include "Support/Engine/TestEngine.h"
#include "View/Map/Graphics/GraphicsOptions.h"
#include "View/Map/MapView.h"

// The home map of the sample game in an engine of its own, headless or drawn, for the budgets that load, stream or
// draw it.

namespace zq {

struct MapEntry;

/// The map and its world root; the engine is the caller's.
struct HomeMap {
    static const MapEntry& Entry();
    static Vec3 Centre();
    static bool Built();

    explicit HomeMap(TestEngine& engine);
    ~HomeMap();

    bool Load(Vec3 focus);

    TestEngine& Engine;
    GltfCache Cache;
    NodeHandle World;
    MapView Map;
};

/// The home map drawn at 1280x720, seen from above and behind its centre as a player sees a town.
struct HomeView {
    /// Of each run that `FrameCost` times.
    static constexpr int FramesPerRun = 6;

    explicit HomeView(GraphicsPreset preset);

    /// Draws as play does, sky and environment included.
    void Frames(int count);
    /// What one frame took, the best of `runs` runs after two frames to settle, each to the end of the device's work.
    DrawCost FrameCost(int runs = 5);

    OffscreenEngine Engine{{1280, 720}};
    HomeMap Home{Engine};
    Handle<Camera> Eye;
};

}  // namespace zq
