#pragma once

#include "Protocol/Records/CombatResultRecords.h"

namespace zq {

/// A guard tower fell, with the reason.
struct tower_destroy {
    static constexpr ZqOp Op{3, 27};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint8_t byDestroyCode = 0;
    std::array<uint8_t, 4> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wIndex, r.dwSerial, r.byDestroyCode, r.byUnread); }
};
static_assert(WireSize<tower_destroy> == 11);

/// A trap was set off or taken away, with the reason.
struct trap_destroy {
    static constexpr ZqOp Op{3, 208};
    uint32_t dwSerial = 0;
    uint8_t byDestroyCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byDestroyCode); }
};
static_assert(WireSize<trap_destroy> == 5);

/// Whether a trap is hidden from the player's eyes.
struct trap_alter_transpar_inform {
    static constexpr ZqOp Op{4, 35};
    uint32_t dwSerial = 0;
    uint8_t bTransparent = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.bTransparent); }
};
static_assert(WireSize<trap_alter_transpar_inform> == 5);

/// The answer to building a tower or setting a trap: its code, the new object and the force left.
struct make_tower_result {
    static constexpr ZqOp Op{17, 19};
    uint8_t byErrCode = 0;
    uint32_t dwSerial = 0;
    uint16_t wLeftFP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.dwSerial, r.wLeftFP); }
};
static_assert(WireSize<make_tower_result> == 7);

struct make_trap_result {
    static constexpr ZqOp Op{17, 28};
    uint8_t byErrCode = 0;
    uint32_t dwSerial = 0;
    uint16_t wLeftFP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.dwSerial, r.wLeftFP); }
};
static_assert(WireSize<make_trap_result> == 7);

/// A tower taken back into the bag: the item and the durability it keeps.
struct _back_tower_result_zocl {
    static constexpr ZqOp Op{17, 21};
    uint8_t byErrCode = 0;
    uint16_t wItemSerial = 0;
    uint16_t wLeftDur = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.wItemSerial, r.wLeftDur); }
};
static_assert(WireSize<_back_tower_result_zocl> == 5);

/// A standing tower's health, kept as the durability of the item it came from.
struct _alter_tower_hp_zocl {
    static constexpr ZqOp Op{17, 22};
    uint16_t wItemSerial = 0;
    uint16_t wLeftHP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemSerial, r.wLeftHP); }
};
static_assert(WireSize<_alter_tower_hp_zocl> == 4);

/// A tower was finished, by whom.
struct tower_complete_inform {
    static constexpr ZqOp Op{17, 23};
    uint32_t dwTowerSerial = 0;
    uint32_t dwMasterSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwTowerSerial, r.dwMasterSerial); }
};
static_assert(WireSize<tower_complete_inform> == 8);

/// A tower of the player's stands again after a map move, from the item that built it.
struct continue_tower_inform {
    static constexpr ZqOp Op{17, 30};
    uint16_t wItemSerial = 0;
    uint16_t wTowerIndex = 0;  ///< The tower's entry in its table.
    uint16_t wLeftDur = 0;     ///< The kit's durability, capped at 65535.
    uint32_t dwTowerSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wItemSerial, r.wTowerIndex, r.wLeftDur, r.dwTowerSerial);
    }
};
static_assert(WireSize<continue_tower_inform> == 10);

struct _back_trap_result_zocl {
    static constexpr ZqOp Op{17, 39};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<_back_trap_result_zocl> == 1);

/// A trap was finished.
struct trap_complete_inform {
    static constexpr ZqOp Op{17, 231};
    uint32_t dwSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial); }
};
static_assert(WireSize<trap_complete_inform> == 4);

/// A battery that comes back to the bag from a miner taken down, with what is left of it.
struct _personal_automine_uninstall_zocl____battery {
    uint32_t dwDur = 0;
    uint16_t wItemSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwDur, r.wItemSerial); }
};
static_assert(WireSize<_personal_automine_uninstall_zocl____battery> == 6);

/// A miner taken down: which one and how, the item that it stood on, and the batteries that come back. The server
/// cuts the body after `byBatteryNum` batteries.
struct _personal_automine_uninstall_zocl {
    static constexpr ZqOp Op{14, 47};
    uint32_t dwObjSerial = 0;
    uint8_t byDelType = 0;  ///< 1 where the miner was destroyed rather than taken back.
    std::array<uint8_t, 4> byUnread{};
    uint16_t wItemSerial = 0;
    uint8_t byBatteryNum = 0;
    std::array<_personal_automine_uninstall_zocl____battery, 2> battery{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwObjSerial, r.byDelType, r.byUnread, r.wItemSerial, r.byBatteryNum, r.battery);
    }
};
static_assert(WireSize<_personal_automine_uninstall_zocl> == 24);

