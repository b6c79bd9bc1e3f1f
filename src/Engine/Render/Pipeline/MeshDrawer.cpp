#include "Engine/Render/Pipeline/MeshDrawer.h"

#include <GLES3/gl3.h>

#include "Engine/Render/Gl/GlContext.h"
#include "Engine/Render/Gl/GpuMesh.h"

namespace zq {
namespace {

constexpr size_t RowsPerBone = 3;
/// The size of the block `Skin`; a bound range may not be shorter.
constexpr size_t SkinBlockBytes = MeshData::MaxBones * RowsPerBone * sizeof(Vec4);
constexpr std::string_view FlatShader = "Engine/Flat";
/// Draw calls in the piece after a pass's first draw, which is sent alone, when the pass is sent in pieces; each
/// further piece is twice as long as the one before. The first are short so that the device starts soon, and the pieces
/// grow so that a long pass is sent only a few times: the device finishes each piece on all its threads before it
/// begins the next.
constexpr int FirstPieceDraws = 4;

ShaderVariant GeometryVariant(const Drawable& object, bool shadowPass, bool batched = false) {
    return {
        .ShadowPass = shadowPass, .Skinned = object.BoneCount > 0, .Instanced = batched || object.InstanceCount > 0};
}

/// Whether a renderer's draw of the item could be one copy of an instanced draw: a plain opaque mesh with nothing of
/// its own to set, and no further material drawn over the same submesh, which must land on exactly its depth.
bool IsBatchable(const DrawItem& item) {
    const Drawable& object = *item.Object;
    return object.Source && object.BoneCount == 0 && object.InstanceCount == 0 &&
           item.Paint->Queue <= RenderQueue::LastOpaque && object.Materials.size() <= object.Shape->SubmeshCount() &&
           object.Properties->IsEmpty() && !object.Source->FindSlotProperties(item.Slot);
}

bool SameLights(const ObjectUniforms& a, const ObjectUniforms& b) {
    return a.PointLightCount == b.PointLightCount &&
           std::equal(a.PointLights.begin(), a.PointLights.begin() + 2 * a.PointLightCount, b.PointLights.begin());
}

RenderState ShadowState(RenderState state, ShadowCasting casting) {
    return {.Cull = casting == ShadowCasting::TwoSided ? CullMode::Off : state.Cull};
}

MeshData SampleTriangle() {
    return {
        .Positions = {{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}},
        .Skin = std::vector<BoneWeights>(3),
        .BindPoses = {IdentityMatrix},
        .Submeshes = {{0, 1, 2, 0, 2, 1}},
    };
}

/// The runs of the submesh that lie in the view, neighbours joined into one draw; the whole submesh when it has no
/// runs. The triangles keep their order, and those left out could not reach a pixel, so the picture is the same.
size_t DrawSeenRuns(const GpuMesh& gpu, const Mesh& mesh, size_t submesh, const Mat4& meshToClip) {
    const std::span<const TriangleRun> runs = mesh.Runs(submesh);
    if (runs.empty()) return gpu.Draw(submesh);
    const Frustum view = Frustum::Of(meshToClip);
    size_t drawn = 0, from = 0, to = 0;
    const auto flush = [&] {
        if (to > from) drawn += gpu.DrawPart(submesh, from, to - from);
    };
    for (const TriangleRun& run : runs) {
        if (!view.Intersects(run.Box)) continue;
        if (run.FirstIndex != to) {
            flush();
            from = run.FirstIndex;
        }
        to = size_t(run.FirstIndex) + run.IndexCount;
    }
    flush();
    return drawn;
}

/// Widens the rectangle with the shadow samples, from `low` to `high` within the bounds' rectangle from `from` to
/// `to`, over the pieces around it that would each spare fewer than `least` of the bounds' pixels their samples: such
/// a piece would cost another send of the surface's triangles for less than it saves. A widened side reaches the
/// target's edge, so that its piece goes. Beyond a side of the bounds that the rectangle reaches lie only vertices
/// that a shader moves past them: folding that piece costs nothing, and they take the samples, as one draw gives them.
void WidenOverCheapPieces(glm::ivec2 from, glm::ivec2 to, glm::ivec2 edge, int least, glm::ivec2& low,
                          glm::ivec2& high) {
    for (;;) {
        // The bounds' pixels that each piece holds and the rectangle would take: left, bottom, right, top. A piece
        // already gone holds none and is not folded again.
        const int across = std::max(std::min(high.x, to.x) - std::max(low.x, from.x), 0);
        const int up = std::max(std::min(high.y, to.y) - std::max(low.y, from.y), 0);
        const std::array<int, 4> pixels = {
            low.x > 0 ? std::max(low.x - from.x, 0) * up : least,
            low.y > 0 ? std::max(low.y - from.y, 0) * across : least,
            high.x < edge.x ? std::max(to.x - high.x, 0) * up : least,
            high.y < edge.y ? std::max(to.y - high.y, 0) * across : least,
        };
        const auto cheapest = std::ranges::min_element(pixels);
        if (*cheapest >= least) return;
        switch (cheapest - pixels.begin()) {
            case 0: low.x = 0; break;
            case 1: low.y = 0; break;
            case 2: high.x = edge.x; break;
            default: high.y = edge.y; break;
        }
    }
}

template <class T>
void Fill(GLenum target, const GlObject& buffer, std::span<const T> values) {
    glBindBuffer(target, buffer.Name());
    glBufferData(target, GLsizeiptr(values.size_bytes()), values.data(), GL_STREAM_DRAW);
}

}  // namespace

MeshDrawer::MeshDrawer(const Graphics& graphics, ProgramCache& programs, RenderStats& stats)
    : _graphics(graphics), _programs(programs), _stats(stats) {
    GpuMesh::SetMissingStreamValues();
}

void MeshDrawer::SetFrame(const FrameUniforms& frame) {
    _sunShadows = frame.Shadow.x > 0 && frame.Shadow.z > 0;
    _reflection = frame.SceneInputs.z > 0.5f;
    _worldToClip = frame.WorldToClip;
    _cascadeSpheres = frame.CascadeSpheres;
    _cascadeCount = std::clamp(int(frame.Shadow.z), 0, MaxShadowCascades);
    _targetSize = Vec2(frame.Screen);
    Fill(GL_UNIFORM_BUFFER, _frameBuffer, std::span(&frame, 1));
    glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(UniformBlock::Frame), _frameBuffer.Name());
}

