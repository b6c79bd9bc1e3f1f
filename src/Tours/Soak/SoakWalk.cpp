#include "Tours/Soak/SoakWalk.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "Game/Navigation/ZqCoords.h"

namespace zq {
namespace {

bool SameCircle(const ZqObstacles::Circle& a, const ZqObstacles::Circle& b) {
    return a.X == b.X && a.Z == b.Z && a.R == b.R;
}

/// The side of the walk from `from` to `goal` on which `goal` lies off `centre`, as `Round` counts sides.
int SideOf(glm::vec3 from, glm::vec3 goal, glm::vec2 centre) {
    const glm::vec2 toward(goal.x - from.x, goal.z - from.z);
    const glm::vec2 aside(-toward.y, toward.x);
    return glm::dot(glm::vec2(goal.x, goal.z) - centre, aside) >= 0 ? 1 : -1;
}

}  // namespace

glm::vec3 SoakWalk::Next(glm::vec3 pos, const ZqObstacles* circles) {
    if (!_way.empty()) {
        // Stopped short of a point of the way round: something else stands there, and the goal is tried from here.
        if (ZqCoords::DistXZ(pos, _way.front()) > Reach) {
            _way.clear();
        } else {
            _way.erase(_way.begin());
        }
        if (!_way.empty()) return _way.front();
        _sentFrom.reset();
    }
    // No way round leads into an object that holds the goal: the walk goes to its edge nearest the goal instead,
    // and ends there.
    const glm::vec3 goal = circles != nullptr ? circles->ClampGoal(pos, _target, EdgeMargin) : _target;
    const float distance = ZqCoords::DistXZ(pos, goal);
    if (goal != _target && distance <= Reach) {
        Reached = true;
        return goal;
    }
    // The last walk to the goal ended no closer to it, so something stopped it.
    if (_sentFrom && distance >= *_sentFrom - 1 && circles != nullptr) {
        // The edge of the object that holds the goal is reached round the goal's side of it: from the other side the
        // last leg would cross the object.
        const std::optional<ZqObstacles::Circle> holder = circles->Inside(_target);
        const std::optional<ZqObstacles::Contact> contact = circles->Blocked(pos, goal);
        if (goal != _target && holder && contact && SameCircle(contact->Hit, *holder)) {
            _side = SideOf(pos, goal, holder->Centre());
        }
        _way = Round(*circles, pos, goal, _side);
        if (_way.empty()) _way = Round(*circles, pos, goal, _side = -_side);
        if (!_way.empty()) {
            ++Detours;
            _side = -_side;
            _sentFrom.reset();
            return _way.front();
        }
    }
    _sentFrom = distance;
    return goal;
}

std::vector<glm::vec3> SoakWalk::Round(const ZqObstacles& circles, glm::vec3 from, glm::vec3 target, int side) {
    const glm::vec2 toward(target.x - from.x, target.z - from.z);
    const float length = std::sqrt(toward.x * toward.x + toward.y * toward.y);
    if (length < 1e-3f) return {};
    const glm::vec2 along = toward / length;
    const glm::vec2 aside = glm::vec2(-along.y, along.x) * (side > 0 ? 1.0f : -1.0f);
    const std::optional<ZqObstacles::Contact> contact = circles.Blocked(from, target);
    if (!contact || contact->T * length > Ahead) return {};
    const ZqObstacles::Circle& circle = contact->Hit;
    const glm::vec2 centre = circle.Centre();
    const float out = circle.R + Clearance;
    const auto point = [&](float forward, float sideways) {
        const glm::vec2 at = centre + along * forward + aside * sideways;
        return glm::vec3(at.x, from.y, at.y);
    };
    const auto alongOf = [&](glm::vec3 p) { return glm::dot(glm::vec2(p.x, p.z) - centre, along); };
    const auto sidewaysOf = [&](glm::vec3 p) { return glm::dot(glm::vec2(p.x, p.z) - centre, aside); };
    // Every leg keeps outside the circle: the step back stays in front of it, the two legs beside it keep `out` off
    // its centre sideways, and the last one to the goal starts no nearer to the goal's side than the goal itself.
    // Where other circles stand beside it, the way widens until it passes them too.
    std::vector<glm::vec3> way;
    for (int widen = 0; widen <= MaxWiden; ++widen) {
        const float wide = out + float(widen) * Clearance;
        way.clear();
        if (alongOf(from) > -out) way.push_back(point(-out, sidewaysOf(from)));
        way.push_back(point(-out, wide));
        way.push_back(point(std::min(out, alongOf(target)), wide));
        glm::vec3 at = from;
        const bool free = std::ranges::none_of(
            way, [&](glm::vec3 next) { return circles.Blocked(std::exchange(at, next), next).has_value(); });
        if (free) return way;
    }
    return {};
}

}  // namespace zq
