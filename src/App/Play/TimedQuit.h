#pragma once

#include "Base/Task.h"

namespace zq {

class ZqGameApp;

/// The automation switch of scripted runs: a set time after first reaching the world, take a screenshot when asked
/// for one, log out and quit, wherever the client is by then.
class TimedQuit {
public:
    static constexpr double LogoutWaitSeconds = 10;

    explicit TimedQuit(ZqGameApp& app) : _app(app) {}

    /// The in-world tick "automation": notes the first arrival.
    void Tick();
    /// Every frame after start-up, in the lobby too: quits once the time is up.
    void Watch();

    double InWorldSince = -1;
    bool QuitStarted = false;

private:
    Task<> QuitLater();

    ZqGameApp& _app;
    TaskScope _tasks;
};

}  // namespace zq
