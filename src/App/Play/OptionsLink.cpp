#include "App/Play/OptionsLink.h"

#include <algorithm>

#include "App/Core/LoginContext.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Options/ZqOptions.h"
#include "View/World/ZqWorldView.h"

namespace zq {

void OptionsLink::GraphicsToWorld() {
    ZqWorldView* world = _scopes.World();
    ZqGraphics::Apply(Gfx, world && world->MainCamera() ? &*world->MainCamera() : nullptr);
    // The fog and the map's stream distance come from the view distance too.
    if (world) world->ApplyViewDistance(Gfx.viewDistance);
}

void OptionsLink::ApplyGraphics(GraphicsOptions options) {
    const bool hdChanged = options.uiHd != Gfx.uiHd;
    Gfx = std::move(options);
    GraphicsToWorld();
    ZqGraphics::Save(Gfx);
    ZqOptions::ApplyAll();
    // The skin reads its packs in the new resolution from now on.
    if (ZqHud* hud = _scopes.Hud(); hud && hdChanged) hud->SetUiHd(Gfx.uiHd);
}

void OptionsLink::Load() {
    ZqOptions::Load();
}

void OptionsLink::CamerasMade() {
    // The options' volume (brightness, bloom, the grading) and the smoothing show only through cameras that
    // post-process; cameras made after the store was loaded get it here.
    ZqOptions::ApplyAll();
}

void OptionsLink::Follow() {
    _subscriptions += ZqOptions::Changed().Connect([this](std::string_view id) {
        if (id != "shadow") return;
        // The main page's shadow level decides the graphics page's shadow distance, which makes the preset custom.
        GraphicsOptions options = Gfx.Clone();
        options.shadowDistance = ZqOptions::ShadowDistanceOf(ZqOptions::V.shadow);
        options.preset = GraphicsPreset::Custom;
        ApplyGraphics(std::move(options));
    });
    _subscriptions += ZqOptions::Changed().Connect(
        [](std::string_view) { EntityViews::ObjectDistance = ZqOptions::ObjectDistance(); });
    EntityViews::ObjectDistance = ZqOptions::ObjectDistance();
}

void OptionsLink::Frame() {
    const ZqWorldView* world = _scopes.World();
    if (world && world->CamRig()) world->CamRig()->Mode = std::clamp(ZqOptions::V.cameraMode, 0, 4);
}

}  // namespace zq
