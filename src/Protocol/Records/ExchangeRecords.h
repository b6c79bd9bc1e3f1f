#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// One reward of a combination.
struct _combine_ex_item_result_zocl____item {
    uint8_t byReward = 0;
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;
    uint32_t dwDur = 0;
    uint32_t dwUpt = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byReward, r.byTableCode, r.wItemIndex, r.dwDur, r.dwUpt);
    }
};
static_assert(WireSize<_combine_ex_item_result_zocl____item> == 12);

/// The outcome of a combination: its dialog, the fee, the key that its acceptance echoes, how many rewards to choose
/// and the rewards. The message has its full length whatever the number of rewards.
struct _combine_ex_item_result_zocl {
    static constexpr ZqOp Op{7, 33};
    static constexpr size_t MaxRewards = 24;
    uint8_t Err = 0;
    uint8_t Dlg = 0;
    uint32_t Rizazi = 0;
    uint32_t Key = 0;
    uint8_t SelectCount = 0;
    uint8_t byItemNum = 0;
    std::array<_combine_ex_item_result_zocl____item, MaxRewards> RewardItemList{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Err, r.Dlg, r.Rizazi, r.Key, r.SelectCount, r.byItemNum, r.RewardItemList);
    }
};
static_assert(WireSize<_combine_ex_item_result_zocl> == 300);

/// Twelve points of each race's rate index, oldest first.
struct _economy_history_inform_zocl {
    static constexpr ZqOp Op{12, 14};
    std::array<std::array<uint16_t, 12>, 3> wHistory{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wHistory); }
};
static_assert(WireSize<_economy_history_inform_zocl> == 72);

/// One kind of resource that a cut gave.
struct _ore_cutting_result_zocl___list {
    uint16_t wResIndex = 0;
    uint8_t byAmount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wResIndex, r.byAmount); }
};
static_assert(WireSize<_ore_cutting_result_zocl___list> == 3);

/// The answer to cutting ore: the ores left in the stack, the purse, the cost and what the cut gave.
struct _ore_cutting_result_zocl {
    static constexpr ZqOp Op{14, 10};
    static constexpr size_t MaxResults = 255;
    uint8_t Err = 0;
    uint8_t Left = 0;
    uint32_t LeftRizazi = 0;
    uint32_t Cost = 0;
    uint8_t byCuttingNum = 0;
    std::array<_ore_cutting_result_zocl___list, MaxResults> ResList{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Err, r.Left, r.LeftRizazi, r.Cost, r.byCuttingNum, r.ResList);
    }
};

/// The answer to putting cut resources into the bag: the stack that took them.
struct _ore_into_bag_result_zocl {
    static constexpr ZqOp Op{14, 12};
    uint8_t byErrCode = 0;
    uint16_t wSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.wSerial); }
};
static_assert(WireSize<_ore_into_bag_result_zocl> == 3);

/// The answer to leaving the cut resources at the smelter: the gold afterwards.
struct _cutting_complete_result_zocl {
    static constexpr ZqOp Op{14, 14};
    uint32_t dwLeftGold = 0;
    uint8_t byResult = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwLeftGold, r.byResult); }
};
static_assert(WireSize<_cutting_complete_result_zocl> == 5);

}  // namespace zq
