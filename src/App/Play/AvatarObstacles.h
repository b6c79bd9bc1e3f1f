#pragma once

#include <cstdint>
#include <unordered_map>

#include <glm/vec3.hpp>

#include "Game/Navigation/ZqObstacles.h"

namespace zq {

class MapContext;

/// The circles that the avatar walks around, rebuilt every frame from the world model, and the wider radii learned
/// from the server's refusals. A feature of the map entry: what it learned holds for that entry's objects only.
class AvatarObstacles {
public:
    static constexpr float Margin = 1.5f;
    static constexpr float LearnSlack = 20;
    static constexpr double LearnedSeconds = 120;

    /// Process-wide: off, the avatar gets no obstacles at all.
    static inline bool ObjectCollision = true;

    /// Each radius learned counts in `learned`.
    AvatarObstacles(MapContext& context, int& learned);

    void Update();
    /// What a refusal of code 11 says; true when it named a circle.
    bool Learn(glm::vec3 refusedAt, glm::vec3 serverPos);
    /// How many radii are learned and not yet expired.
    size_t LearnedCount() const { return _learned.size(); }

    ZqObstacles Set;

private:
    struct Learned {
        float Radius = 0;
        double At = 0;
    };

    void OnRefusal(uint8_t code, glm::vec3 pos);

    MapContext& _context;
    int& _learnedCount;
    std::unordered_map<int64_t, Learned> _learned;
};

}  // namespace zq
