#pragma once

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Protocol/ZqOp.h"

namespace zq {

class ZqGameApp;

/// The siege kits of other players as the server reports them: a kit unfolding on a player or folding away, and
/// the results of siege attacks, which the combat model shows. Lives as long as the controller.
class SiegeFeature {
public:
    explicit SiegeFeature(ZqGameApp& app);

    bool OnSiegePacket(ZqOp op, ByteView body);

    int SiegeResults = 0;
    int SiegeOthersOn = 0;
    int SiegeOthersOff = 0;

private:
    ZqGameApp& _app;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
