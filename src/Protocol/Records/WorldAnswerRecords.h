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

/// A cycle of mining by hand ended: the tool's and battery's durability left and the ore it gave.
struct _mine_complete_result_zocl {
    static constexpr ZqOp Op{14, 6};
    uint8_t byErrCode = 0;
    uint16_t wToolDur = 0;
    uint16_t wBatteryDur = 0;
    uint8_t byOreIndex = 0;
    uint16_t wOreSerial = 0;
    uint8_t byOreNum = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byErrCode, r.wToolDur, r.wBatteryDur, r.byOreIndex, r.wOreSerial, r.byOreNum);
    }
};
static_assert(WireSize<_mine_complete_result_zocl> == 9);

/// One player that the radar found: the race kind and where on the ground.
struct _radar_char_list_result_zocl___char_info {
    uint8_t byType = 0;
    float fX = 0;
    float fZ = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byType, r.fX, r.fZ); }
};
static_assert(WireSize<_radar_char_list_result_zocl___char_info> == 9);

/// A page of the radar's finds; `byEnd` marks the last. The server cuts the body after `byNum` of them.
struct _radar_char_list_result_zocl {
    static constexpr ZqOp Op{7, 52};
    uint8_t byEnd = 0;
    uint8_t byNum = 0;
    std::array<_radar_char_list_result_zocl___char_info, 50> CharInfo{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byEnd, r.byNum, r.CharInfo); }
};
static_assert(WireSize<_radar_char_list_result_zocl> == 452);

/// The characters online whose players stream the game, with the two switches of their title and chat tag; the
/// server cuts the body after `byNum` serials.
struct streamer_list {
    static constexpr ZqOp Op{90, 41};
    uint8_t byVersion = 1;
    uint8_t bySwitches = 0;
    uint8_t byNum = 0;
    std::array<uint32_t, 100> dwSerial{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byVersion, r.bySwitches, r.byNum, r.dwSerial); }
};
static_assert(WireSize<streamer_list> == 403);

struct badge_list___entry {
    uint32_t dwSerial = 0;
    uint8_t byBits = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byBits); }
};
static_assert(WireSize<badge_list___entry> == 5);

/// The badges that characters wear; the server cuts the body after `wNum` of them.
struct badge_list {
    static constexpr ZqOp Op{90, 42};
    uint8_t byVersion = 1;
    uint16_t wNum = 0;
    std::array<badge_list___entry, 200> Badge{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byVersion, r.wNum, r.Badge); }
};
static_assert(WireSize<badge_list> == 1003);

}  // namespace zq
