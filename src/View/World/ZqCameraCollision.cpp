/*
 * Measures how far the camera can stand behind its focus and moves the boom there over time.
 * `Step` is the per-frame entry: it asks `Hidden` and `Free` about the scene, then writes the new
 * length into the caller's `State`, which carries everything from one frame to the next. `Free`
 * rests on `Clearance`, which fits a sphere at the focus and hands it to `SweptReach`, where a
 * sphere sweep and a ray together give the length. The result of `Seen` can be passed to `Step` as
 * a further limit.
 */
#include "View/World/ZqCameraCollision.h"

#include <algorithm>
#include <array>

#include "Engine/Physics/Physics.h"

namespace zq::ZqCameraCollision {

namespace {

// Scratch space shared by the queries here: use up the hits of one before starting the next, and
// keep `skip` callbacks from calling back into these functions.
std::array<RaycastHit, 64> HitBuffer;

bool Touches(Vec3 centre, float radius) {
    return Physics::Current().CheckSphere(centre, radius, {.Layers = BoomMask});
}

}  // namespace

float Reach(Vec3 from, Vec3 dir, float max, float radius, LayerMask mask, const Skip& skip) {
    float free = max;
    for (const RaycastHit& hit :
         Physics::Current().SphereCastAll({from, dir}, radius, max, HitBuffer, {.Layers = mask})) {
        // A hit at zero distance with its point at the origin gives no contact to measure from;
        // counted, it would cut the reach to 0.
        if (hit.Distance <= 0 && LengthSquared(hit.Point) < 1e-10f) continue;
        if (skip && skip(hit)) continue;
        free = std::min(free, hit.Distance);
    }
    return free;
}

float Clearance(Vec3 from, Vec3 dir, float max, float radius, LayerMask mask, const Skip& skip, float* swept) {
    Physics& physics = Physics::Current();
    const QueryFilter filter{.Layers = mask};
    float r = radius;
    // If the full sphere overlaps something at the start, seven halvings seek the largest that
    // fits, to within about 0.0016 for a radius of 0.2. `lo` is a size that passed, or 0 if none
    // did.
    if (physics.CheckSphere(from, radius, filter)) {
        float lo = 0, hi = radius;
        for (int i = 0; i < 7; ++i) {
            const float mid = (lo + hi) / 2;
            (physics.CheckSphere(from, mid, filter) ? hi : lo) = mid;
        }
        r = lo;
    }
    if (swept) *swept = r;
    return SweptReach(from, dir, max, r, radius, mask, skip);
}

float SweptReach(Vec3 from, Vec3 dir, float max, float swept, float radius, LayerMask mask, const Skip& skip) {
    float free = swept > radius * 0.01f ? Reach(from, dir, max, swept, mask, skip) : max;
    for (const RaycastHit& hit : Physics::Current().RaycastAll({from, dir}, swept + max, HitBuffer, {.Layers = mask})) {
        if (skip && skip(hit)) continue;
        // The ray measures to the surface, the sweep to the sphere's centre: a ray hit at 3.0 with
        // a 0.2 probe leaves 2.8.
        free = std::min(free, hit.Distance - swept);
    }
    return std::max(free, 0.0f);
}

float Free(Vec3 focus, Vec3 back, float max, const Skip& skip, float* swept) {
    const float all = Clearance(focus, back, max, Radius, BoomMask, skip, swept);
    if (all >= PlacedFloor || all >= max) return all;
    // Stopped short of `PlacedFloor`, so measure again without the placed objects. A tree at 0.4
    // with a wall at 3 gives 1; with the wall at 0.7 it gives 0.7.
    float solidSwept = Radius;
    const float solid = Clearance(focus, back, max, Radius, Mask, skip, &solidSwept);
    if (solid <= all + 0.0001f) return all;
    if (swept) *swept = solidSwept;
    return std::min(solid, PlacedFloor);
}

float SweptFree(Vec3 focus, Vec3 back, float max, float swept, const Skip& skip) {
    const float all = SweptReach(focus, back, max, swept, Radius, BoomMask, skip);
    if (all >= PlacedFloor || all >= max) return all;
    const float solid = SweptReach(focus, back, max, swept, Radius, Mask, skip);
    return solid <= all + 0.0001f ? all : std::min(solid, PlacedFloor);
}

bool Hidden(Vec3 focus, Vec3 back, float dist, const Skip& skip) {
    const float length = dist - HiddenDepth;
    if (length <= 0) return false;
    const auto hits = Physics::Current().RaycastAll({focus, back}, length, HitBuffer, {.Layers = BoomMask});
    if (hits.empty()) return false;
    if (!skip) return true;
    return std::any_of(hits.begin(), hits.end(), [&](const RaycastHit& hit) { return !skip(hit); });
}

float Seen(Vec3 from, Vec3 focus, Vec3 back, float want, const Skip& skip) {
    const auto clear = [&](float boom) {
        const Vec3 sight = focus + back * boom - from;
        const float length = glm::length(sight) - HiddenDepth;
        if (length <= 0) return true;
        const auto hits =
            Physics::Current().RaycastAll({from, sight / glm::length(sight)}, length, HitBuffer, {.Layers = BoomMask});
        return std::ranges::all_of(hits, [&](const RaycastHit& hit) { return skip && skip(hit); });
    };
    // Where only a boom shorter than a quarter of the wanted one would see her low, as with a counter right behind her,
    // coming in gains nothing: the view from that close in is worse than her knees hidden.
    const float floor = std::max(PlacedFloor, want * SeenShare);
    // The halving below needs a clear `floor` and a blocked `want`; `lo` stays a length that
    // tested clear. For a wanted 6 the floor is 1.5.
    if (want <= floor || clear(want) || !clear(floor)) return want;
    float lo = floor, hi = want;
    for (int i = 0; i < 6; ++i) {
        const float mid = (lo + hi) / 2;
        (clear(mid) ? lo : hi) = mid;
    }
    return lo;
}

void Step(State& state, const Skip& skip, Vec3 focus, Vec3 back, float want, float k, float dt, float seen) {
    if (want < NoCollisionBelow) {
        state.Free = want;
        state.Pulled = false;
        state.Hold = 0;
        state.Cur += (want - state.Cur) * k;
        return;
    }
    const bool snap = k >= 1;
    const float hold = snap ? 0 : HoldSeconds;
    if (SnapWhenHidden && !Touches(focus, HiddenDepth) && Hidden(focus, back, state.Cur, skip)) {
        state.Cur = std::min(state.Cur, Free(focus, back, state.Cur, skip));
        state.Pulled = true;
        state.Hold = hold;
    }
    state.Free = Free(focus, back, want, skip, &state.Swept);
    const float free = std::min(state.Free, seen);
    // Resting at the limit also lands here and refills `Hold`, so recovery starts only after the
    // way has stayed open for `HoldSeconds`.
    if (want > free && free <= state.Cur + 0.0001f) {
        if (free < state.Cur) {
            float rate = snap ? 1 : std::min(InRate * dt, 1.0f);
            // The camera already touches something where it stands, so it jumps instead of easing.
            if (Touches(focus + back * state.Cur, Radius)) rate = 1;
            state.Cur += rate * (free - state.Cur);
        }
        state.Pulled = true;
        state.Hold = hold;
        return;
    }
    const float target = std::min(want, free);
    const float diff = target - state.Cur;
    if (!state.Pulled || state.Cur > target) {
        state.Cur += diff * k;
        return;
    }
    if (!snap && state.Hold > 0) {
        state.Hold -= dt;
        return;
    }
    // The gap closes by a share per frame, capped at `MaxOutSpeed`; the cap rules for gaps above
    // about 3.3.
    state.Cur += snap ? diff : std::min(std::min(OutRate * dt, 1.0f) * diff, MaxOutSpeed * dt);
    if (want <= free && state.Cur >= want - 0.001f) state.Pulled = false;
}

}  // namespace zq::ZqCameraCollision
