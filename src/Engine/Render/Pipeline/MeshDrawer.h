#pragma once

#include <span>
#include <vector>

#include "Engine/Render/Gl/ProgramCache.h"
#include "Engine/Render/Pipeline/DrawCollector.h"
#include "Engine/Render/Pipeline/FrameUniforms.h"
#include "Engine/Render/Pipeline/LightSet.h"

namespace zq {

/// Turns draw items into calls to the device, on whatever target is bound.
class MeshDrawer {
public:
    MeshDrawer(const Graphics& graphics, ProgramCache& programs, RenderStats& stats);

    void SetFrame(const FrameUniforms& frame);
    /// Sends the bones and instances of everything collected so far.
    void Upload(const DrawCollector& collector);

    void Draw(std::span<const DrawItem> items, LightSet& lights);
    void DrawShadows(std::span<const DrawItem> items);
    /// The opaque items after the background, each in the plain colour of its material's main texture. Of a large
    /// submesh only the runs that the view can see go to the device.
    void DrawFlat(std::span<const DrawItem> items, const Mat4& worldToClip);

    /// The program that `Draw` will use for the item, or for a run of copies of it drawn as one; null when it does
    /// not compile.
    Program* ProgramFor(const DrawItem& item, bool shadowPass = false, bool batched = false);

    /// Draws a triangle with the variant. False when it does not compile.
    bool DrawSample(const Material& material, ShaderVariant variant);

private:
    /// What the last draw left set.
    struct Held {
        const Material* Paint = nullptr;
        ShaderVariant Variant;
        bool SunShadows = false;
        uint16_t OwnKeywords = 0;
        Program* InUse = nullptr;
        RenderState State;
        bool HasOverrides = false;
    };
    /// A run of items in the order drawn: one item, or copies of one mesh with one material that are drawn in one
    /// instanced call, their matrices from `FirstMatrix` on in the batch buffer.
    struct Batch {
        size_t FirstMatrix = 0;
        size_t Count = 1;
    };

    ShaderVariant VariantFor(const DrawItem& item, bool shadowPass, bool batched = false) const;
    /// The bits of the keywords that the object's own block adds.
    static uint16_t OwnKeywords(const DrawItem& item);
    /// Whether some pixel of the object may lie in the sun's shadow map, which it then samples.
    bool TakesSunShadow(const Drawable& object, bool shadowPass) const;
    /// Adds the item's way of drawing to the graphics' trace.
    void Note(const DrawItem& item, bool shadowPass, bool batched);
    void DrawAll(std::span<const DrawItem> items, LightSet* lights);
    /// Splits the items into batches: neighbours that differ in nothing but their place, the point lights that reach
    /// them included, are joined. Sends the joined ones' matrices.
    void PlanBatches(std::span<const DrawItem> items, LightSet& lights);
    /// Draws an item, or with a batch all its copies.
    void DrawOne(const DrawItem& item, const Batch* batch, LightSet* lights, Held& held);
    bool SetMaterial(const DrawItem& item, bool shadowPass, Held& held, bool batched = false);
    /// Hands the material's main texture and its tiling to the flat shader.
    void SetFlatPaint(const Material& paint);
    void UploadBones(std::span<const Mat4> bones);
    void BindBones(size_t first);

    const Graphics& _graphics;
    ProgramCache& _programs;
    RenderStats& _stats;
    GlObject _frameBuffer{GlObject::Kind::Buffer};
    GlObject _boneBuffer{GlObject::Kind::Buffer};
    GlObject _instanceBuffer{GlObject::Kind::Buffer};
    GlObject _batchBuffer{GlObject::Kind::Buffer};
    std::vector<Batch> _batches;
    std::vector<Mat4> _batchMatrices;
    std::span<const Mat4> _bones;
    std::vector<Vec4> _boneRows;
    uint64_t _instancesRevision = 0;
    ObjectUniforms _object;
    /// The spheres of the shadow cascades of the frame, with their squared radii; none without shadows.
    std::array<Vec4, MaxShadowCascades> _cascades{};
    int _cascadeCount = 0;
    MeshPtr _sample;
    PropertyBlock _flatPaint;
    /// The tiling property of each main texture met so far, so that a frame makes no names.
    std::vector<std::pair<PropertyId, PropertyId>> _tilings;
};

}  // namespace zq
