#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The answer to making a storage: the purse afterwards.
struct _trunk_est_result_zocl {
    static constexpr ZqOp Op{34, 2};
    uint8_t byRetCode = 0;
    uint32_t dwLeftRizazi = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.dwLeftRizazi); }
};
static_assert(WireSize<_trunk_est_result_zocl> == 5);

/// One item of the opened storage.
struct _trunk_download_result_zocl___list {
    uint16_t wSerial = 0;
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;
    uint32_t dwDurPoint = 0;
    int8_t sClientIndex = 0;  ///< the slot
    uint32_t dwUptInfo = 0;
    uint8_t byRace = 0;
    uint8_t byCsMethod = 0;
    uint32_t dwT = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wSerial, r.byTableCode, r.wItemIndex, r.dwDurPoint, r.sClientIndex, r.dwUptInfo, r.byRace,
                        r.byCsMethod, r.dwT);
    }
};
static_assert(WireSize<_trunk_download_result_zocl___list> == 20);

/// The opened storage: its money, its pages and its items; a refusal is the result code alone.
struct _trunk_download_result_zocl {
    static constexpr ZqOp Op{34, 4};
    static constexpr size_t MaxItems = 100;
    uint8_t byRetCode = 0;
    double dRizazi = 0;
    double dGold = 0;
    uint8_t byListNum = 0;
    uint8_t byPackNum = 0;
    std::array<_trunk_download_result_zocl___list, MaxItems> List{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.dRizazi, r.dGold, r.byListNum, r.byPackNum, r.List);
    }
};
static_assert(WireSize<_trunk_download_result_zocl> == 2019);

/// The answer to buying a storage page.
struct _trunk_extend_result_zocl {
    static constexpr ZqOp Op{34, 8};
    uint8_t byRetCode = 0;
    uint8_t byPackNum = 0;
    uint32_t dwLeftRizazi = 0;
    uint32_t dwConsumDanlant = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.byPackNum, r.dwLeftRizazi, r.dwConsumDanlant);
    }
};
static_assert(WireSize<_trunk_extend_result_zocl> == 10);

/// The answer to splitting a stack in the storage: both stacks' serials and amounts afterwards.
struct trunk_res_division_result {
    static constexpr ZqOp Op{34, 11};
    uint8_t byErrCode = 0;
    uint16_t wStartSerial = 0;
    uint16_t wStartAmount = 0;
    uint16_t wTargetSerial = 0;
    uint16_t wTargetAmount = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byErrCode, r.wStartSerial, r.wStartAmount, r.wTargetSerial, r.wTargetAmount);
    }
};
static_assert(WireSize<trunk_res_division_result> == 9);

/// The same for a stack of potions.
struct trunk_potionsocket_division_result {
    static constexpr ZqOp Op{34, 13};
    int8_t sErrorCode = 0;
    uint16_t wStartSerial = 0;
    uint16_t wStartAmount = 0;
    uint16_t wTargetSerial = 0;
    uint16_t wTargetAmount = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.sErrorCode, r.wStartSerial, r.wStartAmount, r.wTargetSerial, r.wTargetAmount);
    }
};
static_assert(WireSize<trunk_potionsocket_division_result> == 9);

/// The answer to moving an item between the bag and the storage: which way, and the purse afterwards.
struct _trunk_io_result_zocl {
    static constexpr ZqOp Op{34, 17};
    uint8_t byCase = 0;
    uint8_t byRetCode = 0;
    uint32_t dwLeftRizazi = 0;
    uint32_t dwConsumDanlant = 0;  ///< the fee

    static constexpr auto Fields(auto& r) { return std::tie(r.byCase, r.byRetCode, r.dwLeftRizazi, r.dwConsumDanlant); }
};
static_assert(WireSize<_trunk_io_result_zocl> == 10);

/// The answer to moving money between the purse and the storage.
struct _trunk_io_money_result_zocl {
    static constexpr ZqOp Op{34, 19};
    uint8_t byRetCode = 0;
    double dTrunkRizazi = 0;
    double dTrunkGold = 0;
    uint32_t dwCharRizazi = 0;
    uint32_t dwCharGold = 0;
    uint32_t dwFeeRizazi = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.dTrunkRizazi, r.dTrunkGold, r.dwCharRizazi, r.dwCharGold, r.dwFeeRizazi);
    }
};
static_assert(WireSize<_trunk_io_money_result_zocl> == 29);

/// Which question guards the storage's password.
struct _trunk_pw_hint_index_result_zocl {
    static constexpr ZqOp Op{34, 21};
    uint8_t byRetCode = 0;
    uint8_t byHintIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.byHintIndex); }
};
static_assert(WireSize<_trunk_pw_hint_index_result_zocl> == 2);

/// The answer to the password question: on success, the storage's new password.
struct _trunk_hint_answer_result_zocl {
    static constexpr ZqOp Op{34, 23};
    uint8_t byRetCode = 0;
    TextField<13> wszPassword{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.wszPassword); }
};
static_assert(WireSize<_trunk_hint_answer_result_zocl> == 14);

}  // namespace zq
