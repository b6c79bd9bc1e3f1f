#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// Whether the player holds its weapon drawn, and whether it sits.
struct _mode_change_request_clzo {
    static constexpr ZqOp Op{13, 21};
    uint8_t byCombatMode = 0;
    uint8_t bySit = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byCombatMode, r.bySit); }
};
static_assert(WireSize<_mode_change_request_clzo> == 2);

/// A gesture that everyone in view sees.
struct _gesture_request_clzo {
    static constexpr ZqOp Op{13, 22};
    uint8_t byGesture = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byGesture); }
};
static_assert(WireSize<_gesture_request_clzo> == 1);

/// Walking, running or flying.
struct _move_type_change_request_clzo {
    static constexpr ZqOp Op{4, 31};
    uint8_t byMoveType = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byMoveType); }
};
static_assert(WireSize<_move_type_change_request_clzo> == 1);

/// A pass through a portal of the map, with the serials of up to three items that it may consume.
struct _move_potal_request_clzo {
    static constexpr ZqOp Op{8, 1};
    uint8_t byPotalIndex = 0;
    std::array<uint16_t, 3> wConsumeSerial{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byPotalIndex, r.wConsumeSerial); }
};
static_assert(WireSize<_move_potal_request_clzo> == 7);

/// The ore that the mining machine is to dig.
struct select_ore_type {
    static constexpr ZqOp Op{14, 20};
    uint8_t byOre = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byOre); }
};
static_assert(WireSize<select_ore_type> == 1);

/// The animus told to stay by its summoner (0) or to move (1).
struct _animus_command_request_clzo {
    static constexpr ZqOp Op{22, 5};
    uint8_t byCommand = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byCommand); }
};
static_assert(WireSize<_animus_command_request_clzo> == 1);

/// A stone moved from a storage into the animus storage.
struct _animus_inven_change_request_clzo {
    static constexpr ZqOp Op{13, 4};
    uint8_t byStorageCode = 0;
    uint16_t wItemSerial = 0;
    uint8_t byReserved = 0;
    uint16_t wChangeSerial = 0xFFFF;  ///< Nothing comes out in exchange.

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byStorageCode, r.wItemSerial, r.byReserved, r.wChangeSerial);
    }
};
static_assert(WireSize<_animus_inven_change_request_clzo> == 6);

/// A trap laid by a class skill: where it stands, the kit it comes from and up to three items it uses up.
struct _make_trap_request_clzo {
    static constexpr ZqOp Op{17, 27};
    uint16_t wSkillIndex = 0;
    std::array<int16_t, 3> zPos{};
    uint16_t wTrapItemSerial = 0;
    std::array<uint16_t, 3> wConsumeSerial{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wSkillIndex, r.zPos, r.wTrapItemSerial, r.wConsumeSerial);
    }
};
static_assert(WireSize<_make_trap_request_clzo> == 16);

/// A material that a tower's build uses up: the bag stack, the place in the kit's list and the amount.
struct _make_tower_request_clzo_list {
    uint16_t wItemSerial = 0;
    uint8_t byMaterSlotIndex = 0;
    uint8_t byAmount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemSerial, r.byMaterSlotIndex, r.byAmount); }
};
static_assert(WireSize<_make_tower_request_clzo_list> == 4);

/// A guard tower built from a kit of the bag; the body ends after `byMaterialNum` materials.
struct _make_tower_request_clzo {
    static constexpr ZqOp Op{17, 18};
    uint16_t wSkillIndex = 0;
    std::array<int16_t, 3> zPos{};
    uint16_t wTowerItemSerial = 0;
    std::array<uint16_t, 3> wConsumeSerial{};
    uint8_t byMaterialNum = 0;
    std::array<_make_tower_request_clzo_list, 30> Material{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wSkillIndex, r.zPos, r.wTowerItemSerial, r.wConsumeSerial, r.byMaterialNum, r.Material);
    }
};
static_assert(WireSize<_make_tower_request_clzo> == 137);

/// A tower of one's own taken back into its kit.
struct _back_tower_request_clzo {
    static constexpr ZqOp Op{17, 20};
    uint32_t dwTowerObjSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwTowerObjSerial); }
};
static_assert(WireSize<_back_tower_request_clzo> == 4);

/// A trap of one's own taken back into the bag, with the bag stack of the same trap that it joins (0xFFFF for
/// none); the stand-in reads the serial alone.
struct _back_trap_request_clzo {
    static constexpr ZqOp Op{17, 38};
    uint32_t dwTrapObjSerial = 0;
    uint16_t wAddSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwTrapObjSerial, r.wAddSerial); }
};
static_assert(WireSize<_back_trap_request_clzo> == 6);

