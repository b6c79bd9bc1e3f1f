/*
 * Puts the objects of map cells into the scene, either as cloned nodes or as matrices in instanced
 * batches. LoadCellEntities starts the template of each record, awaits them in record order, and
 * then clones the template under the cell's holder or adds its parts to the cell's batches.
 * BakeBatch turns those batch matrices into world matrices and bounds, which Draw submits. Begin
 * has to run first, because templates are built under one of its nodes and batches are baked
 * against the other. The template tasks and the batches, keyed by cell, are the state that the
 * methods share.
 */
#include "View/Map/MapEntities.h"

#include <glm/gtc/matrix_transform.hpp>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqLoading.h"
#include "View/Map/Environment/ZqShadows.h"
#include "View/Map/MapGround.h"
#include "View/Map/MapHd.h"

namespace zq {
namespace {

// Reads three numbers from `pos` without a check, so records must have passed MapInfo::IsPlaced. A
// rotation that has not exactly four numbers counts as no rotation, and a scale of 0 or less as 1.
Pose PoseOf(const MapEntityInfo& entity) {
    const Vec3 position = ZqCoords::GltfToLocal(entity.pos[0], entity.pos[1], entity.pos[2]);
    const Quat rotation = entity.rotation.size() == 4 ? ZqCoords::GltfRotToLocal(entity.rotation[0], entity.rotation[1],
                                                                                 entity.rotation[2], entity.rotation[3])
                                                      : Quat(1, 0, 0, 0);
    const float scale = entity.scale > 0 ? entity.scale : 1.0f;
    // A quaternion off unit length would bring its own scaling into the matrix that PlacementOf
    // makes.
    return {position, glm::normalize(rotation), Vec3(scale)};
}

Mat4 PlacementOf(const MapEntityInfo& entity) {
    const Pose pose = PoseOf(entity);
    // Scale applies first, then rotation, then the move. With scale 2, no rotation and position x
    // = 10, a vertex at x = 1 lands at 12; scaling last would scale the position too and give 22.
    return glm::translate(Mat4(1), pose.Position) * glm::mat4_cast(pose.Rotation) * glm::scale(Mat4(1), pose.Scale);
}

}  // namespace

void MapEntities::Begin(NodeHandle templates, NodeHandle worldRoot) {
    // Drops the tasks, batches and counts of the map before, so that no template made under the
    // old parent is handed out.
    End();
    _templates = templates;
    _worldRoot = worldRoot;
}

// Only forgets: no node is destroyed here, and `_worldRoot` keeps its value until Begin replaces
// it.
void MapEntities::End() {
    _templateTasks.clear();
    _batches.clear();
    _templates = {};
    EntitiesPlaced = EntityInstances = InstancedBatches = Missing = 0;
}

Task<MapEntities::TemplatePtr> MapEntities::BuildTemplate(Task<NodeHandle> made, std::string glb,
                                                          std::function<void(Node&, std::string_view)> hdSwap) {
    const NodeHandle go = co_await made;
    if (!go) co_return nullptr;
    // The model came with grey stand-ins for the embedded pictures that have HD versions: the template takes the HD
    // pictures before anything is copied from it.
    co_await MapHd::PrefetchEntityHd(go, glb);
    // The prefetch may have waited over several frames, so the node is checked again. A null
    // result makes LoadCellEntities count the object as missing.
    if (!go) co_return nullptr;
    if (hdSwap) hdSwap(*go, glb);
    auto result = std::make_shared<Template>();
    result->Go = go;
    // Animated and skinned models move on their own, which one fixed matrix per part cannot show.
    // They return with `Instanceable` false and are cloned.
    if (go->GetInChildren<Animation>(Search::All) || go->GetInChildren<SkinnedMeshRenderer>(Search::All)) {
        co_return result;
    }
    // Takes the template's own place out of each part's matrix: with the template at x = 100 and a
    // part at x = 103, the part is kept at x = 3.
    const Mat4 inverse = go->WorldToLocal();
    for (const Handle<MeshRenderer>& renderer : go->GetAllInChildren<MeshRenderer>(Search::All)) {
        if (!renderer->SharedMesh) continue;
        // Stops at the shorter of the two lists: three submeshes with two materials give two
        // parts.
        for (size_t i = 0; i < renderer->SharedMesh->SubmeshCount() && i < renderer->Materials.size(); ++i) {
            if (!renderer->Materials[i]) continue;
            result->Parts.push_back(
                {renderer->SharedMesh, i, renderer->Materials[i], inverse * renderer->GetNode().LocalToWorld()});
        }
    }
    result->Instanceable = !result->Parts.empty();
    co_return result;
}

// One task for each model, whatever the case of its path, so "A.glb" and "a.glb" share a template.
// The result stays until End, a null one too. `HdSwap` is copied when the task starts; setting it
// later does not reach templates already begun.
Task<MapEntities::TemplatePtr> MapEntities::TemplateOf(const std::string& glb) {
    auto& task = _templateTasks[ToLower(glb)];
    if (!task) task = BuildTemplate(_cache.Instantiate(glb, _templates), glb, HdSwap);
    return task;
}

void MapEntities::StartTemplates(std::span<const MapEntityInfo* const> records) {
    for (const MapEntityInfo* record : records)
        (void)TemplateOf(record->glb);
}

Task<> MapEntities::LoadCellEntities(int64_t key, std::function<MapCell*()> cellOf, std::function<bool()> stillWanted) {
    MapCell* cell = cellOf();
    if (!cell) co_return;
    // The holder and the record list are copied because the cell may go during a wait. The records
    // themselves are only pointed at and must last as long as `stillWanted` says yes.
    const NodeHandle holder = cell->Ents;
    const std::vector<const MapEntityInfo*> records = cell->Entities;
    // Finds the batch for a mesh, submesh, material and tile. It holds indices and not pointers,
    // since a growing batch list moves its elements.
    std::map<std::tuple<const Mesh*, size_t, const Material*, int, int>, size_t> batchIndex;
    StartTemplates(records);
    for (const MapEntityInfo* record : records) {
        const TemplatePtr tpl = co_await TemplateOf(record->glb);
        if (!ZqLoading::Legacy) co_await ZqLoading::BreakPoint(0.3f);
        // The cell, its holder or the whole map may have gone while this waited.
        if (!stillWanted() || !holder || !cellOf()) co_return;
        if (!tpl || !tpl->Go) {
            ++Missing;
            continue;
        }
        const Mat4 placement = PlacementOf(*record);
        if (InstanceEntities && tpl->Instanceable) {
            // Objects far apart go to separate batches, which keeps the bounds of each small.
            // Floor and not a cast: x = 600 gives tile 1 and x = -1 gives tile -1, where a cast
            // would put -1 into tile 0.
            const int tileX = int(std::floor(placement[3].x / TileSize));
            const int tileZ = int(std::floor(placement[3].z / TileSize));
            std::vector<Batch>& batches = _batches[key];
            for (const Part& part : tpl->Parts) {
                const auto id = std::make_tuple(part.Mesh.get(), part.Sub, part.Mat.get(), tileX, tileZ);
                // The size before the push is the index the new batch gets: with two batches
                // present, a new key is entered as 2.
                auto [at, added] = batchIndex.try_emplace(id, batches.size());
                if (added) batches.push_back({.Mesh = part.Mesh, .Sub = part.Sub, .Mat = part.Mat});
                batches[at->second].Local.push_back(placement * part.Matrix);
            }
            ++EntityInstances;
        } else {
            const NodeHandle place = holder->CreateChild("E");
            // The extra node carries the record's pose and the clone's own is reset, so the
            // template's pose does not count, just as in the instanced path.
            place->SetLocalPose(PoseOf(*record));
            const NodeHandle copy = tpl->Go->Clone(place);
            copy->Name = tpl->Go->Name;
            copy->SetLocalPose({});
            for (const Handle<Renderer>& renderer : copy->GetAllInChildren<Renderer>()) {
                renderer->Shadows = ZqShadows::MapEntitiesCast ? ShadowCasting::On : ShadowCasting::Off;
                // Placed objects stay where the map puts them; one that moves itself clears this.
                renderer->StillShadow = !copy->GetInChildren<Animation>(Search::All);
            }
            if (!copy->GetInChildren<SkinnedMeshRenderer>(Search::All) &&
                !copy->GetInChildren<Animation>(Search::All)) {
                // Comes after the poses are set, because the size test uses world bounds. Models
                // that animate or deform are left out, as a collider made from the shared mesh
                // would not follow them.
                MapGround::AddVisualGround(*copy);
            }
            if (Prepared) Prepared(*record, *copy);
        }
        // Counts clones and instances alike, so the clones are EntitiesPlaced less
        // EntityInstances.
        ++EntitiesPlaced;
    }
    // Until this runs, the new batches have empty `World` lists and Draw submits nothing for them.
    for (Batch& batch : _batches[key])
        BakeBatch(batch);
}

// Rebuilds `World` from `Local` each time, so it can run again when the root has moved. Without a
// root the local matrices serve as world matrices.
void MapEntities::BakeBatch(Batch& batch) const {
    const Mat4 root = _worldRoot ? _worldRoot->LocalToWorld() : Mat4(1);
    batch.World.clear();
    const Bounds own = batch.Mesh->LocalBounds();
    const float reach = glm::length(own.Extents);
    // Stays empty until the first instance, so that no default box is merged into the bounds.
    std::optional<Bounds> all;
    for (const Mat4& local : batch.Local) {
        const Mat4 world = root * local;
        batch.World.push_back(world);
        const Vec3 centre = MultiplyPoint(world, own.Center);
        const Vec3 lossy(glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2])));
        // A box wide enough for any rotation, larger than needed. Extents (3, 4, 0) have reach 5;
        // at scale 1 the size is 2 * 5 * 1.732 = 17.32, so each side lies 8.66 from the centre,
        // beyond the farthest corner at 5.
        const float size = 2 * reach * glm::length(lossy);
        const Bounds box{centre, Vec3(size / 2)};
        if (!all) {
            all = box;
        } else {
            all = Bounds::FromMinMax(glm::min(all->Min(), box.Min()), glm::max(all->Max(), box.Max()));
        }
    }
    batch.WorldBounds = all.value_or(Bounds{});
}

