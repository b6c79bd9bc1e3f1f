/*
 * Finds ground heights and normals by casting rays straight down into the physics scene. Heights
 * come in and go out in server units for most queries and are scaled to metres for the casts.
 * CastCollision and GroundNear ask a shared table, filled by AddNoCollision, which submeshes to
 * look through; the visual queries take their first hit without asking it. AddVisualGround
 * supplies extra colliders that only masks with its layer can see. The table and the hit list are
 * static and shared by all callers.
 */
#include "View/Map/MapGround.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Engine/Physics/Physics.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"

namespace zq {
namespace {

constexpr Vec3 Down{0, -1, 0};
// Each further cast starts this far past the last hit, so that it does not find the same surface
// again.
constexpr float Nudge = 0.001f;
// Ends the loop in a column of many surfaces without collision; the cast then counts as a miss.
constexpr int MostCasts = 16;
constexpr size_t MostColumnHits = 64;

struct NoCollisionEntry {
    /// Addresses come back after a collider dies; the handle tells a newcomer from the one entered.
    Handle<Collider> Owner;
    MapGround::SubmeshFlags Submeshes;
};

// Made on first use, so that it does not depend on the order in which statics are built.
std::unordered_map<const Collider*, NoCollisionEntry>& Table() {
    static std::unordered_map<const Collider*, NoCollisionEntry> table;
    return table;
}

// Clearing keeps the memory, so that repeated column queries rarely allocate.
std::vector<RaycastHit>& SharedHits() {
    static std::vector<RaycastHit> hits = [] {
        std::vector<RaycastHit> list;
        list.reserve(16);
        return list;
    }();
    return hits;
}

std::optional<RaycastHit> Cast(const Ray& ray, float distance, LayerMask mask) {
    return Physics::Current().Raycast(ray, distance, {.Layers = mask});
}

}  // namespace

// Entering a collider again replaces its flags. NoCollisionColliders counts the calls and is not
// lowered by removal; NoCollisionCount tells how many entries are held now.
void MapGround::AddNoCollision(const Collider& collider, SubmeshFlags flags) {
    Table()[&collider] = {Handle<Collider>(const_cast<Collider*>(&collider)), std::move(flags)};
    ++NoCollisionColliders;
}

void MapGround::RemoveNoCollision(const Collider& collider) {
    Table().erase(&collider);
}

void MapGround::ClearNoCollision() {
    Table().clear();
}

size_t MapGround::NoCollisionCount() {
    return Table().size();
}

// Whatever is not known is solid: no entry, another owner at the same address, no triangle number,
// or a submesh without a flag all give false.
bool MapGround::IsNoCollision(const RaycastHit& hit) {
    if (!hit.Collider) return false;
    const auto found = Table().find(hit.Collider.Get());
    if (found == Table().end() || found->second.Owner != hit.Collider) return false;
    const SubmeshFlags& submeshes = found->second.Submeshes;
    const int sub = SubmeshOf(submeshes.Ends, hit.TriangleIndex);
    return sub >= 0 && size_t(sub) < submeshes.Flags.size() && submeshes.Flags[size_t(sub)];
}

// Index counts divided by three, summed up: submeshes of 6, 9 and 3 indices give 2, 5, 6. An empty
// submesh repeats the end before it.
std::vector<int> MapGround::SubmeshEnds(const Mesh& mesh) {
    std::vector<int> ends;
    int end = 0;
    for (size_t i = 0; i < mesh.SubmeshCount(); ++i) {
        end += int(mesh.Data().Submeshes[i].size() / 3);
        ends.push_back(end);
    }
    return ends;
}

int MapGround::SubmeshOf(std::span<const int> ends, int triangle) {
    if (triangle < 0) return -1;
    // The first end above the triangle: with ends 2, 5, 6, triangle 1 is in submesh 0, triangle 2
    // in submesh 1, and 6 lies past the last. Empty submeshes are passed over, since their end is
    // not above the one before.
    const auto at = std::upper_bound(ends.begin(), ends.end(), triangle);
    return at == ends.end() ? -1 : int(at - ends.begin());
}

// On success `hit.Distance` counts from the last restart and not from the caller's origin, so use
// `hit.Point`. On a miss `hit` is reset.
bool MapGround::CastCollision(Ray ray, float maxDist, RaycastHit& hit) {
    for (int cast = 1; maxDist > 0 && cast <= MostCasts; ++cast) {
        const std::optional<RaycastHit> found = Cast(ray, maxDist, CollisionMask);
        if (!found) break;
        if (!IsNoCollision(*found)) {
            hit = *found;
            return true;
        }
        // A 10 m ray that passes a marked surface at 4 m goes on from 4.001 m with 5.999 m left.
        maxDist -= found->Distance + Nudge;
        ray.Origin = found->Point + ray.Direction * Nudge;
    }
    hit = {};
    return false;
}

// The ray starts `above` over the point and ends `below` under it: 10 and 50 make a ray of 60
// server units.
std::optional<float> MapGround::GroundAt(Vec3 serverPos, float above, float below) {
    const Vec3 origin = ZqCoords::ToVantor(serverPos) + Vec3(0, above * ZqCoords::Scale, 0);
    RaycastHit hit;
    if (!CastCollision({origin, Down}, (above + below) * ZqCoords::Scale, hit)) return std::nullopt;
    return hit.Point.y * ZqCoords::InvScale;
}

Vec3 MapGround::GroundNormalAt(Vec3 serverPos, float above, float below) {
    const Vec3 origin = ZqCoords::ToVantor(serverPos) + Vec3(0, above * ZqCoords::Scale, 0);
    RaycastHit hit;
    return CastCollision({origin, Down}, (above + below) * ZqCoords::Scale, hit) ? hit.Normal : Axis::Up;
}

std::optional<float> MapGround::SurfaceIn(float x, float z, float lo, float hi) {
    // Written as a negation so that NaN is turned away too, along with an empty or infinite range.
    if (!(lo < hi) || !std::isfinite(hi - lo)) return std::nullopt;
    RaycastHit hit;
    if (!CastCollision({ZqCoords::ToVantor(x, hi, z), Down}, (hi - lo) * ZqCoords::Scale, hit)) return std::nullopt;
    const float height = hit.Point.y * ZqCoords::InvScale;
    // Only the first colliding surface is tested, and one exactly at either limit does not count.
    if (height > lo && height < hi) return height;
    return std::nullopt;
}

// Surfaces without collision are included, so callers must filter them. The list ends after 64
// hits.
std::span<const RaycastHit> MapGround::ColumnHits(Vec3 fromVantor, float lengthM, LayerMask mask) {
    std::vector<RaycastHit>& hits = SharedHits();
    hits.clear();
    while (lengthM > 0 && hits.size() < MostColumnHits) {
        const std::optional<RaycastHit> found = Cast({fromVantor, Down}, lengthM, mask);
        if (!found) break;
        hits.push_back(*found);
        lengthM -= found->Distance + Nudge;
        fromVantor = found->Point + Down * Nudge;
    }
    return hits;
}

bool MapGround::GroundNear(Vec3 serverPos, float refY, float& y, Vec3& normal, float window) {
    // Set before the search, so that the caller has `refY` and an upright normal even when the
    // result is false.
    y = refY;
    normal = Axis::Up;
    const Vec3 top = ZqCoords::ToVantor(serverPos.x, refY, serverPos.z) + Vec3(0, window * ZqCoords::Scale, 0);
    bool taken = false;
    float best = INFINITY;
    for (const RaycastHit& hit : ColumnHits(top, 2 * window * ZqCoords::Scale, CollisionMask)) {
        // Skips walls, undersides and slopes steeper than about 72 degrees.
        if (hit.Normal.y < 0.3f || IsNoCollision(hit)) continue;
        const float height = hit.Point.y * ZqCoords::InvScale;
        // For `refY` 100 and floors at 112, 95 and 60 within the window, 95 wins. On a tie the
        // upper floor stays, as hits come top down.
        if (std::abs(height - refY) < best) {
            best = std::abs(height - refY);
            y = height;
            normal = hit.Normal;
            taken = true;
        }
    }
    return taken;
}

float MapGround::VisualGroundY(Vec3 serverPos, float collisionY) {
    Vec3 normal;
    return VisualGroundY(serverPos, collisionY, normal);
}

float MapGround::VisualGroundY(Vec3 serverPos, float collisionY, Vec3& normal) {
    normal = Axis::Up;
    if (!VisualGround) return collisionY;
    const Vec3 origin = ZqCoords::ToVantor(serverPos.x, collisionY + StepUp, serverPos.z);
    const std::optional<RaycastHit> hit = Cast({origin, Down}, 1.4f, VisualMask);
    // Surfaces steeper than 60 degrees do not lift the character.
    if (!hit || hit->Normal.y < 0.5f) return collisionY;
    normal = hit->Normal;
    // Never below the collision height: with `collisionY` 100 a surface at 105 gives 105 and one
    // at 98 gives 100.
    return std::max(hit->Point.y * ZqCoords::InvScale, collisionY);
}

// Works in scene metres throughout and, unlike VisualGroundY, has no collision height to fall back
// on, so a miss or a steep surface gives no value.
std::optional<float> MapGround::VisualGroundWorld(Vec3 world, float aboveM, float belowM, Vec3& normal) {
    normal = Axis::Up;
    const std::optional<RaycastHit> hit = Cast({world + Vec3(0, aboveM, 0), Down}, aboveM + belowM, VisualMask);
    if (!hit || hit->Normal.y < 0.5f) return std::nullopt;
    normal = hit->Normal;
    return hit->Point.y;
}

void MapGround::AddVisualGround(Node& object) {
    constexpr float MinSizeM = VisualGroundMinSize * ZqCoords::Scale;
    for (const Handle<MeshRenderer>& renderer : object.GetAllInChildren<MeshRenderer>(Search::All)) {
        Node& node = renderer->GetNode();
        // A node that already has a collider keeps it and its layer.
        if (!renderer->SharedMesh || node.Get<Collider>()) continue;
        const Bounds box = renderer->WorldBounds();
        // Only the footprint counts, so a tall thin pole gets no collider.
        if (box.Size().x < MinSizeM || box.Size().z < MinSizeM) continue;
        node.Add<MeshCollider>(renderer->SharedMesh);
        // CollisionMask leaves this layer out, so the new collider changes where characters are
        // drawn and not where they can stand.
        node.SetLayer(VisualGroundLayer);
        ++VisualGroundColliders;
    }
}

}  // namespace zq
