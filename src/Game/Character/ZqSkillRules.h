#pragma once

#include <cstdint>
#include <functional>

#include "Game/Tables/SfDef.h"

namespace zq {

/// The kind of target of a cast.
enum class CastTarget : uint8_t { Self = 0, Enemy = 1, OwnRace = 2, OtherRace = 3, Other = 4, None = 5 };

/// How a skill or force key is used.
enum class SfUse : uint8_t { Wait = 0, Self = 1, Target = 2 };

/// Small rules about skills and forces that the cast entry, the skill sequences and the hit numbers share.
namespace ZqSkillRules {

constexpr bool OriginalSkills = true;
constexpr uint32_t ActionForce = 0x30000002;
constexpr uint32_t ActionSkill = 0x40000002;
constexpr uint32_t ActionAttack = 0x20000001;

/// Whether masteries may use the master thresholds; the server's feature flags set it.
bool MasterSkills();
void SetMasterSkills(bool on);

SfUse SfTarget(const SfDef* sf, bool press, bool again, CastTarget candidate);
/// The damage that one hit of several shows; `random(n)` gives 0 to n - 1.
int HitPart(int remaining, int hitsLeft, int total, const std::function<int(int)>& random);
constexpr bool AttackRule(bool attackBlock) {
    return attackBlock;
}
constexpr float CastSpeed(bool attackBlock) {
    return attackBlock ? 1.3f : 1.0f;
}
constexpr bool PushTargets(int attackType) {
    return attackType == 0 || attackType == 1;
}
constexpr uint32_t ActionOf(int type) {
    return type == 1 ? ActionForce : type == 4 ? ActionAttack : ActionSkill;
}

}  // namespace ZqSkillRules
}  // namespace zq