void MapEntities::Draw() {
    int count = 0;
    if (Engine::Exists()) {
        Graphics& graphics = Engine::Current().GetGraphics();
        for (auto& [key, batches] : _batches) {
            for (const Batch& batch : batches) {
                // The shadow setting is read at each draw, so a change shows at once on batches,
                // while clones keep what they got when placed.
                const DrawOptions options{
                    .Submesh = batch.Sub,
                    .Shadows = batch.Shadows && ZqShadows::MapEntitiesCast ? ShadowCasting::On : ShadowCasting::Off,
                    .ReceivesShadows = true,
                    .WorldBounds = batch.WorldBounds};
                // 2500 instances go out as 1023, 1023 and 454, and count as three in
                // InstancedBatches. Each slice carries the bounds of the whole batch.
                for (size_t start = 0; start < batch.World.size(); start += MostPerDraw) {
                    const size_t n = std::min(MostPerDraw, batch.World.size() - start);
                    graphics.DrawInstanced(batch.Mesh, std::span(batch.World).subspan(start, n), batch.Mat, options);
                    ++count;
                }
            }
        }
    }
    InstancedBatches = count;
}

// Counts records, not parts or draws. It looks tasks up with find, so asking never starts a load,
// and models still loading are not counted.
int MapEntities::CountInstanced(const MapCell& cell) const {
    if (!InstanceEntities) return 0;
    int count = 0;
    for (const MapEntityInfo* record : cell.Entities) {
        const auto found = _templateTasks.find(ToLower(record->glb));
        if (found != _templateTasks.end() && found->second.Succeeded() && found->second.Result() &&
            found->second.Result()->Instanceable) {
            ++count;
        }
    }
    return count;
}

}  // namespace zq
