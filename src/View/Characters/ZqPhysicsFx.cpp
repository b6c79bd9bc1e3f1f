/*
 * Holds the physics level and answers what it means for others: how much cloth to simulate, how
 * many interactors to allow, and whether a hit or a ground item gets an effect. Level loads the
 * stored value once, and Set changes it and then tells the listeners of Changed. ModelReady and
 * GroundItemCreated attach the components and make sure that a runner exists to step them. The
 * runner passes its frame times to RecordFrame, and Stats sums them up.
 */
#include "View/Characters/ZqPhysicsFx.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Platform/Settings.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqBodyFx.h"
#include "View/Characters/ZqDropTumble.h"
#include "View/Characters/ZqPhysicsRunner.h"

namespace zq {

Signal<> ZqPhysicsFx::Changed;

PhysicsLevel ZqPhysicsFx::Level() {
    if (!_loaded) {
        // Marked before the read, so a store that throws is not asked again on later calls. A
        // stored number out of range is clamped: 7 becomes High, -3 becomes Off.
        _loaded = true;
        try {
            _level = PhysicsLevel(std::clamp(Settings::Current().GetInt(PrefKey, 2), 0, 2));
        } catch (const std::exception&) {
            _level = PhysicsLevel::High;
        }
    }
    return _level;
}

void ZqPhysicsFx::Set(PhysicsLevel level, bool save) {
    _loaded = true;
    if (level == _level) return;
    _level = level;
    if (save) {
        // The level changes in memory whatever the store does.
        try {
            Settings::Current().SetInt(PrefKey, int(level));
            Settings::Current().Flush();
        } catch (const std::exception&) {
        }
    }
    // Comes after _level is updated, so a listener that calls Level sees the new value.
    Changed.Emit();
}

PhysicsLevel ZqPhysicsFx::Cycle() {
    const PhysicsLevel next = Level() == PhysicsLevel::Off   ? PhysicsLevel::Low
                              : Level() == PhysicsLevel::Low ? PhysicsLevel::High
                                                             : PhysicsLevel::Off;
    Set(next, true);
    return next;
}

std::string_view ZqPhysicsFx::Name(PhysicsLevel level) {
    return level == PhysicsLevel::Off ? "Off" : level == PhysicsLevel::Low ? "Low" : "High";
}

// At distance 18, Low gives Reduced, and High gives Reduced to others but Full to the avatar; at
// 25, Low gives None. Beyond MaxRange even the avatar gets None. NaN needs its own test because it
// compares false with any range and would otherwise pass as near under High.
ClothLod ZqPhysicsFx::ClothLodFor(PhysicsLevel level, float distM, bool avatar) {
    if (level == PhysicsLevel::Off || std::isnan(distM) || distM > MaxRange) return ClothLod::None;
    if (level == PhysicsLevel::Low) return distM <= LowRange ? ClothLod::Reduced : ClothLod::None;
    return distM <= FullRange || avatar ? ClothLod::Full : ClothLod::Reduced;
}

void ZqPhysicsFx::ModelReady(CharacterView* view) {
    if (!view || !view->Model()) return;
    view->Model()->GetOrAdd<ZqBodyFx>()->View = Handle<CharacterView>(view);
    ZqPhysicsRunner::Ensure(view->GetScene());
}

void ZqPhysicsFx::GroundItemCreated(NodeHandle root) {
    if (Level() == PhysicsLevel::Off || !root) return;
    root->GetOrAdd<ZqDropTumble>();
    ZqPhysicsRunner::Ensure(root->GetScene());
}

// Looks the body up without adding one, so a hit on a model that never went through ModelReady has
// no effect.
void ZqPhysicsFx::Hit(CharacterView* view, std::optional<Vec3> from, bool heavy) {
    if (Level() == PhysicsLevel::Off || !view || !view->Model()) return;
    if (const Handle<ZqBodyFx> body = view->Model()->Get<ZqBodyFx>()) body->Flinch(from, heavy);
}

Handle<CharacterView> ZqPhysicsFx::NearestView(Vec3 world, float maxM) {
    Handle<CharacterView> best;
    float bestMetric = maxM * maxM;
    for (const ZqBodyFx* body : ZqBodyFx::All) {
        if (!body->View) continue;
        const Vec3 d = body->GetNode().Position() - world;
        // Squared distance with the height halved: a body 3 across and 4 up scores 9 + 16 / 4 =
        // 13, about 3.6 away. The limit is squared to match, and a body exactly at it is not
        // found.
        const float metric = d.x * d.x + d.y * d.y / 4 + d.z * d.z;
        if (metric < bestMetric) {
            bestMetric = metric;
            best = body->View;
        }
    }
    return best;
}

int ZqPhysicsFx::MaxInteractors(PhysicsLevel level) {
    return level == PhysicsLevel::High ? 16 : level == PhysicsLevel::Low ? 8 : 0;
}

// Once the ring is full, each new sample replaces the oldest one.
void ZqPhysicsFx::RecordFrame(float ms) {
    _frames[size_t(_head)] = ms;
    _head = (_head + 1) % int(FrameRing);
    _count = std::min(_count + 1, int(FrameRing));
}

void ZqPhysicsFx::ResetStats() {
    _count = _head = 0;
}

std::tuple<float, float, float, int> ZqPhysicsFx::Stats() {
    if (_count == 0) return {0, 0, 0, 0};
    std::array<float, FrameRing> sorted{};
    // The first _count slots are the valid ones whether or not the ring has wrapped, and their
    // order in time is lost in the sort anyway.
    std::copy_n(_frames.begin(), _count, sorted.begin());
    std::sort(sorted.begin(), sorted.begin() + _count);
    const float mean = std::accumulate(sorted.begin(), sorted.begin() + _count, 0.0f) / float(_count);
    // With 600 samples this is index 570; with 10 it is index 9, the largest.
    const int p95 = std::min(_count - 1, int(std::floor(float(_count) * 0.95f)));
    return {mean, sorted[size_t(p95)], sorted[size_t(_count - 1)], _count};
}

void ZqPhysicsFx::ResetForTests() {
    _loaded = false;
    _level = PhysicsLevel::High;
    ResetStats();
}

}  // namespace zq
