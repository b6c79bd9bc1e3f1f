#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// One item bought at a store.
struct _buy_store_success_zocl___list {
    uint16_t wSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wSerial); }
};

/// A purchase at a store: the purse afterwards, what was paid and the serials of the items bought.
struct _buy_store_success_zocl {
    static constexpr ZqOp Op{12, 2};
    static constexpr size_t MaxOffers = 100;
    uint32_t dwLeftRizazi = 0;
    uint32_t dwLeftGold = 0;
    uint32_t dwConsumRizazi = 0;
    uint32_t dwConsumGold = 0;
    uint8_t byDiscountRate = 0;
    uint8_t byBuyNum = 0;
    std::array<_buy_store_success_zocl___list, MaxOffers> OfferList{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwLeftRizazi, r.dwLeftGold, r.dwConsumRizazi, r.dwConsumGold, r.byDiscountRate, r.byBuyNum,
                        r.OfferList);
    }
};
static_assert(WireSize<_buy_store_success_zocl> == 218);

/// A purchase at a store refused, with the purse as it stands.
struct buy_store_failure {
    static constexpr ZqOp Op{12, 3};
    uint32_t dwRizazi = 0;
    uint32_t dwGold = 0;
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwRizazi, r.dwGold, r.byRetCode); }
};
static_assert(WireSize<buy_store_failure> == 9);

/// The answer to a sale at a store.
struct sell_store_result {
    static constexpr ZqOp Op{12, 5};
    uint8_t bSucc = 0;
    uint32_t dwLeftRizazi = 0;
    uint32_t dwLeftGold = 0;
    uint32_t dwProfitRizazi = 0;
    uint32_t dwProfitGold = 0;
    uint8_t byDiscountRate = 0;
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.bSucc, r.dwLeftRizazi, r.dwLeftGold, r.dwProfitRizazi, r.dwProfitGold, r.byDiscountRate,
                        r.byRetCode);
    }
};
static_assert(WireSize<sell_store_result> == 19);

/// One good of a store that is sold in limited numbers.
struct _limit_item_num_info_zocl___limit_item_info {
    uint8_t byTableCode = 0;
    uint32_t dwItemKey = 0;
    uint8_t byLimitNum = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byTableCode, r.dwItemKey, r.byLimitNum); }
};
static_assert(WireSize<_limit_item_num_info_zocl___limit_item_info> == 6);

/// The limited goods of a store whose shop opens.
struct _limit_item_num_info_zocl {
    static constexpr ZqOp Op{12, 18};
    static constexpr size_t MaxLimited = 16;
    uint16_t wStoreIndex = 0;
    uint8_t byLimitItemNum = 0;
    std::array<_limit_item_num_info_zocl___limit_item_info, MaxLimited> LimitItemInfo{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wStoreIndex, r.byLimitItemNum, r.LimitItemInfo); }
};
static_assert(WireSize<_limit_item_num_info_zocl> == 99);

/// The largest stack that the server allows.
struct item_limits {
    static constexpr ZqOp Op{90, 2};
    uint16_t wMaxOverlap = 0;
    uint8_t byReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wMaxOverlap, r.byReserved); }
};
static_assert(WireSize<item_limits> == 3);

}  // namespace zq
