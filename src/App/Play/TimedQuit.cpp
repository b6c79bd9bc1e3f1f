#include "App/Play/TimedQuit.h"

#include "App/Core/ZqGameApp.h"
#include "Base/Scheduler.h"

namespace zq {

void TimedQuit::Tick() {
    const ZqGameConfig& config = _app.App.Config;
    if (config.QuitAfter <= 0 || QuitStarted) return;
    const double now = _app.App.Clock.Real;
    if (InWorldSince < 0) {
        InWorldSince = now;
        _app.App.Log.Info("app", "in world {0:0.0} s after the start", now - _app.App.StartedAt);
    }
    Watch();
}

void TimedQuit::Watch() {
    const ZqGameConfig& config = _app.App.Config;
    if (config.QuitAfter <= 0 || QuitStarted || InWorldSince < 0) return;
    if (_app.App.Clock.Real - InWorldSince < config.QuitAfter) return;
    QuitStarted = true;
    if (!config.ShotPath.empty() && _app.App.Screenshot) _app.App.Screenshot(config.ShotPath);
    _tasks.Spawn(QuitLater());
}

Task<> TimedQuit::QuitLater() {
    for (int frame = 0; frame < 3; ++frame)
        co_await NextFrame();
    INetLog& log = _app.App.Log;
    log.Info("app", "automation: logout + quit");
    if (ZqSession* session = _app.Session()) session->Logout();
    const double began = _app.App.Clock.Real;
    while (_app.Session() && _app.Session()->State != SessionState::Closed && !_app.Session()->HasEnded() &&
           _app.App.Clock.Real - began < LogoutWaitSeconds) {
        co_await NextFrame();
    }
    log.Info("app", "automation: session {0}, quitting", _app.Session() ? _app.Session()->State : SessionState::Closed);
    if (_app.App.Quit) _app.App.Quit(0);
}

}  // namespace zq
