#include "Engine/Render/Pipeline/DrawCollector.h"

#include <tuple>

#include "Engine/Scene/Scene.h"

namespace zq {
namespace {

/// Each skeleton starts at a multiple of this many bones: 768 bytes on the device, which suits every alignment that
/// a driver may ask of a uniform range.
constexpr size_t BoneAlignment = 16;

Bounds BoundsOfAll(const Mesh& mesh, std::span<const Mat4> toWorld) {
    Bounds all = mesh.LocalBounds().Transformed(toWorld.front());
    for (const Mat4& matrix : toWorld.subspan(1)) {
        all.Encapsulate(mesh.LocalBounds().Transformed(matrix));
    }
    return all;
}

/// Near things go first so that they hide the far ones, but only roughly, so that equal shaders stay together, and
/// within them the copies of one mesh in one paint, which the drawer joins into one call: a ring of distances, its
/// shaders, and in each shader those groups nearest first.
int RingOf(const DrawItem& item) {
    return std::ilogb(item.Distance + 1);
}

/// The groups: the items that only their distance tells apart.
auto GroupRank(const DrawItem& item) {
    const bool drawsAgain = item.Slot > item.Submesh;
    return std::tuple(drawsAgain ? item.Slot : 0, RingOf(item), &item.Paint->GetShader(), item.Paint->Id(),
                      item.Object->Shape, item.Submesh);
}

auto OpaqueRank(const DrawItem& item) {
    return std::tuple_cat(GroupRank(item), std::tuple(item.Distance, item.Object, item.Slot));
}

/// The order of the groups, once each item knows its group's nearest distance. A paint's id and a mesh's place in
/// memory follow the order in which loads finished, which changes from run to run, and would put far groups before
/// near ones within a shader: what stays tied after the distance goes by what the group draws, and only then by the
/// id and the place, which keep each group together.
bool GroupDrawsBefore(const DrawItem& a, const DrawItem& b) {
    const auto rank = [](const DrawItem& item) {
        const bool drawsAgain = item.Slot > item.Submesh;
        return std::tuple(drawsAgain ? item.Slot : 0, RingOf(item), &item.Paint->GetShader(), item.GroupDistance,
                          item.Submesh);
    };
    if (const auto first = rank(a), second = rank(b); first != second) return first < second;
    if (a.Paint != b.Paint) {
        if (const int names = a.Paint->Name.compare(b.Paint->Name); names != 0) return names < 0;
    }
    if (a.Object->Shape != b.Object->Shape && a.Object->Shape->Name != b.Object->Shape->Name) {
        return a.Object->Shape->Name < b.Object->Shape->Name;
    }
    return OpaqueRank(a) < OpaqueRank(b);
}

auto TransparentRank(const DrawItem& item) {
    const Renderer* source = item.Object->Source;
    // The id keeps equally distant renderers from swapping places when others come and go.
    return std::tuple(source ? source->SortingOrder : 0, -item.Distance, source ? source->Id() : UINT64_MAX,
                      item.Object, item.Slot);
}

/// Opaque surfaces that lie on the far plane go after the other opaque ones, whatever their queue: a sky drawn first
/// would be paid for at every pixel that the ground then covers. With `cutoutsFirst`, the alpha-tested queue goes
/// before the rest of the opaque ones.
auto QueueRank(const DrawItem& item, bool cutoutsFirst) {
    const int queue = item.Paint->Queue;
    const bool opaque = queue <= RenderQueue::LastOpaque;
    const bool early = cutoutsFirst && opaque && item.SolidCutout;
    return std::tuple(!opaque, opaque && item.Paint->GetShader().LiesFar(), !early, queue);
}

bool DrawsBefore(const DrawItem& a, const DrawItem& b, bool cutoutsFirst) {
    if (const auto first = QueueRank(a, cutoutsFirst), second = QueueRank(b, cutoutsFirst); first != second) {
        return first < second;
    }
    return a.Paint->Queue <= RenderQueue::LastOpaque ? OpaqueRank(a) < OpaqueRank(b)
                                                     : TransparentRank(a) < TransparentRank(b);
}

/// How far a move of one unit of the mesh takes a vertex along each world axis: the length of that axis's row of the
/// matrix. The longest column would fall short where a parent's uneven scale shears the object.
Vec3 AxisStretch(const Mat4& toWorld) {
    const glm::mat3 rows = glm::transpose(glm::mat3(toWorld));
    return {glm::length(rows[0]), glm::length(rows[1]), glm::length(rows[2])};
}

/// The most that any of the copies stretches a move, axis by axis.
Vec3 MostStretch(std::span<const Mat4> copies) {
    Vec3 most(0);
    for (const Mat4& copy : copies)
        most = glm::max(most, AxisStretch(copy));
    return most;
}

/// The box widened by as far as a move of `reach` in the mesh's units takes a vertex, for the stretch of each axis.
Bounds Widened(const Bounds& box, float reach, Vec3 stretch) {
    if (!(reach > 0)) return box;
    Bounds reached = box;
    reached.Extents += reach * stretch;
    return reached;
}

Bounds Widened(const Bounds& box, float reach, const Mat4& toWorld) {
    return reach > 0 ? Widened(box, reach, AxisStretch(toWorld)) : box;
}

/// The farthest that the shader of any of the materials moves a vertex.
float MostReach(std::span<const MaterialPtr> materials) {
    float most = 0;
    for (const MaterialPtr& material : materials) {
        if (material) most = std::max(most, material->VertexReach);
    }
    return most;
}

/// Whether a flat picture draws anything of the renderer: only its opaque surfaces.
bool DrawsFlat(const Renderer& renderer) {
    return std::ranges::any_of(renderer.Materials, [](const MaterialPtr& material) {
        return material && material->Queue >= RenderQueue::Opaque && material->Queue <= RenderQueue::LastOpaque;
    });
}

}  // namespace

float WorldReach(const DrawItem& item) {
    const float reach = item.Paint->VertexReach;
    if (!(reach > 0)) return 0;
    const Vec3 stretch = AxisStretch(*item.Object->ToWorld);
    return reach * std::max({stretch.x, stretch.y, stretch.z});
}

Bounds ReachedBounds(const DrawItem& item, const Bounds& box) {
    return Widened(box, item.Paint->VertexReach, *item.Object->ToWorld);
}

void DrawCollector::AddImmediate(const MeshPtr& mesh, std::span<const Mat4> toWorld, bool instanced,
                                 const MaterialPtr& material, const DrawOptions& options) {
    if (!mesh || !material || toWorld.empty() || options.Layer < 0 || options.Layer >= LayerCount) return;
    if (_immediateCount == _immediates.size()) _immediates.emplace_back();
    Immediate& draw = _immediates[_immediateCount++];
    draw.Shape = mesh;
    draw.Paint = material;
    draw.ToWorld = toWorld.front();
    draw.Options = options;
    if (options.Properties) draw.Properties = *options.Properties;
    if (!options.WorldBounds) draw.Options.WorldBounds = BoundsOfAll(*mesh, toWorld);
    // Every copy of an instanced draw moves its vertices as far as its own scale takes the material's reach.
    draw.Stretch = Vec3(1);
    if (material->VertexReach > 0) draw.Stretch = instanced ? MostStretch(toWorld) : AxisStretch(toWorld.front());
    draw.FirstInstance = _instances.size();
    draw.InstanceCount = instanced ? toWorld.size() : 0;
    if (instanced) {
        _instances.insert(_instances.end(), toWorld.begin(), toWorld.end());
        ++_instancesRevision;
    }
}

void DrawCollector::EndFrame() {
    for (Immediate& draw : std::span(_immediates).first(_immediateCount)) {
        draw.Shape = nullptr;
        draw.Paint = nullptr;
        draw.Properties.Clear();
    }
    _immediateCount = 0;
    _instances.clear();
}

void DrawCollector::Collect(Scene& scene, const CameraSettings& camera, const CameraView& view, uint64_t viewer) {
    _view = view;
    _viewer = viewer;
    _orthographic = camera.Orthographic;
    _near = camera.Near;
    _items.clear();
    _bones.clear();
    GatherDrawables(scene, camera);

    const Frustum frustum = Frustum::Of(view.WorldToClip());
    for (Drawable& drawable : _drawables) {
        if (drawable.Shadows == ShadowCasting::ShadowsOnly || !frustum.Intersects(drawable.WorldBounds)) continue;
        // Nor does a flat picture shape what it would not draw, such as a particle system's billboards.
        if (camera.FlatColors && drawable.Source && !DrawsFlat(*drawable.Source)) continue;
        if (drawable.Source) drawable.Source->MarkSeen();
        AddItems(drawable, false, _items);
    }
    std::ranges::sort(_items, [this](const DrawItem& a, const DrawItem& b) { return DrawsBefore(a, b, CutoutsFirst); });
    const auto isOpaque = [](const DrawItem& item) { return item.Paint->Queue <= RenderQueue::LastOpaque; };
    _opaqueCount = size_t(std::ranges::partition_point(_items, isOpaque) - _items.begin());
    OrderOpaqueGroups();
}

void DrawCollector::OrderOpaqueGroups() {
    // The first sort left each group together, nearest first.
    const std::span<DrawItem> opaque = std::span(_items).first(_opaqueCount);
    for (size_t first = 0; first < opaque.size();) {
        const auto group = std::tuple(QueueRank(opaque[first], CutoutsFirst), GroupRank(opaque[first]));
        size_t end = first + 1;
        while (end < opaque.size() && std::tuple(QueueRank(opaque[end], CutoutsFirst), GroupRank(opaque[end])) == group)
            ++end;
        for (DrawItem& item : opaque.subspan(first, end - first))
            item.GroupDistance = opaque[first].Distance;
        first = end;
    }
    std::ranges::sort(opaque, [this](const DrawItem& a, const DrawItem& b) {
        if (const auto first = QueueRank(a, CutoutsFirst), second = QueueRank(b, CutoutsFirst); first != second) {
            return first < second;
        }
        return GroupDrawsBefore(a, b);
    });
}

void DrawCollector::CollectCasters(const Frustum& volume, std::vector<DrawItem>& items) {
    items.clear();
    for (Drawable& drawable : _drawables) {
        if (drawable.Shadows == ShadowCasting::Off || !volume.Intersects(drawable.WorldBounds)) continue;
        AddItems(drawable, true, items);
    }
    std::ranges::sort(items, {}, [](const DrawItem& item) { return std::pair(&item.Paint->GetShader(), item.Paint); });
}

void DrawCollector::GatherDrawables(Scene& scene, const CameraSettings& camera) {
    const Plane eye = Plane::Through(_view.Position, _view.Forward());
    const auto isInReach = [&](int layer, const Bounds& box) {
        const float limit = camera.LayerCullDistances[size_t(layer)];
        return limit <= 0 || eye.SignedDistance(box.Center) - glm::dot(glm::abs(eye.Normal), box.Extents) <= limit;
    };

    // Half the picture's height, in world units at a distance of one ahead (or anywhere, seen orthographically).
    const float halfHeight = 1 / _view.Projection[1][1];
    const auto isLargeEnough = [&](const Bounds& box) {
        if (camera.LeastShare <= 0) return true;
        const float across = 2 * glm::length(box.Extents);
        const float reach = camera.Orthographic ? 1 : std::max(eye.SignedDistance(box.Center), camera.Near);
        return across >= camera.LeastShare * 2 * halfHeight * reach;
    };

    const Node* leftOut = camera.LeftOut ? camera.LeftOut.Get() : nullptr;
    _drawables.clear();
    for (Renderer* renderer : scene.Running<Renderer>()) {
        const Node& node = renderer->GetNode();
        if (renderer->ForcedOff || !renderer->SharedMesh || !node.IsInLayers(camera.Layers)) continue;
        const float reach = MostReach(renderer->Materials);
        const Bounds box =
            reach > 0 ? Widened(renderer->WorldBounds(), reach, renderer->DrawMatrix()) : renderer->WorldBounds();
        if (!isInReach(node.Layer(), box) || !isLargeEnough(box) || (leftOut && node.IsWithin(*leftOut))) continue;
        _drawables.push_back({
            .Properties = &renderer->Properties,
            .Source = renderer,
            .WorldBounds = box,
            .Shadows = renderer->Shadows,
            .ReceivesShadows = renderer->ReceivesShadows,
            .StillShadow = renderer->StillShadow,
        });
    }
    for (const Immediate& draw : std::span(_immediates).first(_immediateCount)) {
        const DrawOptions& options = draw.Options;
        const Bounds box = Widened(*options.WorldBounds, draw.Paint ? draw.Paint->VertexReach : 0, draw.Stretch);
        if (!(camera.Layers >> options.Layer & 1) || !isInReach(options.Layer, box)) continue;
        _drawables.push_back({
            .Shape = draw.Shape.get(),
            .Materials = {&draw.Paint, 1},
            .FirstSubmesh = options.Submesh,
            .ToWorld = &draw.ToWorld,
            .Properties = &draw.Properties,
            .WorldBounds = box,
            .Shadows = options.Shadows,
            .ReceivesShadows = options.ReceivesShadows,
            .FirstInstance = draw.FirstInstance,
            .InstanceCount = draw.InstanceCount,
        });
    }
}

void DrawCollector::Prepare(Drawable& drawable) {
    if (std::exchange(drawable.IsPrepared, true) || !drawable.Source) return;
    Renderer& renderer = *drawable.Source;
    renderer.PrepareFor(_view);
    drawable.Shape = FormFor(renderer, drawable.WorldBounds);
    drawable.Materials = renderer.Materials;
    drawable.ToWorld = &renderer.DrawMatrix();
    drawable.FirstBone = _bones.size();
    renderer.AppendBoneMatrices(_bones);
    drawable.BoneCount = _bones.size() - drawable.FirstBone;
    _bones.resize((_bones.size() + BoneAlignment - 1) / BoneAlignment * BoneAlignment);
}

Mesh* DrawCollector::FormFor(Renderer& renderer, const Bounds& box) {
    Mesh* mesh = renderer.SharedMesh.get();
    const MeshLevels* levels = mesh ? mesh->Levels() : nullptr;
    if (!levels) return mesh;
    // As tall as the model on screen, with the same perspective as in the culling by share above.
    const glm::mat3 toWorld(renderer.DrawMatrix());
    const float scale = std::max({glm::length(toWorld[0]), glm::length(toWorld[1]), glm::length(toWorld[2])});
    // The parts of a figure share its root bone, so they measure from one place and change level together, which the
    // centres of their boxes at the head and at the feet would not.
    const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&renderer);
    const Node* root = skinned ? skinned->RootBone.Get() : nullptr;
    const Vec3 at = root ? root->Position() : box.Center;
    const float depth =
        _orthographic ? 1 : std::max(glm::dot(at - _view.Position, _view.Forward()), std::max(_near, 1e-3f));
    const float pictureHeight = 2 * depth / _view.Projection[1][1];
    const float share = levels->ModelHeight * scale / pictureHeight;
    const size_t level =
        MeshLevels::Choose(levels->Shares, share, std::max(0.1f, _settings.LodBias), renderer.DrawnLevels.Of(_viewer));
    renderer.DrawnLevels.Note(_viewer, level);
    ++_stats.DetailLevels[level];
    return level == 0 ? mesh : levels->Coarser[level - 1].get();
}

void DrawCollector::AddItems(Drawable& drawable, bool castersOnly, std::vector<DrawItem>& items) {
    Prepare(drawable);
    const float distance = glm::distance(drawable.WorldBounds.Center, _view.Position);
    if (!drawable.Shape || drawable.FirstSubmesh >= drawable.Shape->SubmeshCount() || !std::isfinite(distance)) return;
    for (size_t slot = 0; slot < drawable.Materials.size(); ++slot) {
        const Material* material = drawable.Materials[slot].get();
        const size_t submesh = std::min(drawable.FirstSubmesh + slot, drawable.Shape->SubmeshCount() - 1);
        if (!material || drawable.Shape->Data().Submeshes[submesh].empty()) continue;
        if (!castersOnly || material->DrawsShadows()) {
            bool solidCutout = false;
            if (material->Queue >= RenderQueue::AlphaTest && material->Queue <= RenderQueue::LastOpaque) {
                const RenderState state = material->State();
                solidCutout = state.DepthWrite && state.Destination == BlendFactor::Zero;
            }
            items.push_back({&drawable, material, uint32_t(slot), uint32_t(submesh), distance, solidCutout});
        }
    }
}

}  // namespace zq
