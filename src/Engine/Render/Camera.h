#pragma once

#include <array>
#include <optional>

#include "Engine/Core/Color.h"
#include "Engine/Core/Geometry.h"
#include "Engine/Render/Resource.h"
#include "Engine/Scene/Node.h"

namespace zq {

enum class AntiAliasing : uint8_t { None = 0, Smaa = 2, Temporal = 3 };

/// Everything about a camera but its pose, so that one camera can copy another's.
struct CameraSettings {
    bool Orthographic = false;
    /// Vertical, in degrees.
    float FieldOfView = 60;
    /// Half the height of an orthographic view.
    float OrthographicSize = 5;
    float Near = 0.3f;
    float Far = 1000;
    /// Width over height; that of the picture unless set.
    std::optional<float> Aspect;

    Color Background{0.19f, 0.3f, 0.47f, 1};
    LayerMask Layers = AllLayers;
    /// What is below this node is not drawn.
    NodeHandle LeftOut;
    /// A renderer whose bounds would cover less of the picture's height than this share is not drawn.
    float LeastShare = 0;
    /// How far ahead each layer is still drawn; 0 for as far as `Far`.
    std::array<float, LayerCount> LayerCullDistances{};
    /// Draws into this target texture and not on the screen.
    TexturePtr Target;
    /// Cameras with a target draw first. Within both groups lower orders go first.
    int DrawOrder = 0;

    bool AllowHdr = true;
    bool RenderShadows = true;
    /// Whether transparent materials may read the depth and the colour of the opaque scene.
    bool AllowSceneCopies = true;
    /// Volumes, ambient occlusion and anti-aliasing apply only with this.
    bool PostProcessing = false;
    /// Draws only the opaque queues after the background, each surface in the plain colour of its main texture,
    /// without light, shadows, fog or post-processing: for a small picture, such as a map seen from above, that
    /// would otherwise pay for every effect of the scene.
    bool FlatColors = false;
    AntiAliasing Smoothing = AntiAliasing::None;
};

/// Where a camera stands and what it sees, for one picture.
struct CameraView {
    Vec3 Position{0};
    Quat Rotation = NoRotation;
    Mat4 WorldToView{1};
    Mat4 Projection{1};

    static CameraView Of(const CameraSettings& settings, Vec3 position, Quat rotation, float aspect);

    Vec3 Forward() const { return Rotation * Axis::Forward; }
    Mat4 WorldToClip() const { return Projection * WorldToView; }
};

/// Draws the scene every frame while it runs, looking along its node's +z. The node's scale plays no part.
/// Screen points are in pixels from the bottom left, with the distance ahead of the camera in z.
class Camera final : public Component, public CameraSettings {
public:
    /// The running screen camera that draws last.
    static Handle<Camera> Main(Scene& scene);

    /// Of the target, or of the window.
    Vec2i PixelSize() const;
    CameraView View() const;
    Frustum ViewFrustum() const { return Frustum::Of(View().WorldToClip()); }

    Vec3 WorldToScreen(Vec3 point) const;
    /// Like WorldToScreen, with x and y from 0 to 1.
    Vec3 WorldToViewport(Vec3 point) const;
    Vec3 ScreenToWorld(Vec3 point) const;
    /// Starts on the near plane.
    Ray ScreenToRay(Vec2 point) const;

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<Component> Copy() const override;
};

}  // namespace zq
