#pragma once

#include <cstdint>
#include <functional>

#include "App/Features/MenuMemory.h"
#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Game/Pass/ZqPass.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;

/// The server's battle pass of one login: its model, the pass state and the parts of the reward table from the zone
/// chain, and the query and the claims behind their time gates. A table that is missing or whose hash no longer
/// matches the server's is asked for again, at most every ten seconds. The server menu's Pass tab reads the model.
/// A feature of the login.
class PassFeature {
public:
    static constexpr double QueryGap = 2.0, ClaimGap = 0.5, TableGap = 10.0;

    PassFeature(LoginContext& context, MenuMemory& memory);

    /// The zone chain's handler for (90,35) and (90,36); true when consumed.
    bool OnPassPacket(ZqOp op, ByteView body);
    bool QueryPass();
    /// A reward cell (branch 0 or 1 and a level), a chest (branch 2 and its number), the season pass (254) or
    /// everything at once (255); `season` names the previous season when its rewards are taken.
    bool ClaimPass(uint8_t branch, int level, uint32_t season);
    /// The cells and chests that can be taken now, for the character's level.
    int PassClaimable() const;

    ZqPass Pass;
    /// Told after every well-formed pass message, so that an open server menu repaints.
    Signal<> Changed;
    /// Hands a finished request to the zone connection; tests catch it here.
    Seam<bool(const Bytes&)> SendFrame;

private:
    double Now() const;

    LoginContext& _context;
    // The run's, so that a new login does not open them again.
    MenuMemory::Gates& _gates;
    double& _lastTableAsk;
};

}  // namespace zq
