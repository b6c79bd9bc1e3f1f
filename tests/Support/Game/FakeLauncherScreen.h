#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Launcher/ZqLauncherScreen.h"

namespace zq {

/// The launcher's screen as a player would fill it in: it keeps every step shown and hands back what was typed.
class FakeLauncherScreen final : public ZqLauncherScreen {
public:
    void Show(const ZqLauncherView& view) override { Views.push_back(view); }
    void SetStatus(const std::string& text) override { Status = text; }
    void SetBar(double fraction, const std::string& text) override {
        Bar = std::clamp(fraction, 0.0, 1.0);
        BarText = text;
    }
    void SetServerChoice(int index) override { Choice = index; }
    std::string Login() const override { return LoginText; }
    std::string Password() const override { return PasswordText; }
    void ClearPassword() override { PasswordText.clear(); }
    bool RememberLogin() const override { return Remember; }
    bool WifiOnly() const override { return Wifi; }

    std::vector<ZqLauncherView> Views;
    std::string Status, BarText, LoginText = " ada ", PasswordText = "secret";
    double Bar = 0;
    int Choice = -1;
    bool Remember = true, Wifi = true;
};

}  // namespace zq
