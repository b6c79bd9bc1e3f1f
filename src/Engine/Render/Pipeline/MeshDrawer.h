#pragma once

#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "Engine/Render/Gl/ProgramCache.h"
#include "Engine/Render/Pipeline/DrawCollector.h"
#include "Engine/Render/Pipeline/FrameUniforms.h"
#include "Engine/Render/Pipeline/LightSet.h"
#include "Engine/Render/Pipeline/ShadowReach.h"

namespace zq {

/// FNV-1a over the bytes of plain values: what a picture was drawn from, to tell whether it would come out the same.
struct ValueDigest {
    uint64_t Value = 14695981039346656037ull;

    template <class T>
    void Add(const T& value) {
        static_assert(std::has_unique_object_representations_v<T> || std::is_floating_point_v<T>);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i)
            Value = (Value ^ bytes[i]) * 1099511628211ull;
    }
    void Add(const Vec4& value) {
        for (int i = 0; i < 4; ++i)
            Add(value[i]);
    }
    void Add(const Mat4& matrix) {
        for (int i = 0; i < 4; ++i)
            Add(matrix[i]);
    }
    void Add(std::span<const Mat4> matrices) {
        for (const Mat4& matrix : matrices)
            Add(matrix);
    }
};

/// Turns draw items into calls to the device, on whatever target is bound.
class MeshDrawer {
public:
    MeshDrawer(const Graphics& graphics, ProgramCache& programs, RenderStats& stats);

    /// Whether a long colour pass goes to the device in pieces, so that the device shades one piece while the next is
    /// being sent. A software renderer starts on a pass only when it is sent, and would otherwise wait for the calling
    /// thread to work through the whole of it; a graphics card starts on its own, and would pay for each piece sent.
    bool SendsInPieces = false;
    /// Whether a colour draw turns on `BuiltinKeyword::ReflectionProbe` while the frame has a probe's picture. A
    /// software renderer runs both sides of a branch, so the shaders that declare it would light every pixel with the
    /// ambient light as well, only to throw it away; a graphics card takes one side and would only build more variants.
    bool MarksReflectionProbe = false;
    /// Whether a large still surface that takes the sun's shadow samples takes them only in the rectangle of the
    /// picture where a caster can shade it, and is drawn without them around it. A software renderer pays for the
    /// samples at every pixel that a draw covers; a graphics card would pay for the extra draws.
    bool BoundsShadowSamples = false;

    void SetFrame(const FrameUniforms& frame);
    /// Where the sun's shadow map of the frame can shade; nothing when null. Kept, not copied.
    void SetShadowReach(const ShadowReach* reach) { _shadowReach = reach; }
    /// Sends the bones and instances of everything collected so far.
    void Upload(const DrawCollector& collector);

