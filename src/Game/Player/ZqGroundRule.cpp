/*
 * Finds the ground height under a move by asking the surface query for the highest layer inside a
 * window around the current height. WalkConnected walks a short line in fine samples, and StepY
 * and FollowGround use it to tell a deck overhead from the ground beneath it. ReportOk checks a
 * whole path through FollowGround, while RemoteY places a character near a height sent by the
 * server through StepY.
 */
#include "Game/Player/ZqGroundRule.h"

#include <algorithm>
#include <cmath>

#include "Game/Navigation/ZqCoords.h"

namespace zq::ZqGroundRule {
namespace {

constexpr int MaxSubSteps = 64;
constexpr int MaxFollowSteps = 10000;

}  // namespace

std::optional<float> StepY(const Surface& surface, glm::vec3 from, float x, float z) {
    if (!surface) return std::nullopt;
    const float d = ZqCoords::DistXZ(from, {x, 0, z});
    // The allowed climb grows with distance between a floor of 23 and a cap of 51.9: 10 units give
    // 23, 20 give 34.6, and 30 or more give 51.9.
    const float top = from.y + std::max(std::min(d, StepWindow) * SlopeK, NearTol);
    const std::optional<float> h = surface(x, z, from.y - FallMax, top);
    if (h && *h > from.y + NearTol) {
        // A surface this much higher may be a deck above the path: the ground under it counts if it connects.
        float y = 0;
        if (WalkConnected(from, {x, from.y, z}, FallMax, surface, y) && y < top) return y;
    }
    // An unconnected higher surface still stands as the answer, and an empty result means nothing
    // lies in the window.
    return h;
}

bool WalkConnected(glm::vec3 from, glm::vec3 to, float down, const Surface& surface, float& y) {
    y = from.y;
    const float d = ZqCoords::DistXZ(from, to);
    if (!std::isfinite(d)) return false;
    // Twelve units make three samples, and a zero distance still makes one. More than 64 samples,
    // or 320 units, is refused.
    const int n = std::max(1, static_cast<int>(std::ceil(d / FineStep)));
    if (n > MaxSubSteps || !surface) return false;
    float current = from.y;
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float sx = i == n ? to.x : from.x + (to.x - from.x) * t;
        const float sz = i == n ? to.z : from.z + (to.z - from.z) * t;
        // The window moves with the last height found, so a slope may climb far in total while
        // each single sample rises by less than 23.
        const std::optional<float> h = surface(sx, sz, current - down, current + NearTol);
        if (!h) return false;
        current = *h;
    }
    y = current;
    return true;
}

bool FollowGround(glm::vec3 from, glm::vec3 to, const Surface& surface, float& y, glm::vec3& last) {
    last = from;
    y = from.y;
    const glm::vec3 gap = to - from;
    if (gap.x * gap.x + gap.y * gap.y + gap.z * gap.z < 1e-10f) return true;
    if (!surface) return false;
    glm::vec3 p = from;
    for (int step = 0; step < MaxFollowSteps; ++step) {
        // Only the first step leans towards the target's height. Later steps aim level, because
        // the ground found so far decides the height.
        const float aim = step == 0 ? to.y : p.y;
        const glm::vec3 goal(to.x, aim, to.z);
        const glm::vec3 diff = goal - p;
        float r = std::sqrt(diff.x * diff.x + diff.y * diff.y + diff.z * diff.z);
        glm::vec3 next = goal;
        // A rest of up to 30 units is taken whole, so 100 level units go as four steps of 25.
        const bool whole = r <= StepWindow;
        if (!whole) {
            next = p + diff * (Step / r);
            r = StepWindow;
        }
        const float half = std::max(r * SlopeK, NearTol);
        std::optional<float> h = surface(next.x, next.z, next.y - half, next.y + half);
        if (!h) return false;
        if (*h > p.y + NearTol) {
            float walked = 0;
            if (WalkConnected(p, next, FallMax, surface, walked) && walked > next.y - half && walked < next.y + half) {
                h = walked;
            }
        }
        p = {next.x, *h, next.z};
        last = p;
        if (whole) {
            y = *h;
            return true;
        }
    }
    return false;
}

bool ReportOk(glm::vec3 anchor, glm::vec3 cur, const Surface& surface, float& y) {
    if (!surface) {
        y = cur.y;
        return true;
    }
    glm::vec3 last{};
    float value = 0;
    if (!FollowGround(anchor, cur, surface, value, last)) {
        // Where following broke off, a drop of up to 2000 below the last good point is still
        // accepted at the destination.
        const std::optional<float> h = surface(cur.x, cur.z, last.y - MaxFall, last.y + NearTol + ClimbTol);
        if (!h) return false;
        value = *h;
    }
    y = value;
    return surface(cur.x, cur.z, value - GroundNear, value + GroundNear).has_value();
}

bool ReportOk(glm::vec3 anchor, glm::vec3 cur, const Surface& surface) {
    float y = 0;
    return ReportOk(anchor, cur, surface, y);
}

std::optional<float> RemoteY(const Surface& surface, glm::vec3 prev, bool hasPrev, glm::vec3 server, bool moving) {
    if (!surface) return std::nullopt;
    std::optional<float> s;
    if (hasPrev && ZqCoords::DistXZ(prev, server) <= RemoteJump) {
        s = StepY(surface, prev, server.x, server.z);
        if (s && std::abs(*s - server.y) <= (moving ? RemoteMoveTol : RemoteStandTol)) return s;
    }
    if (const std::optional<float> seeded = surface(server.x, server.z, server.y - SeedBelow, server.y + SeedAbove)) {
        return seeded;
    }
    // When the server's height finds no layer either, the out-of-tolerance step result is better
    // than none; it may itself be empty.
    return s;
}

}  // namespace zq::ZqGroundRule