void MeshDrawer::Upload(const DrawCollector& collector) {
    UploadBones(collector.Bones());
    if (std::exchange(_instancesRevision, collector.InstancesRevision()) != _instancesRevision) {
        Fill(GL_ARRAY_BUFFER, _instanceBuffer, collector.Instances());
    }
}

void MeshDrawer::UploadBones(std::span<const Mat4> bones) {
    _bones = bones;
    if (bones.empty()) return;
    ++_stats.BoneUploads;
    _boneRows.clear();
    for (const Mat4& bone : bones) {
        const Mat4 rows = glm::transpose(bone);
        _boneRows.insert(_boneRows.end(), {rows[0], rows[1], rows[2]});
    }
    _boneRows.resize(_boneRows.size() + SkinBlockBytes / sizeof(Vec4));
    Fill<Vec4>(GL_UNIFORM_BUFFER, _boneBuffer, _boneRows);
}

void MeshDrawer::BindBones(size_t first) {
    glBindBufferRange(GL_UNIFORM_BUFFER, GLuint(UniformBlock::Skin), _boneBuffer.Name(),
                      GLintptr(first * RowsPerBone * sizeof(Vec4)), SkinBlockBytes);
}

void MeshDrawer::Draw(std::span<const DrawItem> items, LightSet& lights) {
    DrawAll(items, &lights);
}

void MeshDrawer::DrawShadows(std::span<const DrawItem> items) {
    DrawAll(items, nullptr);
}

