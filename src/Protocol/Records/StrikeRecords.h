#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

// What everyone is told of a race's strike after its announcement. A bomb is named by its race and by the class
// of the leader who ordered it.

/// The missile of a bomb flies at its drop point.
struct nuclear_bomb_drop_result {
    static constexpr ZqOp Op{60, 5};
    uint8_t byRace = 0;
    uint8_t byReserved = 0;
    uint16_t wReserved = 0;
    uint8_t byClass = 0;
    WirePosition fPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byReserved, r.wReserved, r.byClass, r.fPos); }
};
static_assert(WireSize<nuclear_bomb_drop_result> == 17);

/// A bomb blows up.
struct _nuclear_bomb_explosion_result_zocl {
    static constexpr ZqOp Op{60, 6};
    uint8_t byRace = 0;
    uint8_t byClass = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byClass); }
};
static_assert(WireSize<_nuclear_bomb_explosion_result_zocl> == 2);

/// A bomb is destroyed before its missile flies.
struct nuclear_bomb_destruction {
    static constexpr ZqOp Op{60, 9};
    uint8_t byRace = 0;
    uint8_t byClass = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byClass); }
};
static_assert(WireSize<nuclear_bomb_destruction> == 2);

/// The bombs that wait for their missiles, each at its drop point; only the first `byCount` entries go on the wire.
struct nuclear_bomb_current_state {
    static constexpr ZqOp Op{60, 10};
    struct Entry {
        uint8_t byRace = 0;
        uint8_t byClass = 0;
        WirePosition fPos{};

        static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byClass, r.fPos); }
    };
    static constexpr size_t MaxEntries = 9;
    uint8_t byCount = 0;
    std::array<Entry, MaxEntries> List{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byCount, r.List); }
};
static_assert(WireSize<nuclear_bomb_current_state::Entry> == 14);
static_assert(WireSize<nuclear_bomb_current_state> == 1 + 9 * 14);

}  // namespace zq
