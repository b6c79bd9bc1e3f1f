#pragma once

#include <cstdint>
#include <memory>
#include <source_location>
#include <string>

#include <glm/vec3.hpp>

#include "Game/Navigation/ZqPathFinder.h"
#include "Game/World/GameClock.h"

namespace zq {

class LocalPlayer;

/// Turns a goal into motion for the local player: directly, along a found route, along a coarse route for far
/// goals, in legs, or straight at the goal with wall slides when no route exists. Searches that outrun their frame
/// budget go on over later frames while the avatar waits. Owned by `LocalPlayer`.
class PlayerPlanner {
public:
    explicit PlayerPlanner(LocalPlayer& player) : _p(player) {}
    ~PlayerPlanner();

    void MoveTo(glm::vec3 point, std::source_location caller);
    void MoveToNear(glm::vec3 point, glm::vec3 centre, float within);

    bool Straight() const { return _straight; }
    bool Searching() const { return _search != nullptr; }
    bool CoarseSearching() const { return _coarse != nullptr; }
    bool Planning() const { return _search != nullptr || (_coarse != nullptr && _waitCoarse); }
    bool Leg() const { return _leg; }
    bool WaitsForCoarse() const { return _waitCoarse; }

private:
    friend class LocalPlayer;
    friend class PlayerSteering;
    friend class PlayerStepper;

    void Plan(glm::vec3 point);
    /// The gates of every new plan: the lock, a leap and the restriction; each refusal is counted.
    bool Admits();
    void UseSearch(ZqPathFinder::Search& search, glm::vec3 goal, int64_t now);
    bool UseCoarse(ZqPathFinder::Search& search, int64_t now);
    void StartStraight(glm::vec3 goal, int64_t now);
    /// Steps the searches that run over frames; true when the tick must end after it.
    bool StepSearches(int64_t now);
    bool StraightTick(int64_t now, float step);
    bool StraightSlide(glm::vec3 wallA, glm::vec3 wallB, float step);
    /// At the last waypoint: true when the next leg was planned.
    bool ContinueLeg();
    void DropSearches();
    void DropPlans();
    void BeginStraightFrom(int64_t now);
    glm::vec3 LegPoint(glm::vec3 goal) const;
    bool FreeLine(glm::vec3 a, glm::vec3 b) const;
    std::unique_ptr<ZqPathFinder::Search> NewSearch(glm::vec3 from, glm::vec3 to, bool coarse) const;
    void TakeRoute(const std::vector<glm::vec3>& route, std::string_view source);

    LocalPlayer& _p;
    bool _leg = false;
    glm::vec3 _legFrom{};
    bool _straight = false;
    int64_t _straightSince = 0;
    int64_t _lastSearchMs = LongAgoMs;
    float _straightBest = 0;
    int _straightFlips = 0;
    glm::vec3 _failFrom{};
    glm::vec3 _failGoal{};
    int64_t _failMs = LongAgoMs;
    glm::vec3 _reachGoal{};
    glm::vec3 _reachCenter{};
    float _reachWithin = 0;
    std::string _moveCaller;
    std::unique_ptr<ZqPathFinder::Search> _search;
    std::unique_ptr<ZqPathFinder::Search> _coarse;
    glm::vec3 _coarseGoal{};
    bool _waitCoarse = false;
    bool _coarseMode = false;
    glm::vec3 _searchGoal{};
    bool _searchLate = false;
};

}  // namespace zq
