#pragma once

#include "Base/Task.h"

namespace zq {

class ZqGameApp;

/// The automation switch of scripted runs: after a set time in the world, take a screenshot when asked for one,
/// log out and quit.
class TimedQuit {
public:
    static constexpr double LogoutWaitSeconds = 10;

    explicit TimedQuit(ZqGameApp& app) : _app(app) {}

    /// The in-world tick "automation".
    void Tick();

    double InWorldSince = -1;
    bool QuitStarted = false;

private:
    Task<> QuitLater();

    ZqGameApp& _app;
    TaskScope _tasks;
};

}  // namespace zq
