/*
 * Collects the running, active bodies within range of the camera, picks the nearest ones up to the
 * level's limit, and hands their positions and bend radii to ZqInteractors. The static arrays are
 * refilled from the front at each update, so only the first Count entries are current.
 */
#include "View/Characters/ZqFoliageInteract.h"

#include <algorithm>
#include <cmath>

#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqBodyFx.h"
#include "View/Map/Environment/ZqShadows.h"

namespace zq {

void ZqFoliageInteract::Update(PhysicsLevel level, Vec3 cameraPosition, double clock) {
    _candidates.clear();
    if (level != PhysicsLevel::Off) {
        for (const ZqBodyFx* body : ZqBodyFx::All) {
            if (!body->View || !body->IsRunning() || !body->GetNode().IsActiveInHierarchy()) continue;
            const Vec3 d = body->View->GetNode().Position() - cameraPosition;
            const float distance2 = glm::dot(d, d);
            if (distance2 <= Range * Range) _candidates.emplace_back(distance2, body);
        }
    }
    const int n = std::min(ZqPhysicsFx::MaxInteractors(level), int(_candidates.size()));
    // Only the nearest few bend the plants: a crowd needs no full sort.
    std::partial_sort(_candidates.begin(), _candidates.begin() + n, _candidates.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < n; ++i) {
        const ZqBodyFx& body = *_candidates[size_t(i)].second;
        const CharacterView& view = *body.View;
        // A Height of 20 gives 0.76; below about 11.8 the radius stays at 0.45 and above about
        // 65.8 at 2.5.
        float base = std::clamp(view.Height * 0.1f * 0.38f, 0.45f, 2.5f);
        if (view.Dead && view.Dead()) base *= 1.3f;
        // Walking makes the bend breathe a little, each character in its own rhythm.
        const float pulse = float(std::sin(clock * 9 + double(view.Id() % 256) * 0.37));
        _positions[size_t(i)] = view.GetNode().Position();
        // The pulse grows with speed, from nothing at rest to 12 percent either way at 2.5 and
        // above.
        _radii[size_t(i)] = base * (1 + std::clamp(body.Speed() / 2.5f, 0.0f, 1.0f) * pulse * 0.12f);
    }
    Count = n;
    ZqPhysicsFx::Interactors = n;
    if (n > 0) {
        ZqInteractors::Set(_positions, _radii, n);
    } else if (_previous != 0) {
        // _previous starts at -1, so the first empty update clears too; later empty ones skip the
        // call.
        ZqInteractors::Clear();
    }
    _previous = n;
}

void ZqFoliageInteract::Clear() {
    Count = 0;
    ZqInteractors::Clear();
    _previous = 0;
}

}  // namespace zq
