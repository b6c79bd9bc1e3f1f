#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Game/Navigation/ZqObstacles.h"
#include "Game/Navigation/ZqWalls.h"

/// Routes round walls and obstacle circles, in server units. Main thread only; walls and obstacles may be null.
namespace zq::ZqPathFinder {

constexpr int MaxWaypoints = 9;
constexpr int MaxExpanded = 60000;
constexpr float Cell = 8;
constexpr float Window = 480;
constexpr float CoarseCell = 24;
constexpr float CoarseWindow = 1500;
/// A step budget that never runs out.
constexpr double NoLimit = std::numeric_limits<double>::max() / 2;

inline float BudgetMs = 10;         ///< For a search in one piece.
inline float FrameBudgetMs = 6;     ///< For one frame of a search that is spread over frames.
inline float TotalBudgetMs = 300;   ///< For all frames of a fine search.
inline float CoarseBudgetMs = 900;  ///< For all frames of a coarse search; 0 or less turns those off.

inline int OverBudget = 0;  ///< Searches that were given up.
inline int NotFound = 0;    ///< Searches that ended without reaching the goal.
inline int Calls = 0;       ///< Steps run.
inline double MaxMs = 0;    ///< The longest construction or step.

/// The height of the ground under a point, if there is ground.
using GroundQuery = std::function<std::optional<float>(glm::vec3)>;

struct Result {
    bool Found = false;
    bool Truncated = false;  ///< The route was cut to `MaxWaypoints`.
    bool Direct = false;     ///< The straight line is free.
    /// The route, without its start. When none was found: the farthest free point on the straight line.
    std::vector<glm::vec3> Points;
    int Expanded = 0;
    /// When none was found: the route to the explored cell nearest the goal.
    std::vector<glm::vec3> Partial;
};

class GridSearch;
class StringPuller;

/// One search, advanced in steps of limited time. The walls and obstacles must outlive it.
class Search {
public:
    /// Ends at once when the straight line is free or the grid would be too large.
    Search(const ZqWalls* walls, glm::vec3 from, glm::vec3 to, GroundQuery ground, const ZqObstacles* obstacles,
           float cell = Cell, float window = Window);
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;
    ~Search();

    /// Works for about `budgetMs`; true when the search has ended.
    bool Step(double budgetMs);
    /// Ends an unfinished search as not found.
    void GiveUp();
    /// The route to the cheapest explored cell within `within` of `centre`; empty when there is none.
    std::vector<glm::vec3> TrailToNearest(glm::vec3 centre, float within);

    glm::vec3 From() const { return _from; }
    /// The goal, moved out of any obstacle.
    glm::vec3 To() const { return _to; }
    bool Done() const { return _done; }
    double SpentMs() const { return _spentMs; }
    int Steps() const { return _steps; }

    ZqPathFinder::Result Result;

private:
    void Begin(GroundQuery ground, float cell, float window);
    void Advance();
    void BeginSmoothing(bool reachedGoal);
    void FinishSmoothing();
    /// Without a route, the result is the farthest free point on the straight line.
    void End(std::vector<glm::vec3> route);
    void Account(double startMs);

    const ZqWalls* _walls;
    const ZqObstacles* _obs;
    glm::vec3 _from;
    glm::vec3 _to;
    std::unique_ptr<GridSearch> _grid;
    std::unique_ptr<StringPuller> _puller;  ///< Set once the grid search is over and its route is being smoothed.
    bool _reachedGoal = false;
    bool _done = false;
    double _spentMs = 0;
    int _steps = 0;
};

/// A fine search in one piece. A negative budget means `BudgetMs`, 0 means no limit.
Result Find(const ZqWalls* walls, glm::vec3 from, glm::vec3 to, GroundQuery ground, const ZqObstacles* obstacles,
            float budgetMs = -1);

/// Whether the straight segment can be walked.
bool Free(const ZqWalls* walls, glm::vec3 a, glm::vec3 b, const ZqObstacles* obstacles = nullptr);
/// The farthest point towards `to` on the straight line.
glm::vec3 Reach(const ZqWalls* walls, const ZqObstacles* obstacles, glm::vec3 from, glm::vec3 to);
/// The direction along a wall that is closer to `dir` (X and Z); zero when less than `minFraction` of the direction
/// runs along it.
glm::vec2 Slide(glm::vec2 dir, glm::vec3 wallA, glm::vec3 wallB, float minFraction);

}  // namespace zq::ZqPathFinder
