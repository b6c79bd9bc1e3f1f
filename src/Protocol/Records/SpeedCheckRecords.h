#pragma once

#include "Protocol/ProtocolKeys.h"
#include "Protocol/Records/Record.h"

namespace zq {

/// The server's four words, whose answer the client must send neither too early nor too late.
struct speedhack_challenge {
    static constexpr ZqOp Op{102, 2};
    CodeKey Words{};

    static constexpr auto Fields(auto& r) { return std::tie(r.Words); }
};
static_assert(WireSize<speedhack_challenge> == 16);

/// The four words derived from the challenge's.
struct speed_check_answer {
    static constexpr ZqOp Op{102, 3};
    CodeKey Words{};

    static constexpr auto Fields(auto& r) { return std::tie(r.Words); }
};
static_assert(WireSize<speed_check_answer> == 16);

}  // namespace zq
