/*
 * Casts a ray down at the current map and decides from the triangle it hits whether the ground
 * there is water. UpdateNames gathers the names of the map's water materials; IsWater checks the
 * hit collider's materials against them and the water shader, and keeps the verdict per submesh in
 * _colliders. Both caches belong to one map, so Surface and Probe call UpdateNames before they ask
 * anything.
 */
#include "View/Characters/ZqWaterProbe.h"

#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "View/Characters/ZqPhysicsFx.h"
#include "View/Map/Environment/MapWater.h"
#include "View/Map/MapView.h"

namespace zq {

void ZqWaterProbe::Reset() {
    _root = {};
    _info = nullptr;
    _names.clear();
    _colliders.clear();
}

void ZqWaterProbe::UpdateNames() {
    const MapView* map = ZqPhysicsFx::MapOf ? ZqPhysicsFx::MapOf() : nullptr;
    const MapInfo* info = map && map->Info ? &*map->Info : nullptr;
    const NodeHandle root = map ? map->Root : NodeHandle{};
    if (info == _info && root == _root) return;
    _info = info;
    _root = root;
    // Dropped together, because the verdicts in _colliders were reached with the old names.
    _names.clear();
    _colliders.clear();
    if (!info) return;
    for (const MapMaterialInfo& material : info->materials)
        if (MapWater::WaterKind(&material) >= 0) _names.insert(material.name);
}

bool ZqWaterProbe::IsWaterMaterial(const Material* material) {
    if (!material) return false;
    if (material->GetShader().Name() == MapWater::ShaderName) return true;
    std::string_view name = material->Name;
    // Copies of a material carry a suffix in brackets after the name they came from.
    if (const size_t cut = name.find(" ("); cut != std::string_view::npos && cut > 0) name = name.substr(0, cut);
    return _names.contains(name);
}

bool ZqWaterProbe::IsWater(const RaycastHit& hit) {
    if (!hit.Collider) return false;
    auto found = _colliders.find(hit.Collider.Id());
    if (found == _colliders.end()) {
        Entry entry;
        const Handle<Renderer> renderer = hit.Collider->GetNode().Get<Renderer>();
        if (renderer && renderer->SharedMesh && renderer->SharedMesh->SubmeshCount() > 0) {
            const MeshData& data = renderer->SharedMesh->Data();
            size_t start = 0;
            bool any = false;
            for (size_t i = 0; i < data.Submeshes.size(); ++i) {
                start += data.Submeshes[i].size();
                const bool water = i < renderer->Materials.size() && IsWaterMaterial(renderer->Materials[i].get());
                // Ends holds running triangle counts: submeshes of 300 and 150 indices give 100
                // and 150, so triangle 100 is passed over by the first (100 > 100 fails) and
                // belongs to the second.
                entry.Ends.push_back(int(start / 3));
                entry.Water.push_back(water);
                any = any || water;
            }
            // A collider without water is stored as an empty entry, which skips the loop below and
            // answers false at once.
            if (!any) entry = {};
        }
        found = _colliders.emplace(hit.Collider.Id(), std::move(entry)).first;
    }
    const Entry& entry = found->second;
    for (size_t i = 0; i < entry.Ends.size(); ++i)
        if (entry.Ends[i] > hit.TriangleIndex) return entry.Water[i];
    return false;
}

bool ZqWaterProbe::Surface(Vec3 feet, float& surfaceY) {
    surfaceY = feet.y;
    UpdateNames();
    if (_names.empty()) return false;
    // From 1.2 above the feet and 1.5 long, the ray ends 0.3 below them; it also meets water that
    // the feet are already under.
    const auto hit = Physics::Current().Raycast(Ray{feet + Vec3(0, 1.2f, 0), -Axis::Up}, 1.5f, {Mask});
    if (!hit || !IsWater(*hit)) return false;
    surfaceY = hit->Point.y;
    return true;
}

bool ZqWaterProbe::Probe(float x, float z, float topY, float& y, bool& water) {
    y = 0;
    water = false;
    UpdateNames();
    const auto hit = Physics::Current().Raycast(Ray{Vec3(x, topY, z), -Axis::Up}, 2000, {Mask});
    if (!hit) return false;
    y = hit->Point.y;
    // Without water names IsWater is not asked, and the height alone is reported.
    water = !_names.empty() && IsWater(*hit);
    return true;
}

}  // namespace zq
