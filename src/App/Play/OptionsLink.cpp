#include "App/Play/OptionsLink.h"

#include <algorithm>

#include "App/Core/ZqGameApp.h"
#include "UI/Options/ZqOptions.h"
#include "View/Map/Graphics/GraphicsOptions.h"
#include "View/World/ZqWorldView.h"

namespace zq {

void OptionsLink::Load() {
    ZqOptions::Load();
    EntityViews::ObjectDistance = ZqOptions::ObjectDistance();
    _subscriptions += ZqOptions::Changed().Connect(
        [](std::string_view) { EntityViews::ObjectDistance = ZqOptions::ObjectDistance(); });
    _subscriptions += ZqOptions::Changed().Connect([this](std::string_view id) {
        if (id != "shadow") return;
        // The main page's shadow level decides the graphics page's shadow distance, which makes the preset custom.
        GraphicsOptions options = ZqGraphics::Current();
        options.shadowDistance = ZqOptions::ShadowDistanceOf(ZqOptions::V.shadow);
        options.preset = GraphicsPreset::Custom;
        const ZqWorldView* world = _app.Entry.World();
        ZqGraphics::Apply(options, world && world->MainCamera() ? &*world->MainCamera() : nullptr);
        ZqOptions::ApplyAll();
    });
}

void OptionsLink::CamerasMade() {
    // The options' volume (brightness, bloom, the grading) and the smoothing show only through cameras that
    // post-process; cameras made after the store was loaded get it here.
    ZqOptions::ApplyAll();
}

void OptionsLink::Frame() {
    const ZqWorldView* world = _app.Entry.World();
    if (world && world->CamRig()) world->CamRig()->Mode = std::clamp(ZqOptions::V.cameraMode, 0, 4);
}

}  // namespace zq
