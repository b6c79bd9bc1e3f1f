#pragma once

#include "Protocol/Records/CombatRequestRecords.h"

namespace zq {

// What blows, abilities and their costs did, as the server tells it.

/// The damage of a blow to one target.
struct _attack_gen_result_zocl___dam_list {
    uint8_t byDstID = 0;
    uint32_t dwDstSerial = 0;
    uint16_t wDamage = 0;
    uint8_t bActive = 0;
    uint16_t wActiveDamage = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byDstID, r.dwDstSerial, r.wDamage, r.bActive, r.wActiveDamage);
    }
};
static_assert(WireSize<_attack_gen_result_zocl___dam_list> == 10);

using AttackDamages = std::array<_attack_gen_result_zocl___dam_list, 32>;

/// A blow of a weapon; the server cuts the body after `byListNum` targets.
struct _attack_gen_result_zocl {
    static constexpr ZqOp Op{5, 7};
    uint8_t byAtterID = 0;
    uint32_t dwAtterSerial = 0;
    uint8_t byAttackPart = 0;
    uint8_t byBulletIndex = 0;
    uint8_t bCritical = 0;
    uint8_t bWPActive = 0;
    uint8_t byListNum = 0;
    AttackDamages DamList{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byAtterID, r.dwAtterSerial, r.byAttackPart, r.byBulletIndex, r.bCritical, r.bWPActive,
                        r.byListNum, r.DamList);
    }
};
static_assert(WireSize<_attack_gen_result_zocl> == 330);

/// A holy keeper's blow; the server cuts the body after `byListNum` targets.
struct _attack_keeper_inform_zocl {
    static constexpr ZqOp Op{5, 151};
    uint32_t dwAtterSerial = 0;
    uint8_t bCritical = 0;
    uint8_t byListNum = 0;
    AttackDamages DamList{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwAtterSerial, r.bCritical, r.byListNum, r.DamList); }
};
static_assert(WireSize<_attack_keeper_inform_zocl> == 326);

/// A skill's blow; the server cuts the body after `byListNum` targets.
struct _attack_skill_result_zocl {
    static constexpr ZqOp Op{5, 8};
    uint32_t dwAtterSerial = 0;
    uint8_t byEffectCode = 0;
    uint16_t wSkillIndex = 0;
    uint8_t bySkillLv = 0;
    uint8_t byAttackPart = 0;
    uint8_t byBulletIndex = 0;
    uint8_t bCritical = 0;
    std::array<int16_t, 2> zAttackPos{};  ///< X and Z.
    uint8_t bWPActive = 0;
    uint8_t byListNum = 0;
    AttackDamages DamList{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwAtterSerial, r.byEffectCode, r.wSkillIndex, r.bySkillLv, r.byAttackPart, r.byBulletIndex,
                        r.bCritical, r.zAttackPos, r.bWPActive, r.byListNum, r.DamList);
    }
};
static_assert(WireSize<_attack_skill_result_zocl> == 337);

/// A force's blow; the server cuts the body after `byListNum` targets.
struct _attack_force_result_zocl {
    static constexpr ZqOp Op{5, 9};
    uint8_t byAtterID = 0;
    uint32_t dwAtterSerial = 0;
    uint8_t byForceIndex = 0;
    uint8_t byForceLv = 0;
    std::array<int16_t, 2> zAreaPos{};  ///< X and Z.
    uint8_t byAttackPart = 0;
    uint8_t bCritical = 0;
    uint8_t bWPActive = 0;
    uint8_t byListNum = 0;
    AttackDamages DamList{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byAtterID, r.dwAtterSerial, r.byForceIndex, r.byForceLv, r.zAreaPos, r.byAttackPart,
                        r.bCritical, r.bWPActive, r.byListNum, r.DamList);
    }
};
static_assert(WireSize<_attack_force_result_zocl> == 335);

struct _player_die_zocl {
    static constexpr ZqOp Op{3, 23};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wIndex, r.dwSerial); }
};
static_assert(WireSize<_player_die_zocl> == 6);

/// A stat's counter as it now stands, by the stat index.
struct _stat_inform_zocl {
    static constexpr ZqOp Op{3, 43};
    uint8_t byStatIndex = 0;
    uint32_t dwNewStat = 0;
    uint8_t byReason = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byStatIndex, r.dwNewStat, r.byReason); }
};
static_assert(WireSize<_stat_inform_zocl> == 6);

/// A force's use count as it now stands.
struct _fcitem_inform_zocl {
    static constexpr ZqOp Op{3, 44};
    uint16_t wItemSerial = 0;
    uint32_t dwNewStat = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemSerial, r.dwNewStat); }
};
static_assert(WireSize<_fcitem_inform_zocl> == 6);

struct _player_resurrect_inform_zocl {
    static constexpr ZqOp Op{3, 48};
    uint32_t dwSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial); }
};
static_assert(WireSize<_player_resurrect_inform_zocl> == 4);

struct _level_up_zocl {
    static constexpr ZqOp Op{11, 1};
    uint32_t dwSerial = 0;
    uint8_t byLevel = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byLevel); }
};
static_assert(WireSize<_level_up_zocl> == 5);

struct _recover_zocl {
    static constexpr ZqOp Op{11, 2};
    uint16_t wHP = 0;
    uint16_t wFP = 0;
    uint16_t wSP = 0;
    uint16_t wDP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wHP, r.wFP, r.wSP, r.wDP); }
};
static_assert(WireSize<_recover_zocl> == 8);

