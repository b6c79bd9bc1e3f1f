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

/// Digging stopped; its one byte is always 0.
struct _mine_cancle_request_clzo {
    static constexpr ZqOp Op{14, 3};
    uint8_t byZero = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byZero); }
};
static_assert(WireSize<_mine_cancle_request_clzo> == 1);

/// The storage of the personal miners bought, for the own character's serial.
struct personal_amine_make_storage_clzo {
    static constexpr ZqOp Op{14, 42};
    uint32_t dwAvatorSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwAvatorSerial); }
};
static_assert(WireSize<personal_amine_make_storage_clzo> == 4);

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

/// The miners' storage window opened (1) or closed (0).
struct personal_amine_storageui_open_clzo {
    static constexpr ZqOp Op{14, 61};
    uint8_t bOpen = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bOpen); }
};
static_assert(WireSize<personal_amine_storageui_open_clzo> == 1);

/// The miner's control window opened (1) or closed (0).
struct _personal_amine_infoui_open_clzo {
    static constexpr ZqOp Op{14, 63};
    uint8_t bOpen = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bOpen); }
};
static_assert(WireSize<_personal_amine_infoui_open_clzo> == 1);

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

/// A personal miner set up in the world.
struct _personal_automine_install_zocl {
    static constexpr ZqOp Op{14, 45};
    uint32_t dwObjSerial = 0;
    uint16_t wObjIndex = 0;
    uint32_t dwOwnerSerial = 0;
    uint16_t wItemTblIndex = 0;
    uint16_t wItemSerial = 0;
    WirePosition fPos{};
    uint8_t byFilledSlotCnt = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwObjSerial, r.wObjIndex, r.dwOwnerSerial, r.wItemTblIndex, r.wItemSerial, r.fPos,
                        r.byFilledSlotCnt);
    }
};
static_assert(WireSize<_personal_automine_install_zocl> == 27);

/// A personal miner standing in the world, as it comes into view.
struct _personal_amine_fixpos_zocl {
    static constexpr ZqOp Op{14, 59};
    uint32_t dwObjSerial = 0;
    uint16_t wObjIndex = 0;
    WirePosition fFixPos{};
    uint8_t byAct = 0;
    uint16_t wItemTblIndex = 0;
    uint16_t wItemSerial = 0;
    uint32_t dwOwnerSeiral = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwObjSerial, r.wObjIndex, r.fFixPos, r.byAct, r.wItemTblIndex, r.wItemSerial,
                        r.dwOwnerSeiral);
    }
};
static_assert(WireSize<_personal_amine_fixpos_zocl> == 27);

/// A battery went into a miner's slot.
struct _personal_automine_battery_insert_zocl {
    static constexpr ZqOp Op{14, 51};
    uint32_t dwObjSerial = 0;
    uint8_t bySlot = 0;
    uint16_t wItemSerial = 0;
    std::array<uint8_t, 3> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwObjSerial, r.bySlot, r.wItemSerial, r.byUnread); }
};
static_assert(WireSize<_personal_automine_battery_insert_zocl> == 10);

/// A battery came out of a miner, with what is left of it; `byErrCode` 1 refuses.
struct _personal_automine_battery_extract_zocl {
    static constexpr ZqOp Op{14, 53};
    uint32_t dwObjSerial = 0;
    uint16_t wItemSerial = 0;
    uint32_t dwDur = 0;
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwObjSerial, r.wItemSerial, r.dwDur, r.byErrCode); }
};
static_assert(WireSize<_personal_automine_battery_extract_zocl> == 11);

/// One entry of the miners' ore storage that changed; the count is the word's low byte.
struct _personal_amine_mineore_zocl___change {
    uint16_t wOreIndex = 0;
    uint32_t dwCount = 0;
    uint16_t wItemSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wOreIndex, r.dwCount, r.wItemSerial); }
};
static_assert(WireSize<_personal_amine_mineore_zocl___change> == 8);

/// What a miner put into the ore storage; the server cuts the body after `byChangeNum` entries.
struct _personal_amine_mineore_zocl {
    static constexpr ZqOp Op{14, 55};
    uint32_t dwObjSerial = 0;
    uint32_t dwUnread = 0;
    uint8_t byUnread = 0;
    uint8_t byChangeNum = 0;
    std::array<_personal_amine_mineore_zocl___change, 40> change{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwObjSerial, r.dwUnread, r.byUnread, r.byChangeNum, r.change);
    }
};
static_assert(WireSize<_personal_amine_mineore_zocl> == 330);

