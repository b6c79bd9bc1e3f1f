#pragma once

#include <cfloat>
#include <cstdint>

#include <glm/vec3.hpp>

#include "Game/World/WorldEntity.h"

namespace zq {

class LoginContext;

/// The character menu's follow: the own character walks after another player and keeps about 30 units behind,
/// aiming where that player is going when it lies ahead. Following ends when the player followed dies or leaves
/// sight, when the own character dies, or when the player moves the character some other way. A feature of the
/// login; the moves go through the current map entry's avatar.
class FollowFeature {
public:
    static constexpr float FollowKeep = 30;
    static constexpr float FollowRepath = 30;
    static constexpr float FollowAwayDeg = 45;
    static constexpr float FollowStartGap = 10;
    static constexpr float FollowOrderSec = 0.2f;
    static constexpr float FollowRetrySec = 1.0f;

    enum class FollowAct { None = 0, Stop = 1, Order = 2 };

    explicit FollowFeature(LoginContext& context);
    FollowFeature(const FollowFeature&) = delete;
    FollowFeature& operator=(const FollowFeature&) = delete;

    void CharMenuFollow(const EntityRef& e);
    /// One step of following; every frame, and once at the start.
    void TickFollow();
    /// Ends following; `sendStop` also stops a walk where it stands.
    void StopFollow(bool sendStop);
    bool Following() const { return _follow != nullptr; }
    const EntityRef& Followed() const { return _follow; }

    /// Where to aim: ahead at the followed player's move target while it walks on away from `self`, else at it.
    static glm::vec3 FollowAim(glm::vec3 self, glm::vec3 pos, glm::vec3 target, bool moving);
    /// What to do now, with the point to walk to in `goal`.
    static FollowAct FollowDecide(glm::vec3 self, bool walking, bool ordered, float sinceOrder, glm::vec3 lastAim,
                                  glm::vec3 aim, glm::vec3 targetPos, glm::vec3& goal);

    int FollowOrders = 0;

private:
    void Forget();

    LoginContext& _context;
    EntityRef _follow;
    glm::vec3 _followGoal{};
    glm::vec3 _followOrder{};
    bool _followOrdered = false;
    double _followAt = 0;
};

}  // namespace zq
