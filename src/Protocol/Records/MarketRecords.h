#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The most lines that one of the auction's lists carries.
constexpr size_t AuctionLinesMax = 10;

/// A sale of one of the own listings: the takings, the tax and the race currency afterwards.
struct a_trade_sell_inform {
    static constexpr ZqOp Op{30, 9};
    uint16_t serial = 0;
    uint32_t sell = 0;
    uint32_t tax = 0;
    uint32_t rizazi = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.serial, r.sell, r.tax, r.rizazi); }
};
static_assert(WireSize<a_trade_sell_inform> == 14);

/// The answer to changing a listing's price; `tax` is the fee paid.
struct _a_trade_adjust_price_result_zocl {
    static constexpr ZqOp Op{30, 10};
    uint8_t ret = 0;
    uint8_t taxRate = 0;
    uint32_t rizazi = 0;
    uint32_t tax = 0;
    uint16_t serial = 0;
    uint32_t price = 0;
    uint32_t regist = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.ret, r.taxRate, r.rizazi, r.tax, r.serial, r.price, r.regist);
    }
};
static_assert(WireSize<_a_trade_adjust_price_result_zocl> == 20);

/// The answer to taking a listing back.
struct _a_trade_clear_item_result_zocl {
    static constexpr ZqOp Op{30, 12};
    uint8_t ret = 0;
    uint16_t serial = 0;
    uint32_t regist = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.ret, r.serial, r.regist); }
};
static_assert(WireSize<_a_trade_clear_item_result_zocl> == 7);

/// The auction's tax rate and the guild that takes it, with that guild's emblem.
struct _atrade_taxrate_result_zocl {
    static constexpr ZqOp Op{30, 24};
    uint8_t rate = 0;
    uint32_t back = 0;
    uint32_t mark = 0;
    TextField<17> guild{};

    static constexpr auto Fields(auto& r) { return std::tie(r.rate, r.back, r.mark, r.guild); }
};
static_assert(WireSize<_atrade_taxrate_result_zocl> == 26);

/// One of the own listings on sale.
struct _unmannedtrader_Regist_item_inform_zocl___list {
    uint16_t serial = 0;
    uint32_t regist = 0;
    uint32_t price = 0;
    uint32_t leftSec = 0;
    uint32_t listIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.serial, r.regist, r.price, r.leftSec, r.listIndex); }
};
static_assert(WireSize<_unmannedtrader_Regist_item_inform_zocl___list> == 18);

/// The own listings on sale, told at the world entry.
struct _unmannedtrader_Regist_item_inform_zocl {
    static constexpr ZqOp Op{30, 25};
    uint8_t count = 0;
    std::array<_unmannedtrader_Regist_item_inform_zocl___list, AuctionLinesMax> List{};

    static constexpr auto Fields(auto& r) { return std::tie(r.count, r.List); }
};

/// One listing that sold while its seller was away.
struct unmannedtrader_sell_wait_item_inform___list {
    uint16_t serial = 0;
    uint32_t sell = 0;
    uint32_t tax = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.serial, r.sell, r.tax); }
};
static_assert(WireSize<unmannedtrader_sell_wait_item_inform___list> == 10);

/// What sold while the seller was away, with the sums and the race currency now held.
struct unmannedtrader_sell_wait_item_inform {
    static constexpr ZqOp Op{30, 26};
    uint8_t count = 0;
    uint32_t total = 0;
    uint32_t tax = 0;
    uint32_t rizazi = 0;
    std::array<unmannedtrader_sell_wait_item_inform___list, AuctionLinesMax> List{};

    static constexpr auto Fields(auto& r) { return std::tie(r.count, r.total, r.tax, r.rizazi, r.List); }
};

/// A listing that ran out.
struct _unmannedtrader_close_item_inform_zocl {
    static constexpr ZqOp Op{30, 27};
    uint8_t taxRate = 0;
    uint16_t serial = 0;
    uint32_t regist = 0;
    uint32_t price = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.taxRate, r.serial, r.regist, r.price); }
};
static_assert(WireSize<_unmannedtrader_close_item_inform_zocl> == 11);

/// A listing accepted; `sepaSerial` and `sepaAmount` name the part of a stack split off for it (0xFFFF when the
/// whole item was listed).
struct _unmannedtrader_regist_item_success_result_zocl {
    static constexpr ZqOp Op{30, 28};
    uint16_t serial = 0;
    uint32_t price = 0;
    uint32_t regist = 0;
    uint32_t listIndex = 0;
    uint32_t tax = 0;
    uint32_t rizazi = 0;
    uint16_t sepaSerial = 0;
    uint8_t sepaAmount = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.serial, r.price, r.regist, r.listIndex, r.tax, r.rizazi, r.sepaSerial, r.sepaAmount);
    }
};
static_assert(WireSize<_unmannedtrader_regist_item_success_result_zocl> == 25);

/// A listing refused.
struct unmannedtrader_regist_item_error_result {
    static constexpr ZqOp Op{30, 29};
    uint8_t ret = 0;
    uint16_t serial = 0;
    uint32_t param = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.ret, r.serial, r.param); }
};
static_assert(WireSize<unmannedtrader_regist_item_error_result> == 7);

/// One line of a purchase.
struct _unmannedtrader_buy_item_result_zocl___list {
    uint8_t Ret = 0;
    uint32_t Price = 0;
    uint16_t Serial = 0;
    uint8_t Table = 0;
    uint16_t Index = 0;
    uint32_t Dur = 0;
    uint32_t Lv = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Ret, r.Price, r.Serial, r.Table, r.Index, r.Dur, r.Lv); }
};
static_assert(WireSize<_unmannedtrader_buy_item_result_zocl___list> == 18);

