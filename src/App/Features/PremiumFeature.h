#pragma once

#include "Base/Bytes.h"
#include "Game/Premium/ZqPremium.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class ZqCashShop;

/// The premium account of one login: its status, the storage page counts and the auto-loot switch's answers, taken
/// into the login's premium model, which the HUD's premium pill shows. A feature of the login.
class PremiumFeature {
public:
    explicit PremiumFeature(LoginContext& context);

    /// The zone chain's handler for (90,6), (90,7) and (90,9); true when consumed.
    bool OnPremiumPacket(ZqOp op, ByteView body);

    ZqPremium Premium;
    /// The login's cash shop, whose bought premium days the next status announces; set by the cash shop feature.
    ZqCashShop* CashShop = nullptr;

private:
    LoginContext& _context;
};

}  // namespace zq
