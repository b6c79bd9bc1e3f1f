/*
 * Finds the bodies that a sweep or a sphere may meet and leaves the exact test to `PlacedBody`.
 * Solid bodies and triggers live in two dynamic Bullet trees, and `Place` sees to it that an id is
 * in no more than one of them. `Cast` walks the trees one after the other with a shared
 * `NearestHits`, whose reach shrinks as hits fill it, so what is found early spares later work.
 * `Overlaps` stops at the first body that touches. Queries only read the trees, whose leaves point
 * at bodies held in the maps.
 */
#include "Engine/Physics/CollisionWorld.h"

#include <algorithm>
#include <array>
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
    SweepWalk(const Sweep& sweep, LayerMask layers, NearestHits& hits) : _sweep(sweep), _layers(layers), _hits(hits) {
        for (int axis = 0; axis < 3; ++axis) {
            const float step = sweep.Direction[axis];
            // An axis along which the sweep hardly moves gets a huge finite factor. Between the
            // two planes the distances then come out as about -1e20 and 1e20, which limits
            // nothing; outside them both have the same sign and the stretch ends up empty or out
            // of reach.
            _perUnit[axis] = std::abs(step) > 1 / Parallel ? 1 / step : Parallel;
        }
    }

    void Start(const btDbvtNode& root) { Visit(&root, Crossing(root)); }

private:
    /// Stands in for the inverse of zero, which would make 0 times infinity.
    static constexpr float Parallel = 1e20f;

    struct Stretch {
        float From;
        float To;

        bool IsEmpty() const { return From > To; }
        // A stretch that is not empty starts at 0 or later, so -1 sorts an empty one before any
        // other.
        float Lateness() const { return IsEmpty() ? -1 : From; }
    };

    // Cuts the sweep down to the part inside the node's box, widened by the radius. With an origin
    // at x = 0, a direction of +x, a radius of 1 and a box from x = 5 to 8, the x axis leaves 4 to
    // 9; the other axes can only shorten that.
    Stretch Crossing(const btDbvtNode& node) const {
        Stretch stretch{0, _hits.Reach()};
        for (int axis = 0; axis < 3; ++axis) {
            const float low = (node.volume.Mins()[axis] - _sweep.Radius - _sweep.Origin[axis]) * _perUnit[axis];
            const float high = (node.volume.Maxs()[axis] + _sweep.Radius - _sweep.Origin[axis]) * _perUnit[axis];
            stretch = {std::max(stretch.From, std::min(low, high)), std::min(stretch.To, std::max(low, high))};
        }
        return stretch;
    }

    void Visit(const btDbvtNode* node, Stretch stretch) {
        // The reach is read again on each round, because hits in the nearer branch may have moved
        // it in front of this stretch since it was computed.
        while (stretch.From <= std::min(stretch.To, _hits.Reach())) {
            if (node->isleaf()) {
                const PlacedBody& body = BodyOf(*node);
                if (body.IsInLayers(_layers))
                    body.Cast(_sweep, stretch.From, std::min(stretch.To, _hits.Reach()), _hits);
                return;
            }
            // Usually the sweep crosses only one branch. That one is taken last, by the loop, which saves a call.
            const Stretch crossings[] = {Crossing(*node->childs[0]), Crossing(*node->childs[1])};
            // The branch entered later becomes the last one. If only one is crossed, the empty one
            // has a lateness of -1 and is skipped below; if both are empty, the loop ends at its
            // next check.
            const int last = crossings[1].Lateness() > crossings[0].Lateness() ? 1 : 0;
            if (!crossings[1 - last].IsEmpty()) Visit(node->childs[1 - last], crossings[1 - last]);
            stretch = crossings[last];
            node = node->childs[last];
        }
    }

    const Sweep& _sweep;
    LayerMask _layers;
    NearestHits& _hits;
    Vec3 _perUnit{};
};

bool AnyOverlaps(const btDbvtNode& node, const Vec3& centre, float radius, LayerMask layers) {
    const Vec3 nearest = glm::clamp(centre, ToGlm(node.volume.Mins()), ToGlm(node.volume.Maxs()));
    // Written as a negation so that a NaN in the centre counts as a miss. A negative radius misses
    // as well.
    if (!(glm::distance(nearest, centre) <= radius)) return false;
    if (node.isleaf()) return BodyOf(node).IsInLayers(layers) && BodyOf(node).Overlaps(centre, radius);
    return AnyOverlaps(*node.childs[0], centre, radius, layers) || AnyOverlaps(*node.childs[1], centre, radius, layers);
}

/// Bodies by id, in a tree of boxes.
class BodyTree {
public:
    BodyTree() = default;

    // The leaves point into the map of their own tree, so a copy has to insert every body anew
    // instead of copying nodes.
    BodyTree(const BodyTree& other) {
        for (const auto& [id, entry] : other._byId) {
            Insert(id, entry.Placed);
        }
        Rebuild();
    }

