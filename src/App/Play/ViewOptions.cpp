/*
 * Moves the sky camera's timer between 0 and 2 seconds, and lets auto target select a living enemy
 * under the pointer.
 */
#include "App/Play/ViewOptions.h"

#include <algorithm>

#include "Game/Combat/CombatModel.h"
#include "Protocol/RaceCode.h"

namespace zq {

void ViewOptions::SkyCameraToggle(bool textFocused, std::optional<float> ceiling) {
    if (textFocused) return;
    // The timer is not reset, so a toggle midway turns the camera back from where it is.
    if (_sky == Sky::Up || _sky == Sky::Rising) {
        _sky = Sky::Coming;
        return;
    }
    _sky = Sky::Rising;
    // Stays 1.5 below the ceiling: 10 gives 8.5, and 1 gives 0.
    SkyHeight = ceiling ? std::max(*ceiling - 1.5f, 0.0f) : DefaultSkyHeight;
}

void ViewOptions::Tick(float dt, int64_t nowMs, const EntityRef& hover, int ownRaceSex, CombatModel* combat) {
    if (_sky == Sky::Coming) {
        _skyT -= dt;
        if (_skyT <= 0) {
            _skyT = 0;
            _sky = Sky::Down;
        }
    } else if (_sky == Sky::Rising) {
        _skyT += dt;
        if (_skyT >= SkySeconds) {
            _skyT = SkySeconds;
            _sky = Sky::Up;
        }
    }
    if (!AutoTargetMode || !combat || combat->Attacking || !hover || hover->Dead) return;
    const bool enemy =
        hover->Kind == ObjKind::Monster ||
        (hover->Kind == ObjKind::Player && RaceOfCode(hover->RaceSex) != RaceOfCode(static_cast<uint8_t>(ownRaceSex)));
    // The gap must be exceeded, so automatic selections are at least 1000 ms apart.
    if (!enemy || combat->Target == hover || nowMs - _autoTargetAt <= AutoTargetGapMs) return;
    _autoTargetAt = nowMs;
    combat->Select(hover);
}

int ViewOptions::ShadowOthers(int shadowOption) const {
    const int count = shadowOption < 1 ? 0 : shadowOption == 1 ? 1 : shadowOption == 2 ? 10 : -1;
    // With RenderShadows on, options 0 to 2 all give 20, while the -1 of option 3 passes through
    // unraised.
    return RenderShadows && count >= 0 ? std::max(count, 20) : count;
}

bool ViewOptions::AutoMouseGroundPress() {
    if (!AutoMouseMode) return false;
    _autoFollow = !_autoFollow;
    return true;
}

}  // namespace zq
