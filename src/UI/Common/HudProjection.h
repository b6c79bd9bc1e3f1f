#pragma once

#include <optional>

#include "Engine/Core/Math.h"

namespace zq {

class Camera;

/// A world point on the HUD: x to the right and y down from the screen's top left in UI units, and the distance
/// ahead of the camera.
struct HudPoint {
    float X = 0;
    float Y = 0;
    float Depth = 0;
};

/// Projects world points through the world camera onto an overlay of a canvas scale and screen height. Every label
/// that follows something in the world (names, plates, damage numbers, ground labels) is placed through this.
class HudProjection {
public:
    HudProjection(const Camera& camera, float canvasScale, float screenH);

    /// None for a point that is not finite; a point behind the camera comes with a depth of 0 or less.
    std::optional<HudPoint> ToHud(Vec3 world) const;
    /// Whether the depth lies between the camera's near and far planes.
    bool InRange(const HudPoint& point) const;

private:
    const Camera& _camera;
    float _k;
    float _sh;
};

}  // namespace zq