/// Another's miner taken down in view.
struct personal_automine_uninstall_circle {
    static constexpr ZqOp Op{14, 65};
    uint32_t dwObjSerial = 0;
    uint8_t byDelType = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwObjSerial, r.byDelType); }
};
static_assert(WireSize<personal_automine_uninstall_circle> == 5);

/// The wear of a miner in view.
struct personal_automine_alter_dur {
    static constexpr ZqOp Op{14, 60};
    uint32_t dwObjSerial = 0;
    uint16_t wHPRate = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwObjSerial, r.wHPRate); }
};
static_assert(WireSize<personal_automine_alter_dur> == 6);

/// Another player changed class; the view plays the change on that player.
struct class_change_other {
    static constexpr ZqOp Op{11, 8};
    uint32_t dwPlayerSerial = 0;
    std::array<uint8_t, 2> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwPlayerSerial, r.byUnread); }
};
static_assert(WireSize<class_change_other> == 6);

// The towers and traps in view. The tower's own message names its index before its table entry; the others name the
// entry first.

struct _tower_create_zocl {
    static constexpr ZqOp Op{3, 19};
    uint16_t wIndex = 0;
    uint16_t wRecIndex = 0;
    uint32_t dwSerial = 0;
    std::array<int16_t, 3> zPos{};
    uint32_t dwMasterSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wIndex, r.wRecIndex, r.dwSerial, r.zPos, r.dwMasterSerial);
    }
};
static_assert(WireSize<_tower_create_zocl> == 18);

struct _tower_fixpositon_zocl {
    static constexpr ZqOp Op{4, 14};
    uint16_t wRecIndex = 0;
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    std::array<int16_t, 3> zCur{};
    uint16_t wCompLeftSec = 0;
    uint32_t dwMasterSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wRecIndex, r.wIndex, r.dwSerial, r.zCur, r.wCompLeftSec, r.dwMasterSerial);
    }
};
static_assert(WireSize<_tower_fixpositon_zocl> == 20);

struct _trap_create_zocl {
    static constexpr ZqOp Op{3, 213};
    uint16_t wRecIndex = 0;
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    std::array<int16_t, 3> zPos{};
    uint32_t dwMasterSerial = 0;
    uint8_t byRaceCode = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wRecIndex, r.wIndex, r.dwSerial, r.zPos, r.dwMasterSerial, r.byRaceCode);
    }
};
static_assert(WireSize<_trap_create_zocl> == 19);

struct _trap_fixpositon_zocl {
    static constexpr ZqOp Op{4, 168};
    uint16_t wRecIndex = 0;
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    std::array<int16_t, 3> zCur{};
    uint16_t wCompLeftSec = 0;
    uint32_t dwMasterSerial = 0;
    uint8_t bTranspar = 0;
    uint8_t byRaceCode = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wRecIndex, r.wIndex, r.dwSerial, r.zCur, r.wCompLeftSec, r.dwMasterSerial, r.bTranspar,
                        r.byRaceCode);
    }
};
static_assert(WireSize<_trap_fixpositon_zocl> == 22);

/// A tower's shot at one target.
struct _attack_tower_inform_zocl {
    static constexpr ZqOp Op{5, 15};
    uint32_t dwAtterSerial = 0;
    uint8_t byAttackPart = 0;
    uint8_t bCritical = 0;
    uint8_t byDstID = 0;
    uint32_t dwDstSerial = 0;
    uint16_t wDamage = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwAtterSerial, r.byAttackPart, r.bCritical, r.byDstID, r.dwDstSerial, r.wDamage);
    }
};
static_assert(WireSize<_attack_tower_inform_zocl> == 13);

/// A sprung trap's blow; the server cuts the body after `byListNum` targets.
struct _attack_trap_inform_zocl {
    static constexpr ZqOp Op{5, 152};
    uint32_t dwAtterSerial = 0;
    uint8_t bCritical = 0;
    uint8_t byListNum = 0;
    std::array<_attack_gen_result_zocl___dam_list, 32> DamList{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwAtterSerial, r.bCritical, r.byListNum, r.DamList); }
};
static_assert(WireSize<_attack_trap_inform_zocl> == 326);

}  // namespace zq
