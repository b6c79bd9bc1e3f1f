#include "App/Startup/WarmupLink.h"

#include "App/Core/ZqGameApp.h"
#include "App/Startup/LoadingGate.h"
#include "View/Assets/Ground/ZqGroundModels.h"
#include "View/Assets/Ground/ZqLootMeshes.h"
#include "View/Assets/ZqWarmup.h"

namespace zq {

namespace {

ZqWarmup::Log LogTo(INetLog& log) {
    return [&log](const std::string& line) { log.Info("load", "{0}", line); };
}

}  // namespace

void WarmupLink::Start() {
    if (_started) return;
    _started = true;
    ZqWarmup::Early();
}

void WarmupLink::Awake() {
    AppContext& app = _app.App;
    ZqWarmup::Begin(LogTo(app.Log));
    // The ground items' table and the atlas pixels are read on workers while the game loads; the first ground item
    // then finds them.
    ZqGroundModels::Preload();
    ZqLootMeshes::Preload();
    _subscriptions +=
        app.Gate.Add(GateRank::Warmup, [] { return ZqWarmup::Done() ? GateAnswer{} : GateAnswer{0, "warm-up"}; });
    // What the lobby draws is recorded before the world's, so that the next start warms it first.
    _subscriptions += _app.Gate.LoginScreenReady.Connect([this] { Recorded += ZqWarmup::RecordAndStore(); });
    _subscriptions += _app.Gate.Settled.Connect([this] { Recorded += ZqWarmup::RecordAndStore(); });
    _subscriptions += _app.Gate.Passed.Connect([this](bool) {
        ZqWarmup::Save(LogTo(_app.App.Log), false);
        ++Saves;
    });
    _subscriptions += app.Life.Shutdown.Connect([this] {
        ZqWarmup::Save(LogTo(_app.App.Log), true);
        ++Saves;
    });
}

bool WarmupLink::Warming() const {
    // The lobby's scene builds its own shaders as it is drawn behind the first screen, and what else was recorded
    // would only make the player wait longer for the login screen: it goes behind the next loading screen.
    const LoadingGate& gate = _app.Gate;
    return gate.LoginScreenAt >= 0 || !gate.Screen || !gate.Screen->Shown ||
           gate.Screen->Current != ZqLoadingScreen::Kind::Lobby;
}

void WarmupLink::Frame() {
    if (Warming()) ZqWarmup::Tick();
}

}  // namespace zq
