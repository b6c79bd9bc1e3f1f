/*
 * Checks the leaves of the map's season particle system against cached ground heights, extends the
 * life of those still falling, and turns landed ones into resting leaves through ZqPhysParticles.
 * Step keeps the system and the heights between frames and drops both when the map's root changes.
 * GroundOf spends from the ray budget that Step passes by reference, so a leaf whose cell has no
 * height yet is passed over for that frame.
 */
#include "View/Characters/ZqLeafSettle.h"

#include <cmath>

#include "Engine/Physics/Physics.h"
#include "View/Characters/ZqPhysParticles.h"
#include "View/Characters/ZqWaterProbe.h"
#include "View/Map/MapView.h"

namespace zq {

void ZqLeafSettle::Reset() {
    _system = {};
    _root = {};
    _nextSearch = 0;
    _heights.clear();
}

std::optional<float> ZqLeafSettle::GroundOf(float x, float z, float top, int& rays) {
    const int32_t cx = int32_t(std::floor(x / Cell)), cz = int32_t(std::floor(z / Cell));
    // The cast to unsigned stops a negative cz from spreading its sign bits over the half that
    // holds cx.
    const uint64_t key = uint64_t(uint32_t(cx)) << 32 | uint32_t(cz);
    auto found = _heights.find(key);
    if (found == _heights.end()) {
        // Few rays a frame; the rest of the leaves wait for a later one.
        if (rays <= 0) return std::nullopt;
        --rays;
        const Vec3 from((float(cx) + 0.5f) * Cell, top, (float(cz) + 0.5f) * Cell);
        const auto hit = Physics::Current().Raycast(Ray{from, -Axis::Up}, 200, {ZqWaterProbe::Mask});
        // A miss is stored as well, so a cell without ground costs one ray, not one per frame.
        found = _heights.emplace(key, hit ? hit->Point.y : NoGround).first;
    }
    if (found->second <= NoGround) return std::nullopt;
    return found->second;
}

void ZqLeafSettle::Step(PhysicsLevel level, const Camera* camera, double clock) {
    if (level != PhysicsLevel::High || !camera) return;
    MapView* map = ZqPhysicsFx::MapOf ? ZqPhysicsFx::MapOf() : nullptr;
    const NodeHandle root = map ? map->Root : NodeHandle{};
    if (root != _root) {
        _root = root;
        _heights.clear();
        _system = {};
    }
    if (!root) return;
    if (!_system) {
        if (clock < _nextSearch) return;
        // Without a matching child the search is not repeated until the clock has moved on by 2.
        _nextSearch = clock + 2;
        for (size_t i = 0; i < root->ChildCount(); ++i) {
            const NodeHandle child = root->Child(i);
            if (child->Name.starts_with("ZQ season particles") && !child->Name.ends_with("Winter")) {
                _system = child->Get<ParticleSystem>();
                break;
            }
        }
        if (!_system) return;
    }
    if (_heights.size() > MaxCells) _heights.clear();
    int rays = RaysPerFrame;
    const float scale = _system->GetNode().LossyScale().x;
    const float top = camera->GetNode().Position().y + 40;
    for (Particle& leaf : _system->Particles()) {
        const std::optional<float> ground = GroundOf(leaf.Position.x, leaf.Position.z, top, rays);
        if (!ground) continue;
        const float above = leaf.Position.y - *ground;
        if (above > 0.03f) {
            // Still falling: make sure it lives until it lands.
            const float vy = leaf.TotalVelocity().y;
            // A leaf rising or nearly still is taken to fall at 0.75. One 1.4 above the ground and
            // falling at 0.2 is timed at the floor of 0.35, so t is 4 and it gets at least 4.6 to
            // live.
            const float fall = vy < -0.1f ? -vy : 0.75f;
            const float t = above / std::max(fall, 0.35f);
            if (t < 40 && leaf.RemainingLifetime < t + 0.6f) {
                const float more = t + 0.6f - leaf.RemainingLifetime;
                // Both grow alike, so the leaf's age, start minus remaining, stays the same.
                leaf.RemainingLifetime += more;
                leaf.StartLifetime += more;
            }
            continue;
        }
        Color colour = _system->CurrentColor(leaf);
        colour.A = 1;
        ZqPhysParticles::Settle(Vec3(leaf.Position.x, *ground + 0.012f, leaf.Position.z), colour,
                                _system->CurrentSize(leaf) * scale, leaf.Rotation);
        leaf.RemainingLifetime = 0;
        ++Settled;
        ++ZqPhysicsFx::LeavesSettled;
    }
}

}  // namespace zq
