/*
 * Poses a map's ships by the time of day: each update reads the timetable, lets the server's word
 * override it, turns the result into an animation frame and moves one holder node per object to
 * that frame. Models load in background tasks that may finish after the map has changed, so they
 * check ownership again before touching an item. Sounds are found by comparing the frame with that
 * of the previous update, which makes them depend on regular updates.
 */
#include "View/Map/Environment/MapShips.h"

#include <cmath>

#include "Base/Clock.h"
#include "Base/Console.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Ship/ZqShip.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqObj.h"
#include "View/Map/Environment/ZqShadows.h"

namespace zq {
namespace {

/// A longer step than this between two updates is a hitch, whose sounds would all come at once.
constexpr float MostFramesBetweenSounds = 90;
constexpr double SecondsOfDay = 86400;

}  // namespace

std::function<double()> MapShips::ShipClock = [] {
    return ZqShipClock::SecondsOfDay(Engine::Exists() ? Engine::Current().RealTime() : SteadyNowSeconds());
};

void MapShips::ShipUpdate(NodeHandle root, const std::optional<MapEntry>& entry) {
    // Stored before the early return, so that a load still under way sees that its root is no
    // longer current, and ShipSettle can repeat the call.
    _root = root;
    _entry = entry;
    if (!root || !entry) return;
    if (!(_shipOwner == root) || !_shipOwner) {
        _ships.clear();
        _shipRoot = {};
        _shipOwner = root;
        ShipPhase = ZqShipScene::Phase::Hidden;
        _shipLastFrame = -1;
        _sailedAt.reset();
        _shipMap = ZqShipScene::MapOf(ZqShipScene::Data(), entry->folder);
        if (_shipMap) {
            for (const ShipSceneObject& object : _shipMap->objects) {
                // Items point into the scene data rather than copy it, so that data has to outlive
                // them.
                if (!object.glb.empty()) _ships.push_back({.Obj = &object});
            }
        }
    }
    // Items come only from a scene that was found, so _shipMap is set from here on.
    if (_ships.empty()) return;
    const ShipSceneFile* file = ZqShipScene::Data();
    ZqShipScene::Timeline timeline;
    const double now = ShipClock();
    if (!ShipsEnabled || !file ||
        !ZqShipScene::SceneTime(file->schedule, _shipMap->port, now, &file->timing, timeline)) {
        timeline = {};
    }
    // The dock's portal goes by what the server says, so the picture at the quay does too.
    if (const std::optional<bool> anchored = file && AnchoredAt ? AnchoredAt(_shipMap->port) : std::nullopt) {
        if (*anchored && timeline.Phase != ZqShipScene::Phase::Docked) {
            timeline = {.Phase = ZqShipScene::Phase::Docked, .Scene = file->timing.docked_s};
        } else if (!*anchored && timeline.Phase == ZqShipScene::Phase::Docked) {
            timeline = {.DepIn = timeline.DepIn, .ArrIn = timeline.ArrIn};
        }
    }
    // A ship that lay at the quay and is gone by the server's word sails off as the timetable's ships do, from the
    // moment it went, rather than vanishing from the quay.
    if (file && timeline.Phase == ZqShipScene::Phase::Hidden &&
        (ShipPhase == ZqShipScene::Phase::Docked || _sailedAt)) {
        // ShipPhase still holds the previous update's phase here, so Docked means that the ship
        // has only now gone. On later updates, with the phase at Leaving, the kept start time
        // leads back into this branch.
        if (!_sailedAt) _sailedAt = now;
        // Adding a day keeps the span positive over midnight: gone at 86390 and now 5 gives 5 -
        // 86390 + 86400 = 15 seconds.
        const double sailing = std::fmod(now - *_sailedAt + SecondsOfDay, SecondsOfDay);
        if (sailing < file->timing.leave_s) {
            timeline.Phase = ZqShipScene::Phase::Leaving;
            timeline.Scene = static_cast<float>(file->timing.land_s + sailing);
        }
    } else if (timeline.Phase != ZqShipScene::Phase::Hidden) {
        _sailedAt.reset();
    }
    ShipPhase = timeline.Phase;
    ShipSceneSeconds = timeline.Scene;
    ShipDepartureIn = timeline.DepIn;
    ShipArrivalIn = timeline.ArrIn;
    const float frame = ZqShipScene::Frame(timeline.Scene, _shipMap->total_frame, file ? file->fps : 30);
    const bool show = ShipPhase != ZqShipScene::Phase::Hidden;
    for (size_t i = 0; i < _ships.size(); ++i) {
        ShipItem& item = _ships[i];
        if (!show) {
            if (item.Holder && item.Holder->IsActive()) item.Holder->SetActive(false);
            continue;
        }
        if (item.Failed) continue;
        if (!item.Holder) CreateShipHolder(item);
        if (!item.Holder->IsActive()) item.Holder->SetActive(true);
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
        ZqShipScene::ToLocal(ZqShipScene::ObjectMatrix(item.Obj, frame), position, rotation, scale);
        item.Holder->SetLocalPosition(position);
        item.Holder->SetLocalRotation(rotation);
        item.Holder->SetLocalScale(scale);
        // The holder must exist by now, since LoadShip copies its handle. The pose above does not
        // wait for the model, which therefore appears in place.
        if (!item.Model && !item.Loading && _cache) _tasks.Spawn(LoadShip(i, root));
    }
    ShipSounds(show, frame);
}

void MapShips::CreateShipHolder(ShipItem& item) {
    if (!_shipRoot) _shipRoot = _root->CreateChild("Transport ships");
    item.Holder = _shipRoot->CreateChild("Ship " + item.Obj->name + " " + item.Obj->dummy);
}

Task<> MapShips::LoadShip(size_t index, NodeHandle owner) {
    _ships[index].Loading = true;
    // Copied ahead of the wait, because the list may be rebuilt during it; that is also why the
    // item is reached by index and not by reference.
    const std::string glb = _ships[index].Obj->glb;
    const NodeHandle holder = _ships[index].Holder;
    // The items belong to their map; after a wait they may be another map's, so each step asks again.
    const auto ours = [&] { return _root == owner && _shipOwner == owner && index < _ships.size(); };
    try {
        const NodeHandle model = co_await _cache->Instantiate(glb, holder);
        if (!model) {
            if (ours()) _ships[index].Failed = true;
            Console::Warning("[zq] ship: model {0} not found", glb);
        } else if (!ours() || !holder) {
            ZqObj::Kill(model);
        } else {
            // Clears the model root's own transform, so that the holder alone places it.
            model->SetLocalPosition(Vec3(0));
            model->SetLocalRotation(Quat(1, 0, 0, 0));
            model->SetLocalScale(Vec3(1));
            for (const Handle<Renderer>& renderer : model->GetAllInChildren<Renderer>(Search::All))
                renderer->Shadows = ZqShadows::MapEntitiesCast ? ShadowCasting::On : ShadowCasting::Off;
            _ships[index].Model = model;
        }
    } catch (const std::exception& error) {
        if (ours()) _ships[index].Failed = true;
        Console::Warning("[zq] ship: {0}", error.what());
    }
    if (ours()) _ships[index].Loading = false;
}

void MapShips::ShipSounds(bool show, float frame) {
    const float last = _shipLastFrame;
    // Updated ahead of the checks, so sounds passed in too long a step are dropped and not played
    // late. A value of -1 means that no earlier frame is known, and the first frame shown then
    // only sets the start.
    _shipLastFrame = show ? frame : -1;
    if (!show || last < 0 || frame <= last || frame - last > MostFramesBetweenSounds || !_shipMap ||
        _shipMap->sounds.empty() || !ShipSound) {
        return;
    }
    for (const ShipSceneSound& sound : _shipMap->sounds) {
        // A step is open at its start and closed at its end: going from 100 to 103 plays the
        // sounds at 101 to 103, and the next step begins after 103.
        if (!(last < float(sound.frame) && float(sound.frame) <= frame) || sound.file.empty()) continue;
        const auto match = std::ranges::find_if(
            _ships, [&](const ShipItem& item) { return EqualsIgnoreCase(item.Obj->dummy, sound.dummy); });
        if (match == _ships.end()) continue;
        const Vec3 local = ZqCoords::ServerToLocal(ZqShipScene::DummyPosition(*match->Obj, frame));
        ShipSound(sound.file, _root->TransformPoint(local), sound.dist);
        ++ShipSoundsPlayed;
    }
}

bool MapShips::AnyLoading() const {
    return std::ranges::any_of(_ships, &ShipItem::Loading);
}

// Works on the root and entry of the last ShipUpdate. The first update starts the loads, and the
// second poses the ships for the time that passed meanwhile.
Task<> MapShips::ShipSettle(float timeoutSeconds) {
    ShipUpdate(_root, _entry);
    const double deadline = SteadyNowSeconds() + double(timeoutSeconds);
    while (SteadyNowSeconds() < deadline && AnyLoading())
        co_await WaitUnscaledSeconds(0.05);
    ShipUpdate(_root, _entry);
}

int MapShips::ShipsShown() const {
    return int(std::ranges::count_if(
        _ships, [](const ShipItem& item) { return item.Model && item.Holder && item.Holder->IsActiveInHierarchy(); }));
}

std::vector<std::pair<std::string, NodeHandle>> MapShips::ShipHolders() const {
    std::vector<std::pair<std::string, NodeHandle>> holders;
    for (const ShipItem& item : _ships)
        holders.emplace_back(item.Obj->name, item.Holder);
    return holders;
}

void MapShips::Unload() {
    // Loads write into the items, so they are stopped before the list is cleared.
    _tasks.CancelAll();
    _ships.clear();
    _shipRoot = _shipOwner = _root = {};
    _shipMap = nullptr;
    _entry.reset();
    _shipLastFrame = -1;
    _sailedAt.reset();
    ShipPhase = ZqShipScene::Phase::Hidden;
}

}  // namespace zq
