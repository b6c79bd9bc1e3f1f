#pragma once

#include "server/Core/ServerContext.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// Checks the clients' clocks: a challenge now and then, whose answer must be right and must come after the
/// client's fixed delay, neither much sooner (a clock that runs fast) nor much later.
class SpeedCheckFeature {
public:
    static constexpr int64_t FirstAfterMs = 10'000;
    static constexpr int64_t EveryMs = 60'000;
    static constexpr int64_t EarliestMs = 4'500;
    static constexpr int64_t LatestMs = 30'000;

    explicit SpeedCheckFeature(ServerContext& context);

    /// Sends a challenge now; the console and the tests use it.
    void Challenge(ZoneClient& client);

    int Passed = 0;

private:
    void Tick(int64_t nowMs);
    void OnAnswer(Peer& peer, ByteView body);

    ServerContext& _context;
    ZoneClients& _clients;
};

}  // namespace zq
