#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Engine/Core/Geometry.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/Image.h"

namespace zq {

class Camera;
class Graphics;
class Scene;
struct WorldEntity;
class ZqWorldView;

/// The close-up of the selected target for a bug report: the target drawn alone by a camera aimed at it, or, when that
/// fails, cut out of the screenshot around the target's body as the world camera sees it. Main thread only.
namespace ZqBugCloseUp {

/// The world box of a local box: the box round its eight transformed corners.
Bounds WorldBounds(const Mat4& localToWorld, const Bounds& local);

/// The block of `full` around the box as `camera` shows it; none when a corner lies behind the camera or the
/// centre is off the picture.
std::optional<Image> Crop(const Camera& camera, const Bounds& box, const Image& full);

/// Draws the box from a camera that copies `main` and frames the box, into a 1024 x 768 picture. The camera and its
/// target go again in every case. Throws when there is no graphics device.
Image Render(Graphics& graphics, Scene& scene, const Camera& main, const Bounds& box);

/// The target's close-up; none without its view, the camera or a measurable body. A failed drawing is told to `warn`
/// and falls back to the crop of the screenshot, when there is one.
std::optional<Image> Of(Graphics& graphics, Scene& scene, const ZqWorldView& world, const WorldEntity* target,
                        const Image* full, const std::function<void(const std::string&)>& warn);

}  // namespace ZqBugCloseUp
}  // namespace zq
