#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Engine/Physics/Triangle.h"

namespace zq {

struct NumberedTriangle : Triangle {
    int Number = 0;
};

/// Triangles in a search tree. Any thread may build one, and any number of threads may search it.
class CollisionMesh {
public:
    /// Gets a triangle and its place in the index list that the mesh was built from.
    using Visitor = std::function<void(const Triangle& triangle, int index)>;

    /// Triangles with an index out of range or a corner that is not finite keep their number but are never met.
    CollisionMesh(std::span<const Vec3> positions, std::span<const uint32_t> indices);
    ~CollisionMesh();

    /// The cube from -0.5 to 0.5.
    static const std::shared_ptr<const CollisionMesh>& UnitCube();

    bool Empty() const { return !_tree; }
    const Vec3& Min() const { return _min; }
    const Vec3& Max() const { return _max; }

    /// Visits at least the triangles that a box of these half sizes touches on its way between two points.
    void VisitAlong(const Vec3& from, const Vec3& to, const Vec3& reach, const Visitor& visit) const;
    /// Visits at least the triangles that touch a box.
    void VisitWithin(const Vec3& min, const Vec3& max, const Visitor& visit) const;

private:
    struct Tree;

    std::vector<NumberedTriangle> _triangles;
    Vec3 _min{0};
    Vec3 _max{0};
    std::unique_ptr<Tree> _tree;
};

}  // namespace zq
