#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// Mining by hand begun at a mine, for an ore, with the battery that drives the tool.
struct _mine_start_request_clzo {
    static constexpr ZqOp Op{14, 1};
    uint8_t byMineIndex = 0;
    uint8_t byOreIndex = 0;
    uint16_t wBatterySerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byMineIndex, r.byOreIndex, r.wBatterySerial); }
};
static_assert(WireSize<_mine_start_request_clzo> == 4);

/// A personal miner of the bag set up at a mining area.
struct personal_automine_install_clzo {
    static constexpr ZqOp Op{14, 44};
    uint8_t byMineIndex = 0;
    uint16_t wItemSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byMineIndex, r.wItemSerial); }
};
static_assert(WireSize<personal_automine_install_clzo> == 3);

/// A standing miner taken back into the bag.
struct personal_automine_uninstall_clzo {
    static constexpr ZqOp Op{14, 46};
    uint32_t dwObjSerial = 0;
    uint16_t wItemSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwObjSerial, r.wItemSerial); }
};
static_assert(WireSize<personal_automine_uninstall_clzo> == 6);

/// The ore that a standing miner is to dig.
struct _personal_automine_selore_clzo {
    static constexpr ZqOp Op{14, 48};
    uint32_t dwObjSerial = 0;
    uint8_t byOreIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwObjSerial, r.byOreIndex); }
};
static_assert(WireSize<_personal_automine_selore_clzo> == 5);

/// A battery of the bag put into one of a miner's slots.
struct _personal_automine_battery_insert_clzo {
    static constexpr ZqOp Op{14, 50};
    uint32_t dwObjSerial = 0;
    uint8_t bySlot = 0;
    uint16_t wItemSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwObjSerial, r.bySlot, r.wItemSerial); }
};
static_assert(WireSize<_personal_automine_battery_insert_clzo> == 7);

/// A miner's battery taken out into a place of the bag.
struct _personal_automine_battery_extract_clzo {
    static constexpr ZqOp Op{14, 52};
    uint32_t dwObjSerial = 0;
    uint8_t bySlot = 0;
    uint8_t byBagSlot = 0;
    std::array<uint8_t, 5> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwObjSerial, r.bySlot, r.byBagSlot, r.byUnread); }
};
static_assert(WireSize<_personal_automine_battery_extract_clzo> == 11);

/// Ore taken out of the miners' storage into the bag: the count, the storage slot and the bag slot.
struct _personal_automine_popore_clzo {
    static constexpr ZqOp Op{14, 56};
    uint16_t wItemSerial = 0;
    uint8_t byNum = 0;
    uint8_t byStorageSlot = 0;
    uint8_t byBagSlot = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemSerial, r.byNum, r.byStorageSlot, r.byBagSlot); }
};
static_assert(WireSize<_personal_automine_popore_clzo> == 5);

/// Time bought for the mining machine, paid in gold.
struct battery_charge {
    static constexpr ZqOp Op{14, 24};
    uint32_t dwSeconds = 0;
    uint32_t dwGold = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSeconds, r.dwGold); }
};
static_assert(WireSize<battery_charge> == 8);

/// A place of the machine's storage or of the bag: its page and slot, and the item that lies there.
struct _pt_automine_getoutore_clzo_place {
    uint8_t byPage = 0;
    uint8_t bySlot = 0;
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byPage, r.bySlot, r.byTableCode, r.wItemIndex); }
};
static_assert(WireSize<_pt_automine_getoutore_clzo_place> == 5);

/// Ore taken out of the mining machine into a free place of the bag.
struct _pt_automine_getoutore_clzo {
    static constexpr ZqOp Op{14, 21};
    _pt_automine_getoutore_clzo_place From{};
    _pt_automine_getoutore_clzo_place To{};
    uint8_t byNum = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.From, r.To, r.byNum); }
};
static_assert(WireSize<_pt_automine_getoutore_clzo> == 11);

/// The mining machine's answer to a request, by the sub-opcode of the request it answers.
struct _pt_automine_result_zocl {
    static constexpr ZqOp Op{14, 27};
    uint8_t byRequest = 0;
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRequest, r.byErrCode); }
};
static_assert(WireSize<_pt_automine_result_zocl> == 2);

/// The answer to ore taken out of the machine: the new bag item's serial, or 0xFFFF.
struct _pt_automine_getoutore_zocl {
    static constexpr ZqOp Op{14, 22};
    uint8_t byErrCode = 0;
    uint16_t wItemSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.wItemSerial); }
};
static_assert(WireSize<_pt_automine_getoutore_zocl> == 3);

/// The miners' storage made, with the gold left.
struct _personal_amine_make_storage_zocl {
    static constexpr ZqOp Op{14, 43};
    uint32_t dwAvatorSerial = 0;
    uint32_t dwLeftGold = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwAvatorSerial, r.dwLeftGold); }
};
static_assert(WireSize<_personal_amine_make_storage_zocl> == 8);

/// The ore that a standing miner now digs.
struct _personal_automine_selore_zocl {
    static constexpr ZqOp Op{14, 49};
    uint32_t dwObjSerial = 0;
    uint8_t byOreIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwObjSerial, r.byOreIndex); }
};
static_assert(WireSize<_personal_automine_selore_zocl> == 5);

/// Ore taken out of the miners' storage: the bag item's serial and the count taken.
struct _personal_automine_popore_zocl {
    static constexpr ZqOp Op{14, 57};
    uint16_t wItemSerial = 0;
    uint8_t byNum = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemSerial, r.byNum); }
};
static_assert(WireSize<_personal_automine_popore_zocl> == 3);

}  // namespace zq
