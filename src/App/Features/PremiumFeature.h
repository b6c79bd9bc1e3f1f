#pragma once

#include <functional>
#include <string_view>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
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
    ~PremiumFeature();
    PremiumFeature(const PremiumFeature&) = delete;
    PremiumFeature& operator=(const PremiumFeature&) = delete;

    /// The zone chain's handler for (90,6), (90,7) and (90,9); true when consumed.
    bool OnPremiumPacket(ZqOp op, ByteView body);
    /// Asks the server to switch auto loot on or off, (90,8); true when sent. Refused, with a line, before the server
    /// has reported the switch, and silently outside the world.
    bool RequestAutoLoot(bool on);
    /// The chat command "/autoloot" with the text after its word: on, off, or nothing to turn the wish over.
    void AutoLootCommand(std::string_view argument);
    /// The same with the argument as the chat parser reads it: 1 on, 0 off, -1 none, -2 not understood.
    void AutoLootCommand(int argument);

    ZqPremium Premium;
    /// The login's cash shop, whose bought premium days the next status announces; set by the cash shop feature.
    ZqCashShop* CashShop = nullptr;
    /// Hands a finished request to the zone connection; tests catch it here.
    Seam<bool(const Bytes&)> SendFrame;

private:
    void RefreshOptions() const;

    LoginContext& _context;
};

}  // namespace zq
