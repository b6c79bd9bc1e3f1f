#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Startup/FrameSteadiness.h"
#include "Base/Signal.h"
#include "Base/Task.h"
#include "UI/Loading/ZqLoadingScreen.h"

namespace zq {

class ZqGameApp;

/// Follows a world load from the download to the moment the world around the avatar is complete: server objects
/// have stopped arriving, the checks signed in to the load gate pass and frames are steady (`FrameSteadiness`). Then
/// it releases the player's input; a cap opens it whatever is missing. Lives as long as the controller.
class LoadingGate {
public:
    static constexpr double GateCapSeconds = 20;
    static constexpr double HoldCapSeconds = 22;
    static constexpr double StableFrameMs = FrameSteadiness::FastFrameMs;
    static constexpr int StableFrames = 3;
    /// How many frames after it settles the gate waits, at most, for the water's mirror to be redrawn whole.
    static constexpr int MirrorFrames = 30;

    /// Whether a frame draws the covering screen alone: the scene behind it is a map still loading, or the lobby's
    /// scene still being built. The gate's frames in the world always draw it.
    static bool HidesScene(bool covered, bool loading, bool inWorld, bool lobbyBuilt) {
        return covered && (loading || (!inWorld && !lobbyBuilt));
    }

    explicit LoadingGate(ZqGameApp& app);
    ~LoadingGate();

    /// The early start-up's sprite store and first screen; null without a canvas.
    ZqUiSkin* FirstScreen();
    /// The last start-up stage's set-up: signs in the gate's own checks.
    void Awake();
    /// Every frame while start-up is unfinished.
    void StartFrame();
    /// Every frame once started, under the guard "loading".
    void Update();
    bool HoldsInput();
    /// Whether the loading screen is up; with plain loading, the HUD's loading picture.
    bool Visible() const;
    /// Finishes when the loading screen covers the view, when it is not shown, or after 2 s; at once without one.
    Task<> WaitForCover();

    /// Nothing but the stable frames is missing any more in this load; raised once per load.
    Signal<> Settled;
    /// The gate opened; true when nothing was missing, false when the cap opened it.
    Signal<bool> Passed;
    /// The login screen shows for the first time in this run.
    Signal<> LoginScreenReady;

    bool WorldComplete = false;
    std::string LoadingReport;
    float LoadingProgress = 0;
    double WorldReadyAt = -1;
    double LoginScreenAt = -1;  ///< Seconds after the start at which the login screen was first ready.
    /// Plain loading, from "-zqLoadLegacy" or ZQ_LOAD_LEGACY=1: the gate measures, but no screen shows or holds.
    bool Legacy = false;
    /// Written every frame for the asset loader: a screen hides the view, and it holds for a load.
    bool Covered = false;
    bool Holding = false;
    std::unique_ptr<ZqUiSkin> Skin;
    std::unique_ptr<ZqLoadingScreen> Screen;

private:
    void BeginWorldLoad();
    /// Says which map loads, once the session knows it.
    void NameMap();
    /// Has the water's mirror drawn the settled scene; whether that redraw is still under way.
    void RedrawMirror();
    bool MirrorRefreshing() const;
    void Gate();
    void Pass(double now, bool done, const std::vector<std::string>& missing);
    /// How far the camera sees, in server units.
    float SightRadius() const;
    float WorldProgress() const;
    float LobbyProgress() const;
    bool StartReady() const;
    bool LobbySceneReady() const;
    void ControlScreen(bool loading, bool inWorld);
    void PrefetchHud();

    ZqGameApp& _app;
    bool _passed = true;
    bool _wasLoading = false;
    bool _lobbyDrawn = false;  ///< The lobby's scene was ready and drawn in the last frame.
    bool _mapNamed = true;     ///< The current load's map was logged and given to the screen.
    std::string_view _kind;
    bool _firstStart = true;
    double _since = -1;
    double _loadStart = 0;
    double _lastAddedAt = 0;
    int _stable = 0;
    FrameSteadiness _steadiness;  ///< The frames of this load's gate.
    int _lastCount = -1;
    bool _settled = false;  ///< Nothing else was missing once in this load; the frame count restarted then.
    int _mirrorFrames = 0;  ///< Frames of this load that waited for the mirror's redraw.
    bool _holdCapLogged = false;
    double _storesAt = -1;
    std::string _missingNow;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
