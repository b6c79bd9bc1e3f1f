#include "content/Maps/Walls.h"

#include <algorithm>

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
    for (const StandingBuilding& building : furnishing.Buildings) {
        for (const Area& solid : building.Design.Solids) {
            walls.AddLoop(Footprint(building, solid));
        }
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
