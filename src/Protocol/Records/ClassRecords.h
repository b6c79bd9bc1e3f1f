#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The server asks the client to offer the class change.
struct _change_class_command_zocl {
    static constexpr ZqOp Op{11, 5};
    uint16_t wReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wReserved); }
};
static_assert(WireSize<_change_class_command_zocl> == 2);

/// The answer to choosing the next class.
struct _select_class_result_zocl {
    static constexpr ZqOp Op{11, 7};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_select_class_result_zocl> == 1);

/// Whether the class was set back to its start.
struct _init_class_result_zocl {
    static constexpr ZqOp Op{11, 25};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_init_class_result_zocl> == 1);

/// What setting the class back to its start would cost.
struct _init_class_cost_result_zocl {
    static constexpr ZqOp Op{11, 27};
    uint32_t dwCost = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwCost); }
};
static_assert(WireSize<_init_class_cost_result_zocl> == 4);

/// Whether the own character may choose a new class, and whether the change is a real one that gives no reward.
struct can_select_class_result {
    static constexpr ZqOp Op{11, 29};
    uint8_t byRetCode = 0;
    uint8_t byRealClassUp = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.byRealClassUp); }
};
static_assert(WireSize<can_select_class_result> == 2);

}  // namespace zq
