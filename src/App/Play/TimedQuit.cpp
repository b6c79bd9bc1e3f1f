/*
 * Gives a scripted run two ways out, both ending in the application's quit call. Tick records the
 * arrival in the world; Watch compares the time since then with the configured limit and spawns
 * QuitLater, while WatchLogin ends the run through Fail if the world was never reached. Both paths
 * share QuitStarted, so only the first one acts.
 */
#include "App/Play/TimedQuit.h"

#include "App/Core/LoginContext.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Play/Autopilot.h"
#include "Base/Format.h"
#include "Base/Scheduler.h"
#include "Net/Session/ZqSession.h"
#include "UI/Lobby/ZqLobby.h"

namespace zq {

void TimedQuit::Tick() {
    // Set before the early return, since WatchLogin relies on it even when no time limit is
    // configured.
    _reachedWorld = true;
    const ZqGameConfig& config = _app.Config;
    if (config.QuitAfter <= 0 || QuitStarted) return;
    const double now = _app.Clock.Real;
    if (InWorldSince < 0) {
        InWorldSince = now;
        _app.Log.Info("app", "in world {0:0.0} s after the start", now - _app.StartedAt);
    }
    Watch();
}

void TimedQuit::Watch() {
    WatchLogin();
    const ZqGameConfig& config = _app.Config;
    if (config.QuitAfter <= 0 || QuitStarted || InWorldSince < 0) return;
    if (_app.Clock.Real - InWorldSince < config.QuitAfter) return;
    QuitStarted = true;
    if (!config.ShotPath.empty() && _app.Screenshot) _app.Screenshot(config.ShotPath);
    _tasks.Spawn(QuitLater());
}

void TimedQuit::WatchLogin() {
    // The pilot clears the automatic switch when it gives up, and nothing else will move the run on.
    if (_pilot.Stopped && !EndsItself && !QuitStarted && !_reachedWorld) {
        Fail(_pilot.StopReason);
        return;
    }
    const ZqSession* session = _scopes.Session();
    const ZqLobby* lobby = _lobby.Lobby();
    // A login that the lobby tries again, while the servers start, is not over yet.
    if (!_app.Config.Auto || EndsItself || QuitStarted || _reachedWorld || !session || !session->HasEnded() ||
        (lobby && lobby->WorldRetrying())) {
        _endedFrames = 0;
        return;
    }
    // Only consecutive ended frames count: the first two return here, the third fails, and a frame
    // that breaks the condition above starts again from zero.
    if (++_endedFrames < EndedFrames) return;
    Fail(session->Error.empty() ? Format("session {0}", session->State) : session->Error);
}

void TimedQuit::Fail(const std::string& why) {
    QuitStarted = true;
    _app.Log.Error("app", "automation: the automatic login failed: {0}; quitting", why);
    if (_app.Quit) _app.Quit(FailedExitCode);
}

Task<> TimedQuit::QuitLater() {
    for (int frame = 0; frame < 3; ++frame)
        co_await NextFrame();
    INetLog& log = _app.Log;
    log.Info("app", "automation: logout + quit");
    if (ZqSession* session = _scopes.Session()) session->Logout();
    const double began = _app.Clock.Real;
    // The session is fetched anew on each pass, as it may be gone after a frame's wait. Past ten
    // seconds the quit goes ahead regardless, still with code 0.
    while (_scopes.Session() && _scopes.Session()->State != SessionState::Closed && !_scopes.Session()->HasEnded() &&
           _app.Clock.Real - began < LogoutWaitSeconds) {
        co_await NextFrame();
    }
    log.Info("app", "automation: session {0}, quitting",
             _scopes.Session() ? _scopes.Session()->State : SessionState::Closed);
    if (_app.Quit) _app.Quit(0);
}

}  // namespace zq
