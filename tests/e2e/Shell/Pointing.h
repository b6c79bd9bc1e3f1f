#pragma once

#include <optional>

#include "App/Core/ZqGameApp.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Core/Geometry.h"
#include "Game/World/WorldEntity.h"
#include "View/World/ZqWorldView.h"

namespace zq {

/// Where a character stands on the screen so that a press there picks it, or none while no such point is seen; a
/// point under a window or the HUD would give the press to them, so it does not count.
inline std::optional<Vec2> OnScreen(ZqGameApp& app, const EntityRef& entity) {
    ZqWorldView* world = app.Login() ? app.World() : nullptr;
    if (!world || !entity) return std::nullopt;
    for (const float below : {8.0f, 4.0f, 12.0f, 0.0f, 16.0f}) {
        Vec3 screen;
        if (!world->HeadScreen(entity.get(), screen, -below)) continue;
        if (CanvasSystem::Current().Events().IsOverUi(Vec2(screen))) continue;
        if (world->Picker.PickObject(screen.x, screen.y) == entity) return Vec2(screen);
    }
    return std::nullopt;
}

}  // namespace zq
