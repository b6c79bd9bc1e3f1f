#pragma once

#include <cstdint>

namespace zq {

struct SfDef;

/// Which farm bar a skill or force belongs on, for the training and for the autofarm.
namespace ZqTrainingBrain {

enum class Kind : int32_t { None = 0, SelfBuff = 1, Debuff = 2, Attack = 3 };

/// The kind from the targets alone; area skills are none.
Kind EffectKind(const SfDef* sf);
/// What a skill trains at the dummy: only skills of the fighting tabs and every force.
Kind KindOf(const SfDef* sf);

}  // namespace ZqTrainingBrain

namespace ZqAutofarmBrain {

/// Class skills may be autofarm buffs and debuffs, though they never train.
ZqTrainingBrain::Kind GroupKind(const SfDef* sf);
/// Area attacks count here.
bool AttackSf(const SfDef* sf);
bool BuffSf(const SfDef* sf);
bool DebuffSf(const SfDef* sf);

}  // namespace ZqAutofarmBrain
}  // namespace zq
