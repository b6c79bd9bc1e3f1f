#include <cmath>

#include "App/Core/ZqGameApp.h"
#include "App/Play/PointerInput.h"
#include "App/Play/ViewOptions.h"
#include "App/Session/WorldEntry.h"
#include "Engine/Physics/Physics.h"
#include "UI/Options/ZqOptions.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {

void ZqGameApp::TickNotices() {
    if (!_login || !_map) return;
    const auto nowMs = static_cast<int64_t>(std::llround(App.Clock.Real * 1000.0));
    View.Tick(static_cast<float>(App.ScaledFrameSeconds), nowMs, Pointer.HoverEntity, _map->Local.RaceSex,
              &_login->Combat);
    if (ZqWorldView* world = Entry.World(); world && world->CamRig()) {
        world->CamRig()->SkyHeight = View.SkyHeight;
        world->CamRig()->Sky01 = View.Sky01();
    }
}

std::optional<float> ZqGameApp::SkyCeiling() const {
    const ZqWorldView* world = Entry.World();
    if (!world || !world->Avatar()) return std::nullopt;
    const Ray up{world->Avatar()->GetNode().Position() + Vec3(0, 0.1f, 0), Vec3(0, 1, 0)};
    const std::optional<RaycastHit> hit =
        Physics::Current().Raycast(up, ViewOptions::SkyRay, {.Layers = AllLayers, .Triggers = Triggers::Ignore});
    if (!hit) return std::nullopt;
    return hit->Distance;
}

void ZqGameApp::PickShadowCasters() {
    // A quarter second between picks, unless the shadow switch asked for one at once.
    if (App.Clock.Real - View.LastShadowPick <= 0.25) return;
    ZqWorldView* world = Entry.World();
    if (!world || !_map || !_login) return;
    View.LastShadowPick = App.Clock.Real;
    world->UpdateShadowCasters(_map->Local.Pos, View.ShadowOthers(ZqOptions::V.shadow), !_login->Combat.Dead);
}

}  // namespace zq
