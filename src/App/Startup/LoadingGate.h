#pragma once

#include <string>
#include <vector>

#include "Base/Signal.h"
#include "Base/Task.h"

namespace zq {

class ZqGameApp;

/// Follows a world load from the download to the moment the world around the avatar is complete: server objects
/// have stopped arriving, the checks signed in to the load gate pass and frames are steady. Then it releases the
/// player's input; a cap opens it whatever is missing. Lives as long as the controller.
class LoadingGate {
public:
    static constexpr double GateCapSeconds = 20;
    static constexpr double HoldCapSeconds = 22;
    static constexpr double StableFrameMs = 50;
    static constexpr int StableFrames = 3;

    explicit LoadingGate(ZqGameApp& app) : _app(app) {}

    /// The last start-up stage's set-up: signs in the gate's own checks.
    void Awake();
    /// Every frame once started, under the guard "loading".
    void Update();
    bool HoldsInput();
    /// Finishes when a loading screen covers the view; at once without one.
    Task<> WaitForCover();

    bool WorldComplete = false;
    std::string LoadingReport;
    float LoadingProgress = 0;
    double WorldReadyAt = -1;
    double LoginScreenAt = -1;  ///< Seconds after the start at which the login screen was first ready.

private:
    void BeginWorldLoad();
    void Gate();
    void Pass(double now, bool done, const std::vector<std::string>& missing);
    float WorldProgress() const;

    ZqGameApp& _app;
    bool _passed = true;
    bool _wasLoading = false;
    bool _firstStart = true;
    double _since = -1;
    double _loadStart = 0;
    double _lastAddedAt = 0;
    int _stable = 0;
    int _lastCount = -1;
    bool _settled = false;  ///< Nothing else was missing once in this load; the frame count restarted then.
    bool _holdCapLogged = false;
    double _storesAt = -1;
    std::string _missingNow;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