    const btDbvtNode* Root() const { return _tree.m_root; }

    void Place(uint64_t id, PlacedBody placed) {
        const auto known = _byId.find(id);
        if (known == _byId.end()) {
            // After a build with 100 bodies, the 126th triggers the next one. The growing step
            // keeps the number of rebuilds low while a map loads.
            Insert(id, std::move(placed));
            // Bodies that arrive in rows, as a map's do, grow a lopsided tree.
            if (_byId.size() > _builtSize + _builtSize / 4) Rebuild();
            return;
        }
        // The volume has to be taken before the body is moved from.
        btDbvtVolume volume = VolumeOf(placed);
        known->second.Placed = std::move(placed);
        _tree.update(known->second.Leaf, volume, MovingMargin);
    }

    void Remove(uint64_t id) {
        const auto known = _byId.find(id);
        if (known == _byId.end()) return;
        _tree.remove(known->second.Leaf);
        _byId.erase(known);
        // Lowering the size keeps the threshold in proportion: after a drop from 1000 bodies to
        // 10, a rebuild comes at 13 and not at 1251.
        _builtSize = std::min(_builtSize, _byId.size());
    }

private:
    /// Groups of this size are built by joining neighbours, which is slower than halving but lifts large bodies.
    static constexpr int JoinedGroup = 32;

    struct Entry {
        PlacedBody Placed;
        btDbvtNode* Leaf = nullptr;
    };

    void Insert(uint64_t id, PlacedBody placed) {
        Entry& entry = _byId.emplace(id, Entry{std::move(placed)}).first->second;
        // The tree keeps the address of the body inside the map. An unordered map never moves its
        // elements when it grows, so the address holds until the entry is erased.
        entry.Leaf = _tree.insert(VolumeOf(entry.Placed), &entry.Placed);
    }

    void Rebuild() {
        _tree.optimizeTopDown(JoinedGroup);
        _builtSize = _byId.size();
    }

    std::unordered_map<uint64_t, Entry> _byId;
    btDbvt _tree;
    size_t _builtSize = 0;
};

}  // namespace

/// Triggers are many and move all the time, while few queries want them; so they have a tree of their own.
struct CollisionWorld::Bodies {
    std::array<const btDbvtNode*, 2> RootsFor(QueryFilter filter) const {
        // The root of an empty tree is null too, so callers check both entries.
        return {Solid.Root(), filter.Triggers == Triggers::Collide ? Trigger.Root() : nullptr};
    }

    BodyTree Solid;
    BodyTree Trigger;
};

CollisionWorld::CollisionWorld() : _bodies(std::make_unique<Bodies>()) {}

CollisionWorld::CollisionWorld(const CollisionWorld& other) : _bodies(std::make_unique<Bodies>(*other._bodies)) {}

CollisionWorld::~CollisionWorld() = default;

void CollisionWorld::Place(uint64_t id, CollisionBody body) {
    // The flag is read first because the body is moved into `placed` on the next line.
    const bool isTrigger = body.IsTrigger;
    PlacedBody placed(std::move(body));
    // A body that was usable before must not linger at its old place.
    if (!placed.IsUsable()) return Remove(id);
    (isTrigger ? _bodies->Solid : _bodies->Trigger).Remove(id);
    (isTrigger ? _bodies->Trigger : _bodies->Solid).Place(id, std::move(placed));
}

void CollisionWorld::Remove(uint64_t id) {
    _bodies->Solid.Remove(id);
    _bodies->Trigger.Remove(id);
}

size_t CollisionWorld::Cast(const Sweep& sweep, QueryFilter filter, std::span<RaycastHit> hits) const {
    Sweep unit = sweep;
    unit.Direction = glm::normalize(sweep.Direction);
    // One NaN or infinity in any part spoils the sum, so a single check covers them all. A
    // direction of zero is caught here as well, since normalizing it gives NaN. The distance may
    // be infinite but not negative or NaN.
    const bool isSound =
        IsFinite(unit.Origin + unit.Direction + unit.Radius) && unit.Radius >= 0 && unit.MaxDistance >= 0;
    if (!isSound || hits.empty()) return 0;

    NearestHits nearest(hits, unit.MaxDistance);
    SweepWalk walk(unit, filter.Layers, nearest);
    for (const btDbvtNode* root : _bodies->RootsFor(filter)) {
        if (root) walk.Start(*root);
    }
    return nearest.Count();
}

bool CollisionWorld::Overlaps(const Vec3& centre, float radius, QueryFilter filter) const {
    return std::isfinite(radius) && std::ranges::any_of(_bodies->RootsFor(filter), [&](const btDbvtNode* root) {
               return root && AnyOverlaps(*root, centre, radius, filter.Layers);
           });
}

}  // namespace zq
