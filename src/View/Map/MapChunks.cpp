/*
 * Converts the materials of map chunks and sky nodes and gives the chunks their colliders. The
 * asynchronous path hides a chunk, reads its textures ahead and cooks its collision, then runs the
 * same synchronous preparation and shows it. That preparation looks materials up by their original
 * names, so whatever depends on those names is gathered before they are replaced. Tables of
 * non-colliding submeshes are registered per collider and must be taken back when the chunk goes.
 */
#include "View/Map/MapChunks.h"

#include "Engine/Core/Engine.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Renderer.h"
#include "Game/Services/ZqProf.h"
#include "View/Assets/ZqLoading.h"
#include "View/Assets/ZqMaterialLib.h"
#include "View/Map/Environment/MapWater.h"
#include "View/Map/MapHd.h"
#include "View/Map/MapMaterials.h"
#include "View/Map/Remaster/MapRemaster.h"

namespace zq {

// Builds one flag per submesh end, read from the first layer of the material in the same slot. A
// slot without a material or a record counts as colliding. With three submeshes and the second
// marked, the flags are false, true, false.
MapGround::SubmeshFlags MapChunks::NoCollisionSubmeshes(const Mesh* mesh,
                                                        std::span<const MaterialPtr> materials) const {
    MapGround::SubmeshFlags table;
    if (!mesh || mesh->SubmeshCount() == 0) return table;
    table.Ends = MapGround::SubmeshEnds(*mesh);
    bool any = false;
    for (size_t i = 0; i < table.Ends.size(); ++i) {
        const MapMaterialInfo* record =
            i < materials.size() && materials[i] ? _materials.MaterialInfo(materials[i]->Name) : nullptr;
        const bool flagged =
            record && (MapMaterials::Hex(record->layers.front().flags, 0) & MapGround::NoCollisionFlag) != 0;
        table.Flags.push_back(flagged);
        any = any || flagged;
    }
    // With nothing marked the ends are dropped too, so `PrepareChunk` sees an empty table and
    // registers nothing.
    if (!any) return {};
    return table;
}

// For folder "a" and texture "b" the key is "Map/a/b". The record must have at least one layer.
// Preloading and applying both build their key here, so they ask for the same entry.
std::string MapChunks::LibraryKey(const MapMaterialInfo& record) const {
    return "Map/" + _materials.Folder() + "/" + record.layers.front().texture;
}

void MapChunks::PrepareChunk(Node& chunk) {
    // The ground, the modern materials and the dense grass sample the shared detail noise: bind it before the first
    // chunk shows.
    if (Engine::Exists()) {
        PropertyBlock& globals = Engine::Current().GetGraphics().Globals;
        if (!globals.GetTexture("_ZqDetailTex")) globals.SetTexture("_ZqDetailTex", ZqMaterialLib::DetailTex());
    }
    std::vector<std::vector<MaterialPtr>> sources;
    for (const Handle<MeshRenderer>& renderer : chunk.GetAllInChildren<MeshRenderer>(Search::All)) {
        // Copied before the loop below overwrites the slots, because the water needs the original
        // materials. One entry is added per renderer, even one without a mesh, so the list follows
        // the order of the search.
        sources.push_back(renderer->Materials);
        const bool vertexColors = renderer->SharedMesh && !renderer->SharedMesh->Data().Colors.empty();
        // Must come before the conversion, as the lookup goes by the names of the original
        // materials.
        MapGround::SubmeshFlags table = NoCollisionSubmeshes(renderer->SharedMesh.get(), renderer->Materials);
        for (MaterialPtr& material : renderer->Materials) {
            const MapMaterialInfo* record = material ? _materials.MaterialInfo(material->Name) : nullptr;
            material = _materials.Convert(material, true, vertexColors);
            // A converted material is shared by every chunk that uses it: it takes the library's look once.
            if (record && material && _libraryDone.insert(material->Id()).second &&
                ZqMaterialLib::Apply(*material, LibraryKey(*record))) {
                ++ModernMaterials;
            }
        }
        // The ground's light and its shadows are baked: it neither casts the sun's shadow nor takes it.
        renderer->Shadows = ShadowCasting::Off;
        renderer->ReceivesShadows = false;
        // A renderer without a mesh still had its materials converted, but gets no look and no
        // collider.
        if (!renderer->SharedMesh) continue;
        if (Remaster) Remaster->RemasterPrepareRenderer(*renderer);
        const Handle<MeshCollider> collider = renderer->GetNode().Add<MeshCollider>(renderer->SharedMesh);
        if (!table.Ends.empty()) MapGround::AddNoCollision(*collider, std::move(table));
    }
    if (Water) Water->PrepareChunk(chunk, sources);
}

// The caller's chunk may go, or the map may move on, during any wait, so both are tested after the
// waits and before the chunk is touched again. The legacy path prepares at once, without hiding
// the chunk or asking `stillWanted`.
Task<> MapChunks::PrepareChunkAsync(NodeHandle chunk, std::function<bool()> stillWanted) {
    if (ZqLoading::Legacy) {
        const auto scope = ZqProf::S("map.prepare");
        if (chunk) PrepareChunk(*chunk);
        co_return;
    }
    // Stays hidden until the last line; a chunk that is given up on the way is left inactive.
    chunk->SetActive(false);
    std::vector<MeshPtr> meshes;
    MapHd::HdList hd;
    for (const Handle<MeshRenderer>& renderer : chunk->GetAllInChildren<MeshRenderer>(Search::All)) {
        if (renderer->SharedMesh) meshes.push_back(renderer->SharedMesh);
        for (const MaterialPtr& material : renderer->Materials) {
            if (material) _materials.GatherChunkHd(*material, hd);
        }
    }
    // The collision is cooked on the workers while the HD pictures and the library textures are read ahead and
    // made behind the budget, so that the conversion below decodes nothing.
    Task<> cooking = meshes.empty() ? Task<>() : MeshCollider::Prepare(std::move(meshes));
    std::vector<Task<>> library;
    if (!_materials.Folder().empty()) {
        for (const Handle<MeshRenderer>& renderer : chunk->GetAllInChildren<MeshRenderer>(Search::All)) {
            for (const MaterialPtr& material : renderer->Materials) {
                const MapMaterialInfo* record = material ? _materials.MaterialInfo(material->Name) : nullptr;
                if (record) library.push_back(ZqMaterialLib::PreloadFor(LibraryKey(*record)));
            }
        }
    }
    co_await MapHd::UploadHd(std::move(hd));
    for (Task<>& preload : library) {
        // Preloads that have already finished are passed over without waiting.
        if (preload.IsPending()) co_await preload;
    }
    if (!chunk || !stillWanted()) co_return;
    // Awaited before `PrepareChunk` adds the colliders, so that they find their meshes already
    // cooked.
    if (cooking.IsPending()) co_await cooking;
    if (!chunk || !stillWanted()) co_return;
    const auto scope = ZqProf::S("map.prepare");
    // Nothing suspends between the test above and the end, so the chunk cannot become unwanted
    // halfway through.
    PrepareChunk(*chunk);
    chunk->SetActive(true);
}

// Sky materials are converted with both switches off, and get neither library textures nor
// colliders. Any kind of renderer is taken, not just mesh renderers.
void MapChunks::PrepareSky(Node& sky) {
    for (const Handle<Renderer>& renderer : sky.GetAllInChildren<Renderer>(Search::All)) {
        for (MaterialPtr& material : renderer->Materials)
            material = _materials.Convert(material, false, false);
        renderer->Shadows = ShadowCasting::Off;
        renderer->ReceivesShadows = false;
    }
}

// Call it while the chunk's colliders still exist, since they are found by searching the node. It
// undoes the `AddNoCollision` of `PrepareChunk`, and is called for each collider whether or not it
// had a table.
void MapChunks::ForgetColliders(Node& chunk) {
    for (const Handle<Collider>& collider : chunk.GetAllInChildren<Collider>(Search::All)) {
        MapGround::RemoveNoCollision(*collider);
    }
}

}  // namespace zq
