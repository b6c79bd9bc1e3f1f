/*
 * Gives mesh colliders their search trees and shares one tree among the colliders of a mesh.
 * `Prepare` fills the cache ahead of time with trees built on workers; `OnAttach` takes a tree
 * from there or builds it on the spot. A cached tree counts only while the mesh still has the
 * revision it was built from.
 */
#include <unordered_map>
#include <utility>

#include "Base/Scheduler.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/Mesh.h"

namespace zq {
namespace {

using ShapePtr = std::shared_ptr<const CollisionMesh>;

/// A mesh's triangles, apart from the mesh, which may be edited while a worker builds from them.
struct TriangleList {
    explicit TriangleList(const MeshData& data) : Positions(data.Positions) {
        for (const std::vector<uint32_t>& submesh : data.Submeshes) {
            // Triangle numbers run on across submeshes: after a first submesh of 4 triangles, the
            // second one starts at number 4.
            Indices.insert(Indices.end(), submesh.begin(), submesh.end());
        }
    }

    ShapePtr Build() const { return std::make_shared<CollisionMesh>(Positions, Indices); }

    std::vector<Vec3> Positions;
    std::vector<uint32_t> Indices;
};

/// The search tree of each mesh that has one. Those of dead meshes go whenever a new one comes.
class ShapeCache {
public:
    static ShapeCache& Shared() {
        static ShapeCache cache;
        return cache;
    }

    ShapePtr Find(const Mesh& mesh) const {
        const auto found = _entries.find(mesh.Id());
        return found != _entries.end() && found->second.Revision == mesh.Revision() ? found->second.Shape : nullptr;
    }

    void Keep(const MeshPtr& mesh, uint32_t revision, ShapePtr shape) {
        // The cache holds meshes weakly, so it keeps none alive, but their trees stay until this
        // sweep.
        std::erase_if(_entries, [](const auto& entry) { return entry.second.Source.expired(); });
        _entries[mesh->Id()] = {mesh, revision, std::move(shape)};
    }

private:
    struct Entry {
        std::weak_ptr<Mesh> Source;
        uint32_t Revision = 0;
        ShapePtr Shape;
    };

    std::unordered_map<uint64_t, Entry> _entries;
};

Task<> PrepareOne(MeshPtr mesh) {
    // The revision is read together with the copy of the data, before the wait. If the mesh is
    // edited meanwhile, the tree is filed under the old revision and `Find` passes it over.
    const uint32_t revision = mesh->Revision();
    ShapePtr shape = co_await RunOnWorker([triangles = TriangleList(mesh->Data())] { return triangles.Build(); });
    ShapeCache::Shared().Keep(mesh, revision, std::move(shape));
}

}  // namespace

Task<> MeshCollider::Prepare(std::vector<MeshPtr> meshes) {
    std::unordered_map<uint64_t, Task<>> builds;
    for (const MeshPtr& mesh : meshes) {
        // Null meshes, repeats in the list and meshes with a current tree need no build.
        if (!mesh || builds.contains(mesh->Id()) || ShapeCache::Shared().Find(*mesh)) continue;
        builds[mesh->Id()] = PrepareOne(mesh);
    }
    for (const auto& [id, build] : builds) {
        co_await build;
    }
}

void MeshCollider::OnAttach() {
    // A copied collider brings its shape along and keeps it, even if the mesh has been edited
    // since.
    if (_shape || !_mesh) return;
    _shape = ShapeCache::Shared().Find(*_mesh);
    if (_shape) return;
    _shape = TriangleList(_mesh->Data()).Build();
    ShapeCache::Shared().Keep(_mesh, _mesh->Revision(), _shape);
}

Bounds MeshCollider::WorldBounds() const {
    return (_shape ? Bounds::FromMinMax(_shape->Min(), _shape->Max()) : Bounds{}).Transformed(ShapeToWorld());
}

std::unique_ptr<Component> MeshCollider::Copy() const {
    return std::make_unique<MeshCollider>(*this);
}

}  // namespace zq
