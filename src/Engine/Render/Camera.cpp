/*
 * Turns camera settings and a node's pose into matrices, and converts points between the world and
 * the screen. Each conversion builds its view afresh from the current pose and picture size, so it
 * needs no cached state. ScreenToWorld undoes the projection by its two scale factors, and
 * ScreenToRay calls it at two depths to get a direction.
 */
#include "Engine/Render/Camera.h"

#include <glm/ext/matrix_clip_space.hpp>

#include "Engine/Core/Engine.h"
#include "Engine/Render/Texture.h"

namespace zq {

CameraView CameraView::Of(const CameraSettings& settings, Vec3 position, Quat rotation, float aspect) {
    constexpr float Least = 1e-3f;
    aspect = std::max(settings.Aspect.value_or(aspect), Least);
    // Perspective needs a near plane ahead of the eye, while an orthographic one may lie at or
    // behind the camera.
    const float near = settings.Orthographic ? settings.Near : std::max(settings.Near, Least);
    const float far = std::max(settings.Far, near + Least);
    const float height = std::max(settings.OrthographicSize, Least);
    const float fieldOfView = std::clamp(settings.FieldOfView, Least, 179.0f) * DegToRad;
    const Quat back = glm::conjugate(rotation);
    return {
        .Position = position,
        .Rotation = rotation,
        .WorldToView = Trs(back * -position, back, Vec3(1)),
        .Projection = settings.Orthographic
                          ? glm::orthoLH_NO(-height * aspect, height * aspect, -height, height, near, far)
                          : glm::perspectiveLH_NO(fieldOfView, aspect, near, far),
    };
}

Handle<Camera> Camera::Main(Scene& scene) {
    // Equal draw orders are settled by the higher id, so the result does not depend on the order
    // of the list.
    const auto rank = [](const Camera* camera) { return std::pair(camera->DrawOrder, camera->Id()); };
    Camera* last = nullptr;
    for (Camera* camera : scene.Running<Camera>()) {
        if (!camera->Target && (!last || rank(camera) > rank(last))) last = camera;
    }
    return last;
}

Vec2i Camera::PixelSize() const {
    if (Target) return Target->Size();
    return Engine::Exists() ? Engine::Current().GetWindow().Size() : EngineOptions{}.Size;
}

CameraView Camera::View() const {
    const Vec2 size = PixelSize();
    return CameraView::Of(*this, GetNode().Position(), GetNode().Rotation(), size.x / size.y);
}

Vec3 Camera::WorldToScreen(Vec3 point) const {
    return WorldToViewport(point) * Vec3(PixelSize(), 1);
}

Vec3 Camera::WorldToViewport(Vec3 point) const {
    const CameraView view = View();
    const Vec4 inView = view.WorldToView * Vec4(point, 1);
    const Vec4 clip = view.Projection * inView;
    // A point level with a perspective camera has w = 0 and cannot be divided; it gets 0 for x and
    // y. Otherwise -1 to 1 becomes 0 to 1, and z stays the distance in view space, not the
    // projected depth.
    return {clip.w == 0 ? Vec2(0) : Vec2(clip) / clip.w * 0.5f + 0.5f, inView.z};
}

Vec3 Camera::ScreenToWorld(Vec3 point) const {
    const CameraView view = View();
    const Vec2 centered = Vec2(point) / Vec2(PixelSize()) * 2.0f - 1.0f;
    // The projection's diagonal holds the inverse half extents, at distance 1 for perspective.
    // With a field of view of 60 degrees, the top edge at z = 10 lies 10 * tan(30) = 5.77 up; an
    // orthographic view of size 5 gives 5 at any z.
    const Vec2 across = centered / Vec2(view.Projection[0].x, view.Projection[1].y) * (Orthographic ? 1 : point.z);
    return view.Position + view.Rotation * Vec3(across, point.z);
}

Ray Camera::ScreenToRay(Vec2 point) const {
    // Measured far out, because rounding would swamp a short step far from the origin.
    constexpr float Reach = 1000;
    const Vec3 origin = ScreenToWorld(Vec3(point, Near));
    return {origin, Normalized(ScreenToWorld(Vec3(point, Near + Reach)) - origin)};
}

void Camera::OnEnable() {
    GetScene().Service<ComponentList<Camera>>().Add(*this);
}

void Camera::OnDisable() {
    GetScene().Service<ComponentList<Camera>>().Remove(*this);
}

std::unique_ptr<Component> Camera::Copy() const {
    return std::make_unique<Camera>(*this);
}

}  // namespace zq
