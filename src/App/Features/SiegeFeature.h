#pragma once

#include "Base/Bytes.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;

/// The siege kits of other players as the server reports them: a kit unfolding on a player or folding away, and
/// the results of siege attacks, which the combat model shows. A feature of the login.
class SiegeFeature {
public:
    explicit SiegeFeature(LoginContext& context);

    bool OnSiegePacket(ZqOp op, ByteView body);

    int SiegeResults = 0;
    int SiegeOthersOn = 0;
    int SiegeOthersOff = 0;

private:
    LoginContext& _context;
};

}  // namespace zq
