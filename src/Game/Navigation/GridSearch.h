#pragma once

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "Game/Navigation/MinHeap.h"
#include "Game/Navigation/ZqPathFinder.h"

namespace zq::ZqPathFinder {

/// What stands in a route's way; either may be null.
struct Blockers {
    const ZqWalls* Walls = nullptr;
    const ZqObstacles* Obstacles = nullptr;

    bool Free(glm::vec3 a, glm::vec3 b) const { return ZqPathFinder::Free(Walls, a, b, Obstacles); }
};

/// A square grid over two points and a margin around them.
struct GridLayout {
    glm::vec2 Origin;  ///< The centre of the first cell.
    float CellSize;
    glm::ivec2 Size;

    /// Nothing when the grid would be too large, or a number is not finite.
    static std::optional<GridLayout> Around(glm::vec3 from, glm::vec3 to, float cell, float window);

    int CellNear(glm::vec3 point) const;
    int CellAt(glm::ivec2 place) const { return place.x + place.y * Size.x; }
    glm::ivec2 PlaceOf(int cell) const { return {cell % Size.x, cell / Size.x}; }
    glm::vec2 CentreOf(int cell) const { return Origin + CellSize * glm::vec2(PlaceOf(cell)); }
};

/// A* over a grid with eight neighbours, one cell at a time.
class GridSearch {
public:
    enum class Status { Searching, Reached, Exhausted };

    GridSearch(const GridLayout& layout, Blockers blockers, glm::vec3 from, glm::vec3 to, GroundQuery ground);

    /// Takes the most promising cell off the open list and tries its neighbours.
    Status Advance();
    int Expanded() const { return _expanded; }

    // Unsmoothed routes, without their start; empty when they would end where they begin.
    std::vector<glm::vec3> TrailToGoal();
    std::vector<glm::vec3> TrailToBest() { return Trail(_best); }
    std::vector<glm::vec3> TrailToCheapestWithin(glm::vec3 centre, float within);

private:
    static constexpr float Unreached = std::numeric_limits<float>::max();
    static constexpr int PageCells = 64;

    struct Node {
        float Cost = Unreached;
        float Height = std::numeric_limits<float>::quiet_NaN();  ///< Until the ground is asked.
        int Parent = -1;
        bool Closed = false;
    };
    using Page = std::array<Node, PageCells>;

    Node& NodeOf(int cell);
    glm::vec3 PointOf(int cell);
    float Heuristic(int cell) const;
    void Open(int cell, float cost, int parent);
    void TryNeighbours(int cell);
    std::vector<glm::vec3> Trail(int end);

    GridLayout _layout;
    Blockers _blockers;
    glm::vec3 _from;
    glm::vec3 _to;
    GroundQuery _ground;
    int _start;
    int _goal;

    /// A search touches a small share of a large grid, and clearing all of it would take several frames' budget.
    /// So cells come in pages, made when first touched.
    std::vector<std::unique_ptr<Page>> _pages;
    MinHeap _open;
    int _expanded = 0;
    int _best;  ///< The explored cell nearest the goal.
    float _bestHeuristic;
};

}  // namespace zq::ZqPathFinder