struct _max_hfsp_zocl {
    static constexpr ZqOp Op{11, 3};
    uint16_t wMaxHP = 0;
    uint16_t wMaxFP = 0;
    uint16_t wMaxSP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wMaxHP, r.wMaxFP, r.wMaxSP); }
};
static_assert(WireSize<_max_hfsp_zocl> == 6);

struct _exp_alter_zocl {
    static constexpr ZqOp Op{11, 4};
    uint16_t wExpRate = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wExpRate); }
};
static_assert(WireSize<_exp_alter_zocl> == 2);

struct _alter_sp_inform_zocl {
    static constexpr ZqOp Op{11, 12};
    uint16_t wSP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wSP); }
};
static_assert(WireSize<_alter_sp_inform_zocl> == 2);

struct _alter_hp_inform_zocl {
    static constexpr ZqOp Op{11, 14};
    uint16_t wHP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wHP); }
};
static_assert(WireSize<_alter_hp_inform_zocl> == 2);

/// The own hit points set anew.
struct _set_hp_inform_zocl {
    static constexpr ZqOp Op{17, 13};
    uint16_t wHP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wHP); }
};
static_assert(WireSize<_set_hp_inform_zocl> == 2);

/// The own points and their maxima as whole 32-bit numbers, where the older messages' 16 bits are too few; taken only
/// while its flag is set.
struct points_ext {
    static constexpr ZqOp Op{90, 5};
    uint32_t dwHP = 0;
    uint32_t dwFP = 0;
    uint32_t dwSP = 0;
    uint32_t dwMaxHP = 0;
    uint32_t dwMaxFP = 0;
    uint32_t dwMaxSP = 0;
    uint8_t byInUse = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwHP, r.dwFP, r.dwSP, r.dwMaxHP, r.dwMaxFP, r.dwMaxSP, r.byInUse);
    }
};
static_assert(WireSize<points_ext> == 25);

/// The answer to the own force, with its use count afterwards.
struct _force_result_one_zocl {
    static constexpr ZqOp Op{17, 2};
    uint8_t byErrCode = 0;
    uint32_t dwItemCum = 0;
    uint8_t byAttackSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.dwItemCum, r.byAttackSerial); }
};
static_assert(WireSize<_force_result_one_zocl> == 6);

/// A force that someone cast, as the others see it.
struct _force_result_other_zocl {
    static constexpr ZqOp Op{17, 3};
    uint8_t byRetCode = 0;
    uint8_t byForceIndex = 0;
    uint8_t byForceLv = 0;
    _CHRID idPerformer{};
    _CHRID idDster{};
    uint8_t byAttackSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.byForceIndex, r.byForceLv, r.idPerformer, r.idDster, r.byAttackSerial);
    }
};
static_assert(WireSize<_force_result_other_zocl> == 18);

struct _skill_result_one_zocl {
    static constexpr ZqOp Op{17, 5};
    uint8_t byErrCode = 0;
    uint8_t byAttackSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.byAttackSerial); }
};
static_assert(WireSize<_skill_result_one_zocl> == 2);

/// A skill that someone used, as the others see it.
struct _skill_result_other_zocl {
    static constexpr ZqOp Op{17, 6};
    uint8_t byRetCode = 0;
    _CHRID idPerformer{};
    _CHRID idDster{};
    uint8_t bySkillIndex = 0;
    uint8_t bySkillLv = 0;
    uint8_t byAttackSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.idPerformer, r.idDster, r.bySkillIndex, r.bySkillLv, r.byAttackSerial);
    }
};
static_assert(WireSize<_skill_result_other_zocl> == 18);

struct _class_skill_result_one_zocl {
    static constexpr ZqOp Op{17, 8};
    uint8_t byErrCode = 0;
    uint8_t byAttackSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.byAttackSerial); }
};
static_assert(WireSize<_class_skill_result_one_zocl> == 2);

/// A class skill that someone used, as the others see it.
struct _class_skill_result_other_zocl {
    static constexpr ZqOp Op{17, 9};
    uint8_t byRetCode = 0;
    _CHRID idPerformer{};
    _CHRID idDster{};
    uint16_t wSkillIndex = 0;
    uint8_t byAttackSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.idPerformer, r.idDster, r.wSkillIndex, r.byAttackSerial);
    }
};
static_assert(WireSize<_class_skill_result_other_zocl> == 18);

/// A blow of a mounted siege kit; the server cuts the body after `byListNum` targets.
struct _attack_siege_result_zocl {
    static constexpr ZqOp Op{5, 122};
    uint8_t byAtterID = 0;
    uint32_t dwAtterSerial = 0;
    uint8_t byAttackPart = 0;
    uint8_t byBulletIndex = 0;
    uint8_t bCritical = 0;
    std::array<int16_t, 2> zTar{};  ///< X and Z.
    uint8_t byListNum = 0;
    AttackDamages DamList{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byAtterID, r.dwAtterSerial, r.byAttackPart, r.byBulletIndex, r.bCritical, r.zTar, r.byListNum,
                        r.DamList);
    }
};
static_assert(WireSize<_attack_siege_result_zocl> == 333);

/// An effect laid on the own character, for so many seconds.
struct _effect_add_inform_zocl {
    static constexpr ZqOp Op{17, 10};
    uint8_t byLv = 0;
    uint16_t wEffectCode = 0;
    uint16_t wDurSec = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byLv, r.wEffectCode, r.wDurSec); }
};
static_assert(WireSize<_effect_add_inform_zocl> == 5);

struct _effect_remove_inform_zocl {
    static constexpr ZqOp Op{17, 11};
    uint16_t wEffectCode = 0;
    uint32_t dwPlayerSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wEffectCode, r.dwPlayerSerial); }
};
static_assert(WireSize<_effect_remove_inform_zocl> == 6);

}  // namespace zq
