/*
 * Decides whether a cast goes to the caster, goes to the target or has to wait, and splits damage
 * into shown hits.
 */
#include "Game/Character/ZqSkillRules.h"

#include <algorithm>

namespace zq::ZqSkillRules {
namespace {

bool MasterSkillsOn = false;

}  // namespace

bool MasterSkills() {
    return MasterSkillsOn;
}

void SetMasterSkills(bool on) {
    MasterSkillsOn = on;
}

SfUse SfTarget(const SfDef* sf, bool press, bool again, CastTarget candidate) {
    if (sf == nullptr) return SfUse::Wait;
    if (sf->OnSelf() || sf->OnArea()) return SfUse::Self;
    if (press && again && sf->OnOwnRace()) return SfUse::Self;
    if (candidate == CastTarget::Enemy && sf->OnEnemy()) return SfUse::Target;
    if (!press && sf->OnOwnRace()) {
        if (candidate == CastTarget::Self) return SfUse::Self;
        if (candidate == CastTarget::OwnRace) return SfUse::Target;
    }
    if (candidate == CastTarget::OtherRace && sf->OnOtherRace()) return SfUse::Target;
    return SfUse::Wait;
}

// The last hit shows all that remains, so the parts add up if the caller subtracts each one. With
// 100 remaining, 4 hits left and a total of 100, a part lies between 15 and 35.
int HitPart(int remaining, int hitsLeft, int total, const std::function<int(int)>& random) {
    if (hitsLeft < 2) return remaining;
    const int spread = random(static_cast<int>(total * 0.1) + 1);
    const int sign = random(2) == 1 ? 1 : -1;
    return std::clamp(remaining / hitsLeft + sign * spread, 0, remaining);
}

}  // namespace zq::ZqSkillRules
