/*
 * Runs the keyboard check from the command line to the program's exit. `StartKeyCheck` looks up
 * the folder and spawns one task, which waits frame by frame for the world, lets it settle, awaits
 * `Check`, logs its totals, logs out and quits.
 */
#include "App/Play/KeyCheckRun.h"

#include "App/Core/AppContext.h"
#include "App/Core/LoginContext.h"
#include "Base/Scheduler.h"
#include "Net/Session/ZqSession.h"

namespace zq {

std::optional<std::string> KeyCheckRun::FolderOf(std::span<const std::string> arguments) {
    std::optional<std::string> folder;
    // Adding to the index instead of subtracting from the size keeps an empty list from wrapping
    // the unsigned size.
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == Option) folder = arguments[i + 1];
    }
    return folder;
}

void KeyCheckRun::StartKeyCheck(std::span<const std::string> arguments) {
    if (Started) return;
    const std::optional<std::string> folder = FolderOf(arguments);
    if (!folder) return;
    Started = true;
    if (!Check) {
        _app.Log.Error("app", "key check: this client has no key check");
        if (_app.Quit) _app.Quit(NoCheckExit);
        return;
    }
    _tasks.Spawn(KeyCheckRunTask(*folder));
}

Task<> KeyCheckRun::KeyCheckRunTask(std::string folder) {
    const auto inWorld = [this] {
        // Asked for anew each time, as the session may not exist yet.
        const ZqSession* session = _scopes.Session();
        return session && session->State == SessionState::InWorld && _scopes.MapReady();
    };
    while (!inWorld())
        co_await NextFrame();
    const double arrived = _app.Clock.Real;
    while (_app.Clock.Real - arrived < SettleSeconds)
        co_await NextFrame();

    const KeyCheckTotals totals = co_await Check(folder);
    _app.Log.Info("app", "key check: {0} passed, {1} failed", totals.Passed, totals.Failed);

    if (ZqSession* session = _scopes.Session()) session->Logout();
    const double loggedOut = _app.Clock.Real;
    // Ends when the session is gone or closed, or when the time is up, so a logout without an
    // answer can't hold up the exit.
    while (_scopes.Session() && _scopes.Session()->State != SessionState::Closed &&
           _app.Clock.Real - loggedOut < LogoutWaitSeconds) {
        co_await NextFrame();
    }
    if (_app.Quit) _app.Quit(0);
}

}  // namespace zq
