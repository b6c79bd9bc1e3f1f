#pragma once

#include <memory>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Animus/ZqAnimusFlow.h"
#include "Protocol/ZqOp.h"

namespace zq {

class ZqGameApp;

/// The animus companion for the controller: one state and flow for the whole run, fed the zone's animus messages
/// and ticked in the world while the server has the feature on. Each new login starts it afresh.
class AnimusFeature {
public:
    explicit AnimusFeature(ZqGameApp& app);

    bool OnAnimusPacket(ZqOp op, ByteView body);
    void TickAnimus();

    std::shared_ptr<ZqAnimusState> State = std::make_shared<ZqAnimusState>();
    ZqAnimusFlow Flow{State};

private:
    ZqGameApp& _app;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
