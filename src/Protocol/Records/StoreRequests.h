#pragma once

#include "Protocol/Records/Record.h"

// The stores' requests: talks, purchases and sales.

namespace zq {

/// One line of a purchase: the store's good and how many of it.
struct _buy_store_request_clzo___list {
    uint8_t byStorageCode = 0;
    uint32_t dwGoodSerial = 0;
    uint8_t byAmount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byStorageCode, r.dwGoodSerial, r.byAmount); }
};

/// A purchase from a store; only as many lines come as `byBuyNum` says.
struct _buy_store_request_clzo {
    static constexpr ZqOp Op{12, 1};
    uint8_t byStoreIndex = 0;
    uint8_t byBuyNum = 0;
    static constexpr size_t MaxLines = 100;
    std::array<_buy_store_request_clzo___list, MaxLines> OfferList{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byStoreIndex, r.byBuyNum, r.OfferList); }
};
static_assert(WireSize<_buy_store_request_clzo> == 602);

/// One line of a sale: the item sold and how many of it.
struct _sell_store_request_clzo___list {
    uint8_t byStorageCode = 0;
    uint16_t wSerial = 0;
    uint8_t byAmount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byStorageCode, r.wSerial, r.byAmount); }
};

/// A sale to a store; only as many lines come as `bySellNum` says.
struct _sell_store_request_clzo {
    static constexpr ZqOp Op{12, 4};
    uint16_t wStoreIndex = 0;
    uint8_t bySellNum = 0;
    static constexpr size_t MaxLines = 100;
    std::array<_sell_store_request_clzo___list, MaxLines> Item{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wStoreIndex, r.bySellNum, r.Item); }
};
static_assert(WireSize<_sell_store_request_clzo> == 403);

/// A talk to the store's keeper, by the low byte of the store's index.
struct _npc_dialog_request_clzo {
    static constexpr ZqOp Op{24, 10};
    uint8_t byStoreIndex = 0;
    uint8_t bGive = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byStoreIndex, r.bGive); }
};
static_assert(WireSize<_npc_dialog_request_clzo> == 2);

/// The shop of this store opened.
struct _limit_item_num_request_clzo {
    static constexpr ZqOp Op{12, 17};
    uint16_t wStoreIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wStoreIndex); }
};
static_assert(WireSize<_limit_item_num_request_clzo> == 2);
}  // namespace zq
