#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// Tells the server that the map is loaded.
struct _new_pos_start_request_clzo {
    static constexpr ZqOp Op{3, 1};
    uint8_t byMapInMode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byMapInMode); }
};
static_assert(WireSize<_new_pos_start_request_clzo> == 1);

struct _base_download_result_zocl___list_equip {
    int8_t sTableCode = 0;
    uint16_t wItemIndex = 0;
    uint32_t dwUptInfo = 0;
    uint8_t byCsMethod = 0;
    uint32_t dwT = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.sTableCode, r.wItemIndex, r.dwUptInfo, r.byCsMethod, r.dwT);
    }
};
static_assert(WireSize<_base_download_result_zocl___list_equip> == 12);

struct _base_download_result_zocl___list_embellish {
    int8_t sTableCode = 0;
    uint16_t wItemIndex = 0;
    uint16_t wNum = 0;
    int8_t sClientIndex = 0;
    uint8_t byCsMethod = 0;
    uint32_t dwT = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.sTableCode, r.wItemIndex, r.wNum, r.sClientIndex, r.byCsMethod, r.dwT);
    }
};
static_assert(WireSize<_base_download_result_zocl___list_embellish> == 11);

/// The own character's base information.
struct _base_download_result_zocl {
    static constexpr ZqOp Op{3, 4};
    uint8_t byRetCode = 0;
    uint16_t wZoneIndex = 0;
    uint16_t wExpRate = 0;
    std::array<uint16_t, 3> wClassHistory{};
    uint16_t wHP = 0;
    uint16_t wSP = 0;
    uint16_t wFP = 0;
    double dPvpPoint = 0;
    double dPvpCashBag = 0;
    uint32_t dwPvpRank = 0;
    uint8_t byPvpClass = 0;
    uint8_t byPlusKey = 0;  ///< The key of the movement scrambler.
    uint16_t wXorKey = 0;
    uint16_t wMaxHP = 0;
    uint16_t wMaxSP = 0;
    uint16_t wMaxFP = 0;
    uint16_t wMapIndex = 0;
    WirePosition fPos{};
    std::array<_base_download_result_zocl___list_equip, 8> EquipList{};
    std::array<_base_download_result_zocl___list_embellish, 6> EmbellishList{};
    uint8_t byHolyMasterState = 0;
    uint32_t dwGuildSerial = 0;
    uint8_t byGuildGrade = 0;
    std::array<uint8_t, 2> byEffectValue{};
    uint8_t byUseTrunkSlotNum = 0;
    uint16_t wMaxDP = 0;
    uint16_t wDP = 0;
    uint8_t byHonorGuildRank = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.wZoneIndex, r.wExpRate, r.wClassHistory, r.wHP, r.wSP, r.wFP, r.dPvpPoint,
                        r.dPvpCashBag, r.dwPvpRank, r.byPvpClass, r.byPlusKey, r.wXorKey, r.wMaxHP, r.wMaxSP, r.wMaxFP,
                        r.wMapIndex, r.fPos, r.EquipList, r.EmbellishList, r.byHolyMasterState, r.dwGuildSerial,
                        r.byGuildGrade, r.byEffectValue, r.byUseTrunkSlotNum, r.wMaxDP, r.wDP, r.byHonorGuildRank);
    }
};
static_assert(WireSize<_base_download_result_zocl> == 237);

/// One held item of the bag download.
struct _inven_download_result_zocl___list {
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;
    uint32_t dwDurPoint = 0;
    int8_t sClientIndex = 0;
    uint32_t dwUptInfo = 0;
    uint8_t byCsMethod = 0;
    uint32_t dwT = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byTableCode, r.wItemIndex, r.dwDurPoint, r.sClientIndex, r.dwUptInfo, r.byCsMethod, r.dwT);
    }
};
static_assert(WireSize<_inven_download_result_zocl___list> == 17);

