#include "content/Maps/Walls.h"

#include <algorithm>
#include <limits>

namespace zq::content {
namespace {

constexpr uint32_t FormatVersion = 20;
constexpr std::size_t HeaderSize = 388;

/// Walls begin this far under the ground and end this far above it, so that no slope leads past them.
constexpr float Overlap = 60;

std::vector<vec2> Corners(Area area) {
    return {area.Min, {area.Max.x, area.Min.y}, area.Max, {area.Min.x, area.Max.y}};
}

class WallWriter {
public:
    /// A wall stops only those who come from its front. Corners that run from +X towards +Z keep people out.
    void AddLoop(const std::vector<vec3>& corners) {
        const auto first = static_cast<uint16_t>(_count);
        for (std::size_t corner = 0; corner < corners.size(); ++corner) {
            const auto next = static_cast<uint16_t>(first + (corner + 1) % corners.size());
            _vertices.F32(corners[corner].x).F32(corners[corner].y - Overlap).F32(corners[corner].z);
            _lines.U32(0).U16(_count).U16(next).F32(2 * Overlap).U32(0);
            _list.U16(_count++);
        }
    }

    Bytes Finish() const {
        ByteWriter out;
        out.U32(FormatVersion);
        for (const ByteWriter* block : {&_vertices, &_lines, &_list}) {
            out.U32(0).U32(static_cast<uint32_t>(block->Size()));
        }
        out.Fill(HeaderSize - out.Size());
        return out.Append(_vertices.View()).Append(_lines.View()).Append(_list.View()).Take();
    }

private:
    ByteWriter _vertices;
    ByteWriter _lines;
    ByteWriter _list;
    uint16_t _count = 0;
};

std::vector<vec3> Fence(const MapPlan& plan, const Terrain& terrain) {
    constexpr int PostsPerSide = 32;
    constexpr float Inset = Terrain::RimWidth - 40;
    std::vector<vec2> corners = Corners(plan.Bounds.Shrunk(Inset));
    std::ranges::reverse(corners);
    std::vector<vec3> posts;
    for (std::size_t side = 0; side < corners.size(); ++side) {
        for (int post = 0; post < PostsPerSide; ++post) {
            const vec2 point =
                glm::mix(corners[side], corners[(side + 1) % corners.size()], Fraction(post, PostsPerSide));
            posts.push_back(terrain.Locate({point}));
        }
    }
    return posts;
}

std::vector<vec3> Footprint(const StandingBuilding& building, Area solid) {
    std::vector<vec3> corners;
    for (const vec2& corner : Corners(solid)) {
        corners.push_back(FlipZ(building.Transform * vec4(Raised(corner, 0), 1)));
    }
    // Flipping z has turned the order round.
    std::ranges::reverse(corners);
    return corners;
}

/// Houses whose footprints come this near each other are closed in between: a gap so narrow lets a player in, but
/// not the camera after her.
constexpr float NarrowGap = 10;

float Cross(vec2 o, vec2 a, vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool Inside(vec2 point, const std::vector<vec3>& loop) {
    for (std::size_t corner = 0; corner < loop.size(); ++corner) {
        if (Cross(Flat(loop[corner]), Flat(loop[(corner + 1) % loop.size()]), point) < 0) return false;
    }
    return true;
}

/// How far a point lies from a convex loop; 0 inside it.
float DistanceTo(vec2 point, const std::vector<vec3>& loop) {
    if (Inside(point, loop)) return 0;
    float nearest = std::numeric_limits<float>::infinity();
    for (std::size_t corner = 0; corner < loop.size(); ++corner) {
        nearest =
            std::min(nearest, DistanceToSegment(point, Flat(loop[corner]), Flat(loop[(corner + 1) % loop.size()])));
    }
    return nearest;
}

struct Side {
    vec3 From, To;
    float Reach;  ///< How far its ends lie from the other loop together; 0 where it lies wholly within it.
};

/// The side of `loop` that faces `other`: the one whose two ends lie nearest to it.
Side FacingSide(const std::vector<vec3>& loop, const std::vector<vec3>& other) {
    Side best{.Reach = std::numeric_limits<float>::infinity()};
    for (std::size_t corner = 0; corner < loop.size(); ++corner) {
        const vec3 from = loop[corner];
        const vec3 to = loop[(corner + 1) % loop.size()];
        const float reach = DistanceTo(Flat(from), other) + DistanceTo(Flat(to), other);
        if (reach < best.Reach) best = {from, to, reach};
    }
    return best;
}

/// The convex hull of a few points, running from +X towards +Z.
std::vector<vec3> Hull(std::vector<vec3> points) {
    std::ranges::sort(points, {}, [](const vec3& point) { return std::pair(point.x, point.z); });
    std::vector<vec3> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t start = hull.size();
        for (const vec3& point : points) {
            while (hull.size() >= start + 2 && Cross(Flat(hull[hull.size() - 2]), Flat(hull.back()), Flat(point)) <= 0)
                hull.pop_back();
            hull.push_back(point);
        }
        hull.pop_back();
        std::ranges::reverse(points);
    }
    return hull;
}

}  // namespace

std::vector<std::vector<vec3>> KeptGround(const Furnishing& furnishing) {
    std::vector<std::vector<vec3>> loops;
    // Houses, towers, stalls and the like stand on one footprint each; what stands on several, such as a gate's two
    // pillars or a bridge's rails, leaves its own way open between them, and it is not closed against a neighbour.
    std::vector<std::size_t> houses;
    for (const StandingBuilding& building : furnishing.Buildings) {
        if (building.Design.Solids.size() == 1) houses.push_back(loops.size());
        for (const Area& solid : building.Design.Solids) {
            loops.push_back(Footprint(building, solid));
        }
    }
    // Where two footprints meet at a corner, or nearly do, the sides that face each other enclose the notch between
    // them: the ground between those two sides is kept as well.
    for (std::size_t a = 0; a < houses.size(); ++a) {
        for (std::size_t b = a + 1; b < houses.size(); ++b) {
            const std::vector<vec3>& one = loops[houses[a]];
            const std::vector<vec3>& two = loops[houses[b]];
            float gap = std::numeric_limits<float>::infinity();
            for (const vec3& corner : one)
                gap = std::min(gap, DistanceTo(Flat(corner), two));
            for (const vec3& corner : two)
                gap = std::min(gap, DistanceTo(Flat(corner), one));
            if (gap >= NarrowGap) continue;
            const Side near = FacingSide(one, two);
            const Side far = FacingSide(two, one);
            // Footprints that overlap along a whole side, as a row of stalls does, leave no notch.
            if (near.Reach <= 0 || far.Reach <= 0) continue;
            loops.push_back(Hull({near.From, near.To, far.From, far.To}));
        }
    }
    return loops;
}

std::vector<std::vector<vec3>> PropGround(const Furnishing& furnishing) {
    // What stands below this height is in the way of someone walking; a crown above it is not. Server units.
    constexpr float HeadHeight = 20;
    // The walls stand this far out from the prop, so that the one who stops at them is not drawn inside it.
    constexpr float Margin = 1.5f;
    std::vector<std::vector<vec3>> loops;
    for (const StandingProp& prop : furnishing.Props) {
        if (!prop.Planned || !prop.Kind->Solid) continue;
        const Model& model = furnishing.PropModels.at(prop.Kind->Name);
        Area low{vec2(std::numeric_limits<float>::infinity()), vec2(-std::numeric_limits<float>::infinity())};
        for (const Surface& surface : model.Surfaces) {
            for (const Vertex& vertex : surface.Shape.Vertices) {
                if (vertex.Position.y * prop.Scale > HeadHeight) continue;
                low.Min = glm::min(low.Min, Flat(vertex.Position));
                low.Max = glm::max(low.Max, Flat(vertex.Position));
            }
        }
        if (low.Min.x > low.Max.x) continue;
        const float margin = Margin / prop.Scale;
        std::vector<vec3> corners;
        for (const vec2& corner : Corners({low.Min - margin, low.Max + margin})) {
            corners.push_back(FlipZ(prop.Transform() * vec4(Raised(corner, 0), 1)));
        }
        // Flipping z has turned the order round.
        std::ranges::reverse(corners);
        loops.push_back(std::move(corners));
    }
    return loops;
}

namespace {

std::vector<vec3> Shore(vec2 centre, const Pool& pool) {
    constexpr int Sides = 12;
    std::vector<vec3> corners;
    for (int side = 0; side < Sides; ++side) {
        corners.push_back(Raised(centre, pool.Surface) + OnCircle(-Fraction(side, Sides), pool.Shape.Radius + 8));
    }
    return corners;
}

}  // namespace

Bytes EncodeWalls(const MapPlan& plan, const Terrain& terrain, const Furnishing& furnishing) {
    WallWriter walls;
    if (plan.HasGround) {
        walls.AddLoop(Fence(plan, terrain));
    }
    for (const std::vector<vec3>& loop : KeptGround(furnishing)) {
        walls.AddLoop(loop);
    }
    for (const std::vector<vec3>& loop : PropGround(furnishing)) {
        walls.AddLoop(loop);
    }
    for (const Pool& pool : plan.Pools) {
        for (const vec2& centre : pool.Shape.Points) {
            if (pool.Lava) {
                walls.AddLoop(Shore(centre, pool));
            }
        }
    }
    return walls.Finish();
}

}  // namespace zq::content
