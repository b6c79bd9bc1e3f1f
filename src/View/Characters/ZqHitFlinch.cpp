/*
 * On restarts the countdown at every hit, and Step turns the spine by the current angle after
 * animation, then counts down.
 */
#include "View/Characters/ZqHitFlinch.h"

#include <algorithm>

#include "View/Characters/ZqFootIK.h"

namespace zq {

Handle<ZqHitFlinch> ZqHitFlinch::On(NodeHandle model) {
    if (!model) return {};
    const Handle<ZqHitFlinch> flinch = model->GetOrAdd<ZqHitFlinch>();
    flinch->Begin();
    return flinch;
}

float ZqHitFlinch::Angle(float remaining) {
    if (remaining <= 0) return 0;
    if (remaining <= 0.2f) return -30 * remaining / 0.2f;
    // With 0.235 s left this gives -25 degrees, and the branch above gives -15 at 0.1 s.
    return (std::min(remaining, Duration) - 0.2f) / 0.07f * 50 - 50;
}

void ZqHitFlinch::Begin() {
    Remaining = Duration;
    ++Started;
    ++StartedTotal;
}

void ZqHitFlinch::Step(float dt) {
    if (Remaining <= 0) return;
    // The search runs once, even when the model has no such bone.
    if (!_searched) {
        _searched = true;
        _spine = ZqFootIK::FindDeep(NodeHandle(&GetNode()), "Bip01 Spine1");
    }
    if (_spine) _spine->SetLocalRotation(_spine->LocalRotation() * AngleAxis(-Angle(Remaining), Axis::Up));
    Remaining = std::max(0.0f, Remaining - std::max(dt, 0.0f));
}

}  // namespace zq
