#pragma once

#include <memory>

#include "Base/Signal.h"

namespace zq {

class AutofarmFeature;
class LoginContext;
class PassFeature;
class PlayWindows;
class PremiumFeature;
class ScenarioFeature;
class ServerEventsFeature;
class TrainingFeature;
class ZqWindows;
class ZqServerMenuWindow;

/// The server menu of one login: made on its first opening under the in-world screen, opened and closed by its
/// key, the game menu's entry and the screen's service pills, refreshed after the service messages, and closed by
/// Esc. While the menu waits for a new hot key, the game's own keys stand aside. A feature of the login.
class ServerMenuFeature {
public:
    static constexpr int32_t CloseId = 1710;

    ServerMenuFeature(LoginContext& context, ServerEventsFeature& events, PassFeature& pass, PlayWindows& windows,
                      ScenarioFeature& scenarios, AutofarmFeature& autofarm, TrainingFeature& training,
                      PremiumFeature& premium);
    ~ServerMenuFeature();
    ServerMenuFeature(const ServerMenuFeature&) = delete;
    ServerMenuFeature& operator=(const ServerMenuFeature&) = delete;

    /// Opens the menu, on a tab from 0 to 5 or on the one it has for -1; false without the in-world screen.
    bool OpenServerMenu(int tab = -1);
    bool ToggleServerMenu();
    /// The menu's key: with Shift the autofarm's switch, without it the menu; nothing while a key is captured.
    void ServerMenuKey(bool shift);
    bool KeyCaptured() const;

    ZqServerMenuWindow* Window() const { return _window.get(); }

private:
    bool Make();
    /// The play windows' cursor gives a bar slot released over the world back to the menu.
    void Hook(ZqWindows& windows);

    LoginContext& _context;
    ServerEventsFeature& _events;
    PassFeature& _pass;
    PlayWindows& _windows;
    ScenarioFeature& _scenarios;
    AutofarmFeature& _autofarm;
    TrainingFeature& _training;
    PremiumFeature& _premium;
    std::unique_ptr<ZqServerMenuWindow> _window;
};

}  // namespace zq
