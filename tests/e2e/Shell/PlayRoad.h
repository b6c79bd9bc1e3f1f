#pragma once

#include <algorithm>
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
#include "Base/Text.h"
#include "ClientRun.h"
#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Graphic.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Game/Text/LanguageFiles.h"
#include "Game/Text/ZqLang.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"

namespace zq {

/// A player's road through the running client against the local server: steps that each frame tries in turn until
/// one answers that it is done, then the next. The run fails when the road takes longer than the test's patience.
class PlayRoad {
public:
    using Step = std::function<bool(ZqGameApp&)>;

    /// `more` goes on the command line after the road's own options; `environment` is the run's environment. A road
    /// given -zqLang fails when the client takes another language, or draws English where the language has its own
    /// words.
    PlayRoad(LocalServer& server, const std::string& account, const std::string& size,
             const std::vector<std::string>& more = {}, Launch::Variables environment = {})
        : _language(OptionValue(more, "-zqLang")),
          _platform(Arguments({"--home", _home.Root().string(), "--data", _game.Root().string(), "--size", size,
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
        bool outOfTime = false;
        // A long road of two clients under a sanitizer on a loaded machine takes minutes, but it must give up while
        // ctest still waits, so that its failure names the step rather than a killed process.
        const double patience = std::min(Patience, LongestPatience);
        double lastFrame = 0;
        ClientHooks hooks{.ExtraLog = &Log, .Started = Started};
        hooks.EachFrame = [&](ZqGameApp& app) {
            lastFrame = app.App.Clock.Real;
            if (EveryFrame) EveryFrame(app);
            if (app.App.Clock.Real > patience) {
                outOfTime = true;
                return app.App.Quit(1);
            }
            if (!app.Gate.WorldComplete || !app.Local() || !app.OfLogin() || !app.OfMap()) return;
            if (at == 0) CheckLanguage();
            if (at < _steps.size() && _steps[at].Run(app)) {
                ++at;
                CheckLanguage();
            }
            if (at == _steps.size()) app.App.Quit(0);
        };
        _languageFault.clear();
        const int code = RunClient(hooks);
        if (at < _steps.size() && outOfTime)
            return Format("{0} (still waited for after {1} s)", _steps[at].Name, patience);
        // The patience did not run out: the client ended on its own or was told to from outside (a signal, a closed
        // window), maybe while the step was well on its way. The report says so, lest it be read as a step that hung.
        if (at < _steps.size()) return Format("{0} (the client quit after {1:0} s)", _steps[at].Name, lastFrame);
        if (!_languageFault.empty()) return _languageFault;
        return code == 0 ? std::string() : "the client's exit";
    }

    /// Where a text stands, by the names of its parent and of the window above it.
    static std::string ReportPlace(const Element& element) {
        std::string place = element.Name;
        for (const Element* above = element.Parent(); above; above = above->Parent()) {
            place = above->Name + "/" + place;
            if (above->Name.starts_with("CGUI")) break;
        }
        return place;
    }

    /// The texts on screen, with their places, in their English form although the current language words them
    /// otherwise. A text that the language has too (its "HP" may be kept as it is) is not English, nor the animus
    /// list's level, which reads "Lv " and the number in every language.
    static std::vector<std::string> ShownEnglish() {
        std::vector<std::string> english;
        if (!CanvasSystem::Exists() || ZqLang::IsEnglish()) return english;
        const ReverseTables own = ReadReverseTables(ZqLang::LangDir(), ZqLang::Code());
        const auto kept = [&own](std::string_view text) {
            const std::string_view name = TrimEnd(TrimEnd(text, "0123456789"));
            return own.Ids.contains(text) || own.DataSources.contains(text) || own.Ids.contains(name) ||
                   (name == "Lv" && name.size() < text.size());
        };
        std::function<void(const Element&)> visit = [&](const Element& element) {
            if (!element.IsActive()) return;
            if (const Graphic* graphic = element.GetGraphic(); graphic && graphic->Enabled()) {
                const std::string text(graphic->ShownText());
                const std::optional<std::string> translated =
                    text.empty() || kept(text) ? std::nullopt : ZqLang::Retranslate(text, "en");
                const std::string shown = Format("\"{0}\" ({1})", text, ReportPlace(element));
                if (translated && *translated != text && std::ranges::find(english, shown) == english.end())
                    english.push_back(shown);
            }
            for (size_t i = 0; i < element.ChildCount(); ++i)
                visit(element.Child(i));
        };
        for (const Canvas* canvas : CanvasSystem::Current().Canvases())
            visit(canvas->Root());
        return english;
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
    /// Look at the client before its world stands as well: once right after the controller's start, and at every
    /// frame from the first, ahead of the road's steps.
    std::function<void(ZqGameApp&)> Started, EveryFrame;
    /// Seconds of the client's clock that the road may take; a road that plays for minutes on purpose sets more, up
    /// to `LongestPatience`.
    double Patience = 8.0 * TestPatience.count();
    /// The most that any road waits: ctest stops a test after ten minutes, and the client needs time to start.
    static constexpr double LongestPatience = 540;

private:
    struct Named {
        std::string Name;
        Step Run;
    };

    std::string _language;       ///< What the road's -zqLang asks for; empty when it lets the client choose.
    std::string _languageFault;  ///< The first time the screen showed otherwise.
    GameFolder _game;
    TempDir _home;
    bool _listed = (SetUp(), true);
    ScopedPlatform _platform;
    std::vector<Named> _steps;

    static std::string OptionValue(const std::vector<std::string>& options, std::string_view name) {
        const auto found = std::ranges::find(options, name);
        return found != options.end() && found + 1 != options.end() ? *(found + 1) : std::string();
    }

    /// Notes the first moment the client shows another language than the road asked for.
    void CheckLanguage() {
        if (_language.empty() || !_languageFault.empty()) return;
        if (ZqLang::Code() != _language) {
            _languageFault = Format("the screen is in {0}, not {1}", ZqLang::Code(), _language);
            return;
        }
        if (const std::vector<std::string> english = ShownEnglish(); !english.empty())
            _languageFault = Format("a screen in {0} shows English: {1}", _language, Join(english, " | "));
    }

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
