/*
 * Creates a child node with its own particle system each time the definition's period runs out,
 * unless the held item above is forced off.
 */
#include "View/Effects/ZqGlowMarks.h"

#include <algorithm>

#include "Engine/Scene/Scene.h"
#include "View/Effects/ZqFxParticles.h"

namespace zq {

Handle<Renderer> ZqGlowParticles::HeldAbove(const Node& node) {
    const Handle<ZqHeldItemMark> mark = node.GetInParents<ZqHeldItemMark>();
    return mark ? mark->GetNode().Get<Renderer>() : Handle<Renderer>();
}

void ZqGlowParticles::Update() {
    Emit(GetScene().Time.Now);
}

void ZqGlowParticles::Emit(double now) {
    if (!Def || now < _next) return;
    // Looked up once, even if nothing is found, so the node must hang under its item before the
    // first emission.
    if (!_heldLooked) {
        _heldLooked = true;
        _held = HeldAbove(GetNode());
    }
    if (_held && _held->ForcedOff) return;
    // LiveTime 2 at TimeSpeed 4 waits 0.5 seconds; the floors prevent division by zero and a new
    // system every frame.
    _next = now + std::max(Def->LiveTime / std::max(Def->TimeSpeed, 0.1f), 0.3f);
    const NodeHandle particle = GetNode().CreateChild("glow particle");
    if (Size != 1) particle->SetLocalScale(Vec3(Size));
    // Colours of tracks are in gamma space, and the boost is meant as a linear gain.
    const float b = LinearToSrgb(Bright);
    MagicTrack track{.Scale = 1, .Argb = {b, b, b, 1}};
    particle->Add<ZqFxParticles>()->Init(Def, track);
}

}  // namespace zq
