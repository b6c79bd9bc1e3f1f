/*
 * Lays out the messages whose whole body is one result byte. Each has a type of its own, because
 * the type carries the opcode: `ZqMessages::TryRead` looks up the catalogue entry through `Op`,
 * checks the body against it and only then decodes the record. The types share no base and no
 * state, so a change to one layout leaves the others alone. Nothing here gives the values of the
 * byte a meaning; that is up to the code that handles each message.
 */
#pragma once

#include "Protocol/Records/Record.h"

// The answers of one result code.

namespace zq {

struct _chat_far_failure_zocl {
    // Static, so it belongs to the type and adds nothing to the body; the size check below counts
    // the result byte alone.
    static constexpr ZqOp Op{2, 4};
    // Starts at 0, so a record that is built and sent without setting the code carries 0.
    uint8_t byRetCode = 0;

    // Gives references to the members in wire order, not copies. As `r` is `auto&`, the same
    // function serves a const record being written and a mutable one being filled. A member left
    // out of the tie would not travel.
    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
// Stops the build when the fields no longer add up to one byte, for example if the code were
// widened to 16 bits.
static_assert(WireSize<_chat_far_failure_zocl> == 1);

struct _throw_storage_result_zocl {
    static constexpr ZqOp Op{7, 6};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_throw_storage_result_zocl> == 1);

// Holds the code alone: the item that was made is not part of this body.
struct _make_item_result_zocl {
    static constexpr ZqOp Op{7, 16};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_make_item_result_zocl> == 1);

struct _upgrade_item_result_zocl {
    static constexpr ZqOp Op{7, 18};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_upgrade_item_result_zocl> == 1);

struct _downgrade_item_result_zocl {
    static constexpr ZqOp Op{7, 20};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_downgrade_item_result_zocl> == 1);

// The opcodes that begin with 18 belong to the trade records, and the second number tells them
// apart: 2 here, 5 for the next one.
struct _d_trade_ask_result_clzo {
    static constexpr ZqOp Op{18, 2};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_d_trade_ask_result_clzo> == 1);

struct _d_trade_answer_result_zocl {
    static constexpr ZqOp Op{18, 5};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_d_trade_answer_result_zocl> == 1);

struct _d_trade_cancle_result_zocl {
    static constexpr ZqOp Op{18, 8};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_d_trade_cancle_result_zocl> == 1);

struct _d_trade_lock_result_zocl {
    static constexpr ZqOp Op{18, 11};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_d_trade_lock_result_zocl> == 1);

// Laid out like `_d_trade_lock_result_zocl`, but under 12 instead of 11. The bytes of the two
// bodies look the same, so only the opcode tells a reader which one has come.
struct _d_trade_lock_inform_zocl {
    static constexpr ZqOp Op{18, 12};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_d_trade_lock_inform_zocl> == 1);

struct _d_trade_add_result_zocl {
    static constexpr ZqOp Op{18, 14};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_d_trade_add_result_zocl> == 1);

struct _d_trade_del_result_zocl {
    static constexpr ZqOp Op{18, 17};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_d_trade_del_result_zocl> == 1);

struct _d_trade_bet_result_zocl {
    static constexpr ZqOp Op{18, 20};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_d_trade_bet_result_zocl> == 1);

struct _d_trade_ok_result_zocl {
    static constexpr ZqOp Op{18, 23};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_d_trade_ok_result_zocl> == 1);

// Differs from `_d_trade_ok_result_zocl` only in its opcode, 24 against 23; decoding one as the
// other would go unnoticed, as both are one byte long.
struct _d_trade_ok_inform_zocl {
    static constexpr ZqOp Op{18, 24};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_d_trade_ok_inform_zocl> == 1);

struct _d_trade_close_inform_zocl {
    static constexpr ZqOp Op{18, 26};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_d_trade_close_inform_zocl> == 1);

struct _guild_join_apply_cancel_result_zocl {
    static constexpr ZqOp Op{27, 11};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_guild_join_apply_cancel_result_zocl> == 1);

// Carries no guild and no reason beyond the byte, so a handler has to know from its own state
// which application is meant.
struct _guild_join_apply_reject_inform_zocl {
    static constexpr ZqOp Op{27, 12};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_guild_join_apply_reject_inform_zocl> == 1);

struct _guild_self_leave_result_zocl {
    static constexpr ZqOp Op{27, 17};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_guild_self_leave_result_zocl> == 1);

struct _guild_offer_suggest_result_zocl {
    static constexpr ZqOp Op{27, 20};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_guild_offer_suggest_result_zocl> == 1);

struct _guild_cancel_suggest_result_zocl {
    static constexpr ZqOp Op{27, 22};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_guild_cancel_suggest_result_zocl> == 1);

// Has room for the code only; no figures of a battle can be read from it.
struct guild_battle_current_battle_info_error {
    static constexpr ZqOp Op{27, 63};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<guild_battle_current_battle_info_error> == 1);

struct guild_force_leave_boradori {
    static constexpr ZqOp Op{27, 121};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<guild_force_leave_boradori> == 1);

// The new password is not repeated in the answer; the body is the code and nothing else.
struct _trunk_change_passwd_result_zocl {
    static constexpr ZqOp Op{34, 6};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_trunk_change_passwd_result_zocl> == 1);

// The byte is passed on as a plain number, not as a bool, so values above 1 survive decoding and
// the handler has to expect them.
struct _trunk_create_cost_is_free_result_zocl {
    static constexpr ZqOp Op{34, 25};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_trunk_create_cost_is_free_result_zocl> == 1);

}  // namespace zq
