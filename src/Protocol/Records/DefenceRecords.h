#pragma once

#include "Protocol/Records/Record.h"

// The own character's defence gauge.

namespace zq {

/// The most defence points that the character can hold; riding a battle unit, the unit's.
struct _max_dp_zocl {
    static constexpr ZqOp Op{11, 133};
    uint16_t wMaxDP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wMaxDP); }
};
static_assert(WireSize<_max_dp_zocl> == 2);

/// The defence points that the character holds now.
struct _set_dp_inform_zocl {
    static constexpr ZqOp Op{17, 114};
    uint16_t wDP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wDP); }
};
static_assert(WireSize<_set_dp_inform_zocl> == 2);

}  // namespace zq
