#pragma once

#include <memory>

#include "Base/Signal.h"

namespace zq {

class LoginContext;
class PlayWindows;
class ZqTradeWindow;

/// The trade window of one login: made once there is an in-world screen, shown while the trade model trades, and
/// carrying its offers, lock, confirm and cancel to the model. A feature of the login.
class TradeWindowFeature {
public:
    TradeWindowFeature(LoginContext& login, PlayWindows& windows);
    ~TradeWindowFeature();
    TradeWindowFeature(const TradeWindowFeature&) = delete;
    TradeWindowFeature& operator=(const TradeWindowFeature&) = delete;

    ZqTradeWindow* Window() const { return _window.get(); }
    void TickTrade();

private:
    ZqTradeWindow* EnsureWindow();
    bool Logged(bool sent, std::string_view what) const;

    LoginContext& _login;
    PlayWindows& _windows;
    std::unique_ptr<ZqTradeWindow> _window;
};

}  // namespace zq