void MeshDrawer::PlanBatches(std::span<const DrawItem> items, LightSet& lights) {
    _batches.clear();
    _batchMatrices.clear();
    const int limit = _graphics.Settings.PointLightLimit;
    ObjectUniforms first, next;
    for (size_t i = 0; i < items.size();) {
        const DrawItem& lead = items[i];
        size_t end = i + 1;
        if (IsBatchable(lead)) {
            const Drawable& object = *lead.Object;
            const bool mirrored = Mirrors(*object.ToWorld);
            const bool sunShadows = TakesSunShadow(lead, false);
            lights.Choose(object.WorldBounds, limit, first);
            for (; end < items.size(); ++end) {
                const DrawItem& item = items[end];
                const Drawable& other = *item.Object;
                if (item.Paint != lead.Paint || item.Slot != lead.Slot || item.Submesh != lead.Submesh ||
                    other.Shape != object.Shape || other.ReceivesShadows != object.ReceivesShadows ||
                    !IsBatchable(item) || Mirrors(*other.ToWorld) != mirrored ||
                    TakesSunShadow(item, false) != sunShadows) {
                    break;
                }
                lights.Choose(other.WorldBounds, limit, next);
                if (!SameLights(first, next)) break;
            }
        }
        const size_t count = end - i;
        // One drawn alone finds its own.
        int firstCascade = 0;
        float lift = 0;
        if (count > 1) {
            firstCascade = _cascadeCount;
            for (const DrawItem& item : items.subspan(i, count)) {
                firstCascade = std::min(firstCascade, FirstCascadeOf(item));
                lift = std::max(lift, ShadowLiftOf(item));
            }
        }
        _batches.push_back({_batchMatrices.size(), count, firstCascade, lift});
        if (count > 1) {
            for (const DrawItem& item : items.subspan(i, count))
                _batchMatrices.push_back(*item.Object->ToWorld);
        }
        i = end;
    }
    if (!_batchMatrices.empty()) Fill<Mat4>(GL_ARRAY_BUFFER, _batchBuffer, _batchMatrices);
}

void MeshDrawer::DrawAll(std::span<const DrawItem> items, LightSet* lights) {
    Held held;
    if (!lights) {
        for (const DrawItem& item : items)
            DrawSingle(item, nullptr, held);
        return;
    }
    PlanBatches(items, *lights);
    // The first draw goes alone: a software renderer holds a draw that first samples a texture that it has drawn into
    // this frame (the sun's shadow map, where casters move) until it has finished all that was sent before, and then
    // has nothing to do until the next piece is sent.
    int piece = FirstPieceDraws;
    int pieceEnd = _stats.DrawCalls + 1;
    size_t next = 0;
    for (const Batch& batch : _batches) {
        const std::span<const DrawItem> run = items.subspan(next, batch.Count);
        next += batch.Count;
        // Without an instanced program the copies go one by one.
        if (batch.Count > 1 && ProgramFor(run.front(), false, true)) {
            Count(DrawItemAs(run.front(), lights, TakesSunShadow(run.front(), false), {}, &batch, held));
        } else {
            for (const DrawItem& item : run)
                DrawSingle(item, lights, held);
        }
        // The last piece goes with the change of target that ends the pass.
        if (SendsInPieces && _stats.DrawCalls >= pieceEnd && next < items.size()) {
            if (GlContext* context = GlContext::Current()) context->Send();
            ++_stats.Flushes;
            pieceEnd = _stats.DrawCalls + piece;
            piece *= 2;
        }
    }
}

void MeshDrawer::Count(std::optional<int64_t> triangles) {
    if (!triangles) return;
    ++_stats.DrawCalls;
    _stats.Triangles += *triangles;
}

