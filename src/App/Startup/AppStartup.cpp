/*
 * Takes the controller from its first call to a running session. Start does the early set-up,
 * unless the launcher holds it, in which case it runs again later from the top. The stages then
 * run in order, either all at once at the end of Start or one for each call of Frame when start-up
 * is deferred. Both paths go through RunStage and stop for good at the first failure.
 */
#include "App/Startup/AppStartup.h"

#include <exception>

#include "App/Core/ZqGameApp.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Play/KeyCheckRun.h"
#include "App/Play/OptionsLink.h"
#include "App/Play/ShipSoundPlayer.h"
#include "App/Play/TimedQuit.h"
#include "App/Session/WorldEntry.h"
#include "App/Startup/LauncherHold.h"
#include "App/Startup/LoadingGate.h"
#include "App/Startup/WarmupLink.h"
#include "App/Startup/ZqHdTextures.h"
#include "Base/Console.h"
#include "Game/Feedback/ZqBugLink.h"
#include "Game/Keys/ZqKeyMap.h"
#include "Game/Services/ZqDirectStart.h"
#include "Game/Services/ZqProf.h"
#include "Platform/Launch.h"
#include "UI/Input/ZqInput.h"
#include "UI/Kit/ZqSpriteText.h"
#include "View/Sound/ZqSound.h"

namespace zq {

void AppStartup::Start() {
    if (ZqDirectStart::Leaving) return;
    if (Instance && Instance != &_app) return;  // a second controller touches nothing of the first
    // While the launcher holds, nothing below has run and Instance is not yet set by this call, so
    // the callback can safely enter Start again from its first line. On that second pass Offer
    // answers from the launcher it already has.
    if (_app.Launcher.Offer([this] { Start(); })) return;
    Instance = &_app;
    Console::Info("[zq] bug reports from the game: {0}", ZqBugLink::Current().Describe());
    // Timing begins below the hold, so the minutes a player spends at the launcher are not counted
    // in the "world" mark.
    _awakeMs = ZqProf::NowMs();
    ZqProf::SetMainThread();
    _app.App.Password = _app.App.Config.Password;
    _deferred = _app.Settings.Deferred;
    _app.Warmup.Start();
    // The login frames with words painted in take their text-free pictures, under translated captions.
    ZqSpriteText::Install();
    _app.PlayerOptions.LoadGraphics();
    _app.Entry.CreateMapStage();
    _app.PlayerOptions.GraphicsToWorld();
    _app.ShipSounds.Install();
    Mark("world");
    _app.Input = std::make_unique<ZqInput>(_app.App.Devices, ZqKeyMap::Load(_app.Settings.DataFolder, 0),
                                           [this] { return double(_app.App.Clock.Real); });
    _app.App.Input = _app.Input.get();
    _app.Gate.FirstScreen();
    // Deferred stages are left to Frame, which lets the first screen be drawn between them.
    if (_deferred) return;
    while (_stage < StageCount && !_failed)
        RunStage(_stage + 1);
}

void AppStartup::Frame() {
    _app.Gate.StartFrame();
    if (_deferred && _stage < StageCount && !_failed) RunStage(_stage + 1);
}

void AppStartup::Mark(std::string_view name) {
    const double now = ZqProf::NowMs();
    // With the previous mark at 100 ms and now at 340 ms, "hud" appends "hud 240 ms; ". The new
    // time then becomes the base of the next mark.
    _marks += Format("{0} {1:0} ms; ", name, now - _awakeMs);
    _awakeMs = now;
}

void AppStartup::RunStage(int stage) {
    // Counted before it runs, so a stage that throws is never tried again and StagesRun includes
    // it.
    _stage = stage;
    try {
        switch (stage) {
            case 1:
                _app.CreateHud();
                Mark("hud");
                break;
            case 2:
                StartIntegrityCheck();
                ZqSound::Create(_app.App.Config.ClientDataRoot);
                _app.PlayerOptions.Load();
                // A developer's run leaves the saved look alone.
                if (!_app.Settings.Developer)
                    ZqHdTextures::EnableOnce(_app.App.Config.AssetsRoot, _app.App.Config.FromLauncher);
                Mark("integrity, sound, cursors, options");
                _app.Lobby.Create();
                _app.PlayerOptions.CamerasMade();
                Mark("lobby");
                break;
            case 3: Mark("windows"); break;
            case 4:
                _app.PlayerOptions.Follow();
                _app.Entry.NewSession();
                _app.Gate.Awake();
                if (_app.App.Config.Auto && !_app.App.Config.Account.empty()) _app.Entry.BeginLogin();
                if (_app.Bench.Start) _app.Bench.Start();
                // Set late in the last stage: until then FrameClock::EndFrame reports no frames.
                _app.Started = true;
                _app.KeyCheck.StartKeyCheck(Launch::Current().Arguments);
                // The key check ends a run that never reaches the world by itself, with its own line.
                if (_app.KeyCheck.Started) _app.Automation.EndsItself = true;
                break;
            default: break;
        }
        // Emitted inside the try block, so an exception that escapes from a listener also fails
        // the stage and ends the run.
        _app.App.Life.StartupStage.Emit(stage);
    } catch (const std::exception& failure) {
        // Waiting on a loading screen that nothing will lift helps nobody: say why, and end the run.
        _failed = true;
        _app.App.Log.Error("app", "start-up stage {0} failed: {1}", stage, failure.what());
        if (_app.App.Quit) _app.App.Quit(1);
    }
}

void AppStartup::StartIntegrityCheck() {
    const auto& options = _app.Settings;
    if (options.Phone || options.IntegrityList.empty()) return;
    // A developer's run checks only when ZQ_INTEGRITY is exactly "1".
    if (options.Developer && Launch::Current().Variable("ZQ_INTEGRITY") != "1") return;
    const auto& config = _app.App.Config;
    _app.App.Integrity.StartCheck(options.IntegrityList, options.DataFolder, config.AssetsRoot, !options.Developer);
}

}  // namespace zq
