#pragma once

#include "Protocol/Records/Record.h"

// The auction house's requests.

namespace zq {

/// An item put up for sale; the fee rate is the one that the client believes in, and the flags mark a price in
/// credits.
struct _a_trade_reg_item_request_clzo {
    static constexpr ZqOp Op{30, 3};
    uint8_t byStoreIndex = 0;
    uint16_t wItemSerial = 0;
    uint8_t byAmount = 0;
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;
    uint32_t dwPrice = 0;
    uint8_t byTaxRate = 0;
    uint32_t dwFlags = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byStoreIndex, r.wItemSerial, r.byAmount, r.byTableCode, r.wItemIndex, r.dwPrice, r.byTaxRate,
                        r.dwFlags);
    }
};
static_assert(WireSize<_a_trade_reg_item_request_clzo> == 16);

struct _a_trade_adjust_price_request_clzo {
    static constexpr ZqOp Op{30, 9};
    uint8_t byStoreIndex = 0;
    uint16_t wItemSerial = 0;
    uint32_t dwNewPrice = 0;
    uint32_t dwRegistSerial = 0;
    uint8_t byTaxRate = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byStoreIndex, r.wItemSerial, r.dwNewPrice, r.dwRegistSerial, r.byTaxRate);
    }
};
static_assert(WireSize<_a_trade_adjust_price_request_clzo> == 12);

struct _a_trade_clear_item_request_clzo {
    static constexpr ZqOp Op{30, 11};
    uint8_t byStoreIndex = 0;
    uint16_t wItemSerial = 0;
    uint32_t dwRegistSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byStoreIndex, r.wItemSerial, r.dwRegistSerial); }
};
static_assert(WireSize<_a_trade_clear_item_request_clzo> == 7);

/// A page of listings of one kind of item, in one order; the version is that of the page the client holds.
struct _unmannedtrader_search_list_request_clzo {
    static constexpr ZqOp Op{30, 32};
    uint8_t byStoreIndex = 0;
    uint8_t byDivision = 0;
    uint8_t byClass = 0;
    uint8_t bySubClass = 0;
    uint8_t bySortType = 0;
    uint32_t dwVer = 0;
    uint8_t byPageIndex = 0;
    uint32_t dwFlags = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byStoreIndex, r.byDivision, r.byClass, r.bySubClass, r.bySortType, r.dwVer, r.byPageIndex,
                        r.dwFlags);
    }
};
static_assert(WireSize<_unmannedtrader_search_list_request_clzo> == 14);

/// One listing bought, at the price that the buyer saw.
struct _unmannedtrader_buy_item_request_clzo___list {
    uint32_t dwRegistSerial = 0;
    uint32_t dwPrice = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwRegistSerial, r.dwPrice); }
};

/// A purchase of up to ten listings of one page; only as many come as `byNum` says.
struct _unmannedtrader_buy_item_request_clzo {
    static constexpr ZqOp Op{30, 30};
    uint8_t byDivision = 0;
    uint8_t byClass = 0;
    uint8_t bySubClass = 0;
    uint32_t dwVer = 0;
    uint8_t byStoreIndex = 0;
    uint8_t byNum = 0;
    static constexpr size_t MaxLines = 10;
    std::array<_unmannedtrader_buy_item_request_clzo___list, MaxLines> List{};
    uint32_t dwFlags = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byDivision, r.byClass, r.bySubClass, r.dwVer, r.byStoreIndex, r.byNum, r.List, r.dwFlags);
    }
};
static_assert(WireSize<_unmannedtrader_buy_item_request_clzo> == 93);

/// One expired listing, put up again when `byRegist` is 1.
struct _unmannedtrader_re_regist_request_clzo___list {
    uint8_t byRegist = 0;
    uint16_t wItemSerial = 0;
    uint8_t byAmount = 0;
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;
    uint32_t dwPrice = 0;
    uint32_t dwRegistSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRegist, r.wItemSerial, r.byAmount, r.byTableCode, r.wItemIndex, r.dwPrice,
                        r.dwRegistSerial);
    }
};

/// Expired listings put up again; only as many rows count as `byNum` says.
struct _unmannedtrader_re_regist_request_clzo {
    static constexpr ZqOp Op{30, 34};
    uint8_t byTaxRate = 0;
    uint8_t byNum = 0;
    static constexpr size_t MaxLines = 10;
    std::array<_unmannedtrader_re_regist_request_clzo___list, MaxLines> List{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byTaxRate, r.byNum, r.List); }
};
static_assert(WireSize<_unmannedtrader_re_regist_request_clzo> == 152);
}  // namespace zq
