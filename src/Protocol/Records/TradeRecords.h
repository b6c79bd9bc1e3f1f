#pragma once

#include "Protocol/Records/PartyRequests.h"
#include "Protocol/Records/Record.h"

namespace zq {

/// A trade between two players opened: who asked, who answered, their free bag slots and the trade's key.
struct _d_trade_start_inform_zocl {
    static constexpr ZqOp Op{18, 6};
    _CLID idAsker;
    uint8_t byAskerEmptyNum = 0;
    _CLID idAnswer;
    uint8_t byAnswerEmptyNum = 0;
    std::array<uint32_t, 4> dwKey{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.idAsker, r.byAskerEmptyNum, r.idAnswer, r.byAnswerEmptyNum, r.dwKey);
    }
};
static_assert(WireSize<_d_trade_start_inform_zocl> == 30);

/// The partner called the trade off.
struct _d_trade_cancle_inform_zocl {
    static constexpr ZqOp Op{18, 9};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_d_trade_cancle_inform_zocl> == 1);

/// An item that the partner put into the trade.
struct _d_trade_add_inform_zocl {
    static constexpr ZqOp Op{18, 15};
    uint8_t bySlotIndex = 0;
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;
    uint32_t dwDurPoint = 0;
    uint32_t dwUdtInfo = 0;
    uint8_t byAmount = 0;
    uint8_t byEmptyInvenNum = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.bySlotIndex, r.byTableCode, r.wItemIndex, r.dwDurPoint, r.dwUdtInfo, r.byAmount,
                        r.byEmptyInvenNum);
    }
};
static_assert(WireSize<_d_trade_add_inform_zocl> == 14);

/// An item that the partner took back out of the trade.
struct _d_trade_del_inform_zocl {
    static constexpr ZqOp Op{18, 18};
    uint8_t bySlotIndex = 0;
    uint8_t byEmptyInvenNum = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex, r.byEmptyInvenNum); }
};
static_assert(WireSize<_d_trade_del_inform_zocl> == 2);

/// The money that the partner put into the trade.
struct _d_trade_bet_inform_zocl {
    static constexpr ZqOp Op{18, 21};
    uint8_t byMoneyUnit = 0;
    uint32_t dwBetAmount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byMoneyUnit, r.dwBetAmount); }
};
static_assert(WireSize<_d_trade_bet_inform_zocl> == 5);

/// The end of a trade: the purse afterwards, the serial of the first item received and whether it went through.
struct _d_trade_accomplish_inform_zocl {
    static constexpr ZqOp Op{18, 25};
    uint32_t dwRizazi = 0;
    uint32_t dwGold = 0;
    uint16_t wStartSerial = 0;
    uint8_t bSucc = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwRizazi, r.dwGold, r.wStartSerial, r.bSucc); }
};
static_assert(WireSize<_d_trade_accomplish_inform_zocl> == 11);

}  // namespace zq
