// The load gate's loading screen: made early at start-up, shown for the lobby, every world load and the gate, and
// fed the progress that the gate measures.
#include "App/Core/ZqGameApp.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Startup/AppStartup.h"
#include "App/Startup/LoadingGate.h"
#include "App/Startup/WarmupLink.h"
#include "Base/Scheduler.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Game/Services/ZqProf.h"
#include "Platform/Launch.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Lobby/ZqLobby.h"
#include "View/Assets/ZqLoading.h"
#include "View/Assets/ZqTexCache.h"
#include "View/Assets/ZqWarmup.h"
#include "View/Map/Graphics/GraphicsOptions.h"
#include "View/Map/MapView.h"
#include "View/World/ZqWorldView.h"

namespace zq {

LoadingGate::LoadingGate(ZqGameApp& app) : _app(app) {
    const Launch& launch = Launch::Current();
    Legacy = launch.HasArgument("-zqLoadLegacy") || launch.Variable("ZQ_LOAD_LEGACY") == "1";
    // When the stores arrived, for the server objects' check; heard for as long as the login lasts.
    _subscriptions += _app.App.Life.NewLogin.Connect([this] {
        SessionScope& login = *_app.Login();
        login.Wiring += login.Combat.StoresReceived.Connect([this] { _storesAt = _app.App.Clock.Real; });
    });
}

LoadingGate::~LoadingGate() = default;

ZqUiSkin* LoadingGate::FirstScreen() {
    if (Skin || !CanvasSystem::Exists()) return Skin.get();
    const ZqGameConfig& config = _app.App.Config;
    Skin = std::make_unique<ZqUiSkin>(config.AssetsRoot, ZqGraphics::UiHd());
    Screen = std::make_unique<ZqLoadingScreen>(*Skin, ZqUi::FontFace(config.ClientDataRoot));
    if (!Legacy) {
        Screen->Begin(ZqLoadingScreen::Kind::Lobby);
        PrefetchHud();
    }
    _app.Startup.Mark("first loading screen");
    return Skin.get();
}

void LoadingGate::PrefetchHud() {
    if (!Skin) return;
    std::vector<Path> files;
    // The HUD's packs are read ahead while a loading screen is up.
    for (const std::string_view pack : ZqHud::HudPacks) {
        for (Path& file : Skin->AtlasFiles(pack))
            files.push_back(std::move(file));
    }
    if (!files.empty()) (void)ZqTexCache::Prefetch(files);
}

void LoadingGate::StartFrame() {
    if (!Screen) return;
    Screen->SetProgress(0.1f);
    Screen->Update(float(_app.App.FrameSeconds));
    _app.Warmup.Frame();
}

bool LoadingGate::Visible() const {
    // Plain loading leaves the screen to the HUD's own loading picture.
    if (Legacy) return _app.Hud && _app.Hud->OldLoadingVisible();
    return Screen && Screen->Shown;
}

bool LoadingGate::LobbySceneReady() const {
    const ZqLobby* lobby = _app.Lobby.Lobby();
    return !lobby || lobby->SceneReady();
}

float LoadingGate::LobbyProgress() const {
    const ZqWorldView* world = _app.World();
    const MapView* map = world ? &world->Map : nullptr;
    return 0.75f * (map ? map->Progress : 0) + 0.25f * ZqWarmup::Progress();
}

bool LoadingGate::StartReady() const {
    // The warm-up goes on behind the next loading screen, and the world's gate waits for it.
    return LobbySceneReady();
}

void LoadingGate::ControlScreen(bool loading, bool inWorld) {
    const bool gating = inWorld && !_passed;
    // The lobby's scene counts as ready once a frame has drawn it whole, behind the screen: its first picture builds
    // programs and uploads textures, which would otherwise hold the first frame of the login screen.
    const bool lobbyBuilt = LobbySceneReady();
    const bool sceneReady = inWorld || loading || (lobbyBuilt && _lobbyDrawn);
    if (loading || gating) {
        if (Screen) Screen->SetProgress(LoadingProgress);
    } else if (!sceneReady || (_firstStart && !StartReady())) {
        if (Screen && !Legacy) {
            if (!Screen->Shown || Screen->Current != ZqLoadingScreen::Kind::Lobby)
                Screen->Begin(ZqLoadingScreen::Kind::Lobby);
            Screen->SetProgress(LobbyProgress());
        }
    } else {
        if (_firstStart) {
            _firstStart = false;
            LoginScreenAt = _app.App.Clock.Real - _app.App.StartedAt;
            _app.App.Log.Info(
                "load",
                "login screen ready {0:0.00} s after the start (warm-up {1} shader variants, {2} graphics "
                "states in {3:0.00} s; {4})",
                LoginScreenAt, ZqWarmup::VariantsWarmed, ZqWarmup::States, ZqWarmup::Seconds, ZqProf::Totals(8));
            LoginScreenReady.Emit();
        }
        if (Screen && !Legacy && Screen->Shown) Screen->End();
    }
    if (Screen) {
        Screen->Update(float(_app.App.FrameSeconds));
        _app.Warmup.Frame();
        Covered = !Legacy && Screen->Covering;
        Holding = !Legacy && Screen->Shown && (loading || gating || Screen->Current == ZqLoadingScreen::Kind::Lobby);
        ZqLoading::Covered = Covered;
        ZqLoading::Holding = Holding;
    }
    // While the session downloads and loads a map, or the lobby's scene is still being built, what stands behind the
    // covering screen is a scene in pieces that nobody sees: a software renderer spent most of each such frame
    // drawing it, and the loading steps that take a frame each waited for it. The gate's frames, and the first frame
    // of a built lobby, draw it again behind the screen, so that its programs are built and the gate's frame times
    // measured before the screen lifts.
    const bool hidden = HidesScene(Covered, loading, inWorld, lobbyBuilt);
    if (Engine::Exists()) Engine::Current().GetGraphics().SceneHidden = hidden;
    _lobbyDrawn = lobbyBuilt && !hidden;
}

Task<> LoadingGate::WaitForCover() {
    // Without a picture there is nothing to hide the load behind, so there is nothing to wait for.
    if (Legacy || !Screen || (Engine::Exists() && Engine::Current().IsHeadless())) co_return;
    // A map load starts inside the session's update, a step before the gate begins the screen for it: give the
    // screen that frame, then wait for it to cover.
    co_await NextFrame();
    const double began = SteadyNowSeconds();
    while (Screen && Screen->Shown && !Screen->Covering && Screen->Current != ZqLoadingScreen::Kind::SameMap &&
           SteadyNowSeconds() - began < 2) {
        co_await NextFrame();
    }
}

}  // namespace zq
