#include <algorithm>

#include "App/Core/SessionScope.h"
#include "App/Session/WorldEntry.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Scheduler.h"
#include "Game/Navigation/ZqWalls.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"
#include "View/Map/MapView.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

// The half of the world entry that runs at every map entry: the avatar, its walls and the map's scene.
namespace zq {
namespace {

constexpr uint8_t FirstEntryMapIn = 0;
constexpr uint8_t RevivalMapIn = 2;

/// The base info with which the combat model enters a map. The first entry and a revival bring the avatar's points
/// with them; every other move (a portal, a recall, a town return, a dungeon's door) leaves in the base info the
/// points of the login or of the last revival, while the combat model has heard of every change since: it keeps its
/// own, or the gauges would show the points she had when she logged in.
BaseInfo PointsOnEntry(const BaseInfo& base, const CombatModel& combat, uint8_t mapIn) {
    if (mapIn == FirstEntryMapIn || mapIn == RevivalMapIn) return base;
    // A point above what the wire holds goes as its largest value, which keeps the known one.
    const auto wire = [](int point) { return static_cast<uint16_t>(std::clamp(point, 0, 0xFFFF)); };
    BaseInfo entered = base;
    entered.Hp = wire(combat.Hp);
    entered.Fp = wire(combat.Fp);
    entered.Sp = wire(combat.Sp);
    return entered;
}

}  // namespace

void WorldEntry::OnEnterMap(const BaseInfo& base) {
    SessionScope& login = *_scopes.Login();
    ZqSession& session = login.Session;
    INetLog& log = _app.Log;
    if (MapScope* old = _scopes.Map()) old->Ready = false;
    const MapEntry* entry = ZqTables::Map(base.MapIndex);
    log.Info("app", "enter map {0} {1} at ({2:0.0} {3:0.0} {4:0.0})", base.MapIndex, entry ? entry->code : "", base.X,
             base.Y, base.Z);
    const bool sameMap = _scopes.Local() && login.LoadedMap == base.MapIndex;

    login.Model.Clear();
    login.Model.SelfSerial = session.AvatarSerial;
    if (ZqWorldView* world = World()) {
        world->AvatarSerial = session.AvatarSerial;
        world->AvatarBaseShape = session.Selected ? std::optional(session.Selected->BaseShape) : std::nullopt;
        // Asked as each of the avatar's shots leaves, so it follows the ammunition in use and knows no other login.
        world->Shots.AvatarBullet = [this] {
            const SessionScope* now = _scopes.Login();
            return now ? now->Step3.Casting.BulletIndex() : -1;
        };
    }
    std::shared_ptr<const ZqWalls> oldWalls = _scopes.Map() ? _scopes.Map()->Walls : nullptr;
    if (!session.Mover) throw std::logic_error("a map entry before the base download");
    const uint8_t raceSex = session.Selected ? session.Selected->RaceSex : 0;
    MapScope& map = _scopes.ReplaceMap({base.X, base.Y, base.Z}, raceSex);
    LocalPlayer& local = map.Local;
    CombatModel& combat = login.Combat;
    WorldModel& model = login.Model;
    local.GroundAt = [](glm::vec3 at) { return MapView::GroundAt(at, 60, 400); };
    local.SurfaceIn = [](float x, float z, float lo, float hi) { return MapView::SurfaceIn(x, z, lo, hi); };
    local.Restriction = [this] { return AvatarRestriction(); };
    WireAvatar(login, local);
    local.Sp = [&combat] { return combat.Sp; };
    local.StateFlag = [&model] { return model.SelfStateFlag; };
    local.Say = [&combat, &local](int id) {
        std::string text = ZqStep3Data::Text(id);
        if (id == LocalPlayer::TextRunSp) {
            if (const auto at = text.find("%d"); at != std::string::npos) {
                text.replace(at, 2, std::to_string(local.RunSpMin));
            }
        }
        combat.Message(std::move(text));
    };

    combat.Send = [&session](const Bytes& frame) { return session.Send(frame); };
    combat.Mover = &*session.Mover;
    combat.OnWorldEntry(PointsOnEntry(base, combat, session.MapInMode), session.AvatarSerial, session.MapInMode == 0,
                        session.Selected ? session.Selected->Level : 0);
    LoadWalls(entry, sameMap, std::move(oldWalls));

    map.Wiring += model.SelfEcho.Connect([&local](glm::vec3 cur, glm::vec3 tar) { local.OnServerEcho(cur, tar); });
    map.Wiring += model.SelfCorrection.Connect(this, &WorldEntry::OnSelfCorrection);
    _app.Life.MapEntry.Emit(base);

    if (sameMap) {
        EnterSameMap();
    } else {
        _tasks.Spawn(LoadMapThenEnter(entry ? *entry : MapEntry{}, {base.X, base.Y, base.Z}, base.MapIndex,
                                      login.Generation, map.Generation));
    }
}

void WorldEntry::LoadWalls(const MapEntry* entry, bool sameMap, std::shared_ptr<const ZqWalls> oldWalls) {
    MapScope& map = *_scopes.Map();
    INetLog& log = _app.Log;
    if (sameMap && oldWalls) {
        map.Walls = std::move(oldWalls);
    } else {
        try {
            const auto file = entry ? ZqWalls::FindEbp(_app.Config.ClientDataRoot, entry->folder) : std::nullopt;
            if (file) {
                map.Walls = std::make_shared<const ZqWalls>(ZqWalls::Load(*file));
                log.Info("app", "walls: {0} lines from {1}", map.Walls->Count(), file->string());
            } else {
                log.Info("app", "walls: none (no .ebp found; the server will correct wall crossings)");
            }
        } catch (const std::exception& failure) {
            log.Warning("app", "walls: {0}", failure.what());
        }
    }
    map.Local.Walls = map.Walls.get();
}

Task<> WorldEntry::LoadMapThenEnter(MapEntry entry, glm::vec3 start, uint16_t mapIndex, int loginGen, int mapGen) {
    // A load outlives the entry that asked for it when the player leaves or changes map meanwhile; only the
    // entry that is still current may finish.
    const auto current = [this, loginGen, mapGen] {
        return _scopes.Login() && _scopes.Login()->Generation == loginGen && _scopes.Map() &&
               _scopes.Map()->Generation == mapGen;
    };
    INetLog& log = _app.Log;
    co_await _gate.WaitForCover();
    bool ok = false;
    if (!entry.code.empty() && _world) {
        try {
            ok = co_await _world->LoadMap(entry, {start.x, start.y, start.z});
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& failure) {
            log.Error("app", "map load: {0}", failure.what());
        }
    }
    if (!current()) {
        ++StaleLoads;
        log.Info("app", "map {0} loaded for an entry that has been replaced; dropped", entry.code);
        co_return;
    }
    if (!ok) log.Warning("app", "map {0} not rendered ({1}); entering anyway", entry.code, MapStatus());
    _scopes.Login()->LoadedMap = mapIndex;
    EnterSameMap();
}

void WorldEntry::EnterSameMap() {
    LocalPlayer* local = _scopes.Local();
    if (!local) return;
    _app.Life.MapLoaded.Emit(_scopes.Session()->Base.MapIndex);
    if (_world) {
        // The avatar enters looking the way the camera looks, so the camera stands behind it rather than in front
        // of its face. The camera keeps its yaw over map changes, and the default mode's entering rule puts it at
        // yaw 0; the avatar's own starting facing of 180 would turn it towards the lens.
        if (const Handle<ThirdPersonCamera> rig = _world->CamRig()) local->Yaw = rig->Yaw();
        _world->SpawnAvatar(*local, {}, &_scopes.Login()->Combat);
    }
    if (const auto ground = MapView::GroundAt(local->Pos, 30, 200)) local->Pos.y = *ground;
    _scopes.Map()->Ready = true;
    _scopes.Session()->MapLoaded();
}

void WorldEntry::OnInWorld() {
    SessionScope& login = *_scopes.Login();
    const auto& selected = login.Session.Selected;
    _app.Log.Info("app", "in world: {0} serial {1}", selected ? selected->Name : "", login.Session.AvatarSerial);
    if (login.Session.Zone && login.Session.Send(ZqWire::Build(Op::store_list))) ++StoreRequests;
    _app.Life.InWorld.Emit();
}

void WorldEntry::OnSelfCorrection(uint8_t code, glm::vec3 pos) {
    LocalPlayer* local = _scopes.Local();
    const glm::vec3 refusedAt = local ? local->Pos : pos;
    INetLog& log = _app.Log;
    log.Warning("move",
                "server refused the move (code {0}) at ({1:0.0} {2:0.0} {3:0.0}), snapped to ({4:0.0} {5:0.0} {6:0.0})",
                code, refusedAt.x, refusedAt.y, refusedAt.z, pos.x, pos.y, pos.z);
    if (local) local->OnServerCorrection(code, pos);
    // The map entry's obstacles have learned from a refusal of code 11 already, from where the avatar stood.
    if (MapScope* map = _scopes.Map()) map->RefusalHoldUntil = _app.Clock.Real + 1.5;
}

}  // namespace zq
