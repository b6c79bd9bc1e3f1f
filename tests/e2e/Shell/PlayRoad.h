#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LoadingGate.h"
#include "ClientRun.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"

namespace zq {

/// A player's road through the running client against the local server: steps that each frame tries in turn until
/// one answers that it is done, then the next. The run fails when the road takes longer than the test's patience.
class PlayRoad {
public:
    using Step = std::function<bool(ZqGameApp&)>;

    /// `more` goes on the command line after the road's own options; `environment` is the run's environment.
    PlayRoad(LocalServer& server, const std::string& account, const std::string& size,
             const std::vector<std::string>& more = {}, Launch::Variables environment = {})
        : _platform(Arguments({"--home", _home.Root().string(), "--data", _game.Root().string(), "--size", size,
                               "-zqHost", "127.0.0.1", "-zqPort", std::to_string(server.Server->LoginPort()), "-zqAuto",
                               "-zqAccount", account, "-zqPassword", "pw", "-zqChar", "Marta"},
                              more),
                    std::move(environment)) {}

    /// Adds a step under a name that a failure reports.
    PlayRoad& Then(std::string name, Step step) {
        _steps.push_back({std::move(name), std::move(step)});
        return *this;
    }

    /// Plays the steps after the world has loaded around the avatar; the name of the step that did not finish, or
    /// empty when all did.
    std::string Play() {
        size_t at = 0;
        ClientHooks hooks{.ExtraLog = &Log};
        hooks.EachFrame = [&](ZqGameApp& app) {
            // A long road of two clients under a sanitizer on a loaded machine takes minutes; ctest's own limit is
            // ten.
            if (app.App.Clock.Real > Patience) return app.App.Quit(1);
            if (!app.Gate.WorldComplete || !app.Local() || !app.OfLogin() || !app.OfMap()) return;
            if (at < _steps.size() && _steps[at].Run(app)) ++at;
            if (at == _steps.size()) app.App.Quit(0);
        };
        const int code = RunClient(hooks);
        if (at < _steps.size()) return _steps[at].Name;
        return code == 0 ? std::string() : "the client's exit";
    }

    /// Plays with the player's default look rather than the plainest (see `ChooseThePlainestLook`); before `Play`.
    void KeepTheDefaultLook() const { std::filesystem::remove(_home / "config" / "settings.json"); }

    /// Forgets the steps played, so that the next `Play` is a restart of the client on the same home folder.
    void Again() { _steps.clear(); }

    /// Saves the screen under the test's picture folder, when it names one.
    static void Shot(const std::string& name) {
        if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
            Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / name);
    }

    MemoryLog Log;
    /// Seconds of the client's clock that the road may take; a road that plays for minutes on purpose sets more.
    double Patience = 8.0 * TestPatience.count();

private:
    struct Named {
        std::string Name;
        Step Run;
    };

    GameFolder _game;
    TempDir _home;
    bool _listed = (SetUp(), true);
    ScopedPlatform _platform;
    std::vector<Named> _steps;

    static std::vector<std::string> Arguments(std::vector<std::string> own, const std::vector<std::string>& more) {
        own.insert(own.end(), more.begin(), more.end());
        return own;
    }

    void SetUp() {
        _game.WriteList(
            ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ChooseThePlainestLook(_home);
    }
};

}  // namespace zq
