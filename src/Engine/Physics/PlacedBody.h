#pragma once

#include <span>

#include "Engine/Physics/CollisionWorld.h"

namespace zq {

/// Keeps the nearest hits of one cast in the caller's buffer, in order.
class NearestHits {
public:
    NearestHits(std::span<RaycastHit> buffer, float maxDistance) : _buffer(buffer), _reach(maxDistance) {}

    /// Nothing further away can still get in.
    float Reach() const { return _reach; }
    size_t Count() const { return _count; }

    void Offer(const RaycastHit& hit);

private:
    std::span<RaycastHit> _buffer;
    size_t _count = 0;
    float _reach;
};

/// Answers queries in world space for one body, whose triangles stay in their own space.
class PlacedBody {
public:
    explicit PlacedBody(CollisionBody body);

    /// Whether it has triangles and a matrix that can be undone.
    bool IsUsable() const;
    bool IsInLayers(LayerMask layers) const { return (layers >> _body.Layer & 1) != 0; }

    /// The corners of a box around it.
    const Vec3& Min() const { return _min; }
    const Vec3& Max() const { return _max; }

    /// Looks for hits between two distances of a sweep whose direction has unit length.
    void Cast(const Sweep& sweep, float from, float to, NearestHits& hits) const;
    bool Overlaps(const Vec3& centre, float radius) const;

private:
    bool IsBox() const { return _body.Mesh == CollisionMesh::UnitCube(); }
    Vec3 ToLocal(const Vec3& point) const { return _toLocal * (point - Vec3(_body.ToWorld[3])); }
    /// The half sizes of a local box that holds a sphere of the world.
    Vec3 LocalReach(float radius) const;
    Triangle InWorld(const Triangle& triangle) const;
    RaycastHit HitAt(float distance, const Vec3& point, const Vec3& normal, int triangle) const;

    void CastRay(const Sweep& ray, float from, float to, NearestHits& hits) const;
    void CastSphere(const Sweep& sweep, float from, float to, NearestHits& hits) const;

    CollisionBody _body;
    glm::mat3 _toLocal;
    Vec3 _min{0};
    Vec3 _max{0};
    bool _mirrored;
};

}  // namespace zq
