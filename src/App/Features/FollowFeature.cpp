/*
 * Keeps the own character walking behind a chosen player. A command stores that player's entity
 * and takes a first step at once; after that a frame tick checks whether following still holds,
 * works out a point to aim at, and lets a stateless decision choose between ordering a walk,
 * halting and waiting. Each order is remembered with its aim, its time and the avatar's resulting
 * goal, and the next tick judges by these whether to order again or to give way to the player.
 */
#include "App/Features/FollowFeature.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "App/Core/LoginContext.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"

namespace zq {
namespace {

constexpr float DegreesPerRadian = 57.29578f;
/// A goal further than this from the last order's is the player's own.
constexpr float OwnMoveSquared = 4;

float SquaredXZ(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

FollowFeature::FollowFeature(LoginContext& context) : _context(context) {
    context.Wiring += context.App.Commands.Add(Command::CharMenuFollow, [this](int serial) {
        const EntityRef player = _context.Model.TryGet(ObjKind::Player, static_cast<uint32_t>(serial));
        if (!player || !_context.Local()) return false;
        CharMenuFollow(player);
        return true;
    });
    context.Wiring += context.App.Frame.Add(TickRank::NpcStubs, "follow", [this] { TickFollow(); });
}

void FollowFeature::CharMenuFollow(const EntityRef& e) {
    if (!e || !_context.Local()) return;
    _context.Combat.Select(e);
    _follow = e;
    // With no order on record the time since the last one counts as FLT_MAX, so a newly chosen
    // player is walked to without waiting out the old order's delay, and the old goal is not taken
    // for the player's own move.
    _followOrdered = false;
    TickFollow();
}

void FollowFeature::Forget() {
    _follow = nullptr;
    _followOrdered = false;
}

void FollowFeature::StopFollow(bool sendStop) {
    if (!_follow) return;
    Forget();
    LocalPlayer* local = _context.Local();
    if (sendStop && local && local->Moving()) local->StopHere();
}

void FollowFeature::TickFollow() {
    if (!_follow) return;
    LocalPlayer* local = _context.Local();
    if (!local || _context.Combat.Dead) return Forget();
    // The live entity, not one with the same serial: a player who left and came back is somebody to choose again.
    if (_follow->Dead || !_context.Model.Contains(_follow.get())) return StopFollow(true);
    if (_followOrdered) {
        const glm::vec3 moved = local->Goal - _followOrder;
        // The player has sent the character elsewhere, more than 2 units from the ordered goal.
        // Following ends without a stop, so that walk goes on.
        if (glm::dot(moved, moved) > OwnMoveSquared) return Forget();
    }
    const glm::vec3 aim = FollowAim(local->Pos, _follow->Pos, _follow->Target, _follow->Moving);
    const double now = _context.App.Clock.Real;
    const bool walking = local->Moving() || local->Planning();
    const float sinceOrder = _followOrdered ? static_cast<float>(now - _followAt) : FLT_MAX;
    glm::vec3 goal = local->Pos;
    const FollowAct act =
        FollowDecide(local->Pos, walking, _followOrdered, sinceOrder, _followGoal, aim, _follow->Pos, goal);
    if (act == FollowAct::Order) {
        // The aim is kept, not the shortened goal, because the next decision compares aim with
        // aim.
        _followGoal = aim;
        _followAt = now;
        local->MoveTo(goal);
        // Read back from the avatar, since the check above compares with the avatar's own Goal; a
        // difference between it and the point passed in must not look like a move by the player.
        _followOrder = local->Goal;
        _followOrdered = true;
        ++FollowOrders;
    } else if (act == FollowAct::Stop && walking) {
        local->Halt();
    }
}

glm::vec3 FollowFeature::FollowAim(glm::vec3 self, glm::vec3 pos, glm::vec3 target, bool moving) {
    if (!moving) return pos;
    const float b = SquaredXZ(self, pos);
    if (b < 0.0001f) return pos;
    const float c = SquaredXZ(pos, target);
    if (c < 0.0001f) return pos;
    const float dot = (pos.x - self.x) * (target.x - pos.x) + (pos.z - self.z) * (target.z - pos.z);
    // Rounding can push the quotient just past 1, where acos gives NaN.
    const float cosine = std::clamp(dot / std::sqrt(b * c), -1.0f, 1.0f);
    // With self at (0,0), the player at (10,0) and a target of (20,0) the angle is 0, so the
    // target is taken; a target of (10,10) gives 90 degrees, more than 45, so the player's
    // position is.
    return std::acos(cosine) * DegreesPerRadian > FollowAwayDeg ? pos : target;
}

FollowFeature::FollowAct FollowFeature::FollowDecide(glm::vec3 self, bool walking, bool ordered, float sinceOrder,
                                                     glm::vec3 lastAim, glm::vec3 aim, glm::vec3 targetPos,
                                                     glm::vec3& goal) {
    goal = self;
    const float d = ZqCoords::DistXZ(self, targetPos);
    const bool sameAim = ordered && ZqCoords::DistXZ(aim, lastAim) < FollowRepath;
    if (walking) {
        if (sameAim || d <= FollowKeep) return d <= FollowKeep ? FollowAct::Stop : FollowAct::None;
        if (sinceOrder < FollowOrderSec) return FollowAct::None;
    } else {
        // Once an order was given the gap must exceed 40 before the character sets off again,
        // against 30 at first. This keeps it from starting and stopping at the edge.
        if (d <= (ordered ? FollowKeep + FollowStartGap : FollowKeep)) return FollowAct::None;
        if (sameAim) {
            // Standing although the aim has hardly changed means the last walk ended early or fell
            // short. It is tried again after a second, and only from 60 units or more.
            if (sinceOrder < FollowRetrySec || d < 2 * FollowKeep) return FollowAct::None;
        } else if (sinceOrder < FollowOrderSec) {
            return FollowAct::None;
        }
    }
    const float a = ZqCoords::DistXZ(self, aim);
    if (a <= FollowKeep + 1) return walking ? FollowAct::Stop : FollowAct::None;
    // Stops 30 units short of the aim: at a distance of 90 the share is 60/90, so two thirds of
    // the way. The check above leaves a greater than 31, so the division is sound and the share
    // positive.
    const float share = (a - FollowKeep) / a;
    goal = {self.x + (aim.x - self.x) * share, aim.y, self.z + (aim.z - self.z) * share};
    return FollowAct::Order;
}

}  // namespace zq
