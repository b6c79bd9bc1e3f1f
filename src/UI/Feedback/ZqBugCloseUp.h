#pragma once

#include <optional>

#include "Engine/Core/Geometry.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/Image.h"

namespace zq {

class Camera;
struct WorldEntity;
class ZqWorldView;

/// The close-up of the selected target for a bug report, cut out of the screenshot around the target's body as the
/// world camera sees it. Main thread only.
namespace ZqBugCloseUp {

/// The world box of a local box: the box round its eight transformed corners.
Bounds WorldBounds(const Mat4& localToWorld, const Bounds& local);

/// The block of `full` around the box as `camera` shows it; none when a corner lies behind the camera or the
/// centre is off the picture.
std::optional<Image> Crop(const Camera& camera, const Bounds& box, const Image& full);

/// The target's close-up; none without its view, the camera, a measurable body or a screenshot.
std::optional<Image> Of(const ZqWorldView& world, const WorldEntity* target, const Image* full);

}  // namespace ZqBugCloseUp
}  // namespace zq