/// A personal miner stopped; `byFull` is 1 where its ore storage has no room left.
struct _personal_automine_stop_zocl {
    static constexpr ZqOp Op{14, 58};
    std::array<uint8_t, 8> byUnread{};
    uint8_t byFull = 0;
    std::array<uint8_t, 2> byUnreadTail{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnread, r.byFull, r.byUnreadTail); }
};
static_assert(WireSize<_personal_automine_stop_zocl> == 11);

/// The miner's control window opened, with what is left of the battery in each of its two slots.
struct _personal_amine_infoui_open_zocl {
    static constexpr ZqOp Op{14, 64};
    uint32_t dwUnread = 0;
    std::array<uint32_t, 2> dwBatteryDur{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwUnread, r.dwBatteryDur); }
};
static_assert(WireSize<_personal_amine_infoui_open_zocl> == 12);

/// A standing miner's filled battery slots and its gauge, by the serial of its item.
struct _personal_automine_current_state_zocl {
    static constexpr ZqOp Op{14, 67};
    uint16_t wItemSerial = 0;
    uint8_t byFilledSlotCnt = 0;
    uint32_t dwGauge = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemSerial, r.byFilledSlotCnt, r.dwGauge); }
};
static_assert(WireSize<_personal_automine_current_state_zocl> == 7);

/// One entry of the miners' ore storage at a world entry.
struct _personal_automine_download_zocl___ore {
    uint8_t bySlot = 0;
    uint8_t byTableCode = 0;
    uint16_t wOreIndex = 0;
    uint8_t byCount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlot, r.byTableCode, r.wOreIndex, r.byCount); }
};
static_assert(WireSize<_personal_automine_download_zocl___ore> == 5);

/// The miners' ore storage, where the character has one; the server cuts the body after `byOreNum` entries.
struct _personal_automine_download_zocl {
    static constexpr ZqOp Op{3, 55};
    uint8_t byHasStorage = 0;
    uint8_t byOreNum = 0;
    std::array<_personal_automine_download_zocl___ore, 40> list{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byHasStorage, r.byOreNum, r.list); }
};
static_assert(WireSize<_personal_automine_download_zocl> == 202);

/// A place of the auto-mining machine's storage: its page, its place on the page and what it holds.
struct _AUTOMINE_SLOT {
    int32_t nLumpIndex = 0;
    uint8_t bySlotIndex = 0;
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;
    int32_t nOverlapNum = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.nLumpIndex, r.bySlotIndex, r.byTableCode, r.wItemIndex, r.nOverlapNum);
    }
};
static_assert(WireSize<_AUTOMINE_SLOT> == 12);

/// The auto-mining machine as it stands; the server cuts the body after `bySlotCnt` filled places.
struct _pt_automine_info_zocl {
    static constexpr ZqOp Op{14, 16};
    uint8_t byCollisionType = 0;
    uint8_t byRace = 0;
    uint32_t dwGuildSerial = 0;
    uint32_t dwGMasterSerial = 0;
    uint8_t bWorking = 0;
    uint8_t bySelectedOre = 0;
    uint32_t dwBatteryGage = 0;
    uint8_t bySlotCnt = 0;
    std::array<_AUTOMINE_SLOT, 80> slot{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byCollisionType, r.byRace, r.dwGuildSerial, r.dwGMasterSerial, r.bWorking, r.bySelectedOre,
                        r.dwBatteryGage, r.bySlotCnt, r.slot);
    }
};
static_assert(WireSize<_pt_automine_info_zocl> == 977);
/// The machine's record as the server keeps it, which is the whole body of the message above.
using _DB_LOAD_AUTOMINE_MACHINE = _pt_automine_info_zocl;

/// The machine mined one more ore into a place of its storage.
struct _pt_automine_state_zocl {
    static constexpr ZqOp Op{14, 25};
    uint8_t bySelectedOre = 0;
    uint32_t dwBatteryGage = 0;
    uint8_t byLumpIndex = 0;
    uint8_t bySlotIndex = 0;
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.bySelectedOre, r.dwBatteryGage, r.byLumpIndex, r.bySlotIndex, r.byTableCode, r.wItemIndex);
    }
};
static_assert(WireSize<_pt_automine_state_zocl> == 10);

}  // namespace zq