void MeshDrawer::DrawSingle(const DrawItem& item, LightSet* lights, Held& held) {
    const bool sunShadows = TakesSunShadow(item, !lights);
    if (!sunShadows) {
        Count(DrawItemAs(item, lights, false, {}, nullptr, held));
    } else if (!SplitByShadowReach(item) || _openParts.empty()) {
        Count(DrawShadowed(item, lights, item.Object->WorldBounds, {}, held));
    } else if (_shadedParts.empty()) {
        Count(DrawItemAs(item, lights, false, {}, nullptr, held));
    } else {
        // One draw of the scene's, in two parts.
        const std::optional<int64_t> shaded = DrawShadowed(item, lights, _shadedBox, _shadedParts, held);
        const std::optional<int64_t> open = DrawItemAs(item, lights, false, _openParts, nullptr, held);
        if (shaded || open) Count(shaded.value_or(0) + open.value_or(0));
        if (shaded && open) ++_stats.DrawPieces;
    }
}

std::optional<int64_t> MeshDrawer::DrawShadowed(const DrawItem& item, LightSet* lights, const Bounds& box,
                                                std::span<const IndexRange> parts, Held& held) {
    const Drawable& object = *item.Object;
    // Splitting pays only where the samples would cover much more than they need: a tile of the renderer at least.
    constexpr int LeastPixelsSaved = 64 * 64;
    const bool still =
        object.BoneCount == 0 && object.InstanceCount == 0 && item.Paint->Queue <= RenderQueue::LastOpaque;
    if (!BoundsShadowSamples || !lights || !still) return DrawItemAs(item, lights, true, parts, nullptr, held);
    // What lies partly behind the eye may cover the whole target.
    const PixelRect whole = OnScreen(box.Corners()).value_or(PixelRect(0, 0, int(_targetSize.x), int(_targetSize.y)));
    if (whole.z * whole.w < LeastPixelsSaved) return DrawItemAs(item, lights, true, parts, nullptr, held);
    if (!_shadowReach || !_shadowReach->ShadedHull(box, _shadedHull)) {
        return DrawItemAs(item, lights, false, parts, nullptr, held);
    }
    const std::optional<PixelRect> inner = OnScreen(_shadedHull);
    if (!inner) return DrawItemAs(item, lights, true, parts, nullptr, held);
    // Corners of the whole, and of the shaded part within it.
    const glm::ivec2 from(whole.x, whole.y);
    const glm::ivec2 to = from + glm::ivec2(whole.z, whole.w);
    glm::ivec2 low = glm::clamp(glm::ivec2(inner->x, inner->y), from, to);
    glm::ivec2 high = glm::clamp(glm::ivec2(inner->x + inner->z, inner->y + inner->w), low, to);
    // The rectangles share no pixel, so that each pixel is drawn once, as it would be by one draw. Those without the
    // samples reach the target's edges, not only the bounds': a shader may move vertices past them (foliage in the
    // wind), and nothing of the surface may be cut away.
    const glm::ivec2 edge(_targetSize);
    WidenOverCheapPieces(from, to, edge, LeastPixelsSaved, low, high);
    const glm::ivec2 shadedFrom = glm::max(low, from);
    const glm::ivec2 shadedTo = glm::max(glm::min(high, to), shadedFrom);
    if (whole.z * whole.w - (shadedTo.x - shadedFrom.x) * (shadedTo.y - shadedFrom.y) < LeastPixelsSaved) {
        return DrawItemAs(item, lights, true, parts, nullptr, held);
    }
    const PixelRect open[] = {
        {0, 0, edge.x, low.y},
        {0, high.y, edge.x, edge.y - high.y},
        {0, low.y, low.x, high.y - low.y},
        {high.x, low.y, edge.x - high.x, high.y - low.y},
    };
    // Every piece sends the same triangles: the scene's draw counts them once.
    std::optional<int64_t> drawn;
    const auto send = [&](const PixelRect& rect, bool sunShadows) {
        if (rect.z <= 0 || rect.w <= 0) return;
        glScissor(rect.x, rect.y, rect.z, rect.w);
        const std::optional<int64_t> sent = DrawItemAs(item, lights, sunShadows, parts, nullptr, held);
        if (!sent) return;
        if (drawn) ++_stats.DrawPieces;
        drawn = sent;
    };
    glEnable(GL_SCISSOR_TEST);
    send({low.x, low.y, high.x - low.x, high.y - low.y}, true);
    for (const PixelRect& rect : open)
        send(rect, false);
    glDisable(GL_SCISSOR_TEST);
    ++_stats.ShadowSamplesBounded;
    return drawn;
}

