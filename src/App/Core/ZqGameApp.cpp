#include "App/Core/ZqGameApp.h"

#include <cmath>

#include "App/Core/Features.h"
#include "App/Features/BugReportFeature.h"
#include "Base/Clock.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Services/ZqProf.h"
#include "Platform/Launch.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqInput.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Map/Graphics/GraphicsOptions.h"
#include "View/Map/MapView.h"
#include "View/World/ZqWorldView.h"

namespace zq {

/// The controller's answers to the questions of its logins about what is around them.
class ZqGameApp::Answers final : public ScopeChanges {
public:
    explicit Answers(ZqGameApp& app) : _app(app) {}

    ZqWorldView* World() const override { return _app.Entry.World(); }
    ZqHud* Hud() const override { return _app.Hud.get(); }
    SessionScope* Login() const override { return _app.Login(); }
    MapScope* Map() const override { return _app.Map(); }
    bool MapReady() const override { return _app.MapReady(); }
    SessionScope& ReplaceLogin() override { return _app.ReplaceLogin(); }
    void StartLogin() override { _app.StartLogin(); }
    MapScope& ReplaceMap(glm::vec3 start, uint8_t raceSex) override { return _app.ReplaceMap(start, raceSex); }

private:
    ZqGameApp& _app;
};

namespace {

RunOptions WithServers(RunOptions options) {
    if (!options.Connect) options.Connect = ZqSession::ConnectToServer;
    return options;
}

}  // namespace

// The scopes' lists of features are made and destroyed here, the one place besides the lists that knows them all.
SessionScope::SessionScope(AppContext& app, const ScopeHost& host, int generation, ConnectionFactory connect)
    : Session(app.Log, SteadyNowMs, std::move(connect)),
      Model(app.Clock),
      Combat(Model, app.Clock, [this] { return Session.NowMs(); }),
      Step3([this] { return Session.NowMs(); }),
      Step4(Step3, [this] { return Session.NowMs(); }),
      Generation(generation),
      Context(app, host, Session, Model, Combat, Step3, Step4, MerchantPositions, generation) {}

SessionScope::~SessionScope() {
    Retire();
    // The features go before the models that they are wired to.
    Features.reset();
}

void SessionScope::MakeFeatures(LoginServices& run) {
    if (!Features) Features = std::make_unique<LoginFeatures>(Context, run);
}

MapScope::MapScope(LoginContext& login, ZqMover& mover, MsClock now, glm::vec3 start, uint8_t raceSex, int generation)
    : Local(mover, std::move(now), start, raceSex), Generation(generation), Context(login, Local, generation) {}

MapScope::~MapScope() {
    Retire();
    Features.reset();
}

void MapScope::MakeFeatures(LoginFeatures& login, MapServices& run) {
    if (!Features) Features = std::make_unique<MapFeatures>(Context, login, run);
}

const FeatureIndex& IndexOf(const RunFeatures& features) {
    return features.Index;
}
const FeatureIndex& IndexOf(const LoginFeatures& features) {
    return features.Index;
}
const FeatureIndex& IndexOf(const MapFeatures& features) {
    return features.Index;
}

ZqGameApp::ZqGameApp(INetLog& log, ZqGameConfig config, Options options)
    : App(log, std::move(config), WithServers(std::move(options))),
      Settings(App.Settings),
      _host(std::make_unique<Answers>(*this)),
      _run(std::make_unique<RunFeatures>(*this)),
      Launcher(_run->Launcher),
      Startup(_run->Startup),
      Entry(_run->Entry),
      Zone(_run->Zone),
      Pilot(_run->Pilot),
      Gate(_run->Gate),
      Warmup(_run->Warmup),
      Automation(_run->Automation),
      KeyCheck(_run->KeyCheck),
      Lobby(_run->Lobby),
      Positions(_run->Positions),
      Preload(_run->Preload),
      Keys(_run->Keys),
      View(_run->View),
      KeysStep(_run->KeysStep),
      Pointer(_run->Pointer),
      Effects(_run->Effects),
      ShipSounds(_run->ShipSounds),
      PlayerOptions(_run->PlayerOptions),
      OptionWindow(_run->OptionWindow),
      Bug(_run->Bug) {
    _subscriptions += App.Frame.Add(TickRank::Loading, "loading", [this] { Gate.Update(); });
    // A screen taller than 1440 pixels takes the skin's largest HD art.
    ZqUiSkin::ScreenHeight = [] { return CanvasSystem::Exists() ? CanvasSystem::Current().ScreenSize().y : 0; };
    App.LoadingPicture = [this]() -> std::optional<std::string> {
        if (!Gate.Visible() || !Gate.Screen) return std::nullopt;
        return Gate.Screen->Picture;
    };
    // Under the launcher's screen the world hears neither keys nor pointer.
    _subscriptions += App.Frame.Add(
        TickRank::Input, "input",
        [this] {
            if (!Launcher.InFront()) Pointer.HandleInput();
        },
        true);
    _subscriptions += App.Frame.Add(TickRank::Cursor, "cursor", [this] { Pointer.UpdateCursor(); });
    _subscriptions += App.Frame.Add(TickRank::Shadows, "shadows", [this] { PickShadowCasters(); });
    _subscriptions += App.Frame.Add(TickRank::Automation, "automation", [this] { Automation.Tick(); });
    // Once the world was reached, the timed quit keeps counting in the lobby, where a session that the server ended
    // leaves the client.
    _subscriptions += App.Frame.Add(TickRank::TimedQuit, "timed quit", [this] { Automation.Watch(); });
    // The screen mode and the window's size follow what the player does to the window, also in the lobby.
    _subscriptions += App.Frame.Add(TickRank::Display, "display", [this] { OptionWindow.DisplayTick(); });
    // What Esc can undo; the windows sign themselves in to the close registry, the target is the combat model's.
    _subscriptions += App.Frame.Add(TickRank::Esc, "esc", [this] {
        const EntityRef& target = _login->Combat.Target;
        // An item newly picked up onto the cursor stands on the Esc stack too, so that Esc drops it.
        const ZqWindows* windows = _login->Features ? _login->Features->Windows.Windows() : nullptr;
        const ZqHeldObject* held = windows && windows->Holding() ? windows->Hold.Held().get() : nullptr;
        App.Close.Track(reinterpret_cast<uintptr_t>(held), target ? static_cast<uintptr_t>(target->Key()) : 0);
    });
}

ZqGameApp::~ZqGameApp() {
    Shutdown();
    if (AppStartup::Instance == this) AppStartup::Instance = nullptr;
}

const ScopeHost& ZqGameApp::Host() const {
    return *_host;
}

ScopeChanges& ZqGameApp::Scopes() {
    return *_host;
}

void ZqGameApp::Start() {
    Startup.Start();
}

SessionScope& ZqGameApp::ReplaceLogin() {
    Entry.DropAvatar();
    if (_map) {
        _map->Retire();
        _retiredMaps.push_back(std::move(_map));
    }
    if (_login) {
        // Closing tells the login's own handlers, which then fall silent.
        _login->Session.Dispose();
        _login->Retire();
        _retiredLogins.push_back(std::move(_login));
    }
    _login = std::make_unique<SessionScope>(App, *_host, ++_generation, Settings.Connect);
    return *_login;
}

void ZqGameApp::StartLogin() {
    if (_login) _login->MakeFeatures(_run->Services);
}

MapScope& ZqGameApp::ReplaceMap(glm::vec3 start, uint8_t raceSex) {
    Entry.DropAvatar();
    if (_map) {
        _map->Retire();
        _retiredMaps.push_back(std::move(_map));
    }
    ZqSession& session = _login->Session;
    _map = std::make_unique<MapScope>(
        _login->Context, *session.Mover, [&session] { return session.NowMs(); }, start, raceSex, ++_generation);
    StartLogin();
    _map->MakeFeatures(*_login->Features, _run->MapRun);
    return *_map;
}

void ZqGameApp::Frame(double unscaled, double scaled, double realNow) {
    _retiredMaps.clear();
    _retiredLogins.clear();
    App.Clock.Real = static_cast<float>(realNow);
    App.Clock.Frame += static_cast<float>(scaled);
    App.FrameSeconds = unscaled;
    App.ScaledFrameSeconds = scaled;
    // The phone's back key that hides the on-screen keyboard must not also count as Esc a moment later.
    if (App.Settings.Phone) ZqMobileBack::Update(App.Devices && App.Devices->TextInputOn(), App.Clock.Real);
    Launcher.Tick();
    if (!Enabled) return;
    if (!Started) {
        Startup.Frame();
        return;
    }
    // A bench run drives the world view itself; no session, input or tick runs beside it.
    if (Bench.Update && Bench.Update()) return;
    {
        const auto scope = ZqProf::S("session");
        if (_login) _login->Session.Update();
    }
    App.Frame.Run(TickRank::Loading, TickRank::Loading);
    Pilot.Step();
    Lobby.Update();
    App.LobbyUpdated.Emit();
    if (!_integrityLogged) {
        const auto state = App.Integrity.State();
        if (state == ZqIntegrity::Status::Ok || state == ZqIntegrity::Status::Failed) {
            _integrityLogged = true;
            const auto result = App.Integrity.Published();
            App.Log.Write(state == ZqIntegrity::Status::Ok ? NetLogLevel::Info : NetLogLevel::Error, "app",
                          Format("data integrity {0}: {1} files in {2:0.0} s {3}", state, result.FilesChecked,
                                 result.Seconds, result.Problem.value_or("")));
        }
    }
    App.Frame.Run(TickRank::Display, TickRank::CombineTicker);

    if (unscaled > 0.5 && MapReady()) {
        const ZqWorldView* world = Entry.World();
        App.Log.Warning("app", "slow frame {0:0} ms (models built {1}, glTF files {2})", unscaled * 1000,
                        world ? std::to_string(world->Factory.Built) : std::string(),
                        world ? std::to_string(world->Cache.Loaded()) : std::string());
    }
    _fpsSum += unscaled;
    ++_fpsFrames;
    if (_fpsSum >= 0.5) {
        App.Fps = static_cast<float>(_fpsFrames / _fpsSum);
        _fpsSum = 0;
        _fpsFrames = 0;
    }
    if (_login && _login->Session.State == SessionState::InWorld && MapReady()) {
        InWorldFrame(static_cast<float>(scaled));
    }
    const auto scope = ZqProf::S("world");
    Entry.UpdateWorld();
    PlayerOptions.Frame();
    // The in-world screen runs after every other update of the frame, on what the login bound to it.
    if (Hud) {
        Hud->HideUi = View.HideUi;
        Hud->Frame(static_cast<float>(unscaled), realNow);
    }
}

void ZqGameApp::CreateHud() {
    if (Hud || !CanvasSystem::Exists()) return;
    ZqUiSkin* skin = Gate.Skin.get();
    if (!skin) skin = (HudSkin = std::make_unique<ZqUiSkin>(App.Config.AssetsRoot, ZqGraphics::UiHd())).get();
    Hud = std::make_unique<ZqHud>(*skin, ZqUi::FontFace(App.Config.ClientDataRoot));
    Hud->Log = &App.Log;
    Hud->ClientRoot = App.Config.ClientDataRoot;
    // Under the touch scheme the bottom of the screen belongs to the touch buttons.
    Hud->TouchActive = App.TouchScheme;
    _subscriptions += App.Queries.Add(Query::LoadingHoldsInput, [this] { return Gate.HoldsInput(); });
    _subscriptions += App.Queries.Add(Query::LoadingShown, [this] { return Gate.Visible(); });
    Hud->KeyBinding = [this](ZqAction action) {
        const ZqKeyBinding binding = Input ? Input->Map.Item(action) : ZqKeyBinding::None;
        return binding.Bound() ? binding.ToString() : std::string();
    };
    Hud->ShortcutOf = [](std::string_view entry) {
        if (entry == "ServerMenu") return ZqServerMenuKeys::Name(ZqServerMenuKeys::Current());
        const std::string key = entry == "BugReport" ? BugReportFeature::BugReportKeyName() : std::string();
        return key == "-" ? std::string() : key;
    };
    Hud->KeyNote = [this](std::string_view note) { Keys.KeyNote(note); };
    Hud->Hovered = [this] { return Pointer.Hovered().get(); };
    // Where there is no mouse, or no picture, a tooltip stays until its element hides it.
    Hud->PointerAt = [this]() -> std::optional<Vec2> {
        if (!App.Devices || !App.Devices->Mouse().Present || Launch::Current().Options.Headless) return std::nullopt;
        return App.Devices->Mouse().Position;
    };
    Hud->Focused = [] { return !Engine::Exists() || Engine::Current().GetWindow().HasFocus(); };
    // A press on a window of the in-world screen is the window's, not a step on the ground under it, and stays so
    // until its release, even when the window hides or closes on the press.
    _subscriptions += App.Queries.Add(Query::PointerOverHud, [this] {
        if (!Hud || !Hud->Visible() || !App.Devices || !CanvasSystem::Exists()) return false;
        EventSystem& events = CanvasSystem::Current().Events();
        // A press of this frame counts where it went down, as the windows take it.
        const MouseState& mouse = App.Devices->Mouse();
        return events.MouseCaptured() || events.IsOverUi(mouse.Pressed[0] ? mouse.PressedAt[0] : mouse.Position);
    });
}

void ZqGameApp::InWorldFrame(float dt) {
    const bool held = Gate.HoldsInput();
    CombatModel& combat = _login->Combat;
    LocalPlayer& local = _map->Local;
    App.Frame.Run(TickRank::Pad, TickRank::Cursor, held);
    combat.RaceSex = local.RaceSex;
    const std::optional<glm::vec3> goal = combat.Tick(local.Pos);
    App.Frame.Run(TickRank::Obstacles, TickRank::Shadows, held);
    FollowGoal(goal);
    if (combat.Attacking && combat.Target && !local.Moving()) local.FaceTo(combat.Target->Pos);
    if (!combat.Dead && !held) local.Tick(std::min(dt, 0.1f));
    WorldModel& model = _login->Model;
    model.Tick(dt);
    model.Expire(App.Clock.Frame, 20);
    model.ExpireCorpses(App.Clock.Real);
    App.Frame.Run(TickRank::Step3, TickRank::RankAura, held);
    if (combat.Target && (combat.Target->Dead || !model.Contains(combat.Target.get()))) combat.CancelTarget();
}

void ZqGameApp::FollowGoal(std::optional<glm::vec3> goal) {
    CombatModel& combat = _login->Combat;
    LocalPlayer& local = _map->Local;
    const auto near = [&](glm::vec3 a) { return goal && std::hypot(a.x - goal->x, a.z - goal->z) <= 12; };
    const bool searching = local.Searching() || local.CoarseSearching();
    bool moved = false;
    if (!goal || combat.Dead || App.Clock.Real < _map->RefusalHoldUntil || (searching && near(local.Goal))) {
    } else if (local.Moving() && near(local.Goal)) {
    } else {
        local.MoveTo(*goal);
        if (!local.Moving() && !local.Searching() && combat.Target) local.MoveTo(combat.Target->Pos);
        moved = true;
    }
    const bool castWaiting = App.Queries.Any(Query::CastPending);
    if (!moved && combat.Attacking && !goal && (local.Moving() || local.Planning()) && !castWaiting) local.Halt();
}

void ZqGameApp::Shutdown() {
    if (ShutDown) return;
    ShutDown = true;
    Launcher.OnQuit();
    App.Life.Shutdown.Emit();
    if (_login) {
        try {
            _login->Session.Logout();
        } catch (...) {
            // the session is closed below whatever the logout did
        }
        _login->Session.Close("application quit");
    }
    Entry.Unbind();
    if (_map) _map->Retire();
    if (_login) _login->Retire();
    // A map entry leans on its login: every map goes before any login.
    _map.reset();
    _retiredMaps.clear();
    _login.reset();
    _retiredLogins.clear();
    ZqGraphics::Restore();
}

}  // namespace zq
