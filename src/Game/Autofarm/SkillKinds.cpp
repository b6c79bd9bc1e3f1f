/*
 * Sorts skills and forces into attack, own buff and debuff by whom they can target. KindOf and
 * GroupKind filter by type before EffectKind decides.
 */
#include "Game/Autofarm/SkillKinds.h"

#include "Game/Tables/SfDef.h"

namespace zq {

ZqTrainingBrain::Kind ZqTrainingBrain::EffectKind(const SfDef* sf) {
    if (sf == nullptr || !sf->Active || sf->OnArea()) return Kind::None;
    const bool hostile = sf->OnEnemy() || sf->OnOtherRace();
    const bool friendly = sf->OnSelf() || sf->OnOwnRace();
    if (sf->Attack) return hostile ? Kind::Attack : Kind::None;
    // A friendly effect counts as a buff if it has block kind 3.
    if (!hostile && friendly) return sf->HasBlockKind(3) ? Kind::SelfBuff : Kind::None;
    if (hostile && !friendly) return Kind::Debuff;
    // Effects that reach both sides, or neither, are left out.
    return Kind::None;
}

ZqTrainingBrain::Kind ZqTrainingBrain::KindOf(const SfDef* sf) {
    if (sf == nullptr || !sf->Active) return Kind::None;
    if (sf->Type == SfDef::ForceType) return EffectKind(sf);
    if (sf->Type != SfDef::SkillType) return Kind::None;
    if (sf->Tab == 2 || sf->Tab == 4 || sf->Tab == 5 || sf->Mastery < 0 || sf->Mastery > 7) return Kind::None;
    return EffectKind(sf);
}

ZqTrainingBrain::Kind ZqAutofarmBrain::GroupKind(const SfDef* sf) {
    // Class skills go straight to EffectKind, since KindOf would answer None for their type.
    if (sf != nullptr && sf->Type == SfDef::ClassSkillType) return ZqTrainingBrain::EffectKind(sf);
    return ZqTrainingBrain::KindOf(sf);
}

bool ZqAutofarmBrain::AttackSf(const SfDef* sf) {
    // Area attacks count here, although EffectKind rejects them.
    return sf != nullptr && sf->Active && sf->Attack && (sf->OnEnemy() || sf->OnArea());
}

bool ZqAutofarmBrain::BuffSf(const SfDef* sf) {
    return GroupKind(sf) == ZqTrainingBrain::Kind::SelfBuff;
}

bool ZqAutofarmBrain::DebuffSf(const SfDef* sf) {
    return GroupKind(sf) == ZqTrainingBrain::Kind::Debuff;
}

}  // namespace zq
