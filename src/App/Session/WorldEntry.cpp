/*
 * Makes the login scopes and the world view, connects a session's signals to their handlers and
 * decides whether the world may be entered. BeginLogin calls NewSession unless an offline login is
 * at hand, and then starts the session. From there the session's signals drive the rest: map
 * entries and zone packets run inside Entering, and state changes are passed on to the application
 * before OnInWorld. The world view outlives the logins, and NewSession binds it to the new models
 * only if CreateMapStage has made it by then.
 */
#include "App/Session/WorldEntry.h"

#include "App/Core/SessionScope.h"
#include "App/Play/RememberedPositions.h"
#include "App/Session/ZoneDispatch.h"
#include "Engine/Core/Engine.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Launch.h"
#include "View/World/ZqBlows.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// The refusal of damaged game data, which says what was found and what to do.
std::string DataCheckFailed(std::string_view problem) {
    return ZqLang::F(900005, "Client data check failed (%s). The game data was modified: reinstall the client.",
                     std::string(problem));
}

}  // namespace

WorldEntry::WorldEntry(AppContext& app, ScopeChanges& scopes, ZoneDispatch& zone, RememberedPositions& positions,
                       LoadingGate& gate)
    : _app(app), _scopes(scopes), _zone(zone), _positions(positions), _gate(gate) {
    // The blows ask how the avatar of the moment moves, for the whole run; with no avatar it moves by nothing.
    ZqBlows::AvatarMoveSource = [this] {
        const LocalPlayer* local = _scopes.Local();
        return local ? local->MoveSource : std::string();
    };
}

WorldEntry::~WorldEntry() {
    // A map load may be suspended inside the world view, so the loads are cancelled while the view
    // still exists.
    _tasks.CancelAll();
    // The world's blows may still ask while it is torn down.
    _world.reset();
    // This callback belongs to no instance and captures this object, so it must not stay behind.
    ZqBlows::AvatarMoveSource = nullptr;
}

void WorldEntry::CreateMapStage() {
    // A second call changes nothing. Without an engine the view stays null, which is why its users
    // here test for it first.
    if (_world || !Engine::Exists()) return;
    const auto& config = _app.Config;
    _world = std::make_unique<ZqWorldView>(Engine::Current().GetScene(), config.AssetsRoot);
    _world->Map.LoadEntities = config.LoadEntities;
    _world->Map.LoadSky = config.LoadSky;
    WireWorld();
}

MapView* WorldEntry::Map() const {
    return _world ? &_world->Map : nullptr;
}

void WorldEntry::UpdateWorld() {
    if (_world) _world->Update();
}

void WorldEntry::DropAvatar() {
    if (_world) _world->DropAvatar();
}

void WorldEntry::Unbind() {
    if (!_world) return;
    _world->DropAvatar();
    _world->Bind(nullptr, nullptr);
}

std::string WorldEntry::MapStatus() const {
    return _world ? _world->Map.Status : std::string();
}

// The subscriptions are kept in the new scope's own Wiring and end with it, so the handlers may
// hold references to that login's session and models.
void WorldEntry::NewSession() {
    SessionScope& login = _scopes.ReplaceLogin();
    ZqSession& session = login.Session;
    INetLog& log = _app.Log;
    login.Wiring += session.EnterMap.Connect([this](const BaseInfo& base) { Entering([&] { OnEnterMap(base); }); });
    login.Wiring += session.ZonePacket.Connect(this, &WorldEntry::OnZonePacket);
    login.Wiring += session.Notice.Connect([&log](const std::string& text) { log.Info("ui", "{0}", text); });
    login.Wiring += session.StateChanged.Connect(this, &WorldEntry::OnStateChanged);
    // Positions are remembered before the signal goes out, so they are taken before its listeners
    // act on the logout.
    login.Wiring += session.BeforeLogout.Connect([this] {
        _positions.Remember();
        _app.Life.BeforeLogout.Emit();
    });

    WorldModel& model = login.Model;
    login.Wiring += model.ShapeOutdated.Connect(&_zone, &ZoneDispatch::RequestShape);
    login.Wiring += model.ExpiredSilent.Connect([&log](const EntityRef& e, float seconds) {
        log.Warning("world", "{0} {1} serial {2} removed: nothing heard of it for {3:0.0} s (HP rate {4})", e->Kind,
                    e->Name, e->Serial, seconds, e->HpRate);
    });
    const Launch& launch = Launch::Current();
    // Either switch is enough. The variable has to be exactly "1", so a value of "0" or "true"
    // does not turn the log on.
    if (launch.Variable("ZQ_OBJLOG") == "1" || launch.HasArgument("-zqObjLog")) {
        login.Wiring += model.Added.Connect([&log](const EntityRef& e) {
            log.Info("obj", "+ {0} {1} serial {2} slot {3} at ({4:0} {5:0})", e->Kind, e->Name, e->Serial, e->Index,
                     e->Pos.x, e->Pos.z);
        });
        login.Wiring += model.Died.Connect([&log](const EntityRef& e) {
            // The 5 seconds are a constant of this message and are not read from the entity.
            log.Info("obj", "x {0} {1} serial {2} died (corpse {3} s)", e->Kind, e->Name, e->Serial, 5);
        });
        login.Wiring += model.Removed.Connect([&log](const EntityRef& e) {
            log.Info("obj", "- {0} {1} serial {2}{3} HP rate {4}", e->Kind, e->Name, e->Serial,
                     e->Dead ? " (corpse)" : "", e->HpRate);
        });
    }

    CombatModel& combat = login.Combat;
    combat.Sitting = [&model] { return model.SelfSitting(); };
    combat.HoldPopups = true;
    WireQueries(login);
    login.Wiring += combat.StoresReceived.Connect([&model, &combat] { model.SetStores(combat.Stores); });
    if (_world) {
        // The views of the last login show its entities, which the new models never remove: without this they
        // would stay for good, and one that the new login sees again would go on showing the old entity.
        _world->ClearObjects();
        _world->Bind(&model, &combat);
    }
    // Announced last, so that whoever reacts to the new login finds its models wired and the world
    // view bound to them.
    _scopes.StartLogin();
    _app.Life.NewLogin.Emit();
}

