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

}  // namespace zq
