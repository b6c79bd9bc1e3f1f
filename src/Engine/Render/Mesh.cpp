/*
 * Holds mesh data along with what is derived from it: bounds, bone boxes and triangle runs are
 * worked out when first asked for and dropped by `Edit`. The const getters fill these caches
 * without a lock, so first calls on one mesh must not overlap between threads. The level functions
 * pick a coarser form by the share seen, and `ChosenLevels` remembers the pick for each camera so
 * that it does not flicker. The graphics card's copy is made on demand.
 */
#include "Engine/Render/Mesh.h"

#include <atomic>
#include <cmath>
#include <stdexcept>

#include "Base/Format.h"
#include "Engine/Render/Gl/GpuMesh.h"

namespace zq {

namespace {

// One count for all meshes: a mesh made where a freed one lay never matches what was kept of the old one.
uint32_t NewRevision() {
    // Atomic, so that meshes made on several threads get different numbers. The first one is 1.
    static std::atomic<uint32_t> last = 0;
    return ++last;
}

}  // namespace

Mesh::Mesh(std::string name, MeshData data)
    : Resource(std::move(name)), _data(std::move(data)), _revision(NewRevision()) {}

Mesh::~Mesh() {
    Unlist();
}

MeshPtr Mesh::Create(std::string name, MeshData data) {
    data.Validate();
    return MeshPtr(new Mesh(std::move(name), std::move(data)));
}

// Drops the caches at the call, not after the writing: finish all changes before asking for bounds
// or runs, and call it again for later ones. References and spans got from those getters earlier
// no longer hold.
MeshData& Mesh::Edit() {
    _revision = NewRevision();
    _bounds.reset();
    _boneBounds.clear();
    _runs.clear();
    return _data;
}

size_t MeshLevels::Choose(std::span<const float> shares, float share, float bias) {
    const float seen = share * bias;
    for (size_t level = 0; level < shares.size(); ++level) {
        if (seen >= shares[level]) return level;
    }
    return shares.empty() ? 0 : shares.size() - 1;
}

// Holds on to the previous level near a threshold. Were `Margin` 0.1, a threshold of 0.5 would
// keep level 0 down to 0.45, and let level 1 return to it only from 0.55.
size_t MeshLevels::Choose(std::span<const float> shares, float share, float bias, size_t previous) {
    const size_t plain = Choose(shares, share, bias);
    // A previous level beyond the list has nothing to hold on to, so the plain choice stands.
    if (previous >= shares.size() || plain == previous) return plain;
    const float seen = share * bias;
    if (plain > previous) {
        // Coarser: each threshold on the way is passed only when the share is clearly below it.
        for (size_t level = previous; level < plain; ++level) {
            if (seen >= shares[level] * (1 - Margin)) return level;
        }
        return plain;
    }
    // Finer: the finest level whose threshold the share clearly reaches, else the one it had.
    for (size_t level = plain; level < previous; ++level) {
        if (seen >= shares[level] * (1 + Margin)) return level;
    }
    return previous;
}

// Camera 0 means none: `Note` stores nothing for it, and an unused slot must not answer to it.
size_t ChosenLevels::Of(uint64_t camera) const {
    for (const Slot& slot : _slots) {
        if (slot.Camera == camera && camera != 0) return slot.Level;
    }
    return None;
}

void ChosenLevels::Note(uint64_t camera, size_t level) {
    if (camera == 0) return;
    // Ends as the camera's own slot or, failing that, the one noted longest ago: of slots last
    // used at 7, 3 and 9, the second is overwritten.
    Slot* chosen = &_slots.front();
    for (Slot& slot : _slots) {
        if (slot.Camera == camera) {
            chosen = &slot;
            break;
        }
        if (slot.Used < chosen->Used) chosen = &slot;
    }
    *chosen = {.Camera = camera, .Used = ++_uses, .Level = uint8_t(level)};
}

// Every check comes before the assignment, so refused levels leave the earlier ones in place.
void Mesh::SetLevels(MeshLevels levels) {
    if (levels.Coarser.empty()) {
        _levels.reset();
        return;
    }
    const auto refuse = [&](std::string_view why) {
        throw std::invalid_argument(Format("the levels of mesh {0}: {1}", Name, why));
    };
    if (levels.Coarser.size() >= MaxMeshLevels) refuse("too many");
    // Written as a negation so that NaN is refused too.
    if (!(levels.ModelHeight > 0) || !std::isfinite(levels.ModelHeight)) refuse("the model has no height");
    if (levels.Shares.size() != levels.Coarser.size() + 1) refuse("not one share a level");
    for (size_t level = 0; level < levels.Shares.size(); ++level) {
        const float share = levels.Shares[level];
        // `Choose` stops at the first threshold reached, which is right only if they never rise.
        // Equal neighbours pass.
        if (!(share >= 0) || !std::isfinite(share) || (level > 0 && share > levels.Shares[level - 1]))
            refuse("the shares do not fall");
    }
    for (const MeshPtr& form : levels.Coarser) {
        if (!form || form.get() == this) refuse("a level is missing");
        // Submesh and bone counts must match, so that a number valid in this mesh is valid in
        // every level.
        if (form->SubmeshCount() != SubmeshCount()) refuse("a level has other submeshes");
        if (form->_data.BindPoses.size() != _data.BindPoses.size()) refuse("a level has other bones");
    }
    _levels = std::make_unique<const MeshLevels>(std::move(levels));
}

const Bounds& Mesh::LocalBounds() const {
    if (!_bounds) _bounds = Bounds::Around(_data.Positions);
    return *_bounds;
}

std::span<const std::optional<Bounds>> Mesh::BoneBounds() const {
    if (!_boneBounds.empty()) return _boneBounds;
    _boneBounds.resize(_data.BindPoses.size());
    for (size_t vertex = 0; vertex < std::min(_data.Skin.size(), VertexCount()); ++vertex) {
        for (int i = 0; i < 4; ++i) {
            const size_t bone = _data.Skin[vertex].Bones[i];
            // An influence without weight does not move the vertex, so it must not widen that
            // bone's box.
            if (_data.Skin[vertex].Weights[i] == 0 || bone >= _boneBounds.size()) continue;
            // The bind pose takes the point into the bone's own space, where the box stays valid
            // however the bone moves. Bones without vertices get no box.
            const Vec3 point = MultiplyPoint(_data.BindPoses[bone], _data.Positions[vertex]);
            if (!_boneBounds[bone]) _boneBounds[bone] = Bounds{point};
            _boneBounds[bone]->Encapsulate(point);
        }
    }
    return _boneBounds;
}

std::span<const TriangleRun> Mesh::Runs(size_t submesh) const {
    if (submesh >= SubmeshCount()) return {};
    _runs.resize(SubmeshCount());
    std::optional<std::vector<TriangleRun>>& runs = _runs[submesh];
    // A list that is present but empty also counts as worked out.
    if (runs) return *runs;
    runs.emplace();
    const std::vector<uint32_t>& indices = _data.Submeshes[submesh];
    constexpr size_t PerRun = RunTriangles * 3;
    // Too few triangles to be worth splitting: no runs at all, which callers must not take for an
    // empty submesh. Were `PerRun` 300, 1000 indices would give none, and 1300 four full runs and
    // one of 100.
    if (indices.size() < 4 * PerRun) return *runs;
    for (size_t first = 0; first < indices.size(); first += PerRun) {
        const size_t count = std::min(PerRun, indices.size() - first);
        Bounds box{_data.Positions[indices[first]]};
        for (size_t i = first + 1; i < first + count; ++i)
            box.Encapsulate(_data.Positions[indices[i]]);
        runs->push_back({uint32_t(first), uint32_t(count), box});
    }
    return *runs;
}

void Mesh::Upload() {
    // Without a current context, as when headless, there is nothing to upload to.
    if (GlContext::Current()) Gpu();
}

GpuMesh& Mesh::Gpu() {
    if (!_gpu) _gpu = std::make_unique<GpuMesh>();
    // Runs at every call, not just the first, so that edits made since can reach the graphics
    // card.
    _gpu->Sync(*this);
    return *_gpu;
}

}  // namespace zq
