#pragma once

#include <functional>
#include <memory>

namespace zq {

class ZqBootstrap;
class ZqBootstrapScreen;
class ZqGameApp;

/// The start-up launcher in front of the game: when it is wanted it takes the screen, keeps the controller
/// switched off until the player presses Play, and then runs the start-up again. It stays afterwards to renew the
/// play ticket. Owned by the controller.
class LauncherHold {
public:
    explicit LauncherHold(ZqGameApp& app);
    ~LauncherHold();

    /// Offers the launcher the hold; true when it holds the game back, and `resume` runs on Play.
    bool Offer(std::function<void()> resume);
    /// Every frame, also while the controller is off. A timed run that stays held longer than its time in the world
    /// would have been quits from here, since it never reaches the world.
    void Tick();
    void OnQuit();
    ZqBootstrap* Launcher() const { return _launcher.get(); }
    /// Whether the launcher's screen is up in front of the game, as after a failed ticket renewal: the keys and the
    /// pointer are its own, and neither the lobby nor the world beneath hears them.
    bool InFront() const;

private:
    ZqGameApp& _app;
    std::unique_ptr<ZqBootstrapScreen> _screen;
    std::unique_ptr<ZqBootstrap> _launcher;
    double _heldSince = -1;
    bool _quitting = false;
};

}  // namespace zq