/// The bag download; the server cuts the body after `bySlotNum` items.
struct _inven_download_result_zocl {
    static constexpr ZqOp Op{3, 6};
    uint8_t byRetCode = 0;
    uint8_t byBagNum = 0;
    uint8_t bySlotNum = 0;
    std::array<_inven_download_result_zocl___list, 100> ItemSlotInfo{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.byBagNum, r.bySlotNum, r.ItemSlotInfo); }
};
static_assert(WireSize<_inven_download_result_zocl> == 1703);

/// A resource that waits at the smelter, with how much of it.
struct _cum_download_result_zocl___cutting {
    uint8_t byResIndex = 0;
    uint8_t byAmount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byResIndex, r.byAmount); }
};
static_assert(WireSize<_cum_download_result_zocl___cutting> == 2);

/// The counters of every stat in the order of the stat index, then the resources held at the smelter; the server
/// cuts the body after `byLeftCuttingResNum` of them.
struct _cum_download_result_zocl {
    static constexpr ZqOp Op{3, 8};
    uint8_t byRetCode = 0;
    std::array<uint32_t, 80> Stat{};
    uint8_t byLeftCuttingResNum = 0;
    std::array<_cum_download_result_zocl___cutting, 40> LeftCuttingRes{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.Stat, r.byLeftCuttingResNum, r.LeftCuttingRes);
    }
};
static_assert(WireSize<_cum_download_result_zocl> == 402);

/// One learnt force of the force download.
struct _force_download_result_zocl___list {
    uint16_t wItemIndex = 0;
    uint32_t dwCum = 0;
    uint8_t byCsMethod = 0;
    uint32_t dwT = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemIndex, r.dwCum, r.byCsMethod, r.dwT); }
};
static_assert(WireSize<_force_download_result_zocl___list> == 11);

/// The force download; the server cuts the body after `bySlotNum` forces.
struct _force_download_result_zocl {
    static constexpr ZqOp Op{3, 10};
    uint8_t byRetCode = 0;
    uint8_t bySlotNum = 0;
    std::array<_force_download_result_zocl___list, 88> ItemSlotInfo{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.bySlotNum, r.ItemSlotInfo); }
};
static_assert(WireSize<_force_download_result_zocl> == 970);

/// A store of the map and where it stands.
struct _store_list_result_zocl___store_pos {
    uint16_t wStoreIndex = 0;
    WirePosition fPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wStoreIndex, r.fPos); }
};
static_assert(WireSize<_store_list_result_zocl___store_pos> == 14);

/// The stores of the map; the server cuts the body after `byStoreNum` of them.
struct _store_list_result_zocl {
    static constexpr ZqOp Op{12, 9};
    uint8_t byStoreNum = 0;
    std::array<_store_list_result_zocl___store_pos, 100> StorePos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byStoreNum, r.StorePos); }
};
static_assert(WireSize<_store_list_result_zocl> == 1401);

/// A cooldown of an ability; a code of 0xFF marks a place that is empty.
struct _sf_delay_download_result_zocl___eff_list {
    uint8_t byEffectCode = 0;
    uint16_t wEffectIndex = 0;
    uint32_t dwRemainTime = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byEffectCode, r.wEffectIndex, r.dwRemainTime); }
};

/// A cooldown of a mastery; a code of 0xFF marks a place that is empty.
struct _sf_delay_download_result_zocl___mas_list {
    uint8_t byEffectCode = 0;
    uint8_t byMastery = 0;
    uint32_t dwRemainTime = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byEffectCode, r.byMastery, r.dwRemainTime); }
};

/// The cooldowns still running as the character enters the world: ten places for abilities, then ten for
/// masteries, the remaining times in milliseconds.
struct _sf_delay_download_result_zocl {
    static constexpr ZqOp Op{3, 56};
    static constexpr size_t Places = 10;
    std::array<_sf_delay_download_result_zocl___eff_list, Places> EFF{};
    std::array<_sf_delay_download_result_zocl___mas_list, Places> MAS{};

    static constexpr auto Fields(auto& r) { return std::tie(r.EFF, r.MAS); }
};
static_assert(WireSize<_sf_delay_download_result_zocl> == 130);

}  // namespace zq
