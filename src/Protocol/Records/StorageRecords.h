#pragma once

#include "Protocol/Records/CombatRequestRecords.h"
#include "Protocol/Records/Record.h"

namespace zq {

/// An item gone from one of the own storages.
struct _delete_storage_inform_zocl {
    static constexpr ZqOp Op{7, 23};
    uint8_t byStorageCode = 0;
    uint16_t wSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byStorageCode, r.wSerial); }
};
static_assert(WireSize<_delete_storage_inform_zocl> == 3);

/// The new amount of a stack in one of the own storages.
struct _adjust_amount_inform_zocl {
    static constexpr ZqOp Op{20, 3};
    uint8_t byStorageCode = 0;
    uint16_t wSerial = 0;
    uint32_t dwNewDur = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byStorageCode, r.wSerial, r.dwNewDur); }
};
static_assert(WireSize<_adjust_amount_inform_zocl> == 7);

/// The own purse after a change.
struct _alter_money_inform_zocl {
    static constexpr ZqOp Op{11, 19};
    uint8_t byReason = 0;
    uint32_t dwGold = 0;
    uint32_t dwRizazi = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byReason, r.dwGold, r.dwRizazi); }
};
static_assert(WireSize<_alter_money_inform_zocl> == 9);

/// A box on the ground that came into view.
struct itembox_create {
    static constexpr ZqOp Op{3, 20};
    uint8_t byItemTableCode = 0;
    uint16_t wItemRecIndex = 0;
    uint8_t byAmount = 0;
    uint16_t wBoxIndex = 0;
    uint32_t dwOwerSerial = 0;
    _CHRID idDumber;
    uint8_t byState = 0;
    std::array<int16_t, 3> zPos{};
    uint8_t byThrowerRace = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byItemTableCode, r.wItemRecIndex, r.byAmount, r.wBoxIndex, r.dwOwerSerial, r.idDumber,
                        r.byState, r.zPos, r.byThrowerRace);
    }
};
static_assert(WireSize<itembox_create> == 25);

/// A box on the ground that is gone.
struct itembox_destroy {
    static constexpr ZqOp Op{3, 28};
    uint16_t wIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wIndex); }
};
static_assert(WireSize<itembox_destroy> == 2);

/// A box on the ground whose owner or state changed.
struct itembox_state_change {
    static constexpr ZqOp Op{7, 1};
    uint16_t wItemBoxIndex = 0;
    uint32_t dwOwerSerial = 0;
    uint8_t byState = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemBoxIndex, r.dwOwerSerial, r.byState); }
};
static_assert(WireSize<itembox_state_change> == 7);

/// The answer to taking a box into a new bag slot; a refusal is its error code alone.
struct itembox_take_new_result {
    static constexpr ZqOp Op{7, 3};
    uint8_t sErrorCode = 0;
    uint8_t byItemTableCode = 0;
    uint16_t wItemIndex = 0;
    uint32_t dwCurDurPoint = 0;
    uint32_t dwUptInfo = 0;
    uint16_t wItemSerial = 0;
    uint8_t byCsMethod = 0;
    uint32_t dwT = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.sErrorCode, r.byItemTableCode, r.wItemIndex, r.dwCurDurPoint, r.dwUptInfo, r.wItemSerial,
                        r.byCsMethod, r.dwT);
    }
};
static_assert(WireSize<itembox_take_new_result> == 19);

/// The answer to taking a box onto a stack in the bag; a refusal is its error code alone.
struct _itembox_take_add_result_zocl {
    static constexpr ZqOp Op{7, 4};
    uint8_t sErrorCode = 0;
    uint16_t wItemSerial = 0;
    uint8_t byAmount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.sErrorCode, r.wItemSerial, r.byAmount); }
};
static_assert(WireSize<_itembox_take_add_result_zocl> == 4);

/// The money that a box on the ground holds.
struct money_box {
    static constexpr ZqOp Op{90, 20};
    uint16_t wBoxIndex = 0;
    uint8_t byTier = 0;
    uint8_t byCurrency = 0;  ///< 1 for gold
    uint32_t dwAmount = 0;
    uint8_t byReserved = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wBoxIndex, r.byTier, r.byCurrency, r.dwAmount, r.byReserved);
    }
};
static_assert(WireSize<money_box> == 9);

/// The answer to picking up a money box.
struct money_take {
    static constexpr ZqOp Op{90, 21};
    uint8_t byResult = 0;
    uint8_t byTier = 0;
    uint8_t byCurrency = 0;
    uint32_t dwAmount = 0;
    uint32_t dwTotal = 0;  ///< the purse of that currency afterwards
    uint8_t byShared = 0;
    uint8_t byFlags = 0;  ///< bit 0 picked up by the auto-loot, bit 1 shared with the party

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byResult, r.byTier, r.byCurrency, r.dwAmount, r.dwTotal, r.byShared, r.byFlags);
    }
};
static_assert(WireSize<money_take> == 13);

/// A box on the ground that was already lying there when it came into view.
struct itembox_fixposition {
    static constexpr ZqOp Op{4, 15};
    uint8_t byItemTableCode = 0;
    uint16_t wItemRecIndex = 0;
    uint8_t byAmount = 0;
    uint16_t wItemBoxIndex = 0;
    uint32_t dwOwerSerial = 0;
    std::array<int16_t, 3> zPos{};
    uint8_t byState = 0;
    uint8_t byThrowerRace = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byItemTableCode, r.wItemRecIndex, r.byAmount, r.wItemBoxIndex, r.dwOwerSerial, r.zPos,
                        r.byState, r.byThrowerRace);
    }
};
static_assert(WireSize<itembox_fixposition> == 18);

/// The new durability of an item in one of the own storages.
struct alter_dur_inform {
    static constexpr ZqOp Op{7, 25};
    uint8_t byStorageCode = 0;
    uint16_t wItemSerial = 0;
    uint32_t dwNewDur = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byStorageCode, r.wItemSerial, r.dwNewDur); }
};
static_assert(WireSize<alter_dur_inform> == 7);

}  // namespace zq
