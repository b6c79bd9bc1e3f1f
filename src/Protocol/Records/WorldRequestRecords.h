#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// Whether the player holds its weapon drawn, and whether it sits.
struct _mode_change_request_clzo {
    static constexpr ZqOp Op{13, 21};
    uint8_t byCombatMode = 0;
    uint8_t bySit = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byCombatMode, r.bySit); }
};
static_assert(WireSize<_mode_change_request_clzo> == 2);

/// A gesture that everyone in view sees.
struct _gesture_request_clzo {
    static constexpr ZqOp Op{13, 22};
    uint8_t byGesture = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byGesture); }
};
static_assert(WireSize<_gesture_request_clzo> == 1);

/// Walking, running or flying.
struct _move_type_change_request_clzo {
    static constexpr ZqOp Op{4, 31};
    uint8_t byMoveType = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byMoveType); }
};
static_assert(WireSize<_move_type_change_request_clzo> == 1);

/// A pass through a portal of the map, with the serials of up to three items that it may consume.
struct _move_potal_request_clzo {
    static constexpr ZqOp Op{8, 1};
    uint8_t byPotalIndex = 0;
    std::array<uint16_t, 3> wConsumeSerial{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byPotalIndex, r.wConsumeSerial); }
};
static_assert(WireSize<_move_potal_request_clzo> == 7);

/// The ore that the mining machine is to dig.
struct select_ore_type {
    static constexpr ZqOp Op{14, 20};
    uint8_t byOre = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byOre); }
};
static_assert(WireSize<select_ore_type> == 1);

/// The animus told to stay by its summoner (0) or to move (1).
struct _animus_command_request_clzo {
    static constexpr ZqOp Op{22, 5};
    uint8_t byCommand = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byCommand); }
};
static_assert(WireSize<_animus_command_request_clzo> == 1);

/// A stone moved from a storage into the animus storage.
struct _animus_inven_change_request_clzo {
    static constexpr ZqOp Op{13, 4};
    uint8_t byStorageCode = 0;
    uint16_t wItemSerial = 0;
    std::array<uint8_t, 3> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byStorageCode, r.wItemSerial, r.byUnread); }
};
static_assert(WireSize<_animus_inven_change_request_clzo> == 6);

}  // namespace zq
