#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "Game/Navigation/GridSearch.h"

namespace zq::ZqPathFinder {

/// Straightens a route of grid cells: from each corner it goes to the farthest point in sight. A long route needs
/// thousands of tests, so they are made one at a time and can be spread over frames like the search.
class StringPuller {
public:
    /// Stops early once the route has `maxPoints`.
    StringPuller(Blockers blockers, glm::vec3 from, std::vector<glm::vec3> trail, size_t maxPoints = SIZE_MAX)
        : _blockers(blockers), _anchor(from), _trail(std::move(trail)), _maxPoints(maxPoints), _end(_trail.size()) {}

    bool Done() const { return _next == _trail.size() || _route.size() == _maxPoints; }

    /// Tests one point.
    void Advance() {
        const glm::vec3 candidate = _trail[--_end];
        if (_end > _next && !_blockers.Free(_anchor, candidate)) return;

        _route.push_back(candidate);
        _anchor = candidate;
        _next = _end + 1;
        _end = _trail.size();
    }

    /// Makes the remaining tests and hands the route over.
    std::vector<glm::vec3> Finish() {
        while (!Done()) {
            Advance();
        }
        return std::move(_route);
    }

private:
    Blockers _blockers;
    glm::vec3 _anchor;
    std::vector<glm::vec3> _trail;
    size_t _maxPoints;
    size_t _next = 0;  ///< The first point after the anchor.
    size_t _end;       ///< The points from here on are not in sight of the anchor.
    std::vector<glm::vec3> _route;
};

}  // namespace zq::ZqPathFinder
