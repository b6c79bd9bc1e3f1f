#include "App/Shell/ClientMain.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "App/Core/ZqGameApp.h"
#include "App/Shell/ClientUsage.h"
#include "App/Shell/DeveloperOverlay.h"
#include "App/Shell/FrameClock.h"
#include "App/Shell/ZqBackgroundThrottle.h"
#include "App/Startup/AppStartup.h"
#include "Base/Console.h"
#include "Base/Text.h"
#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Graphics.h"
#include "Game/Launcher/ZqBootstrap.h"
#include "Game/Launcher/ZqBootstrapArgs.h"
#include "Game/Services/VantorNetLog.h"
#include "Game/Services/ZqAssetPaths.h"
#include "Game/Services/ZqDeviceLog.h"
#include "Game/Services/ZqDirectStart.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Net/Session/ProtocolKeysFile.h"
#include "Platform/Launch.h"
#include "Platform/Settings.h"
#include "Protocol/ProtocolKeys.h"
#include "UI/Kit/ZqCursor.h"
#include "UI/Kit/ZqDisplay.h"
#include "UI/Kit/ZqLangUi.h"
#include "View/Assets/ZqMaterialLib.h"
#include "View/Assets/ZqWarmup.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/Environment/ZqSeasonDecor.h"
#include "View/Map/Environment/ZqSeasons.h"
#include "View/World/ThirdPersonCamera.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {

namespace {

/// The game's log, and a second listener when a test wants one.
class TeeLog final : public INetLog {
public:
    TeeLog(INetLog& first, INetLog* second) : _first(first), _second(second) {}
    void Write(NetLogLevel level, std::string_view tag, std::string_view text) override {
        _first.Write(level, tag, text);
        if (_second) _second->Write(level, tag, text);
    }

private:
    INetLog& _first;
    INetLog* _second;
};

void Tell(const std::string& text) {
    std::fprintf(stderr, "zqclient: %s\n", text.c_str());
}

}  // namespace

