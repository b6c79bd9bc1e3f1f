#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The map entry that the client asked for may begin; 0 when it may.
struct _new_pos_start_result_zocl {
    static constexpr ZqOp Op{3, 2};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_new_pos_start_result_zocl> == 1);

/// The world is left; the connection closes after it.
struct _exit_world_result_zocl {
    static constexpr ZqOp Op{3, 42};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_exit_world_result_zocl> == 1);

/// Why an attack was refused.
struct attack_error_result {
    static constexpr ZqOp Op{5, 6};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<attack_error_result> == 1);

/// The answer to mining by hand begun.
struct _mine_start_result_zocl {
    static constexpr ZqOp Op{14, 2};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<_mine_start_result_zocl> == 1);

/// The answer to mining by hand called off.
struct mine_cancle_result {
    static constexpr ZqOp Op{14, 4};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<mine_cancle_result> == 1);

/// A personal miner's request refused.
struct _personal_amine_errmsg_zocl {
    static constexpr ZqOp Op{14, 62};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<_personal_amine_errmsg_zocl> == 1);

/// The command that the animus now follows.
struct _animus_command_inform_zocl {
    static constexpr ZqOp Op{22, 6};
    uint8_t byCommand = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byCommand); }
};
static_assert(WireSize<_animus_command_inform_zocl> == 1);

/// The answer to a target named for the animus; 0 when it goes to fight it.
struct _animus_target_result_zocl {
    static constexpr ZqOp Op{22, 8};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<_animus_target_result_zocl> == 1);

/// The answer to sending the animus home: 1 in `byReturnType` where it fell.
struct _animus_return_result_zocl {
    static constexpr ZqOp Op{22, 4};
    uint8_t byErrCode = 0;
    uint16_t wUnread = 0;
    uint8_t byReturnType = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.wUnread, r.byReturnType); }
};
static_assert(WireSize<_animus_return_result_zocl> == 4);

/// The hit points left to the animus of a stone.
struct _animus_hp_inform_zocl {
    static constexpr ZqOp Op{22, 9};
    uint16_t wStoneSerial = 0;
    uint16_t wLeftHP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wStoneSerial, r.wLeftHP); }
};
static_assert(WireSize<_animus_hp_inform_zocl> == 4);

/// The force points left to the animus of a stone.
struct _animus_fp_inform_zocl {
    static constexpr ZqOp Op{22, 10};
    uint16_t wStoneSerial = 0;
    uint16_t wLeftFP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wStoneSerial, r.wLeftFP); }
};
static_assert(WireSize<_animus_fp_inform_zocl> == 4);

/// The experience of the animus of a stone.
struct _animus_exp_inform_zocl {
    static constexpr ZqOp Op{22, 11};
    uint16_t wStoneSerial = 0;
    uint32_t dwExp = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wStoneSerial, r.dwExp); }
};
static_assert(WireSize<_animus_exp_inform_zocl> == 6);

/// Another player mounted a siege kit: the kit's serial and its index among the kits.
struct transform_siege_mode_other_inform {
    static constexpr ZqOp Op{28, 3};
    uint32_t dwAvatorSerial = 0;
    uint16_t wKitSerial = 0;
    uint8_t byKitIndex = 0;
    uint16_t wUnread = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwAvatorSerial, r.wKitSerial, r.byKitIndex, r.wUnread); }
};
static_assert(WireSize<transform_siege_mode_other_inform> == 9);

/// Another player took off the siege kit.
struct release_siege_mode_other_inform {
    static constexpr ZqOp Op{28, 6};
    uint32_t dwAvatorSerial = 0;
    uint16_t wUnread = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwAvatorSerial, r.wUnread); }
};
static_assert(WireSize<release_siege_mode_other_inform> == 6);

/// A move refused, with where the server holds the player to stand.
struct move_error {
    static constexpr ZqOp Op{4, 3};
    uint8_t byErrCode = 0;
    WirePosition fPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.fPos); }
};
static_assert(WireSize<move_error> == 13);

/// How long the radar's scan takes before its list comes.
struct _radar_delay_inform_zocl {
    static constexpr ZqOp Op{7, 53};
    uint32_t dwDelayMs = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwDelayMs); }
};
static_assert(WireSize<_radar_delay_inform_zocl> == 4);

/// The server's optional rule sets that are switched on.
struct server_features {
    static constexpr ZqOp Op{90, 3};
    uint32_t dwFlags = 0;
    uint8_t byValid = 1;  ///< A message whose last byte is 0 is not applied.

    static constexpr auto Fields(auto& r) { return std::tie(r.dwFlags, r.byValid); }
};
static_assert(WireSize<server_features> == 5);

}  // namespace zq
