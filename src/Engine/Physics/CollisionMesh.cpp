/*
 * Sorts triangles into a quantized Bullet tree and finds those near a box or along its way. The
 * constructor drops unusable triangles, takes the bounds of the rest and builds the tree over
 * them; nothing changes after that, so searches need no lock. The tree knows triangles by their
 * position in `_triangles`, and `NodeVisitor` turns that back into the number from the index list.
 * Boxes in the tree are rounded outwards, so a visitor may get triangles that miss and must test
 * each one itself.
 */
#include "Engine/Physics/CollisionMesh.h"

#include <algorithm>

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>

namespace zq {
namespace {

/// Further out than this a corner is taken for corrupt data; it would spoil the tree's resolution for the rest.
constexpr float FarthestCorner = 1e9f;
/// The tree hands a triangle's number back in two parts, split at this value.
constexpr size_t PartSize = size_t{1} << (31 - MAX_NUM_PARTS_IN_BITS);

btVector3 ToBullet(const Vec3& vector) {
    return {vector.x, vector.y, vector.z};
}

class NodeVisitor final : public btNodeOverlapCallback {
public:
    NodeVisitor(std::span<const NumberedTriangle> triangles, const CollisionMesh::Visitor& visit)
        : _triangles(triangles), _visit(visit) {}

    void processNode(int part, int index) override {
        // With Bullet's ten bits for parts, a part holds 2097152 triangles, so part 1 with index 3
        // is triangle 2097155.
        const NumberedTriangle& triangle =
            _triangles[static_cast<size_t>(part) * PartSize + static_cast<size_t>(index)];
        _visit(triangle, triangle.Number);
    }

private:
    std::span<const NumberedTriangle> _triangles;
    const CollisionMesh::Visitor& _visit;
};

Vec3 MinOf(const Triangle& triangle) {
    return glm::min(triangle.A, glm::min(triangle.B, triangle.C));
}

Vec3 MaxOf(const Triangle& triangle) {
    return glm::max(triangle.A, glm::max(triangle.B, triangle.C));
}

}  // namespace

struct CollisionMesh::Tree : btQuantizedBvh {
    Tree(std::span<const NumberedTriangle> triangles, const Vec3& min, const Vec3& max) {
        // The margin must survive rounding far from the origin, or a flat mesh would have no thickness at all.
        const Vec3 farthest = glm::max(glm::abs(min), glm::abs(max));
        // Bounds that reach out to 1000000 get a margin of 1 + 10 = 11, while near the origin it
        // stays about 1.
        setQuantizationValues(ToBullet(min), ToBullet(max), 1 + 1e-5f * std::max({farthest.x, farthest.y, farthest.z}));

        getLeafNodeArray().resize(static_cast<int>(triangles.size()));
        for (int index = 0; const Triangle& triangle : triangles) {
            btQuantizedBvhNode& leaf = getLeafNodeArray()[index];
            // The last argument chooses the rounding: 0 rounds the lower corner down and 1 rounds
            // the upper corner up, so the stored box never shrinks below the triangle.
            quantize(leaf.m_quantizedAabbMin, ToBullet(MinOf(triangle)), 0);
            quantize(leaf.m_quantizedAabbMax, ToBullet(MaxOf(triangle)), 1);
            leaf.m_escapeIndexOrTriangleIndex = index++;
        }
        // This relies on both the quantization values and the leaves being set, and it reorders
        // the leaves; that is why each one carries its triangle's index.
        buildInternal();
    }
};

CollisionMesh::CollisionMesh(std::span<const Vec3> positions, std::span<const uint32_t> indices) {
    // The range check must come first, as it guards the read of the position. A NaN fails the
    // comparison too, so it needs no check of its own.
    const auto isSound = [&](uint32_t index) {
        return index < positions.size() && glm::all(glm::lessThan(glm::abs(positions[index]), Vec3(FarthestCorner)));
    };
    _triangles.reserve(indices.size() / 3);
    // One or two indices left over at the end form no triangle and are ignored.
    for (size_t number = 0; number < indices.size() / 3; ++number) {
        const std::span<const uint32_t> corners = indices.subspan(number * 3, 3);
        // If triangle 1 of three is dropped, the others sit at 0 and 1 in `_triangles` but still
        // report themselves as 0 and 2.
        if (!std::ranges::all_of(corners, isSound)) continue;
        _triangles.push_back(
            {{positions[corners[0]], positions[corners[1]], positions[corners[2]]}, static_cast<int>(number)});
    }
    // Without a tree the mesh counts as empty, and both searches return at once.
    if (_triangles.empty()) return;

    _min = _max = _triangles.front().A;
    for (const Triangle& triangle : _triangles) {
        _min = glm::min(_min, MinOf(triangle));
        _max = glm::max(_max, MaxOf(triangle));
    }
    _tree = std::make_unique<Tree>(_triangles, _min, _max);
}

// It is defined here because the unique pointer needs the complete `Tree` to delete it.
CollisionMesh::~CollisionMesh() = default;

const std::shared_ptr<const CollisionMesh>& CollisionMesh::UnitCube() {
    static const Vec3 corners[] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                                   {0.5f, 0.5f, -0.5f},   {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                   {-0.5f, 0.5f, 0.5f},   {0.5f, 0.5f, 0.5f}};
    // Each triangle winds so that (B - A) x (C - A) points out of the cube: 0, 2, 3 gives -z for
    // the side at z = -0.5.
    static constexpr uint32_t Faces[] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2,
                                         1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3};
    static const std::shared_ptr<const CollisionMesh> cube = std::make_shared<CollisionMesh>(corners, Faces);
    return cube;
}

void CollisionMesh::VisitAlong(const Vec3& from, const Vec3& to, const Vec3& reach, const Visitor& visit) const {
    if (!_tree) return;
    if (from.x == to.x && from.z == to.z) {
        // Most rays go straight down. Such a way fills its own box, and a box is much cheaper to search for.
        return VisitWithin(glm::min(from, to) - reach, glm::max(from, to) + reach, visit);
    }
    NodeVisitor visitor(_triangles, visit);
    _tree->reportBoxCastOverlappingNodex(&visitor, ToBullet(from), ToBullet(to), ToBullet(-reach), ToBullet(reach));
}

void CollisionMesh::VisitWithin(const Vec3& min, const Vec3& max, const Visitor& visit) const {
    if (!_tree) return;
    NodeVisitor visitor(_triangles, visit);
    _tree->reportAabbOverlappingNodex(&visitor, ToBullet(min), ToBullet(max));
}

}  // namespace zq
