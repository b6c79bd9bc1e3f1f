#pragma once

#include <optional>
#include <span>
#include <vector>

#include "Engine/Core/Geometry.h"
#include "Engine/Physics/CollisionWorld.h"

namespace zq {

class Scene;

/// Queries against the running colliders of a scene, on the main thread. They see every change made before the call,
/// allocate nothing, and meet only the fronts of surfaces: a ray that starts inside a box leaves it unnoticed.
class Physics {
public:
    static Physics& Of(Scene& scene);
    /// That of the engine's scene.
    static Physics& Current();

    /// The first hit within a distance, which may be `EndlessRay`.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, QueryFilter filter = {});

    /// The first hit on the way between two points.
    std::optional<RaycastHit> Linecast(Vec3 from, Vec3 to, QueryFilter filter = {});

    /// The nearest hits, nearest first, as the filled part of `buffer`. A collider is hit once for each surface.
    std::span<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, std::span<RaycastHit> buffer,
                                     QueryFilter filter = {});

    /// Like `RaycastAll` for a moving sphere; distances are those of its centre. What the sphere touches from the
    /// start is a hit at distance 0 with the point (0, 0, 0).
    std::span<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance, std::span<RaycastHit> buffer,
                                        QueryFilter filter = {});

    /// Whether a sphere touches a surface or lies within a box.
    bool CheckSphere(Vec3 centre, float radius, QueryFilter filter = {});

    /// The colliders as they are now.
    const CollisionWorld& World();

private:
    friend class Collider;

    CollisionWorld _world;
    /// Colliders that changed since the last query. Only they cost anything to bring up to date.
    std::vector<Collider*> _changed;
};

}  // namespace zq