std::optional<MeshDrawer::PixelRect> MeshDrawer::OnScreen(std::span<const Vec3> points) const {
    Vec2 least(std::numeric_limits<float>::max());
    Vec2 most(std::numeric_limits<float>::lowest());
    for (const Vec3& corner : points) {
        const Vec4 clip = _worldToClip * Vec4(corner, 1);
        if (!(clip.w > 1e-3f)) return std::nullopt;
        const Vec2 pixel = (Vec2(clip) / clip.w * 0.5f + 0.5f) * _targetSize;
        least = glm::min(least, pixel);
        most = glm::max(most, pixel);
    }
    // A pixel of room on each side for rounding; the target's edge bounds it.
    least = glm::clamp(glm::floor(least) - 1.0f, Vec2(0), _targetSize);
    most = glm::clamp(glm::ceil(most) + 1.0f, least, _targetSize);
    return PixelRect(int(least.x), int(least.y), int(most.x - least.x), int(most.y - least.y));
}

std::optional<int64_t> MeshDrawer::DrawItemAs(const DrawItem& item, LightSet* lights, bool sunShadows,
                                              std::span<const IndexRange> parts, const Batch* batch, Held& held) {
    if (!SetMaterial(item, !lights, sunShadows, held, batch != nullptr)) return std::nullopt;
    GlContext& context = *GlContext::Current();
    const Drawable& object = *item.Object;
    context.Apply(lights ? held.State : ShadowState(held.State, object.Shadows));
    context.SetMirrored(Mirrors(held.Variant.Skinned ? _bones[object.FirstBone] : *object.ToWorld));

    _object.ToWorld = object.ToWorld;
    _object.ReceivesShadows = object.ReceivesShadows;
    _object.FirstCascade = !sunShadows ? 0 : batch ? batch->FirstCascade : FirstCascadeOf(item);
    _object.ShadowLift = !sunShadows ? 0 : batch ? batch->ShadowLift : ShadowLiftOf(item);
    _object.PointLightCount = 0;
    if (lights) lights->Choose(object.WorldBounds, _graphics.Settings.PointLightLimit, _object);
    held.InUse->SetObject(_object);
    if (held.Variant.Skinned) BindBones(object.FirstBone);

    const GpuMesh& mesh = object.Shape->Gpu();
    if (batch) return int64_t(mesh.DrawInstanced(item.Submesh, _batchBuffer, batch->FirstMatrix, batch->Count));
    if (held.Variant.Instanced) {
        return int64_t(mesh.DrawInstanced(item.Submesh, _instanceBuffer, object.FirstInstance, object.InstanceCount));
    }
    if (parts.empty()) return int64_t(mesh.Draw(item.Submesh));
    int64_t triangles = 0;
    for (const IndexRange& part : parts)
        triangles += int64_t(mesh.DrawPart(item.Submesh, part.First, part.Count));
    return triangles;
}

bool MeshDrawer::SplitByShadowReach(const DrawItem& item) {
    const Drawable& object = *item.Object;
    // Only a still, opaque mesh: blended triangles must keep their order, and moving ones have no fixed runs. A paint
    // before the transparent queue may blend all the same (prints on the ground).
    if (object.BoneCount > 0 || object.InstanceCount > 0 || item.Paint->Queue > RenderQueue::LastOpaque) return false;
    const RenderState state = item.Paint->State();
    if (state.Source != BlendFactor::One || state.Destination != BlendFactor::Zero) return false;
    const std::span<const TriangleRun> runs = object.Shape->Runs(item.Submesh);
    if (runs.empty()) return false;
    _shadedParts.clear();
    _openParts.clear();
    for (const TriangleRun& run : runs) {
        const Bounds box = ReachedBounds(item, run.Box.Transformed(*object.ToWorld));
        const bool shaded = _shadowReach->MayShade(box);
        if (shaded) {
            if (_shadedParts.empty()) _shadedBox = box;
            _shadedBox.Encapsulate(box);
        }
        std::vector<IndexRange>& parts = shaded ? _shadedParts : _openParts;
        if (!parts.empty() && parts.back().First + parts.back().Count == run.FirstIndex) {
            parts.back().Count += run.IndexCount;
        } else {
            parts.push_back({run.FirstIndex, run.IndexCount});
        }
    }
    return true;
}

