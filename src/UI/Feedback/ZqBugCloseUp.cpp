/*
 * Makes one picture of a selected target in one of two ways. `Of` measures the target's view in
 * its own space, turns that into a world box and hands it to `Render`, which draws with a
 * temporary camera placed by `ZqBugPictures::CloseUpCamera`. If that throws, the same box goes to
 * `Crop`, which projects its corners through the main camera and cuts a block out of the
 * screenshot.
 */
#include "UI/Feedback/ZqBugCloseUp.h"

#include <algorithm>
#include <array>
#include <limits>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"
#include "UI/Feedback/ZqBugPictures.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq::ZqBugCloseUp {
namespace {

// Each of the three low bits of i picks the sign along one axis: i = 5 (binary 101) gives +x, -y,
// +z.
std::array<Vec3, 8> Corners(const Bounds& box) {
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const Vec3 sign{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
        corners[static_cast<size_t>(i)] = box.Center + sign * box.Extents;
    }
    return corners;
}

}  // namespace

// The result is aligned to the world's axes, so turning can widen it: a cube of side 1 turned 45
// degrees about z becomes about 1.41 wide in x and y.
Bounds WorldBounds(const Mat4& localToWorld, const Bounds& local) {
    const Vec3 centre = MultiplyPoint(localToWorld, local.Center);
    Vec3 low = centre, high = centre;
    for (const Vec3& corner : Corners(local)) {
        const Vec3 point = MultiplyPoint(localToWorld, corner);
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    return Bounds::FromMinMax(low, high);
}

std::optional<Image> Crop(const Camera& camera, const Bounds& box, const Image& full) {
    Vec2 low{std::numeric_limits<float>::max()}, high{std::numeric_limits<float>::lowest()};
    for (const Vec3& corner : Corners(box)) {
        const Vec3 screen = camera.WorldToScreen(corner);
        // The projection of a point at or behind the camera's plane is of no use, so one such
        // corner drops the whole crop.
        if (screen.z <= 0) return std::nullopt;
        low = glm::min(low, Vec2(screen));
        high = glm::max(high, Vec2(screen));
    }
    // The corners are in the camera's pixels while `full` may have another width, so `CropRect`
    // gets the camera's width to scale by.
    const auto block =
        ZqBugPictures::CropRect(low, high, full.Width, full.Height, static_cast<float>(camera.PixelSize().x));
    if (!block) return std::nullopt;
    return full.Cropped(block->X, block->Y, block->Width, block->Height);
}

Image Render(Graphics& graphics, Scene& scene, const Camera& main, const Bounds& box) {
    if (!graphics.HasDevice()) throw std::runtime_error("no graphics device");
    constexpr int Width = 1024, Height = 768;
    const NodeHandle node = scene.Create("zq_bug_closeup");
    // Removes the node however the function ends; a draw that throws would otherwise leave its
    // camera in the scene.
    struct Release {
        NodeHandle Node;
        ~Release() {
            if (Node) Node->Destroy();
        }
    } release{node};
    const Handle<Camera> camera = node->Add<Camera>();
    // The copy comes before the camera's own values are set, so that it cannot overwrite them.
    static_cast<CameraSettings&>(*camera) = static_cast<const CameraSettings&>(main);
    camera->SetEnabled(false);
    camera->Aspect = 4.0f / 3;
    const Node& eye = main.GetNode();
    const ZqBugPictures::CloseUpView view = ZqBugPictures::CloseUpCamera(
        box.Center, box.Extents, eye.Position(), eye.Forward(), camera->FieldOfView, main.Near, main.Far);
    node->SetPosition(view.Position);
    node->LookAt(view.Position + view.Direction);
    camera->Near = view.Near;
    camera->Far = view.Far;
    const TexturePtr target = Texture::CreateTarget("zq_bug_closeup", Width, Height);
    camera->Target = target;
    graphics.Render(*camera);
    Image picture = target->ReadPixels(Width, Height);
    // Makes the picture opaque, whatever alpha the draw left in the target.
    for (Color32& pixel : picture.Pixels)
        pixel.A = 255;
    return picture;
}

std::optional<Image> Of(Graphics& graphics, Scene& scene, const ZqWorldView& world, const WorldEntity* target,
                        const Image* full, const std::function<void(const std::string&)>& warn) {
    const CharacterView* view = world.ViewOf(target);
    const Handle<Camera> camera = world.MainCamera();
    if (!view || !camera) return std::nullopt;
    Bounds local;
    if (!view->BodyBounds(local)) local = view->LocalBounds();
    const Vec3 size = local.Extents * 2.0f;
    // This is a squared length: a body whose diagonal is under 0.001 units counts as having no
    // size.
    if (glm::dot(size, size) < 1e-6f) return std::nullopt;
    const Bounds box = WorldBounds(view->GetNode().LocalToWorld(), local);
    try {
        return Render(graphics, scene, *camera, box);
    } catch (const std::exception& failure) {
        if (warn) warn(std::string("close-up render failed (") + failure.what() + "): crop of the screenshot");
    }
    if (!full) return std::nullopt;
    return Crop(*camera, box, *full);
}

}  // namespace zq::ZqBugCloseUp
