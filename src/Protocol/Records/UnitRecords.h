#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The answer to buying a unit frame: the key that holds it and the money left.
struct _unit_frame_buy_result_zocl {
    static constexpr ZqOp Op{23, 2};
    uint8_t byRetCode = 0;
    uint8_t byFrameCode = 0;
    uint8_t bySlotIndex = 0;
    uint8_t byKeyIndex = 0;
    uint16_t wKeySerial = 0;
    uint32_t dwLeftDalant = 0;
    uint32_t dwLeftGold = 0;
    std::array<uint8_t, 8> byUnread{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.byFrameCode, r.bySlotIndex, r.byKeyIndex, r.wKeySerial, r.dwLeftDalant,
                        r.dwLeftGold, r.byUnread);
    }
};
static_assert(WireSize<_unit_frame_buy_result_zocl> == 22);

/// The answer to taking a unit out of the hangar: the slot, the unit as it now stands, and the money left.
struct _unit_delivery_result_zocl {
    static constexpr ZqOp Op{23, 14};
    uint8_t byRetCode = 0;
    uint8_t bySlotIndex = 0;
    uint8_t byUnread = 0;
    uint32_t dwParkingUnitSerial = 0;
    uint32_t dwPayDalant = 0;
    uint32_t dwLeftDalant = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.bySlotIndex, r.byUnread, r.dwParkingUnitSerial, r.dwPayDalant, r.dwLeftDalant);
    }
};
static_assert(WireSize<_unit_delivery_result_zocl> == 15);

/// The economy of the player's race; the workshop reads the tax on its fees.
struct _economy_rate_inform_zocl {
    static constexpr ZqOp Op{12, 15};
    std::array<uint8_t, 5> byUnread{};
    float fTaxRate = 0;
    std::array<uint8_t, 12> byRest{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnread, r.fTaxRate, r.byRest); }
};
static_assert(WireSize<_economy_rate_inform_zocl> == 21);

}  // namespace zq