void MeshDrawer::DrawFlat(std::span<const DrawItem> items, const Mat4& worldToClip) {
    static const PropertyId map = "_BaseMap";
    const Shader& flat = Shader::Get(FlatShader);
    GlContext& context = *GlContext::Current();
    const Material* paint = nullptr;
    Program* inUse = nullptr;
    for (const DrawItem& item : items) {
        if (item.Paint->Queue < RenderQueue::Opaque) continue;
        const Drawable& object = *item.Object;
        const ShaderVariant variant = GeometryVariant(object, false);
        Program* program = _programs.Get(flat, variant);
        if (!program) continue;
        if (program != inUse) {
            program->Use();
            inUse = program;
            paint = nullptr;
        }
        // A renderer's own texture for the slot wins, as it does in the material's shader.
        const PropertyBlock* slot = object.Source ? object.Source->FindSlotProperties(item.Slot) : nullptr;
        const bool overrides = (slot && slot->Has(map)) || object.Properties->Has(map);
        if (item.Paint != paint || overrides) {
            SetFlatPaint(*item.Paint);
            program->SetProperties({slot, object.Properties, &_flatPaint, &_graphics.Globals}, _graphics.Settings);
            paint = overrides ? nullptr : item.Paint;
        }
        const RenderState state = item.Paint->State();
        context.Apply({.Cull = state.Cull, .Depth = state.Depth});
        context.SetMirrored(Mirrors(variant.Skinned ? _bones[object.FirstBone] : *object.ToWorld));
        _object.ToWorld = object.ToWorld;
        program->SetObject(_object);
        if (variant.Skinned) BindBones(object.FirstBone);

        const GpuMesh& mesh = object.Shape->Gpu();
        // Flat pictures are small views of large scenes: the parts of a big mesh outside them are left out.
        _stats.Triangles +=
            int64_t(variant.Instanced
                        ? mesh.DrawInstanced(item.Submesh, _instanceBuffer, object.FirstInstance, object.InstanceCount)
                    : variant.Skinned ? mesh.Draw(item.Submesh)
                                      : DrawSeenRuns(mesh, *object.Shape, item.Submesh, worldToClip * *object.ToWorld));
        ++_stats.DrawCalls;
    }
}

