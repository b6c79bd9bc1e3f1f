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

}  // namespace zq
