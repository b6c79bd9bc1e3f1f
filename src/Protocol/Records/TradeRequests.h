#pragma once

#include "Protocol/Records/Record.h"

// The trade between two players: its requests.

namespace zq {

/// A trade asked of the player of this index.
struct _d_trade_ask_request_clzo {
    static constexpr ZqOp Op{18, 1};
    uint16_t wDstIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wDstIndex); }
};
static_assert(WireSize<_d_trade_ask_request_clzo> == 2);

/// An item put into the trade window: the item's serial is widened to four bytes.
struct _d_trade_add_request_clzo {
    static constexpr ZqOp Op{18, 13};
    uint8_t byStorageCode = 0;
    uint32_t dwSerial = 0;
    uint8_t bySlotIndex = 0;
    uint8_t byAmount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byStorageCode, r.dwSerial, r.bySlotIndex, r.byAmount); }
};
static_assert(WireSize<_d_trade_add_request_clzo> == 7);

struct _d_trade_del_request_clzo {
    static constexpr ZqOp Op{18, 16};
    uint8_t bySlotIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex); }
};
static_assert(WireSize<_d_trade_del_request_clzo> == 1);

/// Money put into the trade: unit 0 is the race currency, 1 gold.
struct _d_trade_bet_request_clzo {
    static constexpr ZqOp Op{18, 19};
    uint8_t byMoneyUnit = 0;
    uint32_t dwBetAmount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byMoneyUnit, r.dwBetAmount); }
};
static_assert(WireSize<_d_trade_bet_request_clzo> == 5);

/// The key that the trade's start derives, proving that the client saw it.
struct _d_trade_ok_request_clzo {
    static constexpr ZqOp Op{18, 22};
    std::array<uint32_t, 4> dwKey{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwKey); }
};
static_assert(WireSize<_d_trade_ok_request_clzo> == 16);

/// Not zero refuses trades asked of the player.
struct _trade_block_report_clzo {
    static constexpr ZqOp Op{13, 32};
    uint8_t bBlock = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bBlock); }
};
static_assert(WireSize<_trade_block_report_clzo> == 1);
}  // namespace zq
