/*
 * Runs A* over a grid whose cells are stored on demand. The constructor opens the start cell; each
 * Advance then pops a cell, closes it, and lets TryNeighbours open cheaper ways, which Open
 * records in the node and the heap. The trail methods walk the Parent links back from a chosen
 * end, so TrailToGoal needs a search that has returned Reached. Costs and the heuristic count in
 * cells, not in world units.
 */
#include "Game/Navigation/GridSearch.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "Base/Numbers.h"
#include "Game/Navigation/ZqCoords.h"

namespace zq::ZqPathFinder {
namespace {

using ZqCoords::OnGround;

constexpr double MaxCells = 4'000'000;
constexpr float DiagonalCost = 1.4142135f;
constexpr float DiagonalExtra = 0.41421357f;
constexpr float EqualCost = 0.001f;

constexpr glm::ivec2 Neighbours[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

}  // namespace

std::optional<GridLayout> GridLayout::Around(glm::vec3 from, glm::vec3 to, float cell, float window) {
    if (!std::isfinite(ZqCoords::DistXZ(from, to))) return std::nullopt;

    const glm::vec2 origin = OnGround(glm::min(from, to)) - window;
    // Origin is the centre of a cell, so a span needs one cell more than it has steps: points 10
    // apart with a window of 5 and cells of 1 span 20 and give 21 cells.
    const glm::dvec2 size = glm::ceil((OnGround(glm::max(from, to)) + window - origin) / cell) + 1.0f;
    // The product is taken in doubles so that it cannot overflow an int, and the negated test also
    // refuses NaN.
    if (!(size.x >= 1 && size.y >= 1 && size.x * size.y <= MaxCells)) return std::nullopt;
    return GridLayout{origin, cell, size};
}

int GridLayout::CellNear(glm::vec3 point) const {
    const glm::vec2 place = (OnGround(point) - Origin) / CellSize;
    // Rounding picks the nearest centre, and a point outside the grid gets a border cell.
    return CellAt(glm::clamp(glm::ivec2(RoundToInt(place.x), RoundToInt(place.y)), glm::ivec2(0), Size - 1));
}

GridSearch::GridSearch(const GridLayout& layout, Blockers blockers, glm::vec3 from, glm::vec3 to, GroundQuery ground)
    : _layout(layout),
      _blockers(blockers),
      _from(from),
      _to(to),
      _ground(std::move(ground)),
      _start(layout.CellNear(from)),
      _goal(layout.CellNear(to)),
      _pages(layout.Size.x * layout.Size.y / PageCells + 1),
      _best(_start),
      _bestHeuristic(Heuristic(_start)) {
    Open(_start, 0, -1);
}

GridSearch::Status GridSearch::Advance() {
    if (_open.Count() == 0 || _expanded >= MaxExpanded) return Status::Exhausted;

    const int cell = _open.Pop();
    // A cell is pushed again whenever a cheaper way to it turns up.
    if (std::exchange(NodeOf(cell).Closed, true)) return Status::Searching;
    ++_expanded;
    // The goal counts when it is popped, not when first opened, since a cheaper way to it may
    // still turn up in between.
    if (cell == _goal) return Status::Reached;

    if (const float heuristic = Heuristic(cell); heuristic < _bestHeuristic) {
        _best = cell;
        _bestHeuristic = heuristic;
    }
    TryNeighbours(cell);
    return Status::Searching;
}

void GridSearch::TryNeighbours(int cell) {
    const glm::vec3 point = cell == _start ? _from : PointOf(cell);
    const glm::ivec2 here = _layout.PlaceOf(cell);
    const float costHere = NodeOf(cell).Cost;
    for (const glm::ivec2& offset : Neighbours) {
        const glm::ivec2 place = here + offset;
        if (place.x < 0 || place.y < 0 || place.x >= _layout.Size.x || place.y >= _layout.Size.y) continue;

        const int neighbour = _layout.CellAt(place);
        const Node& node = NodeOf(neighbour);
        const float cost = costHere + (offset.x != 0 && offset.y != 0 ? DiagonalCost : 1);
        // At equal cost the way found first stays. The test for a free line comes last, so it is
        // made only where it can change the result.
        if (node.Closed || node.Cost <= cost) continue;
        if (_blockers.Free(point, neighbour == _goal ? _to : PointOf(neighbour))) Open(neighbour, cost, cell);
    }
}

void GridSearch::Open(int cell, float cost, int parent) {
    Node& node = NodeOf(cell);
    node.Cost = cost;
    node.Parent = parent;
    _open.Push(cell, cost + Heuristic(cell));
}

GridSearch::Node& GridSearch::NodeOf(int cell) {
    std::unique_ptr<Page>& page = _pages[cell / PageCells];
    if (!page) page = std::make_unique<Page>();
    return (*page)[cell % PageCells];
}

glm::vec3 GridSearch::PointOf(int cell) {
    const glm::vec2 centre = _layout.CentreOf(cell);
    float& height = NodeOf(cell).Height;
    // NaN marks a height not yet asked for, and the answer is kept in the node. Where the ground
    // gives none, the height of the start is used.
    if (std::isnan(height)) height = _ground ? _ground({centre.x, _from.y, centre.y}).value_or(_from.y) : _from.y;
    return {centre.x, height, centre.y};
}

float GridSearch::Heuristic(int cell) const {
    const glm::vec2 away = glm::abs(_layout.PlaceOf(cell) - _layout.PlaceOf(_goal));
    // Diagonal steps cover the shorter side: 5 and 2 cells away give 5 + 0.414 * 2, about 5.83,
    // the same as 3 straight and 2 diagonal steps.
    return std::max(away.x, away.y) + DiagonalExtra * std::min(away.x, away.y);
}

std::vector<glm::vec3> GridSearch::Trail(int end) {
    std::vector<glm::vec3> trail;
    // The end must be the start or a cell that was opened, as other cells have no parent to
    // follow.
    for (int cell = end; cell != _start; cell = NodeOf(cell).Parent) {
        trail.push_back(PointOf(cell));
    }
    std::ranges::reverse(trail);
    return trail;
}

std::vector<glm::vec3> GridSearch::TrailToGoal() {
    std::vector<glm::vec3> trail = Trail(_goal);
    // The last point is a cell centre until it is replaced by the exact target here.
    if (!trail.empty()) trail.back() = _to;
    return trail;
}

std::vector<glm::vec3> GridSearch::TrailToCheapestWithin(glm::vec3 centre, float within) {
    const glm::ivec2 first = _layout.PlaceOf(_layout.CellNear(centre - within));
    const glm::ivec2 last = _layout.PlaceOf(_layout.CellNear(centre + within));
    // If no reached cell qualifies, this stays the start and the trail comes out empty.
    int cheapest = _start;
    float leastCost = Unreached;
    float leastDistance = 0;
    for (int row = first.y; row <= last.y; ++row) {
        for (int cell = _layout.CellAt({first.x, row}); cell <= _layout.CellAt({last.x, row}); ++cell) {
            // A page not yet made holds no reached cell, and looking first avoids making it.
            const float cost = _pages[cell / PageCells] ? NodeOf(cell).Cost : Unreached;
            const float distance = glm::distance(_layout.CentreOf(cell), OnGround(centre));
            if (cell == _start || cost == Unreached || !(distance <= within)) continue;

            // Equal routes can differ slightly through float rounding, so costs within EqualCost
            // count as a tie and the cell closer to the centre wins.
            const bool tie = std::abs(cost - leastCost) <= EqualCost;
            if (tie ? distance < leastDistance : cost < leastCost) {
                cheapest = cell;
                leastCost = cost;
                leastDistance = distance;
            }
        }
    }
    return Trail(cheapest);
}

}  // namespace zq::ZqPathFinder
