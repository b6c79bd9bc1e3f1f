#pragma once

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "Game/Navigation/ZqObstacles.h"

namespace zq {

/// What the soak's walk asks the avatar for each time it stands still: the goal, or, when a still object stopped the
/// last walk to the goal short of it, a way round that object first, as a player steps aside and tries again. Each
/// new way round takes the other side, unless only the same one is open. A goal within an object is walked to at the
/// object's edge nearest it, and counts as reached there. One a walk; main thread.
class SoakWalk {
public:
    /// How far from the object's circle the way round keeps.
    static constexpr float Clearance = 6;
    /// How near ahead the object must stand to count as what stopped the avatar.
    static constexpr float Ahead = 30;
    /// How near a point of the way round counts as reached.
    static constexpr float Reach = 4;
    /// How many times a way round that other circles block widens by `Clearance` before that side is given up.
    static constexpr int MaxWiden = 6;
    /// How far outside the edge of an object that holds the goal the walk ends.
    static constexpr float EdgeMargin = 1;

    explicit SoakWalk(glm::vec3 target) : _target(target) {}

    /// The point to walk to now, from an avatar that stands at `pos` and walks nowhere, among `circles` (may be
    /// null).
    glm::vec3 Next(glm::vec3 pos, const ZqObstacles* circles);

    /// The points of a way round the first circle that the line from `from` to `target` runs into within `Ahead`:
    /// back from it if the avatar stands beside it, then level with its front and with its back at `Clearance`
    /// from it or wider, on one side of the walk for `side` > 0 and on the other otherwise, so that no circle
    /// stops a leg of it. Empty when nothing stops the line there, or no such way was found on that side.
    static std::vector<glm::vec3> Round(const ZqObstacles& circles, glm::vec3 from, glm::vec3 target, int side);

    /// Ways round taken.
    int Detours = 0;
    /// The goal lies within an object, and the avatar stands at its edge nearest the goal: as near as it can get.
    bool Reached = false;

private:
    glm::vec3 _target;
    std::vector<glm::vec3> _way;
    int _side = 1;
    /// How far from the goal the avatar stood when it was last sent to it; none before that.
    std::optional<float> _sentFrom;
};

}  // namespace zq
