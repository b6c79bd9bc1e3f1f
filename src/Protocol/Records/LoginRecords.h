/*
 * Describes the messages that take a client from the login server to its zone server. An account
 * may be created first; the scramble keys have to be known before the login request is built,
 * because its two texts depend on them. After logging in, the client asks for the worlds, picks
 * one by index and receives the address, port and keys for a second connection, which the
 * enter-world request opens. Opcodes that start with 21 belong to the login side, those that start
 * with 1 to the zone side.
 */
#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// Asks for a new account.
struct _join_account_request_cllo {
    static constexpr ZqOp Op{21, 1};
    TextField<13> szAccountID{};
    TextField<13> szPassword{};

    static constexpr auto Fields(auto& r) { return std::tie(r.szAccountID, r.szPassword); }
};
static_assert(WireSize<_join_account_request_cllo> == 26);

struct _join_account_result_locl {
    static constexpr ZqOp Op{21, 2};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_join_account_result_locl> == 1);

/// The keys with which the login fields are to be scrambled.
struct _crypty_key_inform_locl {
    static constexpr ZqOp Op{21, 13};
    uint8_t byPlusKey = 0;
    uint16_t wXorKey = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byPlusKey, r.wXorKey); }
};
static_assert(WireSize<_crypty_key_inform_locl> == 3);

/// Both texts travel scrambled, padding included.
struct _login_account_request_cllo {
    static constexpr ZqOp Op{21, 3};
    // Because the padding is scrambled too, all 13 bytes have to be unscrambled before the end of
    // the text can be found; a zero byte on the wire does not mark it.
    TextField<13> szAccountID{};
    TextField<13> szPassword{};
    uint8_t byFlag = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.szAccountID, r.szPassword, r.byFlag); }
};
static_assert(WireSize<_login_account_request_cllo> == 27);

struct _login_account_result_locl {
    static constexpr ZqOp Op{21, 4};
    uint8_t byRetCode = 0;
    uint32_t dwAccountSerial = 0;
    int32_t iBillingType = 0;
    uint8_t byUnknown = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.dwAccountSerial, r.iBillingType, r.byUnknown);
    }
};
static_assert(WireSize<_login_account_result_locl> == 10);

struct _world_list_request_cllo {
    static constexpr ZqOp Op{21, 5};
    uint32_t dwClientVersion = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwClientVersion); }
};
static_assert(WireSize<_world_list_request_cllo> == 4);

/// The data is a leading byte, then per world an open byte, a name length and the name with its zero.
struct _world_list_result_locl {
    static constexpr ZqOp Op{21, 6};
    uint8_t byRetCode = 0;
    uint16_t wDataSize = 0;
    // Sized for the largest body, 1 + 2 + 4095 = 4098 bytes. Entries vary in length, so a world is
    // reached by walking from the leading byte past each earlier name.
    std::array<uint8_t, 4095> byData{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.wDataSize, r.byData); }
};
static_assert(WireSize<_world_list_result_locl> == 4098);

struct _world_user_inform_locl {
    static constexpr ZqOp Op{21, 66};
    uint8_t byWorldNum = 0;
    // Forty 16-bit entries take 80 bytes, 81 with the count. `_free_server_inform_locl` has the
    // same forty places at one byte each, so a change to the number of worlds concerns both.
    std::array<uint16_t, 40> wBusy{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byWorldNum, r.wBusy); }
};
static_assert(WireSize<_world_user_inform_locl> == 81);

struct _free_server_inform_locl {
    static constexpr ZqOp Op{21, 67};
    uint8_t byWorldNum = 0;
    std::array<uint8_t, 40> byFree{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byWorldNum, r.byFree); }
};
static_assert(WireSize<_free_server_inform_locl> == 41);

struct _select_world_request_cllo {
    static constexpr ZqOp Op{21, 7};
    uint16_t wWorldIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wWorldIndex); }
};
static_assert(WireSize<_select_world_request_cllo> == 2);

/// Where the zone server is, and the keys that admit the client there.
struct _select_world_result_locl {
    static constexpr ZqOp Op{21, 8};
    uint8_t byRetCode = 0;
    // An address a.b.c.d is held as a | b << 8 | c << 16 | d << 24, the reverse of the order in
    // which a is the high byte.
    uint32_t dwGateIP = 0;  ///< The address's first number is the low byte.
    uint16_t wGatePort = 0;
    std::array<uint32_t, 10> dwKeys{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.dwGateIP, r.wGatePort, r.dwKeys); }
};
static_assert(WireSize<_select_world_result_locl> == 47);

/// Answers the request to disconnect the account's other session.
struct _push_close_result_locl {
    static constexpr ZqOp Op{21, 10};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_push_close_result_locl> == 1);

struct _server_notify_inform_locl {
    static constexpr ZqOp Op{21, 11};
    uint16_t wNotifyCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wNotifyCode); }
};
static_assert(WireSize<_server_notify_inform_locl> == 2);

/// The first message on the zone connection.
struct _enter_world_request_zone {
    static constexpr ZqOp Op{1, 1};
    uint32_t dwAccountSerial = 0;
    // Four words, against the ten of `dwKeys` in the world selection's reply, so that array cannot
    // be copied here whole.
    std::array<uint32_t, 4> dwMasterKey{};
    uint8_t bFullMode = 0;
    uint32_t dwProtocolVer = 0;
    TextField<33> szClientVerCheckKey{};

    static constexpr auto Fields(auto& r) {
        // The size assert does not guard this order: swapping two members of equal width, such as
        // `dwAccountSerial` and `dwProtocolVer`, still gives 58 bytes but changes the message.
        return std::tie(r.dwAccountSerial, r.dwMasterKey, r.bFullMode, r.dwProtocolVer, r.szClientVerCheckKey);
    }
};
static_assert(WireSize<_enter_world_request_zone> == 58);

struct _enter_world_result_zone {
    static constexpr ZqOp Op{1, 2};
    uint8_t byResult = 0;
    uint8_t byUserGrade = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byResult, r.byUserGrade); }
};
static_assert(WireSize<_enter_world_result_zone> == 2);

}  // namespace zq
