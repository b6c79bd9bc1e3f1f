/*
 * Turns the meshes of a worn model into ones that can lie on the ground. Bake replaces skinned
 * renderers with plain ones, and Pair moves only plain ones, so skinned pieces must be baked
 * before they are paired. Source meshes may be shared and are never edited: changes go into a
 * copy, kept in one cache for each of the two steps.
 */
#include "View/Assets/Ground/ZqGroundBake.h"

#include <map>
#include <memory>

#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"

namespace zq::ZqGroundBake {
namespace {

/// Made meshes by their source; the weak pointer tells a source that died from a new one at the same address.
struct Made {
    std::weak_ptr<Mesh> Source;
    MeshPtr Result;
};
using Cache = std::map<const Mesh*, Made>;

Cache& BakedMeshes() {
    static Cache cache;
    return cache;
}

Cache& PairedMeshes() {
    static Cache cache;
    return cache;
}

MeshPtr Cached(Cache& cache, const MeshPtr& source) {
    const auto found = cache.find(source.get());
    if (found == cache.end()) return nullptr;
    if (found->second.Source.expired()) {
        cache.erase(found);
        return nullptr;
    }
    return found->second.Result;
}

bool IsPlainMeshRenderer(const Renderer& renderer) {
    return dynamic_cast<const MeshRenderer*>(&renderer) != nullptr;
}

}  // namespace

// Includes entries whose source has died, since Cached removes those only when their address is
// looked up again.
int Baked() {
    return int(BakedMeshes().size());
}

int PairedCount() {
    return int(PairedMeshes().size());
}

void Bake(NodeHandle vis) {
    if (!vis) return;
    for (const Handle<SkinnedMeshRenderer>& skinned : vis->GetAllInChildren<SkinnedMeshRenderer>(Search::All)) {
        const MeshPtr source = skinned->SharedMesh;
        if (!source) continue;
        MeshPtr baked = Cached(BakedMeshes(), source);
        if (!baked) {
            MeshData data = skinned->Bake();
            // The pose is already in the baked positions, so the bones must not be applied again.
            data.Skin.clear();
            data.BindPoses.clear();
            baked = Mesh::Create(source->Name + " (ground bake)", std::move(data));
            BakedMeshes()[source.get()] = {source, baked};
        }
        Node& owner = skinned->GetNode();
        const NodeHandle still = owner.CreateChild(owner.Name + " (baked)");
        still->SetLayer(owner.Layer());
        still->SetLocalPose(Vec3(0), Quat(1, 0, 0, 0), still->LocalScale());
        still->Add<MeshRenderer>(baked, skinned->Materials);
        // The old renderer has to go, or the piece would be drawn twice.
        skinned->Destroy();
    }
}

void Pair(NodeHandle root, NodeHandle vis) {
    if (!root || !vis) return;
    const Upright upright(*root);
    std::vector<Handle<Renderer>> filters;
    for (const Handle<Renderer>& renderer : vis->GetAllInChildren<Renderer>(Search::All)) {
        if (IsPlainMeshRenderer(*renderer) && renderer->SharedMesh) filters.push_back(renderer);
    }
    if (filters.empty()) return;
    const auto toRoot = [&](const Renderer& filter, Vec3 p) {
        return root->InverseTransformPoint(filter.GetNode().TransformPoint(p));
    };
    bool any = false;
    Vec2 low(0);
    Vec2 high(0);
    for (const auto& filter : filters) {
        for (const Vec3& p : filter->SharedMesh->Data().Positions) {
            const Vec3 q = toRoot(*filter, p);
            const Vec2 xz(q.x, q.z);
            low = any ? glm::min(low, xz) : xz;
            high = any ? glm::max(high, xz) : xz;
            any = true;
        }
    }
    if (!any) return;
    // The halves are taken to lie along the longer of x and z; a tie gives x. The y of these Vec2s
    // holds z, hence index 2.
    const int axis = high.y - low.y > high.x - low.x ? 2 : 0;
    const float c = axis == 0 ? (low.x + high.x) / 2 : (low.y + high.y) / 2;
    std::optional<float> l;
    std::optional<float> m;
    for (const auto& filter : filters) {
        for (const Vec3& p : filter->SharedMesh->Data().Positions) {
            const float along = toRoot(*filter, p)[axis];
            // Finds the inner edges: the highest coordinate below the centre and the lowest at or
            // above it.
            if (along < c) {
                l = l ? std::max(*l, along) : along;
            } else {
                m = m ? std::min(*m, along) : along;
            }
        }
    }
    // Gaps up to 0.525 are left alone. A model already paired has a gap of about 0.35, so a second
    // call does not move it again.
    if (!l || !m || *m - *l <= 1.5f * PairGap) return;
    // With inner edges at -1 and 1, u is (2 - 0.35) / 2 = 0.825, which brings them to -0.175 and
    // 0.175.
    const float u = (*m - *l - PairGap) / 2;
    for (const auto& filter : filters) {
        const MeshPtr source = filter->SharedMesh;
        if (MeshPtr paired = Cached(PairedMeshes(), source)) {
            filter->SharedMesh = std::move(paired);
            continue;
        }
        MeshData data = source->Data();
        for (Vec3& p : data.Positions) {
            Vec3 q = toRoot(*filter, p);
            // Each vertex moves by its own side of the centre, so a single mesh holding both
            // halves closes up too.
            q[axis] += q[axis] < c ? u : -u;
            p = filter->GetNode().InverseTransformPoint(root->TransformPoint(q));
        }
        MeshPtr paired = Mesh::Create(source->Name + " (pair)", std::move(data));
        PairedMeshes()[source.get()] = {source, paired};
        filter->SharedMesh = std::move(paired);
    }
}

}  // namespace zq::ZqGroundBake
