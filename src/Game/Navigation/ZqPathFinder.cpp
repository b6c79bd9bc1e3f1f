#include "Game/Navigation/ZqPathFinder.h"

#include <algorithm>

#include "Base/Numbers.h"
#include "Game/Navigation/GridSearch.h"
#include "Game/Navigation/StringPuller.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Services/ZqProf.h"

namespace zq::ZqPathFinder {
namespace {

constexpr std::string_view ScopeName = "path.find";
constexpr int AdvancesPerClockRead = 32;
/// How far outside an obstacle a goal is put.
constexpr float GoalMargin = 0.5f;
/// The share of a segment by which a walk stops short of an obstacle.
constexpr float ObstacleGap = 0.01f;

}  // namespace

Search::Search(const ZqWalls* walls, glm::vec3 from, glm::vec3 to, GroundQuery ground, const ZqObstacles* obstacles,
               float cell, float window)
    : _walls(walls), _obs(obstacles && obstacles->Count() > 0 ? obstacles : nullptr), _from(from), _to(to) {
    const auto scope = ZqProf::S(ScopeName);
    const double startMs = ZqProf::NowMs();
    Begin(std::move(ground), cell, window);
    Account(startMs);
}

Search::~Search() = default;

void Search::Begin(GroundQuery ground, float cell, float window) {
    if (_obs) _to = _obs->ClampGoal(_from, _to, GoalMargin);

    if (Free(_walls, _from, _to, _obs)) {
        Result.Found = true;
        Result.Direct = true;
        Result.Points = {_to};
        _done = true;
    } else if (const auto layout = GridLayout::Around(_from, _to, cell, window)) {
        _grid = std::make_unique<GridSearch>(*layout, Blockers{_walls, _obs}, _from, _to, std::move(ground));
    } else {
        ++NotFound;
        End({});
    }
}

bool Search::Step(double budgetMs) {
    if (_done) return true;
    const auto scope = ZqProf::S(ScopeName);
    const double startMs = ZqProf::NowMs();
    ++_steps;
    ++Calls;

    for (int advances = 1; !_done; ++advances) {
        Advance();
        // A grid step is cheap, but a smoothing test traces a long line through the walls: each may take a
        // good part of the budget, so the clock is read after every one of them.
        const bool readClock = _puller != nullptr || advances % AdvancesPerClockRead == 0;
        if (readClock && ZqProf::NowMs() - startMs > budgetMs) break;
    }
    Account(startMs);
    return _done;
}

void Search::Advance() {
    if (_puller) {
        _puller->Advance();
    } else if (const GridSearch::Status status = _grid->Advance(); status != GridSearch::Status::Searching) {
        BeginSmoothing(status == GridSearch::Status::Reached);
    }
    if (_puller && _puller->Done()) FinishSmoothing();
}

void Search::BeginSmoothing(bool reachedGoal) {
    _reachedGoal = reachedGoal;
    const Blockers blockers{_walls, _obs};
    // One point more than is kept tells whether the route had to be cut.
    _puller = reachedGoal ? std::make_unique<StringPuller>(blockers, _from, _grid->TrailToGoal(), MaxWaypoints + 1)
                          : std::make_unique<StringPuller>(blockers, _from, _grid->TrailToBest());
}

void Search::FinishSmoothing() {
    std::vector<glm::vec3> route = _puller->Finish();
    if (_reachedGoal) {
        Result.Found = true;
        Result.Truncated = route.size() > MaxWaypoints;
        if (Result.Truncated) route.pop_back();
        End(std::move(route));
    } else {
        ++NotFound;
        Result.Partial = std::move(route);
        End({});
    }
}

void Search::GiveUp() {
    if (_done) return;
    if (_puller) {
        // The search itself is over, and its route too good to throw away.
        FinishSmoothing();
        return;
    }
    ++OverBudget;
    End({});
}

void Search::End(std::vector<glm::vec3> route) {
    if (route.empty()) route.push_back(Reach(_walls, _obs, _from, _to));
    Result.Points = std::move(route);
    Result.Expanded = _grid ? _grid->Expanded() : 0;
    _done = true;
}

std::vector<glm::vec3> Search::TrailToNearest(glm::vec3 centre, float within) {
    if (!_grid) return {};
    return StringPuller({_walls, _obs}, _from, _grid->TrailToCheapestWithin(centre, within)).Finish();
}

void Search::Account(double startMs) {
    const double ms = ZqProf::NowMs() - startMs;
    _spentMs += ms;
    MaxMs = std::max(MaxMs, ms);
}

Result Find(const ZqWalls* walls, glm::vec3 from, glm::vec3 to, GroundQuery ground, const ZqObstacles* obstacles,
            float budgetMs) {
    if (budgetMs < 0) budgetMs = BudgetMs;
    Search search(walls, from, to, std::move(ground), obstacles);
    if (!search.Step(budgetMs == 0 ? NoLimit : budgetMs)) search.GiveUp();
    return std::move(search.Result);
}

bool Free(const ZqWalls* walls, glm::vec3 a, glm::vec3 b, const ZqObstacles* obstacles) {
    if (obstacles && obstacles->Blocked(a, b)) return false;
    if (!walls) return true;
    if (walls->Trace(a, b).Blocked) return false;

    // The ground between two heights is unknown, so the way must be free at each of them too.
    return a.y == b.y || (!walls->Trace(a, {b.x, a.y, b.z}).Blocked && !walls->Trace({a.x, b.y, a.z}, b).Blocked);
}

glm::vec3 Reach(const ZqWalls* walls, const ZqObstacles* obstacles, glm::vec3 from, glm::vec3 to) {
    const ZqWalls::Hit hit = walls ? walls->Trace(from, to) : ZqWalls::Hit{};
    const glm::vec3 stop = hit.Blocked ? hit.Point : to;
    const auto contact = obstacles ? obstacles->Blocked(from, stop) : std::nullopt;
    return contact ? from + (stop - from) * Clamp01(contact->T - ObstacleGap) : stop;
}

glm::vec2 Slide(glm::vec2 dir, glm::vec3 wallA, glm::vec3 wallB, float minFraction) {
    return SlideAlong(ZqCoords::OnGround(wallB - wallA), dir, minFraction);
}

}  // namespace zq::ZqPathFinder