int RunClient(const ClientHooks& hooks) {
    if (WantsUsage(Launch::Current())) {
        std::fputs(ClientUsage().data(), stdout);
        return 0;
    }
    // A phone has no command line to speak of: the options of the launch intent and of "zqboot.ini", which the
    // launcher gathers, are the game's options as well.
    if (Launch::Current().Options.Phone) Launch::Current().Arguments = ZqBootstrapArgs::GameArguments();
    const Launch& launch = Launch::Current();
    // On a phone the device log copies the console into "Player.log" from here on, so that a bug report has the
    // whole run; it ends with this client, so that a later client of the same process starts its own.
    struct DeviceLog {
        DeviceLog() {
            const bool before = !ZqDeviceLog::FilePath().empty();
            ZqDeviceLog::AutoStart();
            Own = !before && !ZqDeviceLog::FilePath().empty();
        }
        ~DeviceLog() {
            if (Own) ZqDeviceLog::Stop();
        }
        bool Own = false;
    } deviceLog;
    // A player who started the game directly, beside the launcher, is handed over to it, which updates the game
    // first; this process then only ends.
    if (ZqDirectStart::OnStart()) return 0;
    // Saved settings (the remembered login, key choices, the wait between bug reports) outlive the run.
    Settings::Current().Open(launch.SettingsFolder() / "settings.json");
    struct CloseSettings {
        ~CloseSettings() { Settings::Current().Close(); }
    } closeSettings;
    // The look is read from these settings, not kept from a client that ran before in the same process.
    ZqEnvironment::Forget();
    // Nor are the season files of the game folder, which that client read from its own.
    ZqSeasons::ResetOperatorSeason();
    ZqSeasonDecor::Reload();
    // Nor is voice chat's record: one switched on there would ask this player for the voice terms in front of every
    // window, however these settings have it.
    VoiceSettings::ClearCurrent();
    // Nor are the material library's textures: a client before it uploaded them to its own device, which is gone,
    // and kept no copy of their pixels.
    ZqMaterialLib::Reset();
    // Nor the shader warm-up's lists and trace, which another device and another home folder had.
    ZqWarmup::Forget();
    // The console's copy on disk, whose end a bug report attaches.
    struct ConsoleFile {
        ConsoleFile(const Path& folder) {
            // The device log writes the same file where it runs.
            if (!Console::File().empty() || !ZqDeviceLog::FilePath().empty()) return;
            try {
                Files::CreateFolders(folder);
            } catch (const FileError&) {
                // then the console stays without a file, and a report says that its log is not readable
            }
            Own = Console::SetFile(folder / "Player.log");
        }
        ~ConsoleFile() {
            if (Own) Console::SetFile({});
        }
        bool Own = false;
    } consoleFile(launch.PersistentFolder());
    // Another operator's servers speak with their own keys, kept in the game folder; the built-in ones are the local
    // server's. A damaged file would only make every login fail later, so the client says which and ends.
    ProtocolKeys::Current() = {};
    try {
        if (LoadProtocolKeys(launch.GameFolder())) Console::Info("[zq] protocol keys from {0}", ProtocolKeys::FileName);
    } catch (const std::exception& error) {
        Tell(Format("{0} in {1} cannot be used: {2}", ProtocolKeys::FileName, launch.GameFolder().string(),
                    error.what()));
        return 2;
    }
    const ZqGameConfig config = ZqGameConfig::Load();
    // A launcher in front of the game brings the content first, so an empty content folder is its job, not an error.
    const bool launcher = ZqBootstrap::Wanted(launch.Options.Phone, launch.Options.Headless);
    if (!launcher && (!config.AssetsAvailable() || !Files::IsFolder(ZqTables::DataDir()))) {
        // The game folder is looked at first; a root that the fallbacks could not name is none at all.
        std::vector<std::string> places;
        for (const Path& place : {ZqAssetPaths::PackageOut(), config.AssetsRoot, ZqTables::DataDir()}) {
            if (!place.empty() && std::ranges::find(places, place.string()) == places.end())
                places.push_back(place.string());
        }
        Tell(
            Format("the game's content is missing (looked for {0}). Build it with `./dev build`, or give the game "
                   "folder with --data DIR.",
                   Join(places, " and ")));
        return 2;
    }
    VantorNetLog fileLog(NetLogLevel::Info, hooks.LogFilePath ? hooks.LogFilePath() : Path());
    TeeLog log(fileLog, hooks.ExtraLog);
    // The language is chosen once, before the first screen: the command line, the saved choice, the environment,
    // then the device's language. The texts that did not fit are written out when the client ends.
    ZqLangUi::Forget();
    ZqLangUi::Init();
    struct LanguageReport {
        ~LanguageReport() { ZqLangUi::WriteReport(); }
    } languageReport;
    log.Info("lang", "language {0}", ZqLang::Code());

    EngineOptions engineOptions = EngineOptions::From(launch);
    engineOptions.Title = "zqclient";
    std::unique_ptr<Engine> engine;
    try {
        engine = std::make_unique<Engine>(engineOptions);
    } catch (const std::exception& failure) {
        Tell(
            Format("{0}. Without a display, run it with --headless (no picture), or with SDL_VIDEODRIVER=offscreen "
                   "for pictures without a window.",
                   failure.what()));
        return 2;
    }

    // The saved screen mode comes before the first scene.
    if (!engine->IsHeadless()) ZqDisplay::ApplyAtStart();

    // The screens of the game draw on canvases, which take the keyboard and the pointer through the input system.
    InputSystem input(*engine);
    CanvasSystem canvases(*engine, input);
    // The game's own animated pointer, made once for the process.
    ZqCursor::Create(config.ClientDataRoot, {});
    Subscription cursor = ZqCursor::RunIn(*engine, input);
    // The orbit camera turns and zooms with the mouse of the same input.
    ThirdPersonCamera::Input = &input;

    ZqGameApp::Options options{
        .Phone = launch.Options.Phone,
        .Developer = launch.Options.Developer,
        .IntegrityList = launch.GameFolder() / "integrity.json",
        .DataFolder = ZqTables::DataDir(),
    };
    int exitCode = 0;
    {
        ZqGameApp app(log, config, options);
        app.App.StartedAt = engine->RealTime();
        app.App.Devices = &input;
        app.App.Quit = [&engine](int code) { engine->Quit(code); };
        app.App.Screenshot = [&engine, &log](const Path& file) {
            if (engine->IsHeadless()) {
                log.Warning("app", "no screenshot without a picture: {0}", file.string());
                return;
            }
            engine->GetGraphics().SaveScreenshot(file);
        };
        if (hooks.Attached) hooks.Attached(&app);
        Subscriptions subscriptions;
        // Above every other canvas, for developer runs only.
        Canvas& developerCanvas = canvases.Create("Developer", 1000);
        DeveloperOverlay overlay(app, &developerCanvas);
        subscriptions += engine->On(FramePhase::LateUpdate, [&overlay] { overlay.Frame(); });
        subscriptions += engine->OnStart([&app, &hooks] {
            app.Start();
            if (hooks.Started) hooks.Started(app);
        });
        subscriptions += engine->On(FramePhase::Update, [&app, &engine, &hooks] {
            const FrameTime& time = engine->Time();
            app.Frame(time.UnscaledDelta, time.Delta, engine->RealTime());
            if (hooks.EachFrame) hooks.EachFrame(app);
        });
        subscriptions += engine->OnQuit([&app, &engine] {
            if (!engine->IsHeadless()) ZqDisplay::RememberWindow();
            app.Shutdown();
        });
        FrameClock frameClock(app);
        subscriptions += engine->On(FramePhase::EndOfFrame, [&frameClock, &engine] {
            frameClock.EndFrame(engine->Time().UnscaledDelta * 1000);
        });
        std::optional<ZqBackgroundThrottle> throttle;
        if (!engine->IsHeadless() && !launch.Options.Developer) {
            throttle.emplace(*engine);
            subscriptions += engine->On(FramePhase::Begin, [&throttle] { throttle->Frame(); });
        }
        exitCode = engine->Run();
        if (app.Startup.Failed() && exitCode == 0) exitCode = 1;
        app.Shutdown();
        if (hooks.Attached) hooks.Attached(nullptr);
    }
    ThirdPersonCamera::Input = nullptr;
    fileLog.Dispose();
    return exitCode;
}

}  // namespace zq
