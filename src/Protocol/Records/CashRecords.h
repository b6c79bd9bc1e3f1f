#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// Asks for the credits held and the events that run, naming up to eight goods whose stock the shop shows.
struct goods_list {
    static constexpr ZqOp Op{57, 1};
    std::array<uint16_t, 8> wStoreIndex{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wStoreIndex); }
};
static_assert(WireSize<goods_list> == 16);

/// The credits held and which of the cash shop's events run, with the set offer's discount rates.
struct _result_csi_goods_list_zocl {
    static constexpr ZqOp Op{57, 2};
    int32_t nCredits = 0;
    std::array<uint16_t, 8> wStoreIndex{};
    std::array<uint16_t, 8> wRemainNum{};
    uint8_t byDiscountOn = 0;
    uint8_t byOnePlusOn = 0;
    uint8_t bySetOn = 0;
    std::array<uint8_t, 4> bySetRate{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.nCredits, r.wStoreIndex, r.wRemainNum, r.byDiscountOn, r.byOnePlusOn, r.bySetOn, r.bySetRate);
    }
};
static_assert(WireSize<_result_csi_goods_list_zocl> == 43);

/// One item bought in the cash shop.
struct _result_csi_buy_zocl___item {
    uint8_t Table = 0;
    uint16_t Index = 0;
    uint32_t Dur = 0;
    uint32_t Up = 0;
    uint32_t Serial = 0;
    uint8_t CsMethod = 0;
    uint32_t T = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Table, r.Index, r.Dur, r.Up, r.Serial, r.CsMethod, r.T); }
};
static_assert(WireSize<_result_csi_buy_zocl___item> == 20);

/// A purchase in the cash shop: the credits afterwards and what was bought.
struct _result_csi_buy_zocl {
    static constexpr ZqOp Op{57, 4};
    static constexpr size_t MaxItems = 10;
    int32_t nCredits = 0;
    uint8_t byNum = 0;
    uint8_t byReserved = 0;
    std::array<_result_csi_buy_zocl___item, MaxItems> item{};

    static constexpr auto Fields(auto& r) { return std::tie(r.nCredits, r.byNum, r.byReserved, r.item); }
};
static_assert(WireSize<_result_csi_buy_zocl> == 206);

/// When one of the cash shop's events runs, from the first moment to the last.
struct _cash_event_period {
    uint16_t Year0 = 0;
    uint16_t Year1 = 0;
    uint8_t Month0 = 0;
    uint8_t Month1 = 0;
    uint8_t Day0 = 0;
    uint8_t Day1 = 0;
    uint8_t Hour0 = 0;
    uint8_t Hour1 = 0;
    uint8_t Minute0 = 0;
    uint8_t Minute1 = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Year0, r.Year1, r.Month0, r.Month1, r.Day0, r.Day1, r.Hour0, r.Hour1, r.Minute0, r.Minute1);
    }
};
static_assert(WireSize<_cash_event_period> == 12);

/// The shop-wide sale.
struct _cash_discount_event_inform_zocl {
    static constexpr ZqOp Op{57, 7};
    uint8_t Status = 0;
    _cash_event_period Period;

    static constexpr auto Fields(auto& r) { return std::tie(r.Status, r.Period); }
};
static_assert(WireSize<_cash_discount_event_inform_zocl> == 13);

/// The set offer (type 0) or the one-plus offer (type 1).
struct _cash_event_inform_zocl {
    static constexpr ZqOp Op{57, 8};
    uint8_t byEventType = 0;
    uint8_t Status = 0;
    _cash_event_period Period;

    static constexpr auto Fields(auto& r) { return std::tie(r.byEventType, r.Status, r.Period); }
};
static_assert(WireSize<_cash_event_inform_zocl> == 14);

/// One good of the cash shop's catalogue.
struct cash_catalog___good {
    uint16_t Store = 0;
    uint8_t Table = 0;
    uint16_t Index = 0;
    int32_t Price = 0;
    uint8_t Discount = 0;
    uint8_t View = 0;
    uint8_t Method = 0;
    int32_t Lend = 0;
    std::array<int32_t, 8> Event{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Store, r.Table, r.Index, r.Price, r.Discount, r.View, r.Method, r.Lend, r.Event);
    }
};
static_assert(WireSize<cash_catalog___good> == 48);

/// One part of the cash shop's catalogue.
struct cash_catalog {
    static constexpr ZqOp Op{90, 4};
    static constexpr size_t CatalogPerPart = 40;
    uint8_t Ver = 0;
    uint32_t Version = 0;
    uint16_t Total = 0;
    uint8_t Part = 0;
    uint8_t Parts = 0;
    uint8_t Count = 0;
    std::array<cash_catalog___good, CatalogPerPart> Goods{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Ver, r.Version, r.Total, r.Part, r.Parts, r.Count, r.Goods);
    }
};
static_assert(WireSize<cash_catalog> == 1930);

/// The own premium: whether it runs, until when, the auto-loot and the bonuses in hundredths.
struct premium_info {
    static constexpr ZqOp Op{90, 6};
    uint8_t Ver = 0;
    uint8_t Active = 0;
    uint32_t Until = 0;  ///< Unix seconds
    uint32_t Remain = 0;
    uint8_t AutoLoot = 0;
    std::array<uint16_t, 8> Bonus{};

    static constexpr auto Fields(auto& r) { return std::tie(r.Ver, r.Active, r.Until, r.Remain, r.AutoLoot, r.Bonus); }
};
static_assert(WireSize<premium_info> == 27);

/// The auto-loot switch: what the player wants, whether it is there to have, and how the last switch went.
struct auto_loot_state {
    static constexpr ZqOp Op{90, 9};
    uint8_t Ver = 0;
    uint8_t Wanted = 0;
    uint8_t Available = 0;
    uint8_t Result = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Ver, r.Wanted, r.Available, r.Result); }
};
static_assert(WireSize<auto_loot_state> == 4);

}  // namespace zq
