/*
 * Builds the meshes of still and falling water over a finished terrain. A pool becomes flat
 * squares on the terrain's own Step, kept where the ground dips under the surface; a fall becomes
 * one strip laid along the straight line between the ends of its course.
 */
#include "content/Maps/Waters.h"

#include <algorithm>

namespace zq::content {
namespace {

constexpr float UnitsPerTile = 64;

}  // namespace

Mesh PoolSurface(const Pool& pool, const Terrain& terrain, Area area) {
    Mesh mesh;
    // The division is cut to whole squares, so a side of 100 gets 6 of them and ends at 96.
    const glm::ivec2 squares(area.Size() / Terrain::Step);
    for (int square = 0; square < squares.x * squares.y; ++square) {
        const vec2 corner = area.Min + vec2(square % squares.x, square / squares.x) * Terrain::Step;
        std::vector<Vertex> vertices;
        bool wet = false;
        for (const vec2& step : {vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(1, 1)}) {
            const vec2 point = corner + step * Terrain::Step;
            // One wet corner keeps the square, so the water runs on into the bank and the ground
            // draws the shoreline. The distance test leaves out low ground elsewhere on the map.
            wet |= terrain.HeightAt(point) < pool.Surface && pool.Shape.DistanceTo(point) < Terrain::Step;
            vertices.push_back({FlipZ(Raised(point, pool.Surface)), Up, (point - area.Min) / UnitsPerTile});
        }
        if (wet) {
            mesh.AddSheet(vertices, 2);
        }
    }
    return mesh;
}

Mesh FallSheet(const Course& fall, const Terrain& terrain) {
    constexpr int Rows = 24;
    constexpr int Columns = 4;
    constexpr float Clearance = 2.5f;
    const vec2 top = fall.Points.front();
    const vec2 foot = fall.Points.back();
    // The two ends must differ, as a vector of length 0 has no direction.
    const vec2 uphill = glm::normalize(top - foot);
    const vec2 across = vec2(uphill.y, -uphill.x) * fall.Radius;

    std::vector<Vertex> vertices;
    float climbed = 0;
    vec3 previous = Raised(foot, terrain.HeightAt(foot));
    for (int row = 0; row <= Rows; ++row) {
        const vec2 middle = glm::mix(foot, top, Fraction(row, Rows));
        const vec3 reached = Raised(middle, terrain.HeightAt(middle));
        // Measured along the ground and not on the map, so that the picture is not stretched on a
        // cliff: 3 forward and 4 up add 5. The first row adds 0.
        climbed += glm::distance(std::exchange(previous, reached), reached);
        for (int column = 0; column <= Columns; ++column) {
            const float u = Fraction(column, Columns);
            const vec2 point = middle + across * (2 * u - 1);
            // Leans out over the cliff by taking its height from a little uphill.
            const float height = std::max(terrain.HeightAt(point), terrain.HeightAt(point + uphill * Clearance));
            // The last row drops the lift, which brings the sheet down to the ground at the top of
            // the fall.
            const float lift = row == Rows ? 0 : Clearance;
            vertices.push_back(
                {FlipZ(Raised(point, height + lift)), FlipZ(terrain.NormalAt(point)), {u, -climbed / UnitsPerTile}});
        }
    }
    Mesh mesh;
    mesh.AddSheet(vertices, Columns + 1);
    return mesh;
}

}  // namespace zq::content
