#pragma once

#include <cstdint>

namespace zq {

/// What the menus' topics keep for the whole run, from one login to the next: the cash shop's counters, which the
/// tours read, and the request gates of the chain, daily and pass topics. The run owns it; its logins' features
/// write it.
struct MenuMemory {
    /// They start at 0 and only grow (the last error is overwritten); nothing in the game acts on them.
    struct CashCounters {
        /// Bought items put into the bag.
        int CashItemsReceived = 0;
        /// Purchase errors taken.
        int CashErrors = 0;
        /// Catalogue parts taken, malformed ones included.
        int CashCatalogParts = 0;
        uint8_t LastCashError = 0;
    };

    /// When a topic's query and its claims last went out, in seconds of the run's real-time clock, which starts at 0.
    struct Gates {
        double LastQuery = 0;
        double LastClaim = 0;
    };

    CashCounters Cash;
    Gates Chain, Daily, Pass;
    /// When the pass's reward table was last asked for.
    double PassLastTableAsk = 0;
};

}  // namespace zq
