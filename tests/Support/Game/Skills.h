#pragma once

#include <cstdint>
#include <initializer_list>

#include "Game/Tables/SfDef.h"

namespace zq {

/// Skill and force definitions made in place, for the rules that read only their fields.
struct SkillMaker {
    /// Target flags in the order self, own race, other race, enemy, area.
    static SfDef Make(int32_t type, int32_t index, std::initializer_list<int> dst, bool attack = false,
                      int32_t blockKinds = 0) {
        SfDef sf;
        sf.Type = type;
        sf.Index = index;
        sf.Active = true;
        sf.Attack = attack;
        sf.BlockKinds = blockKinds;
        int at = 0;
        for (const int flag : dst)
            sf.Dst[at++] = static_cast<uint8_t>(flag);
        return sf;
    }
    static SfDef Attack(int32_t index, int32_t type = SfDef::SkillType) {
        return Make(type, index, {0, 0, 0, 1}, true);
    }
    static SfDef SelfBuff(int32_t index, int32_t type = SfDef::ForceType) {
        return Make(type, index, {1, 0, 0, 0}, false, 1 << 3);
    }
    static SfDef Debuff(int32_t index, int32_t type = SfDef::ForceType) {
        return Make(type, index, {0, 0, 0, 1}, false, 1 << 2);
    }
};

}  // namespace zq
