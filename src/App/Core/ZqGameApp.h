#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Core/AppContext.h"
#include "App/Core/SessionScope.h"
#include "App/Features/AnimusFeature.h"
#include "App/Features/BugReportFeature.h"
#include "App/Features/NoticeFeature.h"
#include "App/Features/SiegeFeature.h"
#include "App/Features/Step3Feature.h"
#include "App/Features/WarFeature.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Play/AuraTicks.h"
#include "App/Play/Autopilot.h"
#include "App/Play/AvatarDress.h"
#include "App/Play/AvatarObstacles.h"
#include "App/Play/EffectHooks.h"
#include "App/Play/GroundItems.h"
#include "App/Play/KeyActions.h"
#include "App/Play/KeyLog.h"
#include "App/Play/OptionsLink.h"
#include "App/Play/PointerInput.h"
#include "App/Play/RememberedPositions.h"
#include "App/Play/SfEffects.h"
#include "App/Play/ShipSoundPlayer.h"
#include "App/Play/TimedQuit.h"
#include "App/Play/ViewOptions.h"
#include "App/Session/WorldEntry.h"
#include "App/Session/ZoneDispatch.h"
#include "App/Startup/AppStartup.h"
#include "App/Startup/LauncherHold.h"
#include "App/Startup/LoadingGate.h"
#include "App/Startup/SelectPreload.h"
#include "App/Startup/WarmupLink.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqInput.h"

namespace zq {

/// The application controller: it owns the run's context, the current login and the current map entry, and one
/// class per topic that works on them. Main thread only.
class ZqGameApp {
public:
    struct Options {
        ConnectionFactory Connect = ZqSession::ConnectToServer;
        /// Run the start-up stages one a frame after `Start`; off, they all run inside it.
        bool Deferred = true;
        bool Phone = false;
        bool Developer = false;
        /// Where the release's digest list lies; empty skips the data check.
        Path IntegrityList;
        Path DataFolder;
    };

    ZqGameApp(INetLog& log, ZqGameConfig config, Options options);
    ZqGameApp(const ZqGameApp&) = delete;
    ZqGameApp& operator=(const ZqGameApp&) = delete;
    ~ZqGameApp();

    /// The start-up callback.
    void Start() { Startup.Start(); }
    /// One frame: `unscaled` and `scaled` are the frame's seconds, `realNow` the seconds since the start.
    void Frame(double unscaled, double scaled, double realNow);
    /// Runs once; later calls do nothing.
    void Shutdown();

    // The current login and map entry, or null.
    SessionScope* Login() const { return _login.get(); }
    MapScope* Map() const { return _map.get(); }
    ZqSession* Session() const { return _login ? &_login->Session : nullptr; }
    LocalPlayer* Local() const { return _map ? &_map->Local : nullptr; }

    // The view options' frame: the sky camera, the automatic target and the shadow casters.
    void TickNotices();
    /// How far up the avatar has room, when something stands above it within the sky camera's reach.
    std::optional<float> SkyCeiling() const;
    void PickShadowCasters();

    // Replacing the scopes, for the topics that own those moments.
    SessionScope& ReplaceLogin();
    /// The start-up stage that makes the in-world screen.
    void CreateHud();
    MapScope& ReplaceMap(glm::vec3 start, uint8_t raceSex);

    AppContext App;
    const Options Settings;
    /// Off while the start-up launcher holds the game: frames then only tick the launcher.
    bool Enabled = true;
    bool Started = false;
    bool MapReady = false;
    int LoadedMap = -1;
    bool HoldEnter = false;
    bool ShutDown = false;
    std::string Password;

    /// The in-world screen's own sprite store, made when no loading screen has one to share; it outlives the screen.
    std::unique_ptr<ZqUiSkin> HudSkin;
    /// The in-world screen, made at start-up where there is a canvas system; windows of the world open on it.
    std::unique_ptr<ZqHud> Hud;
    LauncherHold Launcher{*this};
    AppStartup Startup{*this};
    WorldEntry Entry{*this};
    ZoneDispatch Zone{*this};
    Autopilot Pilot{*this};
    AvatarObstacles Obstacles{*this};
    LoadingGate Gate{*this};
    WarmupLink Warmup{*this};
    TimedQuit Automation{*this};
    LobbyLink Lobby{*this};
    RememberedPositions Positions{*this};
    SelectPreload Preload{*this};
    KeyLog Keys;
    ViewOptions View;
    KeyActions KeysStep{*this};
    PointerInput Pointer{*this};
    EffectHooks Effects{*this};
    ShipSoundPlayer ShipSounds{*this};
    GroundItems Ground{*this};
    NoticeFeature Notices{*this};
    Step3Feature Step3{*this};
    AnimusFeature Animus{*this};
    OptionsLink PlayerOptions{*this};
    BugReportFeature Bug{*this};
    /// The key map's view of the keyboard, made at start-up when the run has devices.
    std::unique_ptr<ZqInput> Input;
    int KeyMode = 0;  ///< 1 the keyboard scheme, 0 the mouse scheme
    bool TouchActive = false;
    glm::vec2 TouchStick{0};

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

public:
    float Fps = 0;
    double RefusalHoldUntil = -1;

    // The combat visuals' topics, made after every model feature that they wire to.
    AuraTicks Auras{*this};
    SfEffects SfFx{*this};
    AvatarDress Dress{*this};
    WarFeature War{*this};
    SiegeFeature Siege{*this};
};

}  // namespace zq