    void Draw(std::span<const DrawItem> items, LightSet& lights);
    void DrawShadows(std::span<const DrawItem> items);
    /// The opaque items after the background, each in the plain colour of its material's main texture. Of a large
    /// submesh only the runs that the view can see go to the device.
    void DrawFlat(std::span<const DrawItem> items, const Mat4& worldToClip);
    /// A digest of everything that `DrawFlat` would draw of the items: equal digests draw the same picture. 0 when
    /// something in them can change without the digest seeing it (an own property, a texture that is a target).
    /// With `steps`, it also gives for each item the digest of the items before it, and last that of them all: equal
    /// steps at one place draw the same part of the picture up to there.
    uint64_t FlatDigest(std::span<const DrawItem> items, std::span<const Mat4> bones, std::span<const Mat4> instances,
                        std::vector<uint64_t>* steps = nullptr);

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
        /// The first cascade whose sphere meets any of the copies.
        int FirstCascade = 0;
        /// The most that any of the copies is lifted before it reads the shadow map.
        float ShadowLift = 0;
    };

    /// A stretch of a submesh's indices.
    struct IndexRange {
        uint32_t First = 0;
        uint32_t Count = 0;
    };

    ShaderVariant VariantFor(const DrawItem& item, bool shadowPass, bool sunShadows, bool batched = false) const;
    /// The bits of the keywords that the object's own block adds.
    static uint16_t OwnKeywords(const DrawItem& item);
    /// The first cascade of the sun's shadow map whose sphere meets the item, as far as its shader moves its vertices;
    /// one past the last when none does.
    int FirstCascadeOf(const DrawItem& item) const;
    /// How much further the item's points are lifted along their normal before they read the shadow map: a still
    /// caster's shadow may be kept from an earlier frame, and a shader that sways it may have moved its surface by
    /// twice as far as it moves a vertex from where that shadow was drawn, one reach on either side.
    static float ShadowLiftOf(const DrawItem& item);
    /// Whether a caster of the sun's shadow map can shade some pixel of the item, which then samples the map.
    bool TakesSunShadow(const DrawItem& item, bool shadowPass) const;
    /// Adds the item's way of drawing to the graphics' trace.
    void Note(const DrawItem& item, bool shadowPass, bool sunShadows, bool batched);
    void DrawAll(std::span<const DrawItem> items, LightSet* lights);
    /// Splits the items into batches: neighbours that differ in nothing but their place, the point lights that reach
    /// them and the shadow map's samples included, are joined. Sends the joined ones' matrices.
    void PlanBatches(std::span<const DrawItem> items, LightSet& lights);
    /// Draws an item alone, whole or split by the reach of the sun's shadows.
    void DrawSingle(const DrawItem& item, LightSet* lights, Held& held);
    /// Sends the item with or without the shadow map's samples: with a batch all its copies, else the parts given,
    /// or the whole submesh when none are. The triangles sent; nothing when its program does not compile. Counts
    /// nothing: a draw of the scene's may take several sends.
    std::optional<int64_t> DrawItemAs(const DrawItem& item, LightSet* lights, bool sunShadows,
                                      std::span<const IndexRange> parts, const Batch* batch, Held& held);
    /// Draws the item's parts that lie in the box with the shadow map's samples, on a large still surface only where
    /// a caster can shade it. The triangles of the parts, once, however many pieces went; nothing when none was sent.
    std::optional<int64_t> DrawShadowed(const DrawItem& item, LightSet* lights, const Bounds& box,
                                        std::span<const IndexRange> parts, Held& held);
    /// Counts a draw of the scene's, when it was sent, with its triangles.
    void Count(std::optional<int64_t> triangles);
    /// A rectangle of the target in pixels, from the lower left: x, y, width, height.
    using PixelRect = glm::ivec4;
    /// The pixels that the hull of the points can cover; none when some of it lies behind the eye.
    std::optional<PixelRect> OnScreen(std::span<const Vec3> points) const;
    /// Sorts the runs of a still, opaque submesh into those that a caster can shade and the rest, neighbours
    /// joined. False when the item has no runs to sort.
    bool SplitByShadowReach(const DrawItem& item);
    bool SetMaterial(const DrawItem& item, bool shadowPass, bool sunShadows, Held& held, bool batched = false);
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
    /// Whether the frame samples the sun's shadow map at all.
    bool _sunShadows = false;
    /// Whether the frame has a reflection probe's picture bound.
    bool _reflection = false;
    Mat4 _worldToClip{1};
    /// The frame's cascades: the centre and squared radius of each.
    std::array<Vec4, MaxShadowCascades> _cascadeSpheres{};
    int _cascadeCount = 0;
    Vec2 _targetSize{0};
    const ShadowReach* _shadowReach = nullptr;
    /// What `SplitByShadowReach` found last.
    std::vector<IndexRange> _shadedParts;
    std::vector<IndexRange> _openParts;
    /// The box of the shaded parts, in the world.
    Bounds _shadedBox;
    /// What `ShadowReach::ShadedHull` found last.
    std::vector<Vec3> _shadedHull;
    MeshPtr _sample;
    PropertyBlock _flatPaint;
    /// The tiling property of each main texture met so far, so that a frame makes no names.
    std::vector<std::pair<PropertyId, PropertyId>> _tilings;
};

}  // namespace zq
