#pragma once

#include <optional>

#include "App/Core/ZqGameApp.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Core/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Renderer.h"
#include "Game/World/WorldEntity.h"
#include "View/Characters/CharacterView.h"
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

/// The middle of the body that a character's renderers draw, on the screen, as a player aims at it; none without a
/// drawn body in view, near the screen's edge or under a window.
inline std::optional<Vec2> DrawnAt(ZqGameApp& app, const EntityRef& entity) {
    ZqWorldView* world = app.Login() ? app.World() : nullptr;
    const CharacterView* view = world && entity ? world->ViewOf(entity.get()) : nullptr;
    if (!view || !world->MainCamera()) return std::nullopt;
    std::optional<Bounds> drawn;
    for (const Handle<Renderer>& renderer : view->GetNode().GetAllInChildren<Renderer>()) {
        if (renderer->GetNode().Layer() == CharacterView::PickLayer || !renderer->IsRunning()) continue;
        if (drawn) {
            drawn->Encapsulate(renderer->WorldBounds());
        } else {
            drawn = renderer->WorldBounds();
        }
    }
    if (!drawn) return std::nullopt;
    constexpr float Margin = 40;
    const Vec3 screen = world->MainCamera()->WorldToScreen(drawn->Center);
    const Vec2i size = world->MainCamera()->PixelSize();
    if (screen.z <= 0 || screen.x < Margin || screen.y < Margin || screen.x > float(size.x) - Margin ||
        screen.y > float(size.y) - Margin || CanvasSystem::Current().Events().IsOverUi(Vec2(screen)))
        return std::nullopt;
    return Vec2(screen);
}

}  // namespace zq