void WorldEntry::BeginLogin() {
    // A login that is still offline is used again with its wiring. In any other state it is
    // replaced, so nothing of the earlier session carries over.
    if (!_scopes.Login() || _scopes.Session()->State != SessionState::Offline) NewSession();
    const auto& config = _app.Config;
    try {
        config.Save();
    } catch (const std::exception& failure) {
        // A settings file that cannot be written costs only this warning, and the login goes on
        // with the values in memory.
        _app.Log.Warning("app", "settings not saved: {0}", failure.what());
    }
    // Fetched only now, because NewSession may just have replaced the scope.
    SessionScope& login = *_scopes.Login();
    login.Session.Begin(config.Host, config.Port, config.Account, _app.Password);
    login.WorldChosen = false;
    login.CharacterCreated = false;
    login.LoginStartedAt = _app.Clock.Real;
}

// Clearing the reason first lets a caller tell two refusals apart: false with an empty reason
// means that the check still runs and may be asked again, false with a text means that it ended in
// a refusal. A check that was never started lets the world be entered.
bool WorldEntry::WorldEntryAllowed(std::string* why) {
    if (why) why->clear();
    const auto state = _app.Integrity.State();
    if (state == ZqIntegrity::Status::NotStarted) return true;
    if (state == ZqIntegrity::Status::Checking) return false;
    if (_app.Integrity.WorldAllowed()) return true;
    const auto result = _app.Integrity.Published();
    const std::string text = DataCheckFailed(result.Problem.value_or(""));
    _app.Log.Error("app", "{0}", text);
    if (why) *why = text;
    return false;
}

void WorldEntry::OnZonePacket(ZqOp op, ByteView body) {
    Entering([&] { _zone.OnZonePacket(op, body); });
}

void WorldEntry::Entering(const std::function<void()>& handle) {
    try {
        handle();
    } catch (...) {
        // The session's pump still logs the handler's failure; in the world, the game goes on past it.
        ZqSession* session = _scopes.Session();
        // The session can be missing here, and then the failure is only passed on.
        const bool entering =
            session && (session->State == SessionState::Downloading || session->State == SessionState::MapLoading);
        // The item table is asked about only during entry. A handler that throws in the world
        // leaves this empty, and so does one that fails during the download while the table
        // reports no failure; both skip straight to the rethrow.
        if (const std::optional<std::string> damaged = entering ? ZqStep3Data::ItemsFailure() : std::nullopt) {
            const std::string text = DataCheckFailed(*damaged);
            _app.Log.Error("app", "{0}", text);
            session->Fail(text);
        }
        // Rethrown in either case, also after Fail, so that the caller still receives the
        // handler's own exception.
        throw;
    }
}

void WorldEntry::OnStateChanged(SessionState state) {
    // Listeners of StateChanged run before OnInWorld, and so before the InWorld signal that it
    // emits.
    _app.Life.StateChanged.Emit(state);
    if (state == SessionState::InWorld) OnInWorld();
}

}  // namespace zq
