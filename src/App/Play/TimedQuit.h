#pragma once

#include "Base/Task.h"

namespace zq {

struct AppContext;
class ScopeHost;

/// The automation switch of scripted runs: a set time after first reaching the world, take a screenshot when asked
/// for one, log out and quit, wherever the client is by then.
class TimedQuit {
public:
    static constexpr double LogoutWaitSeconds = 10;

    TimedQuit(AppContext& app, const ScopeHost& scopes) : _app(app), _scopes(scopes) {}

    /// The in-world tick "automation": notes the first arrival.
    void Tick();
    /// Every frame after start-up, in the lobby too: quits once the time is up.
    void Watch();

    double InWorldSince = -1;
    bool QuitStarted = false;

private:
    Task<> QuitLater();

    AppContext& _app;
    const ScopeHost& _scopes;
    TaskScope _tasks;
};

}  // namespace zq
