// What the radar's picture costs a frame of the home map at 1280x720: the orthographic camera above the avatar that
// draws the ground into 192x192 every frame, against the same frame without it, counted in reference passes. A
// picture of under a twentieth of the screen should stay within one pass, whatever the map holds.

#include "Budget.h"
#include "Engine/Core/Math.h"
#include "Game/Navigation/ZqCoords.h"
#include "HomeView.h"
#include "ReferencePass.h"
#include "UI/Hud/HudRadar.h"

namespace zq {

ZQ_BUDGET("radar") {
    constexpr Vec2i Size{1280, 720};
    double reference = 0;
    {
        // A context of its own, whose state the renderer never sees.
        OffscreenEngine context(Size);
        reference = ReferencePass(Size).CpuMs;
    }
    HomeView view(GraphicsPreset::High);
    const auto [node, target] = HudRadar::CreateCamera(view.Engine.GetScene());
    Camera& radar = *node->Get<Camera>();
    // As at the start zoom over the map's centre, turned with a camera yaw of 0.
    const Vec3 centre = HomeMap::Centre();
    radar.OrthographicSize = 680 * 0.5f * 0.1f;
    node->SetPosition(ZqCoords::ToVantor(centre.x, centre.y, centre.z) + Vec3(0, 300, 0));
    node->SetRotation(Euler(90, 180, 0));
    // The screen's camera draws nothing while the radar is measured: its picture and post-processing cost a hundred
    // times the radar's, and their noise on a busy machine would hide the figure.
    view.Eye->Layers = 0;
    view.Eye->PostProcessing = false;
    double on = 1e18, off = 1e18;
    for (int round = 0; round < 3; ++round) {
        radar.SetEnabled(true);
        on = std::min(on, view.FrameCost().CpuMs);
        radar.SetEnabled(false);
        off = std::min(off, view.FrameCost().CpuMs);
    }
    report.AtMostTimes("radar: its 192x192 picture drawn every frame, home map at 1280x720, processor time", on - off,
                       reference, 1, "ms");
}

}  // namespace zq
