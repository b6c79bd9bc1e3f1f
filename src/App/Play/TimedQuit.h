#pragma once

#include <string>

#include "Base/Task.h"

namespace zq {

struct AppContext;
class Autopilot;
class LobbyLink;
class ScopeHost;

/// The automation switch of scripted runs: a set time after first reaching the world, take a screenshot when asked
/// for one, log out and quit, wherever the client is by then. An automatic login that fails for good, before the
/// world was ever reached, or an automatic pilot that gives up, ends the run too, with exit code 1 and the reason in
/// the log, so that a script waiting for it is not left hanging.
class TimedQuit {
public:
    static constexpr double LogoutWaitSeconds = 10;
    static constexpr int FailedExitCode = 1;
    /// Frames that an ended session is left to the lobby, which may schedule a new login in one of them.
    static constexpr int EndedFrames = 3;

    TimedQuit(AppContext& app, const ScopeHost& scopes, LobbyLink& lobby, const Autopilot& pilot)
        : _app(app), _scopes(scopes), _lobby(lobby), _pilot(pilot) {}

    /// The in-world tick "automation": notes the first arrival.
    void Tick();
    /// Every frame after start-up, in the lobby too: quits once the time is up, or once an automatic login has
    /// failed with no new one to come, or the pilot gave up.
    void Watch();

    double InWorldSince = -1;
    bool QuitStarted = false;
    /// Set for a tour or bench that waits for the world, or tries a failed login again, and ends the run itself.
    bool EndsItself = false;

private:
    Task<> QuitLater();
    void WatchLogin();
    void Fail(const std::string& why);

    AppContext& _app;
    const ScopeHost& _scopes;
    LobbyLink& _lobby;
    const Autopilot& _pilot;
    TaskScope _tasks;
    bool _reachedWorld = false;
    int _endedFrames = 0;
};

}  // namespace zq
