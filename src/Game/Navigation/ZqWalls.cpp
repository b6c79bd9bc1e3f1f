/*
 * Stops movement at one-sided vertical walls. FromSegments turns each usable segment into a wall
 * and files its ground extent in a grid. Trace lifts the path, visits the grid cells that its
 * extent covers, tests a wall once per trace and keeps the nearest crossing, which blocks just
 * when it goes in through the front. The stamps that prevent repeated tests change inside a const
 * call.
 */
#include "Game/Navigation/ZqWalls.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "Game/Navigation/ZqCoords.h"

namespace zq {
namespace {

using ZqCoords::OnGround;

constexpr float Tolerance = 0.01f;
constexpr float HeightMargin = 1;
constexpr float StopGap = 2;
constexpr float FarthestCrossing = 100000;
constexpr float MinNormalLength = 1e-6f;

struct Crossing {
    const ZqWalls::Wall* Wall = nullptr;
    bool Entering = false;
    glm::vec3 Point{};
    float Dist = FarthestCrossing;
};

bool AllFinite(glm::vec3 point) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

WallGrid::Extent ExtentOf(glm::vec3 a, glm::vec3 b) {
    return {OnGround(glm::min(a, b)), OnGround(glm::max(a, b))};
}

/// Nothing for a segment without horizontal extent, or with any number that is not finite: both show in the normal.
std::optional<ZqWalls::Wall> MakeWall(const ZqWalls::Segment& segment) {
    const auto& [a, b, height] = segment;
    // The cross product is horizontal even when the foot slopes, and its length is the height
    // times the ground length: a foot of 10 along +X with height 5 gives (0, 0, -50). A height of
    // zero is therefore dropped below as well.
    const glm::vec3 normal = glm::cross(b + glm::vec3(0, height, 0) - a, b - a);
    const float length = glm::length(normal);
    if (!std::isfinite(length) || length <= MinNormalLength) return std::nullopt;

    const glm::vec3 n = normal / length;
    return ZqWalls::Wall{a, b, n, glm::dot(a, n), height, std::min(a.y, b.y), height + std::max(a.y, b.y)};
}

/// Whether a point of the wall's plane lies on the wall itself, and not beside, under or over it.
bool Covers(const ZqWalls::Wall& wall, glm::vec3 point) {
    const glm::vec2 edge = OnGround(wall.b - wall.a);
    const float lengthSquared = glm::dot(edge, edge);
    if (lengthSquared == 0) return false;

    const float along = glm::dot(OnGround(point - wall.a), edge) / lengthSquared;
    // Turns the tolerance from units into a fraction of the edge: 0.01 on a wall 10 long is 0.001.
    const float margin = Tolerance / std::sqrt(lengthSquared);
    if (along < -margin || along > 1 + margin) return false;

    const float base = wall.a.y + (wall.b.y - wall.a.y) * std::clamp(along, 0.0f, 1.0f);
    return point.y >= base - Tolerance && point.y <= base + wall.h + Tolerance;
}

std::optional<Crossing> Cross(const ZqWalls::Wall& wall, glm::vec3 p0, glm::vec3 p1) {
    if (std::max(p0.y, p1.y) < wall.ymin - HeightMargin || std::min(p0.y, p1.y) > wall.ymax + HeightMargin) {
        return std::nullopt;
    }

    // Distances in front of the face. A start just behind it still counts as in front, or rounding would let
    // a walker who stands on the face slip through.
    const float s0 = glm::dot(wall.n, p0) - wall.d;
    const float s1 = glm::dot(wall.n, p1) - wall.d;
    const bool startsBehind = s0 < -Tolerance;
    const bool entering = startsBehind ? s1 == -Tolerance : s1 <= 0;
    const bool leaving = startsBehind ? s1 > -Tolerance : s0 < 0 && s1 > 0;
    if ((!entering && !leaving) || s0 == s1) return std::nullopt;

    // s0 / (s0 - s1) is the fraction of the path up to the plane: 3 in front and 1 behind gives 3
    // / 4. The check for equal distances above keeps the divisor from being zero.
    const glm::vec3 point = p0 + s0 / (s0 - s1) * (p1 - p0);
    if (!Covers(wall, point)) return std::nullopt;
    return Crossing{&wall, entering, point, glm::distance(point, p0)};
}

ZqWalls::Hit HitAt(const Crossing& crossing, glm::vec3 p0, glm::vec3 p1) {
    const float length = glm::distance(p0, p1);
    glm::vec3 stop = crossing.Point;
    if (length > 0) stop += StopGap * (p0 - p1) / length;
    // The crossing was found on the lifted path, so the lift comes off again to give a point at
    // the caller's height.
    stop.y -= ZqWalls::TraceLift;
    return {true, stop, crossing.Dist, crossing.Wall->a, crossing.Wall->b};
}

}  // namespace

ZqWalls ZqWalls::FromSegments(const std::vector<Segment>& segments) {
    ZqWalls walls;
    walls.Source = "segments";
    std::vector<WallGrid::Extent> extents;
    for (const Segment& segment : segments) {
        if (const auto wall = MakeWall(segment)) {
            walls._walls.push_back(*wall);
            // Pushed together with the wall, so that a grid index is also an index into _walls and
            // _stamp.
            extents.push_back(ExtentOf(wall->a, wall->b));
        }
    }
    walls._grid = WallGrid(extents);
    walls._stamp.resize(extents.size());
    return walls;
}

ZqWalls::Hit ZqWalls::Trace(glm::vec3 from, glm::vec3 to) const {
    if (_walls.empty() || !AllFinite(from) || !AllFinite(to)) return {};
    BeginTrace();

    const glm::vec3 lift(0, TraceLift, 0);
    const glm::vec3 p0 = from + lift;
    const glm::vec3 p1 = to + lift;
    const WallGrid::CellRange cells = _grid.CellsOf(ExtentOf(p0, p1));
    Crossing nearest;
    for (int row = cells.First.y; row <= cells.Last.y; ++row) {
        for (const uint32_t wall : _grid.WallsInRow(row, cells.First.x, cells.Last.x)) {
            if (_stamp[wall] == _gen) continue;
            _stamp[wall] = _gen;
            const auto crossing = Cross(_walls[wall], p0, p1);
            if (crossing && crossing->Dist < nearest.Dist) nearest = *crossing;
        }
    }
    return nearest.Entering ? HitAt(nearest, p0, p1) : Hit{};
}

void ZqWalls::BeginTrace() const {
    // A stamp equal to _gen means already tested. When the counter wraps to 0, old stamps could
    // match again, so they are cleared and counting restarts at 1, which leaves 0 for walls not
    // yet tested.
    if (++_gen != 0) return;
    std::ranges::fill(_stamp, 0);
    _gen = 1;
}

}  // namespace zq
