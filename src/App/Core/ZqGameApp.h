#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Core/AppContext.h"
#include "App/Core/BenchHold.h"
#include "App/Core/SessionScope.h"
#include "Platform/Files.h"

namespace zq {

class AppStartup;
class Autopilot;
class BugReportFeature;
class EffectHooks;
class KeyActions;
class KeyCheckRun;
class KeyLog;
class LauncherHold;
class LoadingGate;
class LobbyLink;
class OptionsFeature;
class OptionsLink;
class PointerInput;
class RememberedPositions;
class SelectPreload;
class ShipSoundPlayer;
class TimedQuit;
class ViewOptions;
class WarmupLink;
class WorldEntry;
class ZoneDispatch;
class ZqHud;
class ZqInput;
class ZqUiSkin;
class ZqWorldView;
struct RunFeatures;

/// The application controller: it owns the run's context and features, the current login and the current map
/// entry, each with its own features (listed in `App/Core/Features.h`). Main thread only.
class ZqGameApp {
public:
    using Options = RunOptions;

    ZqGameApp(INetLog& log, ZqGameConfig config, Options options);
    ZqGameApp(const ZqGameApp&) = delete;
    ZqGameApp& operator=(const ZqGameApp&) = delete;
    ~ZqGameApp();

    /// The start-up callback.
    void Start();
    /// One frame: `unscaled` and `scaled` are the frame's seconds, `realNow` the seconds since the start.
    void Frame(double unscaled, double scaled, double realNow);
    /// Runs once; later calls do nothing.
    void Shutdown();

    // The current login and map entry, or null.
    SessionScope* Login() const { return _login.get(); }
    MapScope* Map() const { return _map.get(); }
    ZqSession* Session() const { return _login ? &_login->Session : nullptr; }
    LocalPlayer* Local() const { return _map ? &_map->Local : nullptr; }
    /// The current map entry's scene is loaded and the avatar placed.
    bool MapReady() const { return _map && _map->Ready; }
    /// The map whose scene the current login has loaded, or -1.
    int LoadedMap() const { return _login ? _login->LoadedMap : -1; }
    /// The features of the run, and of the current login and map entry, or null.
    RunFeatures& OfRun() const { return *_run; }
    LoginFeatures* OfLogin() const { return _login ? _login->Features.get() : nullptr; }
    MapFeatures* OfMap() const { return _map ? _map->Features.get() : nullptr; }
    /// The world view, made at start-up where there is an engine; the world entry owns it.
    ZqWorldView* World() const { return Host().World(); }
    /// What the run's topics and the logins ask about the current scopes, without the controller.
    const ScopeHost& Host() const;
    /// The same, with the moments that replace the scopes.
    ScopeChanges& Scopes();

    /// The shadow casters around the avatar, chosen again a few times a second.
    void PickShadowCasters();

    // Replacing the scopes, for the topics that own those moments. A new login's features are made by
    // `StartLogin`, once the world entry has wired its models.
    SessionScope& ReplaceLogin();
    void StartLogin();
    /// The start-up stage that makes the in-world screen.
    void CreateHud();
    MapScope& ReplaceMap(glm::vec3 start, uint8_t raceSex);

    AppContext App;
    const Options& Settings;
    /// Off while the start-up launcher holds the game: frames then only tick the launcher.
    bool Enabled = true;
    bool Started = false;
    bool ShutDown = false;

    /// The environment bench and its sibling runs, when one was asked for.
    BenchHold Bench;

    /// The in-world screen's own sprite store, made when no loading screen has one to share; it outlives the screen.
    std::unique_ptr<ZqUiSkin> HudSkin;
    /// The in-world screen, made at start-up where there is a canvas system; windows of the world open on it.
    std::unique_ptr<ZqHud> Hud;

private:
    class Answers;
    std::unique_ptr<Answers> _host;
    std::unique_ptr<RunFeatures> _run;

public:
    // The run's topics; they live in `_run`.
    LauncherHold& Launcher;
    AppStartup& Startup;
    WorldEntry& Entry;
    ZoneDispatch& Zone;
    Autopilot& Pilot;
    LoadingGate& Gate;
    WarmupLink& Warmup;
    TimedQuit& Automation;
    KeyCheckRun& KeyCheck;
    LobbyLink& Lobby;
    RememberedPositions& Positions;
    SelectPreload& Preload;
    KeyLog& Keys;
    ViewOptions& View;
    KeyActions& KeysStep;
    PointerInput& Pointer;
    EffectHooks& Effects;
    ShipSoundPlayer& ShipSounds;
    OptionsLink& PlayerOptions;
    OptionsFeature& OptionWindow;
    BugReportFeature& Bug;

    /// The key map's view of the keyboard, made at start-up when the run has devices.
    std::unique_ptr<ZqInput> Input;

private:
    void InWorldFrame(float dt);
    void FollowGoal(std::optional<glm::vec3> goal);

    std::unique_ptr<SessionScope> _login;
    std::unique_ptr<MapScope> _map;
    // Replaced scopes live to the start of the next frame: a login may be replaced from inside its own events.
    std::vector<std::unique_ptr<SessionScope>> _retiredLogins;
    std::vector<std::unique_ptr<MapScope>> _retiredMaps;
    int _generation = 0;
    Subscriptions _subscriptions;
    double _fpsSum = 0;
    int _fpsFrames = 0;
    bool _integrityLogged = false;
};

}  // namespace zq
