/*
 * Tests one body's triangles exactly against rays and spheres and gathers the nearest hits. Each
 * query is carried into the mesh's own space to search its tree, with a box large enough for the
 * shape there. Rays are then tested in that space, but spheres against triangles placed in the
 * world, since an uneven scale would turn a sphere into an ellipsoid. Distances are the world's in
 * both cases, so hits of different bodies can be compared in `NearestHits`.
 */
#include "Engine/Physics/PlacedBody.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace zq {
namespace {

/// Hits this close on one collider are one hit, on the edge that two triangles share.
constexpr float SameHitDistance = 1e-4f;
/// Boxes are this much larger than what they hold, so that rounding loses nothing at their sides.
constexpr float BoundsMargin = 0.01f;

glm::mat3 Absolute(const glm::mat3& matrix) {
    return {glm::abs(matrix[0]), glm::abs(matrix[1]), glm::abs(matrix[2])};
}

}  // namespace

// Keeps the buffer sorted by insertion. If a buffer of 2 holds distances 3 and 7, a hit at 5
// overwrites the 7 and the reach becomes 5. Until the buffer is full, the reach stays as it was,
// because even a far hit still has room.
void NearestHits::Offer(const RaycastHit& hit) {
    const auto isSame = [&](const RaycastHit& kept) {
        return kept.Collider == hit.Collider && std::abs(kept.Distance - hit.Distance) < SameHitDistance;
    };
    if (hit.Distance > _reach || std::ranges::any_of(_buffer.first(_count), isSame)) return;

    _count = std::min(_count + 1, _buffer.size());
    size_t place = _count - 1;
    for (; place > 0 && _buffer[place - 1].Distance > hit.Distance; --place) {
        _buffer[place] = _buffer[place - 1];
    }
    _buffer[place] = hit;
    if (_count == _buffer.size()) _reach = _buffer.back().Distance;
}

PlacedBody::PlacedBody(CollisionBody body)
    : _body(std::move(body)), _toLocal(glm::inverse(glm::mat3(_body.ToWorld))), _mirrored(Mirrors(_body.ToWorld)) {
    if (!_body.Mesh) return;
    const CollisionMesh& mesh = *_body.Mesh;
    const Vec3 centre = MultiplyPoint(_body.ToWorld, (mesh.Min() + mesh.Max()) * 0.5f);
    // Absolute values give the half size of the upright box around the turned one. A unit cube
    // turned by 45 degrees about z gets 0.5 * 0.707 * 2 + 0.01 = 0.717 along x and y, and 0.51
    // along z.
    const Vec3 half = Absolute(_body.ToWorld) * ((mesh.Max() - mesh.Min()) * 0.5f) + BoundsMargin;
    _min = centre - half;
    _max = centre + half;
}

bool PlacedBody::IsUsable() const {
    // A matrix that squashes the body flat has no finite inverse, which the reach for a radius of
    // 1 brings to light.
    return _body.Mesh && !_body.Mesh->Empty() && IsFinite(_max - _min) && IsFinite(LocalReach(1));
}

void PlacedBody::Cast(const Sweep& sweep, float from, float to, NearestHits& hits) const {
    if (sweep.Radius > 0) {
        CastSphere(sweep, from - BoundsMargin, to + BoundsMargin, hits);
    } else {
        CastRay(sweep, from - BoundsMargin, to + BoundsMargin, hits);
    }
}

void PlacedBody::CastRay(const Sweep& ray, float from, float to, NearestHits& hits) const {
    // The direction keeps its local length, so distances along it are the world's.
    const Vec3 origin = ToLocal(ray.Origin);
    // At a scale of 2 the local direction is 0.5 long, so a world distance of 6 covers 3 local
    // units and still reads as 6.
    const Vec3 direction = _toLocal * ray.Direction;
    const auto test = [&](const Triangle& triangle, int index) {
        const std::optional<float> distance = triangle.Raycast(origin, direction);
        if (!distance || *distance > hits.Reach()) return;
        // A vector times the inverse matrix is the inverse transpose applied to it, which keeps
        // the normal upright on the surface under uneven scales.
        const Vec3 normal = glm::normalize(triangle.Facing() * _toLocal);
        hits.Offer(HitAt(*distance, ray.Origin + ray.Direction * *distance, normal, index));
    };
    // The reference wrapper lets the visitor hold a mere pointer instead of a copy of the
    // captures, which could need an allocation.
    _body.Mesh->VisitAlong(origin + direction * from, origin + direction * to, Vec3(0), std::ref(test));
}

void PlacedBody::CastSphere(const Sweep& sweep, float from, float to, NearestHits& hits) const {
    const auto test = [&](const Triangle& local, int index) {
        const Triangle triangle = InWorld(local);
        const std::optional<float> distance = triangle.SweepSphere(sweep.Origin, sweep.Radius, sweep.Direction);
        if (!distance || *distance > hits.Reach()) return;
        // A sphere that touches from the start has no first point of contact, so the normal simply
        // faces against the sweep.
        if (*distance == 0) return hits.Offer(HitAt(0, Vec3(0), -sweep.Direction, index));
        const Vec3 centre = sweep.Origin + sweep.Direction * *distance;
        const Vec3 point = triangle.ClosestPoint(centre);
        hits.Offer(HitAt(*distance, point, glm::normalize(centre - point), index));
    };
    _body.Mesh->VisitAlong(ToLocal(sweep.Origin + sweep.Direction * from), ToLocal(sweep.Origin + sweep.Direction * to),
                           LocalReach(sweep.Radius), std::ref(test));
}

bool PlacedBody::Overlaps(const Vec3& centre, float radius) const {
    const Vec3 local = ToLocal(centre);
    // A box is solid: a small sphere deep inside touches no face but still overlaps. Comparing
    // with the upper corner is enough because the unit cube is centred on its origin.
    if (IsBox() && glm::all(glm::lessThanEqual(glm::abs(local), _body.Mesh->Max()))) return true;

    bool touches = false;
    const auto test = [&](const Triangle& triangle, int) {
        // The search cannot be stopped from here, so after the first touch the remaining triangles
        // just skip the costly part.
        touches = touches || glm::distance(InWorld(triangle).ClosestPoint(centre), centre) <= radius;
    };
    const Vec3 reach = LocalReach(radius);
    _body.Mesh->VisitWithin(local - reach, local + reach, std::ref(test));
    return touches;
}

// Half the size of a local box that holds the sphere: radius 1 at a scale of 2 gives 0.5.
Vec3 PlacedBody::LocalReach(float radius) const {
    return Absolute(_toLocal) * Vec3(radius);
}

Triangle PlacedBody::InWorld(const Triangle& triangle) const {
    const auto place = [&](const Vec3& corner) { return MultiplyPoint(_body.ToWorld, corner); };
    // Mirroring reverses the winding, so two corners swap places to keep the front in front.
    if (_mirrored) return {place(triangle.A), place(triangle.C), place(triangle.B)};
    return {place(triangle.A), place(triangle.B), place(triangle.C)};
}

RaycastHit PlacedBody::HitAt(float distance, const Vec3& point, const Vec3& normal, int triangle) const {
    return {_body.Owner, point, normal, distance, IsBox() ? -1 : triangle};
}

}  // namespace zq
