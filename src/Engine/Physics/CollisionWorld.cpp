#include "Engine/Physics/CollisionWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include "Engine/Physics/PlacedBody.h"

namespace zq {
namespace {

/// A body that moves less than this keeps its place in the tree.
constexpr float MovingMargin = 0.25f;

Vec3 ToGlm(const btVector3& vector) {
    return {vector.x(), vector.y(), vector.z()};
}

btDbvtVolume VolumeOf(const PlacedBody& body) {
    return btDbvtVolume::FromMM({body.Min().x, body.Min().y, body.Min().z}, {body.Max().x, body.Max().y, body.Max().z});
}

const PlacedBody& BodyOf(const btDbvtNode& leaf) {
    return *static_cast<const PlacedBody*>(leaf.data);
}

/// Takes one sweep through the tree, nearer branch first, so that a hit cuts off what lies behind it.
class SweepWalk {
public:
    SweepWalk(const Sweep& sweep, QueryFilter filter, NearestHits& hits) : _sweep(sweep), _filter(filter), _hits(hits) {
        for (int axis = 0; axis < 3; ++axis) {
            const float step = sweep.Direction[axis];
            _perUnit[axis] = std::abs(step) > 1 / Parallel ? 1 / step : Parallel;
        }
    }

    void Start(const btDbvtNode& root) { Visit(root, Crossing(root)); }

private:
    /// Stands in for the inverse of zero, which would make 0 times infinity.
    static constexpr float Parallel = 1e20f;

    struct Stretch {
        float From;
        float To;
    };

    Stretch Crossing(const btDbvtNode& node) const {
        const Vec3 low = (ToGlm(node.volume.Mins()) - _sweep.Radius - _sweep.Origin) * _perUnit;
        const Vec3 high = (ToGlm(node.volume.Maxs()) + _sweep.Radius - _sweep.Origin) * _perUnit;
        const Vec3 enters = glm::min(low, high);
        const Vec3 leaves = glm::max(low, high);
        return {std::max(std::max(enters.x, enters.y), std::max(enters.z, 0.0f)),
                std::min(std::min(leaves.x, leaves.y), leaves.z)};
    }

    void Visit(const btDbvtNode& node, Stretch stretch) {
        stretch.To = std::min(stretch.To, _hits.Reach());
        if (stretch.From > stretch.To) return;
        if (node.isleaf()) {
            if (BodyOf(node).Passes(_filter)) BodyOf(node).Cast(_sweep, stretch.From, stretch.To, _hits);
            return;
        }
        const Stretch crossings[] = {Crossing(*node.childs[0]), Crossing(*node.childs[1])};
        const int nearer = crossings[1].From < crossings[0].From ? 1 : 0;
        Visit(*node.childs[nearer], crossings[nearer]);
        Visit(*node.childs[1 - nearer], crossings[1 - nearer]);
    }

    const Sweep& _sweep;
    QueryFilter _filter;
    NearestHits& _hits;
    Vec3 _perUnit{};
};

bool AnyOverlaps(const btDbvtNode& node, const Vec3& centre, float radius, QueryFilter filter) {
    const Vec3 nearest = glm::clamp(centre, ToGlm(node.volume.Mins()), ToGlm(node.volume.Maxs()));
    if (!(glm::distance(nearest, centre) <= radius)) return false;
    if (node.isleaf()) return BodyOf(node).Passes(filter) && BodyOf(node).Overlaps(centre, radius);
    return AnyOverlaps(*node.childs[0], centre, radius, filter) || AnyOverlaps(*node.childs[1], centre, radius, filter);
}

}  // namespace

struct CollisionWorld::Bodies {
    struct Entry {
        PlacedBody Placed;
        btDbvtNode* Leaf = nullptr;
    };

    /// Bodies that arrive in rows, as a map's do, grow a lopsided tree; it is rebuilt whenever it has doubled.
    void Rebalance() {
        if (ById.size() < 2 * BalancedSize) return;
        Tree.optimizeTopDown(2);
        BalancedSize = ById.size();
    }

    std::unordered_map<uint64_t, Entry> ById;
    btDbvt Tree;
    size_t BalancedSize = 0;
};

CollisionWorld::CollisionWorld() : _bodies(std::make_unique<Bodies>()) {}

CollisionWorld::CollisionWorld(const CollisionWorld& other) : CollisionWorld() {
    for (const auto& [id, entry] : other._bodies->ById) {
        Place(id, entry.Placed.Body());
    }
}

CollisionWorld::~CollisionWorld() = default;

void CollisionWorld::Place(uint64_t id, CollisionBody body) {
    PlacedBody placed(std::move(body));
    if (!placed.IsUsable()) return Remove(id);

    btDbvtVolume volume = VolumeOf(placed);
    if (const auto known = _bodies->ById.find(id); known != _bodies->ById.end()) {
        known->second.Placed = std::move(placed);
        _bodies->Tree.update(known->second.Leaf, volume, MovingMargin);
        return;
    }
    Bodies::Entry& entry = _bodies->ById.emplace(id, Bodies::Entry{std::move(placed)}).first->second;
    entry.Leaf = _bodies->Tree.insert(volume, &entry.Placed);
    _bodies->Rebalance();
}

void CollisionWorld::Remove(uint64_t id) {
    const auto known = _bodies->ById.find(id);
    if (known == _bodies->ById.end()) return;
    _bodies->Tree.remove(known->second.Leaf);
    _bodies->ById.erase(known);
    _bodies->BalancedSize = std::min(_bodies->BalancedSize, _bodies->ById.size());
}

size_t CollisionWorld::Cast(const Sweep& sweep, QueryFilter filter, std::span<RaycastHit> hits) const {
    Sweep unit = sweep;
    unit.Direction = glm::normalize(sweep.Direction);
    const bool isSound =
        IsFinite(unit.Origin + unit.Direction + unit.Radius) && unit.Radius >= 0 && unit.MaxDistance >= 0;
    if (!isSound || hits.empty() || !_bodies->Tree.m_root) return 0;

    NearestHits nearest(hits, unit.MaxDistance);
    SweepWalk(unit, filter, nearest).Start(*_bodies->Tree.m_root);
    return nearest.Count();
}

bool CollisionWorld::Overlaps(const Vec3& centre, float radius, QueryFilter filter) const {
    return _bodies->Tree.m_root && std::isfinite(radius) && AnyOverlaps(*_bodies->Tree.m_root, centre, radius, filter);
}

}  // namespace zq
