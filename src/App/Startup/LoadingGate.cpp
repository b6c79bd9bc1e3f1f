#include "App/Startup/LoadingGate.h"

#include "App/Core/ZqGameApp.h"
#include "App/Play/RememberedPositions.h"
#include "App/Session/WorldEntry.h"
#include "App/Startup/AppStartup.h"
#include "App/Startup/SelectPreload.h"
#include "App/Startup/WarmupLink.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Game/Services/ZqProf.h"
#include "Game/Tables/ZqTables.h"
#include "Platform/Device.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Hud/ZqHud.h"
#include "View/Assets/ZqLoading.h"
#include "View/Assets/ZqMapTextures.h"
#include "View/Assets/ZqTexCache.h"
#include "View/Assets/ZqWarmup.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/MapView.h"
#include "View/World/ZqWorldView.h"

namespace zq {

void LoadingGate::Awake() {
    AppContext& app = _app.App;
    // From here every model load without a deferral of its own keeps to the frame's loading budget.
    ZqLoading::Install();
    _subscriptions += app.Gate.Add(GateRank::ServerObjects, [this] {
        const double now = _app.App.Clock.Real;
        const int count = _app.Login()->Model.Count();
        if (count != _lastCount) {
            _lastCount = count;
            _lastAddedAt = now;
        }
        const bool stores = _app.Entry.StoreRequests == 0 || now - _since > 3 || _storesAt >= _loadStart;
        if (now - _since >= 0.6 && now - _lastAddedAt >= 0.3 && stores) return GateAnswer{0.05f, {}};
        return GateAnswer{0, "server objects"};
    });
    _subscriptions += app.Gate.Add(GateRank::MapCells, [this]() -> GateAnswer {
        MapView* map = _app.Entry.Map();
        if (!map || !map->Root) return {0.5f, {}};
        int ready = 0;
        int total = 0;
        const float radius = std::min(SightRadius(), map->StreamDistance);
        const bool done = map->CellsReady(_app.Local()->Pos, radius, ready, total);
        const float progress = total < 1 ? 0.5f : 0.1f + 0.4f * float(ready) / float(total);
        return {progress, done ? std::string() : Format("map cells {0}/{1}", ready, total)};
    });
    _subscriptions += app.Gate.Add(GateRank::Characters, [this]() -> GateAnswer {
        const ZqWorldView* world = _app.World();
        if (!world) return {0.25f, {}};
        const float radius = EntityViews::ObjectDistance > 0 ? EntityViews::ObjectDistance : SightRadius();
        int ready = 0;
        int total = 0;
        std::vector<std::string> names;
        world->CharactersReady(_app.Local()->Pos, radius, ready, total, &names);
        if (total < 1) return {0.25f, {}};
        return {0.25f * float(ready) / float(total),
                ready < total ? Format("characters {0}/{1} ({2})", ready, total, Join(names, ", ")) : std::string()};
    });
    _subscriptions += app.Gate.Add(GateRank::Hud, [this]() -> GateAnswer {
        // The HUD's packs load behind the loading screen, so that the first frames in the world do not.
        ZqHud* hud = _app.Hud.get();
        if (!hud || !hud->Root()) return {};
        if (!Legacy) hud->EnsurePacks();
        return {0.02f, {}};
    });
    _app.Warmup.Awake();
    _app.Startup.Mark("session, loading screen");
    app.Log.Info("load", "loading: legacy {0}, baked textures {1}, warm-up {2}; start-up: {3}", Legacy, "none",
                 ZqWarmup::Source, _app.Startup.Marks());
}

void LoadingGate::Update() {
    SessionScope* login = _app.Login();
    if (!login) return;
    const SessionState state = login->Session.State;
    const bool loading = state == SessionState::Downloading || state == SessionState::MapLoading;
    const bool inWorld = !loading && state == SessionState::InWorld;
    if (loading) {
        if (!_wasLoading) BeginWorldLoad();
        if (!_mapNamed && state == SessionState::MapLoading) NameMap();
        LoadingProgress = WorldProgress();
    } else if (inWorld && !_passed) {
        Gate();
    } else if (state == SessionState::CharSelect) {
        _app.Preload.PreloadForSelect();
    }
    ControlScreen(loading, inWorld);
    _wasLoading = loading;
}

float LoadingGate::SightRadius() const {
    // The camera's far plane is in scene units, a tenth of the server's.
    const ZqWorldView* world = _app.World();
    return world && world->MainCamera() ? world->MainCamera()->Far * 10 : 1500.0f;
}

float LoadingGate::WorldProgress() const {
    const SessionScope* login = _app.Login();
    float progress = login && login->Session.State == SessionState::Downloading ? 0.02f : 0.1f;
    if (const MapView* map = _app.Entry.Map(); map && map->Entry && map->Entry->index == login->Session.Base.MapIndex) {
        progress += 0.45f * map->Progress;
    }
    return _app.MapReady() ? std::max(progress, 0.55f) : progress;
}

void LoadingGate::BeginWorldLoad() {
    _passed = false;
    WorldComplete = false;
    _settled = false;
    _mirrorFrames = 0;
    _since = -1;
    _stable = 0;
    _steadiness.Clear();
    _lastCount = -1;
    _firstStart = false;
    _holdCapLogged = false;
    _missingNow.clear();
    _loadStart = _app.App.Clock.Real;
    const ZqSession& session = *_app.Session();
    const bool sameMap = session.MapInMode != 0 && _app.LoadedMap() == session.Base.MapIndex;
    _kind = session.MapInMode == 0 ? "EnterWorld" : sameMap ? "SameMap" : "MapChange";
    // A first entry begins with the download, before the base information names the map: until then the map index
    // is the last login's, or none.
    _mapNamed = false;
    const MapEntry* entry = session.State == SessionState::MapLoading ? ZqTables::Map(session.Base.MapIndex) : nullptr;
    if (Screen && !Legacy) {
        const std::optional<std::string> code = entry ? std::optional(entry->code) : std::nullopt;
        Screen->SetMapFallback(code);
        Screen->Begin(session.MapInMode == 0 ? ZqLoadingScreen::Kind::EnterWorld
                      : sameMap              ? ZqLoadingScreen::Kind::SameMap
                                             : ZqLoadingScreen::Kind::MapChange,
                      code);
        PrefetchHud();
    }
    if (session.State == SessionState::MapLoading) NameMap();
}

void LoadingGate::NameMap() {
    _mapNamed = true;
    const ZqSession& session = *_app.Session();
    const MapEntry* entry = ZqTables::Map(session.Base.MapIndex);
    _app.App.Log.Info("load", "loading screen: {0} -> map {1} (mode {2})", _kind, entry ? entry->code : "",
                      session.MapInMode);
    if (entry && Screen && !Legacy) Screen->NameMap(entry->code);
}

void LoadingGate::Gate() {
    const double now = _app.App.Clock.Real;
    if (_since < 0) _since = _lastAddedAt = now;
    if (!_app.MapReady() || !_app.Local()) {
        LoadingProgress = WorldProgress();
        return;
    }
    const double frameMs = _app.App.FrameSeconds * 1000;
    _steadiness.Note(frameMs);
    std::vector<std::string> missing;
    float progress = _app.App.Gate.Ask(missing);
    if (!missing.empty()) {
        _stable = 0;
    } else {
        if (!_settled) {
            // The frame count starts again once everything else is there, so that the frames counted are those
            // of the complete scene.
            _settled = true;
            _stable = -1;
            Settled.Emit();
            RedrawMirror();
        }
        if (MirrorRefreshing()) {
            ++_mirrorFrames;
            _stable = 0;
            missing.emplace_back("water reflection");
        } else if (_steadiness.IsSteady(frameMs)) {
            ++_stable;
        } else {
            _stable = 0;
        }
        if (_stable < StableFrames)
            missing.push_back(Format("stable frames {0}/{1}", std::max(_stable, 0), StableFrames));
    }
    progress += 0.08f * std::min(1.0f, float(std::max(_stable, 0)) / StableFrames);
    LoadingProgress = progress;
    _missingNow = Join(missing, "; ");
    if (Legacy && Screen && Screen->Shown) Screen->End();
    if (missing.empty() || now - _since > GateCapSeconds) {
        Pass(now, missing.empty(), missing);
        if (Screen && !Legacy) {
            Screen->SetProgress(1);
            Screen->End();
        }
    }
}

void LoadingGate::RedrawMirror() {
    // The mirror's first picture was taken while the map was still arriving. Drawn again now, what it sees of the
    // complete scene has its programs built behind the loading screen, and not at its next refresh in play, when a
    // software renderer stalls for seconds on them. Nobody sees the frame that draws it, so it draws it whole, and
    // the gate waits for one frame of it rather than for six.
    ZqWorldView* world = _app.World();
    if (world && Engine::Exists() && Engine::Current().GetGraphics().HasDevice()) {
        world->Map.Environment().EnvRefreshProbe(true);
    }
}

bool LoadingGate::MirrorRefreshing() const {
    ZqWorldView* world = _app.World();
    if (!world || _mirrorFrames >= MirrorFrames || !Engine::Exists() || !Engine::Current().GetGraphics().HasDevice())
        return false;
    return world->Map.Environment().EnvProbeRefreshing();
}

void LoadingGate::Pass(double now, bool done, const std::vector<std::string>& missing) {
    const ZqWorldView* world = _app.World();
    WorldReadyAt = now;
    _passed = true;
    WorldComplete = true;
    LoadingReport =
        done ? Format(
                   "ready {1:0.00} s after the load start ({2:0.00} s after {0}); {3} models, {4} "
                   "glTF files, {5} clones, {6} HD textures ({7} from DDS, {8} decoded)",
                   Op::new_pos_start_result_zocl, now - _loadStart, now - _since, world ? world->Factory.Built : 0,
                   world ? world->Cache.Loaded() : 0, world ? world->Cache.Clones() : 0, ZqMapTextures::Loaded(),
                   ZqTexCache::DdsHits, ZqTexCache::Misses)
             : Format("cap {0:0} s reached, opened with: {1}", GateCapSeconds, Join(missing, "; "));
    {
        const auto scope = ZqProf::S("gate.remember");
        _app.Positions.Remember();
    }
    // The select page's pre-load kept its map's pictures; the map now holds what it needs.
    ZqTexCache::KeepFolder.clear();
    // The login pages, whose atlases are the largest, are not seen again before the player leaves the world: the
    // lobby shares this skin, and its pictures decode again when it is next drawn.
    if (Skin) Skin->Evict("login");
    // Nor are the lobby's programs that lack a keyword which the world turns on for every draw (its season's, its
    // options'); they too are built again if the lobby is drawn again.
    if (Engine::Exists()) Engine::Current().GetGraphics().ReleaseUnreachablePrograms();
    if (const auto& giveBack = Device::Current().ReturnFreeMemory) giveBack();
    if (done) {
        _app.App.Log.Info("load", "world {0}", LoadingReport);
    } else {
        _app.App.Log.Warning("load", "world {0}", LoadingReport);
    }
    Passed.Emit(done);
}

bool LoadingGate::HoldsInput() {
    const ZqSession* session = _app.Session();
    if (Legacy || _passed || !session || session->State != SessionState::InWorld) return false;
    if (_since < 0 || _app.App.Clock.Real - _since <= HoldCapSeconds) return true;
    if (!_holdCapLogged) {
        _holdCapLogged = true;
        // What is missing at this moment, not what an earlier load reported.
        _app.App.Log.Warning(
            "load", "input released by the hold cap ({1:0} s after {0}), the gate still waits for: {2}",
            Op::new_pos_start_result_zocl, HoldCapSeconds, _missingNow.empty() ? "the map" : _missingNow);
    }
    return false;
}

}  // namespace zq
