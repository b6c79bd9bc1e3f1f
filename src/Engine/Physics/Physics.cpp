/*
 * Answers scene queries from a collision world that is brought up to date only when a query needs
 * it. The casts all end in `SphereCastAll`, a ray being a sphere of radius 0, and every query goes
 * through `World`, which first places the colliders that have changed.
 */
#include "Engine/Physics/Physics.h"

#include "Engine/Core/Engine.h"
#include "Engine/Physics/Collider.h"

namespace zq {

Physics& Physics::Of(Scene& scene) {
    return scene.Service<Physics>();
}

Physics& Physics::Current() {
    return Of(Engine::Current().GetScene());
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, QueryFilter filter) {
    RaycastHit hit;
    // A buffer of one keeps only the nearest hit, and its distance cuts the search short.
    if (RaycastAll(ray, maxDistance, {&hit, 1}, filter).empty()) return std::nullopt;
    return hit;
}

std::optional<RaycastHit> Physics::Linecast(Vec3 from, Vec3 to, QueryFilter filter) {
    return Raycast({from, Normalized(to - from)}, glm::distance(from, to), filter);
}

std::span<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::span<RaycastHit> buffer,
                                          QueryFilter filter) {
    return SphereCastAll(ray, 0, maxDistance, buffer, filter);
}

std::span<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance,
                                             std::span<RaycastHit> buffer, QueryFilter filter) {
    return buffer.first(World().Cast({ray.Origin, ray.Direction, maxDistance, radius}, filter, buffer));
}

bool Physics::CheckSphere(Vec3 centre, float radius, QueryFilter filter) {
    return World().Overlaps(centre, radius, filter);
}

const CollisionWorld& Physics::World() {
    // `TakeBody` clears the collider's mark, so it can join the list again after a later change.
    // Several moves between two queries cost one placement.
    for (; !_changed.empty(); _changed.pop_back()) {
        _world.Place(_changed.back()->Id(), _changed.back()->TakeBody());
    }
    return _world;
}

}  // namespace zq
