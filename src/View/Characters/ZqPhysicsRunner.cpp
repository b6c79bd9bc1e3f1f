/*
 * Drives one frame of the cosmetic physics in a fixed order: bodies, tumbling drops, foliage, then
 * leaves. LateUpdate finds the main camera and calls Step, which advances the shared clock,
 * publishes the view frustum and the distance limit that the bodies read, and records its own
 * duration. The clock, the frame number and the previous level are static, so they outlive a
 * single runner.
 */
#include "View/Characters/ZqPhysicsRunner.h"

#include <algorithm>
#include <chrono>

#include "View/Characters/ZqBodyFx.h"
#include "View/Characters/ZqDropTumble.h"
#include "View/Characters/ZqFoliageInteract.h"
#include "View/Characters/ZqLeafSettle.h"

namespace zq {

// While a runner lives it is returned whatever `scene` is. In a preview the handle may be empty,
// so callers must test it.
Handle<ZqPhysicsRunner> ZqPhysicsRunner::Ensure(Scene& scene) {
    if (_instance || Preview) return _instance;
    _instance = scene.Create(std::string(NodeName))->Add<ZqPhysicsRunner>();
    return _instance;
}

void ZqPhysicsRunner::ResetForTests() {
    _clock = 0;
    _frame = 0;
    _previous = PhysicsLevel::High;
}

void ZqPhysicsRunner::OnDestroy() {
    // Only the registered runner clears the handle, so the end of another one cannot drop it.
    if (_instance.Get() == this) _instance = {};
    ZqFoliageInteract::Clear();
}

void ZqPhysicsRunner::LateUpdate() {
    const Handle<Camera> camera = Camera::Main(GetScene());
    Step(camera.Get(), GetScene().Time.Delta);
}

void ZqPhysicsRunner::Step(const Camera* camera, float dt) {
    const auto started = std::chrono::steady_clock::now();
    // A stall of 0.5 s counts as 0.1 s, for the clock as well as for the simulation.
    dt = std::clamp(dt, 0.0f, LongestStep);
    _clock += dt;
    ++_frame;
    const PhysicsLevel level = ZqPhysicsFx::Level();
    // Without a camera, distances are measured from the origin and no frustum is set.
    const Vec3 eye = camera ? camera->GetNode().Position() : Vec3(0);
    ZqPhysicsFx::ChainsActive = 0;
    ZqPhysicsFx::BonesSimulated = 0;
    if (camera) {
        _planes = camera->ViewFrustum();
        ZqBodyFx::Frustum = _planes;
    } else {
        ZqBodyFx::Frustum.reset();
    }
    // After a switch to Off the bodies get one more step, which puts their bones back, and then rest.
    const bool skip = level == PhysicsLevel::Off && _previous == PhysicsLevel::Off;
    _previous = level;
    std::vector<ZqBodyFx*>& bodies = ZqBodyFx::All;
    if (!skip) {
        _distances.clear();
        for (const ZqBodyFx* body : bodies) {
            const Vec3 d = body->GetNode().Position() - eye;
            _distances.push_back(glm::dot(d, d));
        }
        if (int(_distances.size()) > ZqBodyFx::MaxFull) {
            // Finds the MaxFull-th smallest squared distance without a full sort; were MaxFull 2,
            // distances 3, 5 and 9 would give a limit of 5.001. The margin keeps that body itself
            // within the limit. The call reorders _distances, which afterwards no longer match the
            // bodies by index.
            std::nth_element(_distances.begin(), _distances.begin() + (ZqBodyFx::MaxFull - 1), _distances.end());
            ZqBodyFx::FullLimit = std::sqrt(_distances[ZqBodyFx::MaxFull - 1]) + 0.001f;
        } else {
            ZqBodyFx::FullLimit = std::numeric_limits<float>::max();
        }
        // From the last, so that a body that goes away during its step leaves the walk intact.
        for (size_t i = bodies.size(); i-- > 0;) {
            // A step may remove several bodies, so the index is checked against the present size.
            if (i < bodies.size()) bodies[i]->Step(level, eye, dt, _clock, _frame);
        }
    }
    ZqPhysicsFx::Bodies = int(bodies.size());
    // Drops are stepped at every level, even when the bodies rest.
    std::vector<ZqDropTumble*>& drops = ZqDropTumble::All;
    for (size_t i = drops.size(); i-- > 0;) {
        if (i < drops.size()) drops[i]->Step(dt);
    }
    ZqFoliageInteract::Update(level, eye, _clock);
    ZqLeafSettle::Step(level, camera, _clock);
    const std::chrono::duration<float, std::milli> spent = std::chrono::steady_clock::now() - started;
    ZqPhysicsFx::RecordFrame(spent.count());
}

}  // namespace zq
