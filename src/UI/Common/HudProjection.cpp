#include "UI/Common/HudProjection.h"

#include <cmath>

#include "Engine/Render/Camera.h"

namespace zq {

HudProjection::HudProjection(const Camera& camera, float canvasScale, float screenH)
    : _camera(camera), _k(canvasScale > 0 ? canvasScale : 1), _sh(screenH) {}

std::optional<HudPoint> HudProjection::ToHud(Vec3 world) const {
    // A position that is not a number compares false with every bound, so it would be drawn somewhere at random.
    if (!std::isfinite(world.x) || !std::isfinite(world.y) || !std::isfinite(world.z)) return std::nullopt;
    const Vec3 screen = _camera.WorldToScreen(world);
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y) || !std::isfinite(screen.z)) return std::nullopt;
    return HudPoint{screen.x / _k, _sh - screen.y / _k, screen.z};
}

bool HudProjection::InRange(const HudPoint& point) const {
    return point.Depth > _camera.Near && point.Depth <= _camera.Far;
}

}  // namespace zq
