#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// An autofarm session asked for in a zone. `byVer` is 1 in every autofarm and training request.
struct autofarm_start {
    static constexpr ZqOp Op{90, 10};
    uint8_t byVer = 0;
    uint16_t wZone = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVer, r.wZone); }
};
static_assert(WireSize<autofarm_start> == 3);

/// What the client wants to hear again: 1 the zone list, 2 the session's state.
struct autofarm_query {
    static constexpr ZqOp Op{90, 12};
    uint8_t byVer = 0;
    uint8_t byWhat = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVer, r.byWhat); }
};
static_assert(WireSize<autofarm_query> == 2);

/// The digest that tells one device from another, so that it runs one session at a time.
struct autofarm_machine {
    static constexpr ZqOp Op{90, 17};
    uint8_t byVer = 0;
    std::array<uint8_t, 32> byDigest{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byVer, r.byDigest); }
};
static_assert(WireSize<autofarm_machine> == 33);

/// A training asked for at a dummy.
struct training_start {
    static constexpr ZqOp Op{90, 18};
    uint8_t byVer = 0;
    uint16_t wDummy = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVer, r.wDummy); }
};
static_assert(WireSize<training_start> == 3);

/// What the client wants to hear again: 1 the dummy list, 2 the training's state.
struct training_query {
    static constexpr ZqOp Op{90, 22};
    uint8_t byVer = 0;
    uint8_t byWhat = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVer, r.byWhat); }
};
static_assert(WireSize<training_query> == 2);

}  // namespace zq