uint64_t MeshDrawer::FlatDigest(std::span<const DrawItem> items, std::span<const Mat4> bones,
                                std::span<const Mat4> instances, std::vector<uint64_t>* steps) {
    static const PropertyId map = "_BaseMap";
    static const PropertyId tiling = "_BaseMap_ST";
    static const PropertyId tint = "_BaseColor";
    ValueDigest digest;
    // False for a texture whose pixels can change unseen.
    const auto addTexture = [&digest](const Texture* texture) {
        if (texture && texture->Kind() != TextureKind::Picture) return false;
        const TextureSampling sampling = texture ? texture->Sampling : TextureSampling();
        digest.Add(uintptr_t(texture));
        digest.Add(texture ? texture->Revision() : 0);
        digest.Add(sampling.Filter);
        digest.Add(sampling.WrapU);
        digest.Add(sampling.WrapV);
        digest.Add(sampling.Anisotropy);
        return true;
    };
    const Material* paint = nullptr;
    if (steps) steps->clear();
    for (const DrawItem& item : items) {
        if (steps) steps->push_back(digest.Value);
        if (item.Paint->Queue < RenderQueue::Opaque) continue;
        const Drawable& object = *item.Object;
        // Of a renderer's own properties the flat shader reads only its three, which win over the paint's.
        for (const PropertyBlock* own :
             {object.Source ? object.Source->FindSlotProperties(item.Slot) : nullptr, object.Properties}) {
            if (!own) continue;
            for (const PropertyId id : {map, tiling, tint}) {
                const Property* property = own->Find(id);
                digest.Add(property != nullptr);
                if (!property) continue;
                if (!addTexture(property->Map.get())) return 0;
                digest.Add(property->ShaderValue);
            }
        }
        // The paint's culling and depth test decide which faces show, whatever its colours.
        const RenderState state = item.Paint->State();
        digest.Add(state.Cull);
        digest.Add(state.Depth);
        digest.Add(uintptr_t(object.Shape));
        digest.Add(object.Shape->Revision());
        digest.Add(item.Submesh);
        digest.Add(*object.ToWorld);
        if (object.BoneCount > 0) digest.Add(bones.subspan(object.FirstBone, object.BoneCount));
        if (object.InstanceCount > 0) digest.Add(instances.subspan(object.FirstInstance, object.InstanceCount));
        if (item.Paint != paint) {
            paint = item.Paint;
            SetFlatPaint(*paint);
            if (!addTexture(_flatPaint.GetTexture(map).get())) return 0;
            digest.Add(_flatPaint.GetVector(tiling));
            digest.Add(_flatPaint.GetVector(tint));
        }
    }
    if (steps) steps->push_back(digest.Value);
    digest.Add(_graphics.Settings.TextureMipLimit);
    digest.Add(_graphics.Settings.Anisotropy);
    return digest.Value == 0 ? 1 : digest.Value;
}

void MeshDrawer::SetFlatPaint(const Material& paint) {
    static const PropertyId map = "_BaseMap";
    static const PropertyId tiling = "_BaseMap_ST";
    static const PropertyId tint = "_BaseColor";
    const auto declared = paint.GetShader().Defaults().All();
    // The first colour that the shader declares tints, as the first texture is the main one.
    const auto colour = std::ranges::find(declared, PropertyKind::Color, &Property::Kind);
    _flatPaint.SetColor(tint, colour == declared.end() ? Color::White : paint.GetColor(colour->Id));
    const auto main = std::ranges::find(declared, PropertyKind::Texture, &Property::Kind);
    _flatPaint.SetTexture(map, paint.MainTexture());
    if (main == declared.end()) {
        _flatPaint.SetVector(tiling, Vec4(1, 1, 0, 0));
        return;
    }
    auto known = std::ranges::find(_tilings, main->Id, &std::pair<PropertyId, PropertyId>::first);
    if (known == _tilings.end()) known = _tilings.insert(_tilings.end(), {main->Id, main->Id.Name() + "_ST"});
    _flatPaint.SetVector(tiling, paint.Has(known->second) ? paint.GetVector(known->second) : Vec4(1, 1, 0, 0));
}

bool MeshDrawer::SetMaterial(const DrawItem& item, bool shadowPass, bool sunShadows, Held& held, bool batched) {
    const Drawable& object = *item.Object;
    const ShaderVariant variant = GeometryVariant(object, shadowPass, batched);
    const PropertyBlock* slot = object.Source ? object.Source->FindSlotProperties(item.Slot) : nullptr;
    const bool hasOverrides = slot || !object.Properties->IsEmpty();
    const uint16_t own = OwnKeywords(item);
    const bool isSame =
        item.Paint == held.Paint && variant == held.Variant && sunShadows == held.SunShadows && own == held.OwnKeywords;
    if (!isSame) {
        Program* program = _programs.Get(item.Paint->GetShader(), VariantFor(item, shadowPass, sunShadows, batched));
        if (program && program != held.InUse) program->Use();
        held = {item.Paint, variant, sunShadows, own, program, item.Paint->State()};
        if (_graphics.Trace) Note(item, shadowPass, sunShadows, batched);
    }
    if (held.InUse && (!isSame || hasOverrides || held.HasOverrides)) {
        held.InUse->SetProperties({slot, object.Properties, item.Paint, &_graphics.Globals}, _graphics.Settings);
    }
    held.HasOverrides = hasOverrides;
    return held.InUse != nullptr;
}

