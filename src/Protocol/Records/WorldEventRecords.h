#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The holy stones' battle has begun.
struct holystone_inform_18 {
    static constexpr ZqOp Op{25, 18};
    uint8_t byUnread = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnread); }
};
static_assert(WireSize<holystone_inform_18> == 1);

/// The war waits for its stones again, and its clock stops.
struct holystone_inform_45 {
    static constexpr ZqOp Op{25, 45};
    uint8_t byUnread = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnread); }
};
static_assert(WireSize<holystone_inform_45> == 1);

/// The stones' HP panel closes.
struct _notify_holy_stone_destroyed_zocl {
    static constexpr ZqOp Op{13, 34};
    uint8_t byUnread = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnread); }
};
static_assert(WireSize<_notify_holy_stone_destroyed_zocl> == 1);

/// A race's strike is over; the class of the leader who held its control.
struct _nuclear_explosion_success_zocl {
    static constexpr ZqOp Op{60, 8};
    uint8_t byRace = 0;
    uint8_t byClass = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byClass); }
};
static_assert(WireSize<_nuclear_explosion_success_zocl> == 2);

}  // namespace zq