/// The answer to a purchase; a refusal is its code alone.
struct _unmannedtrader_buy_item_result_zocl {
    static constexpr ZqOp Op{30, 31};
    uint8_t ret = 0;
    uint32_t pay = 0;
    uint32_t rizazi = 0;
    uint8_t count = 0;
    std::array<_unmannedtrader_buy_item_result_zocl___list, AuctionLinesMax> List{};

    static constexpr auto Fields(auto& r) { return std::tie(r.ret, r.pay, r.rizazi, r.count, r.List); }
};

/// One listing of a search page.
struct _unmannedtrader_search_list_result_zocl___list {
    uint32_t Regist = 0;
    uint8_t Table = 0;
    uint16_t Index = 0;
    uint32_t Dur = 0;
    uint32_t Upt = 0;
    uint32_t Price = 0;
    uint32_t Owner = 0;
    TextField<17> OwnerName{};
    uint32_t LeftSec = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Regist, r.Table, r.Index, r.Dur, r.Upt, r.Price, r.Owner, r.OwnerName, r.LeftSec);
    }
};
static_assert(WireSize<_unmannedtrader_search_list_result_zocl___list> == 44);

/// One page of a search, with the search that it answers.
struct _unmannedtrader_search_list_result_zocl {
    static constexpr ZqOp Op{30, 33};
    uint8_t Ret = 0;
    uint32_t ListIndex = 0;
    uint8_t Division = 0;
    uint8_t Class = 0;
    uint8_t SubClass = 0;
    uint8_t Sort = 0;
    uint32_t Ver = 0;
    uint8_t Page = 0;
    uint32_t MaxPage = 0;
    uint8_t count = 0;
    std::array<_unmannedtrader_search_list_result_zocl___list, AuctionLinesMax> List{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Ret, r.ListIndex, r.Division, r.Class, r.SubClass, r.Sort, r.Ver, r.Page, r.MaxPage, r.count,
                        r.List);
    }
};

/// One line of the answer to listing expired listings again.
struct _unmannedtrader_re_regist_result_zocl___list {
    uint8_t Ret = 0;
    uint8_t Regist = 0;  ///< not 0 when the listing went up again
    uint16_t Serial = 0;
    uint32_t Price = 0;
    uint32_t Regist2 = 0;
    uint32_t ListIndex = 0;
    uint32_t Tax = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Ret, r.Regist, r.Serial, r.Price, r.Regist2, r.ListIndex, r.Tax);
    }
};
static_assert(WireSize<_unmannedtrader_re_regist_result_zocl___list> == 20);

/// The answer to listing expired listings again, with the race currency left.
struct _unmannedtrader_re_regist_result_zocl {
    static constexpr ZqOp Op{30, 37};
    uint32_t rizazi = 0;
    uint8_t count = 0;
    std::array<_unmannedtrader_re_regist_result_zocl___list, AuctionLinesMax> List{};

    static constexpr auto Fields(auto& r) { return std::tie(r.rizazi, r.count, r.List); }
};

/// One listing that ran out.
struct _unmannedtrader_continue_item_inform_zocl___list {
    uint16_t serial = 0;
    uint32_t regist = 0;
    uint32_t price = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.serial, r.regist, r.price); }
};
static_assert(WireSize<_unmannedtrader_continue_item_inform_zocl___list> == 10);

/// The own listings that ran out, told at the world entry.
struct _unmannedtrader_continue_item_inform_zocl {
    static constexpr ZqOp Op{30, 38};
    uint8_t taxRate = 0;
    uint8_t count = 0;
    std::array<_unmannedtrader_continue_item_inform_zocl___list, AuctionLinesMax> List{};

    static constexpr auto Fields(auto& r) { return std::tie(r.taxRate, r.count, r.List); }
};

/// What the auction allows: bit 0 of `Flags` its use from afar, bit 1 listings priced in credits.
struct market_options {
    static constexpr ZqOp Op{90, 26};
    static constexpr uint8_t OptRemote = 1;
    static constexpr uint8_t OptCoin = 2;
    uint8_t Ver = 0;
    uint8_t Flags = 0;
    uint32_t CoinRizazi = 0;  ///< the worth of one credit in race currency
    uint32_t CoinMaxPrice = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Ver, r.Flags, r.CoinRizazi, r.CoinMaxPrice); }

    /// Trading is allowed away from the auction's NPC.
    constexpr bool Remote() const { return (Flags & OptRemote) != 0; }
    /// Listings may be priced in credits.
    constexpr bool Coin() const { return (Flags & OptCoin) != 0; }
};
static_assert(WireSize<market_options> == 10);

/// Listings priced in credits.
struct market_coin_ids {
    static constexpr ZqOp Op{90, 27};
    static constexpr size_t CoinIdsMax = 20;
    uint8_t Ver = 0;
    uint8_t count = 0;
    std::array<uint32_t, CoinIdsMax> ids{};

    static constexpr auto Fields(auto& r) { return std::tie(r.Ver, r.count, r.ids); }
};

/// The answer to buying a listing for credits, with the credits left.
struct market_coin_buy {
    static constexpr ZqOp Op{90, 28};
    uint8_t Ver = 0;
    uint8_t Ret = 0;
    uint32_t Regist = 0;
    uint32_t Price = 0;
    int32_t Balance = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Ver, r.Ret, r.Regist, r.Price, r.Balance); }
};
static_assert(WireSize<market_coin_buy> == 14);

}  // namespace zq