ShaderVariant MeshDrawer::VariantFor(const DrawItem& item, bool shadowPass, bool sunShadows, bool batched) const {
    const Shader& shader = item.Paint->GetShader();
    ShaderVariant variant = GeometryVariant(*item.Object, shadowPass, batched);
    variant.Keywords =
        shader.KeywordBits(item.Paint->Keywords) | shader.KeywordBits(_graphics.GlobalKeywords) | OwnKeywords(item);
    if (sunShadows) variant.Keywords |= shader.SunShadowBits(_graphics.Settings.ShadowFiltering);
    if (MarksReflectionProbe && _reflection && !shadowPass) variant.Keywords |= shader.ReflectionProbeBit();
    return variant;
}

uint16_t MeshDrawer::OwnKeywords(const DrawItem& item) {
    const PropertyBlock* own = item.Object->Properties;
    return own && !own->Keywords.All().empty() ? item.Paint->GetShader().KeywordBits(own->Keywords) : 0;
}

float MeshDrawer::ShadowLiftOf(const DrawItem& item) {
    return item.Object->StillShadow ? 2 * WorldReach(item) : 0;
}

int MeshDrawer::FirstCascadeOf(const DrawItem& item) const {
    // The copies of an instanced draw stretch the shader's reach each by its own scale: the search starts at the
    // first.
    if (item.Object->InstanceCount > 0) return 0;
    // The object's box holds already as far as its shaders move its vertices.
    const Bounds& box = item.Object->WorldBounds;
    for (int index = 0; index < _cascadeCount; ++index) {
        const Vec4 sphere = _cascadeSpheres[size_t(index)];
        if (box.DistanceSquared(Vec3(sphere)) < sphere.w) return index;
    }
    return _cascadeCount;
}

bool MeshDrawer::TakesSunShadow(const DrawItem& item, bool shadowPass) const {
    const Drawable& object = *item.Object;
    if (shadowPass || !object.ReceivesShadows || !_sunShadows || !_shadowReach) return false;
    // Where no caster can reach, the map reads as open sky and its samples would change nothing.
    return _shadowReach->MayShade(object.WorldBounds);
}

Program* MeshDrawer::ProgramFor(const DrawItem& item, bool shadowPass, bool batched) {
    return _programs.Get(item.Paint->GetShader(),
                         VariantFor(item, shadowPass, TakesSunShadow(item, shadowPass), batched));
}

void MeshDrawer::Note(const DrawItem& item, bool shadowPass, bool sunShadows, bool batched) {
    const Shader& shader = item.Paint->GetShader();
    const RenderState state = item.Paint->State();
    _graphics.Trace->Add(GraphicsState::Of(shader, VariantFor(item, shadowPass, sunShadows, batched),
                                           shadowPass ? ShadowState(state, ShadowCasting::On) : state));
}

bool MeshDrawer::DrawSample(const Material& material, ShaderVariant variant) {
    Program* program = _programs.Get(material.GetShader(), variant);
    if (!program) return false;
    if (!_sample) _sample = Mesh::Create("Warm-up", SampleTriangle());

    program->Use();
    program->SetProperties({&material, &_graphics.Globals}, _graphics.Settings);
    program->SetObject({});
    GlContext::Current()->Apply(variant.ShadowPass ? ShadowState(material.State(), ShadowCasting::On)
                                                   : material.State());
    UploadBones({&IdentityMatrix, 1});
    BindBones(0);
    if (variant.Instanced) {
        Fill(GL_ARRAY_BUFFER, _instanceBuffer, std::span(&IdentityMatrix, 1));
        _instancesRevision = 0;
        _sample->Gpu().DrawInstanced(0, _instanceBuffer, 0, 1);
    } else {
        _sample->Gpu().Draw(0);
    }
    return true;
}

}  // namespace zq
