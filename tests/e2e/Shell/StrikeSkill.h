#pragma once

#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"

namespace zq {

/// The first attack skill of the sample game that a new character may strike a monster with.
inline const SfDef* StrikeSkill(const Step3Model& step3, const CombatModel& combat) {
    for (int index = 0; index < 48; ++index) {
        const SfDef* sf = ZqStep3Data::Sf(SfDef::SkillType, index);
        if (!sf || !sf->Attack || !sf->Active || !sf->OnEnemy()) continue;
        if (step3.Casting.CheckUse(sf, combat.Hp, combat.Fp, combat.Sp, false, CastTarget::Enemy, false) == 0)
            return sf;
    }
    return nullptr;
}

}  // namespace zq
