/*
 * Requests enter through MoveTo or MoveToNear, pass Admits and reach Plan, which clears the old
 * route and ends in a direct walk, a found route, a straight walk or a search kept for later
 * ticks. The stepper calls StepSearches early in its tick, and finished searches go to UseSearch
 * or UseCoarse, or lead to a new plan. After a failed fine search the avatar walks straight,
 * steered by StraightTick and StraightSlide, while a coarse search may run beside it. ContinueLeg
 * plans again at the end of a leg. Position, target and path live in LocalPlayer and are changed
 * directly from here.
 */
#include "Game/Player/PlayerPlanner.h"

#include <cmath>
#include <filesystem>

#include "Base/Format.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"

namespace zq {
namespace {

// Points closer than this count as the same goal, so a small shift of the goal keeps a coarse
// search, the reach set by MoveToNear and the memory of a failed search.
constexpr float SameGoal = 20;
constexpr int64_t FailMemoryMs = 1999;
constexpr float CoarseFromFailure = 100;
constexpr float LegProgress = 5;
constexpr float StartMoved = 2;
constexpr int64_t StraightGiveUpMs = 10000;
constexpr float StraightProgress = 2;
constexpr int MaxFlips = 4;
constexpr float GoalMargin = 0.5f;

bool Finite(glm::vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

float Dist(glm::vec3 a, glm::vec3 b) {
    return ZqCoords::DistXZ(a, b);
}

std::string CallerText(const std::source_location& caller) {
    const std::string file = std::filesystem::path(caller.file_name()).stem().string();
    return Format("{0}:{1} {2}", file, caller.line(), caller.function_name());
}

}  // namespace

PlayerPlanner::~PlayerPlanner() = default;

bool PlayerPlanner::FreeLine(glm::vec3 a, glm::vec3 b) const {
    // An empty obstacle set is passed on as null, so the path finder gets either no circles or at
    // least one.
    const ZqObstacles* circles = _p.Obstacles != nullptr && _p.Obstacles->Count() > 0 ? _p.Obstacles : nullptr;
    return ZqPathFinder::Free(_p.Walls, a, b, circles);
}

std::unique_ptr<ZqPathFinder::Search> PlayerPlanner::NewSearch(glm::vec3 from, glm::vec3 to, bool coarse) const {
    const ZqObstacles* circles = _p.Obstacles != nullptr && _p.Obstacles->Count() > 0 ? _p.Obstacles : nullptr;
    // The coarse search goes without the ground lookup and takes its own cell and window, while
    // the fine one keeps the defaults for both.
    if (coarse) {
        return std::make_unique<ZqPathFinder::Search>(_p.Walls, from, to, nullptr, circles, ZqPathFinder::CoarseCell,
                                                      ZqPathFinder::CoarseWindow);
    }
    return std::make_unique<ZqPathFinder::Search>(_p.Walls, from, to, _p.GroundAt, circles);
}

void PlayerPlanner::DropSearches() {
    _search.reset();
    _coarse.reset();
    _waitCoarse = false;
}

// The memory of the last failure and _coarseGoal survive this, since Plan compares both with the
// next goal.
void PlayerPlanner::DropPlans() {
    DropSearches();
    _coarseMode = false;
    _straight = false;
    _leg = false;
}

// Scales the direction to the goal to LegDist: for a goal 30 along x and 40 along z, d is 50 and
// the point lies at 0.6 and 0.8 of LegDist. The callers ask only when the goal is farther than
// LegDist, which also keeps d from being zero. The height stays the avatar's own unless the ground
// lookup gives a finite one.
glm::vec3 PlayerPlanner::LegPoint(glm::vec3 goal) const {
    const glm::vec3 pos = _p.Pos;
    const float d = Dist(pos, goal);
    glm::vec3 point(pos.x + (goal.x - pos.x) / d * LocalPlayer::LegDist, pos.y,
                    pos.z + (goal.z - pos.z) / d * LocalPlayer::LegDist);
    if (_p.GroundAt) {
        const std::optional<float> h = _p.GroundAt(point);
        if (h && std::isfinite(*h)) point.y = *h;
    }
    return point;
}

// The reach is stored before MoveTo because Plan may use it at once. It lets UseSearch accept a
// route that ends within `within` of the centre when the point itself can't be reached.
void PlayerPlanner::MoveToNear(glm::vec3 point, glm::vec3 centre, float within) {
    _reachGoal = point;
    _reachCenter = centre;
    _reachWithin = within;
    MoveTo(point, std::source_location::current());
}

void PlayerPlanner::MoveTo(glm::vec3 point, std::source_location caller) {
    if (!Finite(point)) return;
    _moveCaller = CallerText(caller);
    if (Admits()) Plan(point);
}

// The first gate that refuses ends the test, so a request refused by the lock is not counted as a
// jump refusal too.
bool PlayerPlanner::Admits() {
    if (_p.Locked && _p.Locked()) return ++_p.LockedRequests, false;
    if (_p.JumpBusy()) return ++_p.JumpRefusals, false;
    return !_p.RefuseRestricted();
}

void PlayerPlanner::Plan(glm::vec3 point) {
    LocalPlayer& p = _p;
    // A plan for some other goal must not inherit the reach of an earlier MoveToNear, while a new
    // plan for the same goal, as ContinueLeg makes, keeps it.
    if (_reachWithin > 0 && Dist(point, _reachGoal) > SameGoal) _reachWithin = 0;
    // The goal is kept as asked, before the clamp below, so later plans from p.Goal clamp it anew
    // against the obstacles of that moment.
    p.Goal = point;
    p.Steering._wasd = false;
    p.Steering._runOn = false;
    p._sliding = false;
    p._slideCircle = false;
    _straight = false;
    _leg = false;
    _search.reset();
    // A running coarse search outlives a new plan if the goal barely moved: a shift of 12 keeps
    // it, a shift of 25 drops it together with coarse mode.
    if (Dist(point, _coarseGoal) > SameGoal) {
        _coarse.reset();
        _coarseMode = false;
    }
    _waitCoarse = false;
    p._path.clear();

    const bool circles = p.Obstacles != nullptr && p.Obstacles->Count() > 0;
    if (circles) {
        point = p.Obstacles->ClampGoal(p.Pos, point, GoalMargin);
        if (Dist(point, p.Pos) <= LocalPlayer::ArriveDist) {
            p.LastPlan = "goal clamped onto the avatar";
            if (p._moving) p.StopHere();
            return;
        }
    } else if (p.Walls == nullptr) {
        if (Dist(point, p.Pos) <= LocalPlayer::ArriveDist && p._path.empty()) return;
        p.StartTowards(point, "move of " + _moveCaller);
        return;
    }

    const int64_t now = p.Now();
    // Time, start and goal must all match. After a failure at 10000 ms, a request at 11500 ms from
    // 5 units aside to a goal 10 units aside is known, and the costly search is skipped.
    const bool knownFailure =
        now - _failMs <= FailMemoryMs && Dist(_failFrom, p.Pos) < SameGoal && Dist(_failGoal, point) < SameGoal;
    if (knownFailure) ++p.SearchesSkipped;
    const float d = Dist(p.Pos, point);
    _leg = d > LocalPlayer::LegDist;
    glm::vec3 searchGoal = point;
    if (_leg) {
        searchGoal = LegPoint(point);
        _legFrom = p.Pos;
    }
    // This also starts the wait of StraightTick, so a straight walk that begins now doesn't search
    // again before StraightRetryMs has passed.
    _lastSearchMs = now;

    // Coarse mode means that a coarse route was already taken for this goal. While the goal is
    // still farther than CoarseNear, the next stretch comes from a coarse search too, and the
    // avatar stands until it ends.
    if (d > LocalPlayer::CoarseNear && _coarseMode && p.Walls != nullptr) {
        _leg = false;
        if (!_coarse) {
            _coarse = NewSearch(p.Pos, point, true);
            _coarseGoal = point;
        }
        if (p._moving) p.StopHere();
        _waitCoarse = true;
        p.LastPlan = "waits for a coarse route";
        return;
    }
    if (knownFailure) {
        _leg = false;
        p.LastPlan = "known failure: straight";
        StartStraight(point, now);
        return;
    }
    auto search = NewSearch(p.Pos, searchGoal, false);
    // A search that ends within one frame's budget is used on the spot, without stopping the
    // avatar.
    if (search->Step(ZqPathFinder::FrameBudgetMs)) {
        UseSearch(*search, point, now);
        return;
    }
    // The leg state is held in locals across StopHere, so the search goes on as a leg whatever the
    // stop resets. _search is stored after the stop for the same reason.
    const bool leg = _leg;
    const glm::vec3 legFrom = _legFrom;
    if (p._moving) p.StopHere();
    _leg = leg;
    _legFrom = legFrom;
    _search = std::move(search);
    // This is the whole goal, not the leg point searched for, because UseSearch measures progress
    // against it and a new plan starts from it.
    _searchGoal = point;
    p.LastPlan = "search spread over frames";
}

// The first point becomes the target and the others the path: A, B, C gives target A and path B,
// C. The route must not be empty, which UseSearch checks before the call. A single point within
// ArriveDist starts no walk.
void PlayerPlanner::TakeRoute(const std::vector<glm::vec3>& route, std::string_view source) {
    LocalPlayer& p = _p;
    p._path.assign(route.begin() + 1, route.end());
    if (Dist(route.front(), p.Pos) <= LocalPlayer::ArriveDist && p._path.empty()) return;
    p.StartTowards(route.front(), std::string(source) + _moveCaller);
}

void PlayerPlanner::UseSearch(ZqPathFinder::Search& search, glm::vec3 goal, int64_t now) {
    LocalPlayer& p = _p;
    ZqPathFinder::Result& r = search.Result;
    bool found = r.Found;
    std::vector<glm::vec3> points = r.Points;
    const auto cut = [](std::vector<glm::vec3>& route) {
        if (route.size() > ZqPathFinder::MaxWaypoints) route.resize(ZqPathFinder::MaxWaypoints);
    };
    // First fallback: with a reach set and the avatar still outside it, a trail into the circle
    // round the centre counts as a full route, so no further leg follows.
    if (!found && !r.Direct && _reachWithin > 0 && Dist(p.Pos, _reachCenter) > _reachWithin) {
        std::vector<glm::vec3> near = search.TrailToNearest(_reachCenter, _reachWithin);
        if (!near.empty()) {
            cut(near);
            points = std::move(near);
            ++p.NearRoutes;
            _leg = false;
            found = true;
        }
    }
    // Second fallback: a partial route is walked as a leg if its end is nearer to the goal by more
    // than MinLegGain. From 200 away, a partial ending 120 away gains 80. ContinueLeg plans the
    // rest from there.
    if (!_coarseMode && !found && !r.Direct && !r.Partial.empty() &&
        Dist(r.Partial.back(), goal) < Dist(p.Pos, goal) - LocalPlayer::MinLegGain) {
        points = r.Partial;
        cut(points);
        found = true;
        _leg = true;
        _legFrom = p.Pos;
        ++p.PartialLegs;
    }
    if (!found && !r.Direct) {
        // Plan reads this memory to avoid repeating the search. The start is the search's own,
        // since the avatar may stand slightly off it when the search ended late.
        _failFrom = search.From();
        _failGoal = goal;
        _failMs = now;
        _leg = false;
        // The coarse search only starts here. StepSearches advances it on later ticks while the
        // straight walk below goes on.
        if (!_coarse && p.Walls != nullptr && ZqPathFinder::CoarseBudgetMs > 0 &&
            Dist(p.Pos, goal) > CoarseFromFailure) {
            _coarse = NewSearch(p.Pos, goal, true);
            _coarseGoal = goal;
        }
        p.LastPlan = Format("no path from ({0:0} {1:0}) to ({2:0} {3:0}): straight", p.Pos.x, p.Pos.z, goal.x, goal.z);
        StartStraight(goal, now);
        return;
    }
    p.LastPlan = r.Direct ? std::string("direct") : Format("path of {0} points", points.size());
    if (!r.Direct) ++p.PathsFound;
    p.LastPathPoints = static_cast<int>(points.size());
    if (points.empty()) return;
    TakeRoute(points, _searchLate ? "path search (ended later) of " : "path of ");
}

void PlayerPlanner::StartStraight(glm::vec3 goal, int64_t now) {
    LocalPlayer& p = _p;
    p.LastPathPoints = 1;
    _straight = true;
    ++p.StraightMoves;
    // Time and best distance are the baseline from which StraightTick judges progress, so both
    // must be set anew for each straight walk.
    _straightSince = now;
    _straightBest = Dist(p.Pos, goal);
    _straightFlips = 0;
    if (Dist(p.Pos, goal) <= LocalPlayer::ArriveDist) {
        if (p._moving) p.StopHere();
        return;
    }
    p.StartTowards(
        goal, std::string(_searchLate ? "straight walk (search ended later) of " : "straight walk of ") + _moveCaller);
}

bool PlayerPlanner::UseCoarse(ZqPathFinder::Search& search, int64_t now) {
    LocalPlayer& p = _p;
    const std::vector<glm::vec3>& points = search.Result.Points;
    std::vector<glm::vec3> route;
    // The avatar may have walked on during the search, so the scan runs from the last point back
    // and joins the route at the farthest one in free line. With A, B, C, D and only A and C in
    // line, the route is C, D. Testing before the decrement keeps the unsigned index from
    // wrapping.
    for (size_t i = points.size(); i-- > 0;) {
        if (FreeLine(p.Pos, points[i])) {
            route.assign(points.begin() + static_cast<std::ptrdiff_t>(i), points.end());
            break;
        }
    }
    // With no point in line, the avatar first goes back to where the search began, if that is in
    // free line. Otherwise the route is refused.
    if (route.empty()) {
        if (!FreeLine(p.Pos, search.From())) return false;
        route.push_back(search.From());
        route.insert(route.end(), points.begin(), points.end());
    }
    _coarseMode = true;
    ++p.CoarseRoutes;
    ++p.PathsFound;
    p.LastCoarse = route;
    _straight = false;
    p._sliding = false;
    // Marked as a leg so that ContinueLeg plans again at its end, where coarse mode decides on
    // another coarse search.
    _leg = true;
    _legFrom = p.Pos;
    p.LastPathPoints = static_cast<int>(route.size());
    p._path.assign(route.begin() + 1, route.end());
    p.StartTowards(route.front(), "coarse route of " + _moveCaller);
    (void)now;
    return true;
}

bool PlayerPlanner::StepSearches(int64_t now) {
    LocalPlayer& p = _p;
    if (_search) {
        // Past the total budget the search is given up, and the Done test below still handles its
        // result in this tick.
        if (!_search->Step(ZqPathFinder::FrameBudgetMs) && _search->SpentMs() >= ZqPathFinder::TotalBudgetMs) {
            _search->GiveUp();
        }
        if (_search->Done()) {
            // Moved out first, because Plan resets and refills _search while this object is still
            // alive.
            std::unique_ptr<ZqPathFinder::Search> search = std::move(_search);
            _searchLate = true;
            if (Dist(p.Pos, search->From()) <= StartMoved) {
                UseSearch(*search, _searchGoal, now);
            } else if (Admits()) {
                // The first caller's text stays; the gates are asked again, since a lock may have come meanwhile.
                Plan(_searchGoal);
            }
            _searchLate = false;
        }
        return true;
    }
    if (!_coarse) return false;
    // A coarse result is of use only to a straight walk or a waiting avatar. Once a route or the
    // keys have taken over, the search is dropped.
    if ((!_straight && !_waitCoarse) || p.Steering._wasd) {
        _coarse.reset();
        return false;
    }
    if (!_coarse->Step(ZqPathFinder::FrameBudgetMs) && _coarse->SpentMs() >= ZqPathFinder::CoarseBudgetMs) {
        _coarse->GiveUp();
    }
    // Returning false lets the rest of the tick run, so a straight walk keeps moving during the
    // search.
    if (!_coarse->Done()) return false;
    std::unique_ptr<ZqPathFinder::Search> coarse = std::move(_coarse);
    _waitCoarse = false;
    const ZqPathFinder::Result& r = coarse->Result;
    if (r.Found && !r.Direct && !r.Points.empty() && UseCoarse(*coarse, now)) return true;
    if (r.Direct && !p.Steering._wasd) {
        // Coarse mode is cleared before Plan, which would otherwise start another coarse search
        // for a far goal and wait again.
        _coarseMode = false;
        if (Admits()) Plan(_coarseGoal);
        return true;
    }
    // An avatar that stood waiting would stay there after a failed coarse search, so it now tries
    // the straight walk. One already walking straight just goes on.
    if (!p._moving && !_straight && !p.Steering._wasd && Dist(p.Pos, _coarseGoal) > LocalPlayer::ArriveDist) {
        _coarseMode = false;
        StartStraight(_coarseGoal, now);
        return true;
    }
    return false;
}

bool PlayerPlanner::StraightTick(int64_t now, float step) {
    LocalPlayer& p = _p;
    const float toGoal = Dist(p.Pos, p.Goal);
    // Only a gain of more than 2 over the best distance restarts the clock: from a best of 50, 48
    // doesn't count and 47.9 does. Sliding to and fro therefore ends after ten seconds, unless a
    // coarse search is still running.
    if (toGoal < _straightBest - StraightProgress) {
        _straightBest = toGoal;
        _straightSince = now;
    } else if (now - _straightSince > StraightGiveUpMs && !_coarse) {
        p.StopHere();
        return true;
    }
    if (!p._sliding) return false;
    const glm::vec2 toward(p.Goal.x - p.Pos.x, p.Goal.z - p.Pos.z);
    if (toward.x * toward.x + toward.y * toward.y > 1e-4f) {
        // The slide ends only if the way to the goal is free for two steps and at least 4 units: a
        // step of 1.5 probes 4, a step of 3 probes 6.
        const float probe = std::max(2 * step, 4.0f);
        const float n = std::sqrt(toward.x * toward.x + toward.y * toward.y);
        const glm::vec3 end(p.Pos.x + toward.x / n * probe, p.Pos.y, p.Pos.z + toward.y / n * probe);
        if (FreeLine(p.Pos, end)) {
            p._sliding = false;
            p._target = p.Goal;
            p.FaceTo(p._target);
            p.SendMove(false);
            return true;
        }
    }
    if (now - _lastSearchMs >= LocalPlayer::StraightRetryMs) {
        // Set before the search, so a failure too waits out the interval before the next try.
        _lastSearchMs = now;
        const bool far = toGoal > LocalPlayer::LegDist;
        const glm::vec3 to = far ? LegPoint(p.Goal) : p.Goal;
        const ZqObstacles* circles = p.Obstacles != nullptr && p.Obstacles->Count() > 0 ? p.Obstacles : nullptr;
        const ZqPathFinder::Result r =
            ZqPathFinder::Find(p.Walls, p.Pos, to, p.GroundAt, circles, ZqPathFinder::FrameBudgetMs);
        if (r.Found && !r.Direct && !r.Points.empty()) {
            _straight = false;
            p._sliding = false;
            _legFrom = p.Pos;
            ++p.PathsFound;
            _leg = far;
            p._target = r.Points.front();
            p._path.assign(r.Points.begin() + 1, r.Points.end());
            p.LastPathPoints = static_cast<int>(r.Points.size());
            p.FaceTo(p._target);
            p.SendMove(false);
            return true;
        }
    }
    p.Stepper.RenewSlideTarget();
    return false;
}

bool PlayerPlanner::StraightSlide(glm::vec3 wallA, glm::vec3 wallB, float step) {
    LocalPlayer& p = _p;
    const glm::vec2 toward(p.Goal.x - p.Pos.x, p.Goal.z - p.Pos.z);
    const glm::vec2 dir = ZqPathFinder::Slide(toward, wallA, wallB, 0.02f);
    if (dir.x == 0 && dir.y == 0) return false;
    const float probe = std::max(step, 3.0f);
    const glm::vec3 end(p.Pos.x + dir.x * probe, p.Pos.y, p.Pos.z + dir.y * probe);
    if (!FreeLine(p.Pos, end)) return false;
    // For unit directions, a product below -0.5 is a turn of more than 120 degrees. Four such
    // reversals are allowed and the fifth gives up, which ends bouncing in a corner.
    if (p._sliding && dir.x * p._slideDir.x + dir.y * p._slideDir.y < -0.5f) {
        if (++_straightFlips > MaxFlips) return false;
    }
    // The direction must be stored before RenewSlideTarget, which builds the target from it.
    p._slideDir = dir;
    p._sliding = true;
    ++p.Slides;
    p.Stepper.RenewSlideTarget();
    p.FaceTo(p._target);
    p.SendMove(false);
    return true;
}

bool PlayerPlanner::ContinueLeg() {
    LocalPlayer& p = _p;
    if (!_leg || p.Steering._wasd || _straight) return false;
    const float left = Dist(p.Pos, p.Goal);
    // A new leg needs more than 5 units still to go and more than 5 gained. For a leg begun 300
    // from the goal, ending at 298 stops the walk and ending at 250 goes on, so plans can't repeat
    // forever on one spot.
    if (left <= LegProgress || left >= Dist(_legFrom, p.Goal) - LegProgress) return false;
    // A lock, a leap or a restriction that came during the leg ends the walk here, as it refuses a new one.
    if (!Admits()) return false;
    // Ground may change the height or put the avatar back, so it runs before Plan takes the
    // position as its start.
    p.Stepper.Ground(true);
    ++p.Legs;
    Plan(p.Goal);
    return true;
}

}  // namespace zq
