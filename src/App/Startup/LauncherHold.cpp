/*
 * Puts the launcher between the controller's start and the game. Offer builds the screen and the
 * launcher once, wires the screen's buttons to the launcher and hands it the resume callback;
 * later calls only report whether it is still holding. Tick drives the launcher every frame and
 * ends a timed run that stays held.
 */
#include "App/Startup/LauncherHold.h"

#include "App/Core/ZqGameApp.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Core/Engine.h"
#include "Game/Launcher/ZqBootstrap.h"
#include "Game/Launcher/ZqBootstrapArgs.h"
#include "Game/Launcher/ZqBootstrapTexts.h"
#include "Game/Services/AppVersion.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Net/Delivery/ZqDistServers.h"
#include "Net/Delivery/ZqHttp.h"
#include "Platform/Device.h"
#include "Platform/Settings.h"
#include "UI/Launcher/ZqBootstrapScreen.h"

namespace zq {

namespace {

constexpr int HttpTimeoutSeconds = 30;

}  // namespace

LauncherHold::LauncherHold(ZqGameApp& app) : _app(app) {}

// Defined here because unique_ptr needs the complete types to delete them. Members are destroyed
// in reverse order, so the launcher goes before the screen it was built on.
LauncherHold::~LauncherHold() = default;

bool LauncherHold::Offer(std::function<void()> resume) {
    // Play resumes the start-up, which asks again: the launcher is done by then and holds nothing.
    if (_launcher) return !_launcher->Done();
    const bool headless = !Engine::Exists() || Engine::Current().IsHeadless();
    // A false answer lets the start-up go on at once, with no launcher made.
    if (!ZqBootstrap::Wanted(_app.Settings.Phone, headless) || !CanvasSystem::Exists()) return false;

    Settings& store = Settings::Current();
    ZqDistServers::Configure(store);
    Device& device = Device::Current();
    ZqBootstrap::Services services{
        .Http = std::make_shared<ZqHttpClient>(HttpTimeoutSeconds),
        .Store = &store,
        .RealTime = [] { return Engine::Exists() ? Engine::Current().RealTime() : 0.0; },
        .Reachability = device.Reachability,
        .FreeSpace = device.FreeSpace,
        .OpenUrl = device.OpenUrl,
        .AppVersion = std::string(AppVersion()),
        .Root = ZqBootstrapArgs::RootDir(),
        .AppFiles = ZqPlatformPaths::AppFilesDir(),
        .Options = ZqBootstrapArgs::ReadLauncherOptions(),
        .Lang = ZqBootstrapTexts::PickLang(store.GetString("zq.lang", ""), device.Language),
        .Phone = _app.Settings.Phone,
        .DeviceLanguage = device.Language,
        .KeepAwake =
            [](bool on) {
                if (Engine::Exists()) Engine::Current().GetWindow().KeepAwake(on);
            },
    };
    // The screen must come first: the launcher takes it by reference, and the next line moves from
    // services, whose language and version are read here.
    _screen = std::make_unique<ZqBootstrapScreen>(CanvasSystem::Current(), store, services.Lang, services.AppVersion);
    _launcher = std::make_unique<ZqBootstrap>(std::move(services), *_screen);
    ZqBootstrap& launcher = *_launcher;
    // The captured reference stays valid because Offer returns early once a launcher exists and so
    // never replaces it.
    _screen->On.Primary = [&launcher] { launcher.OnPrimary(); };
    _screen->On.Secondary = [&launcher] { launcher.OnSecondary(); };
    _screen->On.Register = [&launcher] { launcher.OnRegister(); };
    _screen->On.Server = [&launcher](int index) { launcher.OnServer(index); };
    ZqBootstrap::Host host{
        .SetEnabled = [this](bool enabled) { _app.Enabled = enabled; },
        .Account = [this] { return &_app.App.Config.Account; },
    };
    // When the hold is refused the launcher is not started, and the start-up goes on in the same
    // call.
    if (!launcher.Hold(std::move(host), std::move(resume))) return false;
    launcher.Start();
    return true;
}

void LauncherHold::Tick() {
    if (!_launcher) return;
    // Ticked even when Done, since the launcher still has work during play.
    _launcher->Tick();
    const ZqGameConfig& config = _app.App.Config;
    if (config.QuitAfter <= 0 || _quitting || _launcher->Done()) return;
    const double now = _app.App.Clock.Real;
    // The time counts from the first tick spent held, not from the program's start. With QuitAfter
    // at 20 and a first held tick at 5.0 s, the run quits at the first tick from 25.0 s on.
    if (_heldSince < 0) _heldSince = now;
    if (now - _heldSince < config.QuitAfter) return;
    // Later ticks return above, so the screenshot and the quit are asked for only once.
    _quitting = true;
    _app.App.Log.Info("app", "automation: held at the launcher for {0:0.0} s, quitting", now - _heldSince);
    if (!config.ShotPath.empty() && _app.App.Screenshot) _app.App.Screenshot(config.ShotPath);
    if (_app.App.Quit) _app.App.Quit(0);
}

bool LauncherHold::InFront() const {
    return _launcher && !_launcher->Done() && _launcher->CurrentStep() != ZqBootstrapStep::Hidden;
}

void LauncherHold::OnQuit() {
    if (_launcher) _launcher->OnQuit();
}

}  // namespace zq
