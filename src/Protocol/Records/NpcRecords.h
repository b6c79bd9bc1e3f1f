#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The answer to a recipe made at an NPC: the product that came of it.
struct _combine_item_result_zocl {
    static constexpr ZqOp Op{7, 29};
    uint8_t byErrCode = 0;
    std::array<uint8_t, 8> byUnread{};
    uint8_t byItemTableCode = 0;
    uint16_t wItemIndex = 0;
    uint32_t dwDur = 0;  ///< The product's amount or durability; for a joined stack its new amount.
    uint16_t wSerial = 0;
    uint32_t dwUpt = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byErrCode, r.byUnread, r.byItemTableCode, r.wItemIndex, r.dwDur, r.wSerial, r.dwUpt);
    }
};
static_assert(WireSize<_combine_item_result_zocl> == 22);

/// The answer to binding the return point at an NPC.
struct _regist_bind_result_zocl {
    static constexpr ZqOp Op{8, 4};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_regist_bind_result_zocl> == 1);

/// The answer to an exchange of money or to drawing a reward: the money held afterwards.
struct _exchange_money_result_zocl {
    static constexpr ZqOp Op{12, 13};
    uint8_t byErrCode = 0;
    uint32_t dwLeftGold = 0;
    uint32_t dwLeftDalant = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.dwLeftGold, r.dwLeftDalant); }
};
static_assert(WireSize<_exchange_money_result_zocl> == 9);

}  // namespace zq
