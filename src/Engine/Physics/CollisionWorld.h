#pragma once

#include <memory>
#include <span>
#include <vector>

#include "Engine/Physics/CollisionMesh.h"
#include "Engine/Physics/RaycastHit.h"

namespace zq {

/// A collision mesh at its place in the world.
struct CollisionBody {
    Handle<Collider> Owner;
    std::shared_ptr<const CollisionMesh> Mesh;
    Mat4 ToWorld{1};
    int Layer = 0;
    bool IsTrigger = false;
};

/// A ray, or with a radius a moving sphere.
struct Sweep {
    Vec3 Origin{0};
    /// Of any length.
    Vec3 Direction{0};
    float MaxDistance = EndlessRay;
    float Radius = 0;
};

/// Bodies in a search tree. It knows nothing of the scene; while it does not change, any thread may query it.
/// Queries allocate nothing, and meet only the fronts of triangles.
class CollisionWorld {
public:
    CollisionWorld();
    CollisionWorld(const CollisionWorld& other);
    CollisionWorld& operator=(const CollisionWorld&) = delete;
    ~CollisionWorld();

    /// Adds or moves the body with this id. One without triangles, or squashed flat by its matrix, is left out.
    void Place(uint64_t id, CollisionBody body);
    void Remove(uint64_t id);

    /// Fills `hits` with the nearest hits, nearest first, and answers how many there are.
    size_t Cast(const Sweep& sweep, QueryFilter filter, std::span<RaycastHit> hits) const;

    bool Overlaps(const Vec3& centre, float radius, QueryFilter filter) const;

private:
    struct Bodies;

    std::unique_ptr<Bodies> _bodies;
};

}  // namespace zq
