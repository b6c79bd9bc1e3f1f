#pragma once

#include <memory>

#include "Base/Signal.h"

namespace zq {

class LoginContext;
class PlayWindows;
class ZqUpgradeWindow;

/// The item upgrade window of one login: made once there is an in-world screen, shown while the upgrade model is
/// open, carrying its puts, clears, start and close to the model, and taking the bag's Shift and right clicks while
/// open. Esc closes it. A feature of the login.
class UpgradeWindowFeature {
public:
    static constexpr int32_t CloseId = 1141;

    UpgradeWindowFeature(LoginContext& login, PlayWindows& windows);
    ~UpgradeWindowFeature();
    UpgradeWindowFeature(const UpgradeWindowFeature&) = delete;
    UpgradeWindowFeature& operator=(const UpgradeWindowFeature&) = delete;

    ZqUpgradeWindow* Window() const { return _window.get(); }
    void TickUpgrade();

private:
    ZqUpgradeWindow* EnsureWindow();
    void HookBag();

    LoginContext& _login;
    PlayWindows& _windows;
    std::unique_ptr<ZqUpgradeWindow> _window;
};

}  // namespace zq
