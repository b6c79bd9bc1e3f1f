#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

// These four travel scrambled; `ZqMoveCrypt` fills in `dwCount`.

struct _move_request_clzo {
    static constexpr ZqOp Op{4, 1};
    uint32_t dwCount = 0;
    uint8_t byMoveType = 0;
    WirePosition fCur{};
    uint8_t byDirect = 0;
    std::array<int16_t, 2> zTar{};  ///< The target's X and Z.

    static constexpr auto Fields(auto& r) { return std::tie(r.dwCount, r.byMoveType, r.fCur, r.byDirect, r.zTar); }
};
static_assert(WireSize<_move_request_clzo> == 22);

struct _real_movpos_request_clzo {
    static constexpr ZqOp Op{4, 2};
    uint32_t dwCount = 0;
    WirePosition fCur{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwCount, r.fCur); }
};
static_assert(WireSize<_real_movpos_request_clzo> == 16);

struct _player_stop_clzo {
    static constexpr ZqOp Op{4, 19};
    uint32_t dwCount = 0;
    WirePosition fCur{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwCount, r.fCur); }
};
static_assert(WireSize<_player_stop_clzo> == 16);

struct _set_target_object_request_clzo {
    static constexpr ZqOp Op{13, 26};
    uint32_t dwCount = 0;
    uint8_t byID = 0;
    uint8_t byKind = 0;
    uint32_t dwSerial = 0;
    uint16_t wIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwCount, r.byID, r.byKind, r.dwSerial, r.wIndex); }
};
static_assert(WireSize<_set_target_object_request_clzo> == 12);

/// The target given up; the one byte is always 0.
struct _release_target_object_request_clzo {
    static constexpr ZqOp Op{13, 28};
    uint8_t sDum = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.sDum); }
};
static_assert(WireSize<_release_target_object_request_clzo> == 1);

/// The answer to a walk through a portal: where the player goes, or why not.
struct move_portal_result {
    static constexpr ZqOp Op{8, 2};
    uint8_t byRet = 0;
    uint8_t byMapCode = 0;
    WirePosition fPos{};
    std::array<uint8_t, 2> byReserved{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRet, r.byMapCode, r.fPos, r.byReserved); }
};
static_assert(WireSize<move_portal_result> == 16);

/// The answer to a recall: where the player goes, or why not, and how the map is entered.
struct recall_result {
    static constexpr ZqOp Op{4, 29};
    uint8_t byRet = 0;
    uint8_t byMapCode = 0;
    WirePosition fPos{};
    uint8_t byMapInMode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRet, r.byMapCode, r.fPos, r.byMapInMode); }
};
static_assert(WireSize<recall_result> == 15);

/// The own character came back to life at a place of the server's choosing.
struct player_revival {
    static constexpr ZqOp Op{3, 38};
    uint8_t byRet = 0;
    uint16_t wMapIndex = 0;
    std::array<int16_t, 3> zPos{};
    uint8_t byLevel = 0;
    uint16_t wHP = 0;
    uint16_t wFP = 0;
    uint16_t wSP = 0;
    uint8_t byZoneCode = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRet, r.wMapIndex, r.zPos, r.byLevel, r.wHP, r.wFP, r.wSP, r.byZoneCode);
    }
};
static_assert(WireSize<player_revival> == 17);

/// The own character was raised where it fell.
struct player_resurrect {
    static constexpr ZqOp Op{3, 40};
    uint8_t byRet = 0;
    uint8_t byLevel = 0;
    uint16_t wHP = 0;
    uint16_t wFP = 0;
    uint16_t wSP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRet, r.byLevel, r.wHP, r.wFP, r.wSP); }
};
static_assert(WireSize<player_resurrect> == 8);

/// Where the server keeps a merchant, in whole server units; the client moves its merchant there.
struct merchant_position {
    static constexpr ZqOp Op{4, 12};
    uint16_t wIndex = 0;
    uint16_t wStoreIndex = 0;
    std::array<uint8_t, 6> byUnread{};
    std::array<int16_t, 3> zPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wIndex, r.wStoreIndex, r.byUnread, r.zPos); }
};
static_assert(WireSize<merchant_position> == 16);

/// That an object is still there, by its kind on the wire and its serial.
struct _object_id {
    static constexpr ZqOp Op{4, 10};
    uint8_t byUnread = 0;
    uint8_t byKind = 0;
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnread, r.byKind, r.wIndex, r.dwSerial); }
};
static_assert(WireSize<_object_id> == 8);

/// The return to town, by the item that takes the character there; the typed command sends it with none.
struct _goto_baseportal_request_clzo {
    static constexpr ZqOp Op{4, 26};
    uint16_t wItemSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemSerial); }
};
static_assert(WireSize<_goto_baseportal_request_clzo> == 2);

}  // namespace zq
