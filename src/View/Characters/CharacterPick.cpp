/*
 * Measures a character's body in the view's own space, in a cheap and in an exact way.
 * InitPickShape bakes the skinned meshes once and keeps a box of vertices for each bone, and
 * PosePoints moves those boxes with the current pose without touching vertices again. BodyBounds
 * instead goes through every vertex of the visible meshes on each call. The stored boxes belong to
 * the model they were made from, so InitPickShape has to run again when the model changes.
 */
#include <limits>

#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"
#include "View/Characters/CharacterView.h"

namespace zq {
namespace {

// All eight corners are needed, since after a rotation any of them can be the outermost. The bits
// of the number choose the sides: corner 5 (binary 101) is high x, low y, high z. The box only
// ever grows, so the caller sets the starting values.
void Grow(const Mat4& toView, Vec3 lo, Vec3 hi, Vec3& min, Vec3& max) {
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 local((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        const Vec3 point = MultiplyPoint(toView, local);
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
}

}  // namespace

// Clears everything first, so it can be called again, and without a model it leaves the shape
// empty and not usable.
void CharacterView::InitPickShape() {
    _pickBones.clear();
    _pickLo.clear();
    _pickHi.clear();
    _pickRigid.clear();
    _pickOk = false;
    if (!_model) return;
    for (const Handle<Renderer>& renderer : _model->GetAllInChildren<Renderer>(Search::All)) {
        const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(renderer.Get());
        if (!skinned || skinned->Bones.empty() || !skinned->SharedMesh) continue;
        const MeshData baked = skinned->Bake();
        const std::vector<BoneWeights>& skin = skinned->SharedMesh->Data().Skin;
        // The bake is in the renderer node's own space, so its whole transform, scale included, takes it to the world.
        const Mat4 toWorld = skinned->GetNode().LocalToWorld();
        for (size_t v = 0; v < baked.Positions.size() && v < skin.size(); ++v) {
            int best = -1;
            float weight = 0;
            // Each vertex counts for its strongest bone alone. The first wins a tie, and a vertex
            // whose weights are all zero finds no bone and is skipped.
            for (int k = 0; k < 4; ++k) {
                if (skin[v].Weights[k] > weight) {
                    weight = skin[v].Weights[k];
                    best = skin[v].Bones[k];
                }
            }
            if (best < 0 || size_t(best) >= skinned->Bones.size() || !skinned->Bones[size_t(best)]) continue;
            const NodeHandle bone = skinned->Bones[size_t(best)];
            // Stored in the bone's space, the point follows the bone in later poses whatever pose
            // the model has now.
            const Vec3 local = bone->InverseTransformPoint(MultiplyPoint(toWorld, baked.Positions[v]));
            size_t slot = 0;
            // Meshes that share a bone share its slot, so body parts on one skeleton widen the
            // same box. The three lists run in parallel and must grow together.
            while (slot < _pickBones.size() && _pickBones[slot] != bone)
                ++slot;
            if (slot == _pickBones.size()) {
                _pickBones.push_back(bone);
                _pickLo.push_back(local);
                _pickHi.push_back(local);
            } else {
                _pickLo[slot] = glm::min(_pickLo[slot], local);
                _pickHi[slot] = glm::max(_pickHi[slot], local);
            }
        }
    }
    for (const Handle<MeshRenderer>& rigid : _model->GetAllInChildren<MeshRenderer>(Search::All))
        if (rigid->GetNode().Layer() != PickLayer && rigid->SharedMesh) _pickRigid.push_back(rigid);
    _pickOk = !_pickBones.empty() || !_pickRigid.empty();
}

// An estimate, because blended vertices are moved by one bone only. On false, min and max still
// hold their inverted starting values and must not be used as a box.
bool CharacterView::PosePoints(Vec3& min, Vec3& max) const {
    min = Vec3(std::numeric_limits<float>::max());
    max = Vec3(-std::numeric_limits<float>::max());
    bool any = false;
    const Mat4 toView = GetNode().WorldToLocal();
    for (size_t i = 0; i < _pickBones.size(); ++i) {
        // Bones and meshes can be gone since the shape was made, so each handle is tested on every
        // call; rigid meshes not running are left out too.
        if (!_pickBones[i]) continue;
        Grow(toView * _pickBones[i]->LocalToWorld(), _pickLo[i], _pickHi[i], min, max);
        any = true;
    }
    for (const Handle<MeshRenderer>& rigid : _pickRigid) {
        if (!rigid || !rigid->IsRunning()) continue;
        const Bounds box = rigid->SharedMesh->LocalBounds();
        Grow(toView * rigid->GetNode().LocalToWorld(), box.Min(), box.Max(), min, max);
        any = true;
    }
    return any;
}

// Baking every skinned mesh makes this much dearer than PosePoints. The bounds stay untouched on
// false, and points are appended to the list without clearing it.
bool CharacterView::BodyBounds(Bounds& bounds, std::vector<Vec3>* points) const {
    if (!_model) return false;
    const Mat4 toView = GetNode().WorldToLocal();
    Vec3 min(std::numeric_limits<float>::max()), max(-std::numeric_limits<float>::max());
    bool any = false;
    const auto take = [&](const Mat4& toWorld, const std::vector<Vec3>& positions) {
        const Mat4 placed = toView * toWorld;
        for (const Vec3& position : positions) {
            const Vec3 point = MultiplyPoint(placed, position);
            min = glm::min(min, point);
            max = glm::max(max, point);
            if (points) points->push_back(point);
            any = true;
        }
    };
    for (const Handle<Renderer>& renderer : _model->GetAllInChildren<Renderer>(Search::Active)) {
        if (!renderer->IsRunning() || !renderer->SharedMesh) continue;
        if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(renderer.Get())) {
            take(skinned->GetNode().LocalToWorld(), skinned->Bake().Positions);
        } else if (dynamic_cast<const MeshRenderer*>(renderer.Get()) && renderer->GetNode().Layer() != PickLayer) {
            take(renderer->GetNode().LocalToWorld(), renderer->SharedMesh->Data().Positions);
        }
    }
    if (any) bounds = Bounds::FromMinMax(min, max);
    return any;
}

}  // namespace zq
