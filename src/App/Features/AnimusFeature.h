#pragma once

#include <memory>

#include "Base/Bytes.h"
#include "Game/Animus/ZqAnimusFlow.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;

/// The animus companion of one login: its state and flow, fed the zone's animus messages and ticked in the world
/// while the server has the feature on. A feature of the login, so each login starts it afresh.
class AnimusFeature {
public:
    explicit AnimusFeature(LoginContext& context);

    bool OnAnimusPacket(ZqOp op, ByteView body);
    void TickAnimus();

    std::shared_ptr<ZqAnimusState> State = std::make_shared<ZqAnimusState>();
    ZqAnimusFlow Flow{State};

private:
    LoginContext& _context;
};

}  // namespace zq