/// A siege kit of the bag mounted.
struct _transform_siege_mode_request_clzo {
    static constexpr ZqOp Op{28, 1};
    uint16_t wItemSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemSerial); }
};
static_assert(WireSize<_transform_siege_mode_request_clzo> == 2);

/// The siege kit taken down again, with one zero byte.
struct _release_siege_mode_request_clzo {
    static constexpr ZqOp Op{28, 4};
    uint8_t byReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byReserved); }
};
static_assert(WireSize<_release_siege_mode_request_clzo> == 1);

/// A shot of the mounted siege kit at a target and the ground around it.
struct _attack_siege_request_clzo {
    static constexpr ZqOp Op{5, 55};
    uint32_t dwAttackCount = 0;
    uint8_t byID = 0;
    int16_t zAreaX = 0;
    int16_t zAreaZ = 0;
    uint8_t byAttPart = 0;
    uint16_t wBulletSerial = 0;
    uint16_t wIndex = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwAttackCount, r.byID, r.zAreaX, r.zAreaZ, r.byAttPart, r.wBulletSerial, r.wIndex);
    }
};
static_assert(WireSize<_attack_siege_request_clzo> == 14);

/// A race leader's go-ahead for the strike, with the serial of the control in the bag.
struct request_enable_nuclear_control {
    static constexpr ZqOp Op{60, 1};
    uint16_t wItemSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemSerial); }
};
static_assert(WireSize<request_enable_nuclear_control> == 2);

/// The point where the strike is to fall.
struct request_select_drop_position {
    static constexpr ZqOp Op{60, 2};
    WirePosition fPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.fPos); }
};
static_assert(WireSize<request_select_drop_position> == 12);

/// An animus called out of its stone; the points that follow are only the client's view of them.
struct _animus_recall_request_clzo {
    static constexpr ZqOp Op{22, 1};
    uint32_t dwStoneSerial = 0;
    uint16_t wHP = 0;
    uint16_t wFP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwStoneSerial, r.wHP, r.wFP); }
};
static_assert(WireSize<_animus_recall_request_clzo> == 8);

/// A dark hole opened with a key of the bag.
struct _darkhole_open_request_clzo {
    static constexpr ZqOp Op{35, 201};
    uint32_t dwItemSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwItemSerial); }
};
static_assert(WireSize<_darkhole_open_request_clzo> == 4);

/// An entry into the dark hole that stands at `wHoleIndex`, named by its serial.
struct _darkhole_enter_request_clzo {
    static constexpr ZqOp Op{35, 203};
    uint16_t wHoleIndex = 0;
    uint32_t dwHoleSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wHoleIndex, r.dwHoleSerial); }
};
static_assert(WireSize<_darkhole_enter_request_clzo> == 6);

/// The mission given up: the player asks to be taken out of the dark hole before its end. The byte says nothing.
struct _darkhole_giveup_out_request_clzo {
    static constexpr ZqOp Op{35, 205};
    uint8_t byReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byReserved); }
};
static_assert(WireSize<_darkhole_giveup_out_request_clzo> == 1);

/// The way out of a dark hole whose quest is done. The byte says nothing.
struct _darkhole_clear_out_request_clzo {
    static constexpr ZqOp Op{35, 207};
    uint8_t byReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byReserved); }
};
static_assert(WireSize<_darkhole_clear_out_request_clzo> == 1);

/// The answer of a player asked to be called to another: the call's id, and 1 to go.
struct _decide_recall_request_clzo {
    static constexpr ZqOp Op{17, 34};
    uint16_t wCallID = 0;
    uint8_t byAccept = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wCallID, r.byAccept); }
};
static_assert(WireSize<_decide_recall_request_clzo> == 3);

/// The rider stepping off the unit, where it is to stay.
struct _unit_leave_request_clzo {
    static constexpr ZqOp Op{23, 19};
    std::array<int16_t, 3> zPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.zPos); }
};
static_assert(WireSize<_unit_leave_request_clzo> == 6);

/// A shot of the ridden unit's weapon (0 or 1) at a target.
struct _attack_unit_request_clzo {
    static constexpr ZqOp Op{5, 4};
    uint32_t dwAttackSerial = 0;
    uint8_t byID = 0;
    uint8_t byWeaponPart = 0;
    uint16_t wIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwAttackSerial, r.byID, r.byWeaponPart, r.wIndex); }
};
static_assert(WireSize<_attack_unit_request_clzo> == 8);

}  // namespace zq
