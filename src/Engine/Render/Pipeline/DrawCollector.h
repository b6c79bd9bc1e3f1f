#pragma once

#include <span>
#include <vector>

#include "Engine/Render/Graphics.h"

namespace zq {

/// A renderer or an immediate draw, as one camera's passes see it.
struct Drawable {
    Mesh* Shape = nullptr;
    std::span<const MaterialPtr> Materials;
    size_t FirstSubmesh = 0;
    const Mat4* ToWorld = nullptr;
    const PropertyBlock* Properties = nullptr;
    /// Null for an immediate draw.
    Renderer* Source = nullptr;
    /// Where its vertices may be drawn: its mesh's box, widened by as far as the shaders of its materials move
    /// vertices (`Material::VertexReach`). Cameras and shadow maps cull by it.
    Bounds WorldBounds;
    ShadowCasting Shadows = ShadowCasting::On;
    bool ReceivesShadows = true;
    /// Its shadow may be kept between frames (`Renderer::StillShadow`).
    bool StillShadow = false;
    /// Into the collector's instances and bones. Bones are gathered only for what is drawn.
    size_t FirstInstance = 0;
    size_t InstanceCount = 0;
    size_t FirstBone = 0;
    size_t BoneCount = 0;
    bool IsPrepared = false;
};

/// One submesh with one material.
struct DrawItem {
    const Drawable* Object;
    const Material* Paint;
    uint32_t Slot;
    uint32_t Submesh;
    float Distance;
    /// In the alpha-tested queue, and solid: it writes depth and does not blend.
    bool SolidCutout = false;
    /// Of an opaque item, the distance of the nearest item that is drawn with it: the same mesh in the same paint.
    float GroupDistance = 0;
};

/// A world box of a part of the item's mesh, widened by as far as the item's shader may move its vertices
/// (`Material::VertexReach`), for the object's scale, turn and shear; of one drawn once, not of instanced copies.
Bounds ReachedBounds(const DrawItem& item, const Bounds& box);
/// How far the item's shader may move a vertex in the world: its material's reach, as far as the object's scale
/// stretches it; of one drawn once, not of instanced copies.
float WorldReach(const DrawItem& item);

/// Decides what a camera draws, and in which order. Needs no device, and allocates nothing once its lists have grown.
class DrawCollector {
public:
    /// Whether the alpha-tested opaque surfaces go before the other opaque ones. A device that shades every pixel of a
    /// shader that may discard, whatever lies in front of it (a software renderer), pays no more for them first, and
    /// then skips the blocks of the surfaces behind them that they hide. A graphics card keeps them last, where its
    /// early depth test spares it their pixels that the solid surfaces hide. A surface of that queue that blends or
    /// leaves depth alone (a print laid on the ground) keeps its place, after the ground that it lies on.
    bool CutoutsFirst = false;

    /// Reads the LOD bias from the settings, and counts the levels chosen into the stats.
    DrawCollector(const RenderSettings& settings, RenderStats& stats) : _settings(settings), _stats(stats) {}

    void AddImmediate(const MeshPtr& mesh, std::span<const Mat4> toWorld, bool instanced, const MaterialPtr& material,
                      const DrawOptions& options);
    /// Forgets the immediate draws.
    void EndFrame();

    /// Culls and sorts for a camera. What the getters answer is good until the next call. A `viewer` (the camera's
    /// id) keeps the levels of detail that it chose from one frame to the next; without one each frame chooses anew.
    void Collect(Scene& scene, const CameraSettings& camera, const CameraView& view, uint64_t viewer = 0);
    std::span<const DrawItem> Opaque() const { return std::span(_items).first(_opaqueCount); }
    std::span<const DrawItem> Transparent() const { return std::span(_items).subspan(_opaqueCount); }
    /// Fills `items` with what casts a shadow within the volume, seen or not.
    void CollectCasters(const Frustum& volume, std::vector<DrawItem>& items);

    std::span<const Mat4> Bones() const { return _bones; }
    std::span<const Mat4> Instances() const { return _instances; }
    /// Changes whenever `Instances` does.
    uint64_t InstancesRevision() const { return _instancesRevision; }

private:
    /// Orders the groups of the opaque items by their nearest ones, keeping each group together.
    void OrderOpaqueGroups();

    struct Immediate {
        MeshPtr Shape;
        MaterialPtr Paint;
        Mat4 ToWorld;
        /// How far each world axis stretches a move of the mesh's vertices, at most over the copies; set only for a
        /// material that moves them.
        Vec3 Stretch{1};
        PropertyBlock Properties;
        DrawOptions Options;
        size_t FirstInstance = 0;
        size_t InstanceCount = 0;
    };

    void GatherDrawables(Scene& scene, const CameraSettings& camera);
    void AddItems(Drawable& drawable, bool castersOnly, std::vector<DrawItem>& items);
    void Prepare(Drawable& drawable);
    /// The form of the renderer's mesh that this view draws, by the share of the picture's height that its model
    /// covers at the distance of its root bone, or of its box when it has none.
    Mesh* FormFor(Renderer& renderer, const Bounds& box);

    const RenderSettings& _settings;
    RenderStats& _stats;

    /// Entries past the count are kept for their memory.
    std::vector<Immediate> _immediates;
    size_t _immediateCount = 0;
    std::vector<Mat4> _instances;
    uint64_t _instancesRevision = 0;

    CameraView _view;
    bool _orthographic = false;
    uint64_t _viewer = 0;
    float _near = 0;
    std::vector<Drawable> _drawables;
    std::vector<DrawItem> _items;
    size_t _opaqueCount = 0;
    std::vector<Mat4> _bones;
};

}  // namespace zq
