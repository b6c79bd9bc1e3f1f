#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

// What everyone is told of a race's strike after its announcement. A bomb is named by its race and by the class
// of the leader who ordered it.

/// A bomb is destroyed before its missile flies.
struct nuclear_bomb_destruction {
    static constexpr ZqOp Op{60, 9};
    uint8_t byRace = 0;
    uint8_t byClass = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byClass); }
};
static_assert(WireSize<nuclear_bomb_destruction> == 2);

}  // namespace zq
