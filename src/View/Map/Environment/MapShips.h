#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Task.h"
#include "Engine/Scene/Node.h"
#include "Game/Ship/ZqShipScene.h"
#include "Game/Tables/TableRecords.h"

namespace zq {

class GltfCache;

/// The transport ships of the current map as the ship scene places them at the game's time of day: one holder per
/// animated object under the map's root, its model loaded once when a ship is first due, hidden while none is, and
/// the scene's sounds started as the animation passes them. Owned by the map's environment; main thread.
class MapShips {
public:
    /// One animated object of the map's ship scene.
    struct ShipItem {
        const ShipSceneObject* Obj = nullptr;
        NodeHandle Holder;
        NodeHandle Model;
        bool Loading = false;
        bool Failed = false;
    };

    static inline bool ShipsEnabled = true;
    /// The time of day in seconds that the timetable is read at.
    static std::function<double()> ShipClock;
    /// Whether the server has the ship lying at the port of a scene map (its `port` value), none while the server has
    /// not said; the controller sets it for the login. A ship that the clock would show at the quay while the server
    /// has it elsewhere is not shown there, and one that the server has at the quay is shown lying there; one shown
    /// there that the server sends off sails away.
    static inline std::function<std::optional<bool>(int port)> AnchoredAt;
    /// Starts a ship sound at a world position, heard up to a distance; none until the controller sets it.
    static inline std::function<void(const std::string& file, Vec3 position, float distance)> ShipSound;

    ZqShipScene::Phase ShipPhase = ZqShipScene::Phase::Hidden;
    float ShipSceneSeconds = 0;
    double ShipDepartureIn = 0;
    double ShipArrivalIn = 0;
    int ShipSoundsPlayed = 0;

    explicit MapShips(GltfCache* cache) : _cache(cache) {}

    /// Once a frame, after the season decor.
    void ShipUpdate(NodeHandle root, const std::optional<MapEntry>& entry);
    /// Updates, waits while a model loads (at most `timeoutSeconds`), and updates again.
    Task<> ShipSettle(float timeoutSeconds);
    void Unload();

    int ShipsShown() const;
    int ShipObjects() const { return int(_ships.size()); }
    /// The object's name and the holder of every item, in order.
    std::vector<std::pair<std::string, NodeHandle>> ShipHolders() const;
    const std::vector<ShipItem>& Items() const { return _ships; }

private:
    void CreateShipHolder(ShipItem& item);
    Task<> LoadShip(size_t index, NodeHandle owner);
    void ShipSounds(bool show, float frame);
    bool AnyLoading() const;

    GltfCache* _cache;
    std::vector<ShipItem> _ships;
    const ShipSceneMap* _shipMap = nullptr;
    NodeHandle _shipRoot;
    NodeHandle _shipOwner;
    NodeHandle _root;
    std::optional<MapEntry> _entry;
    float _shipLastFrame = -1;
    /// When a ship shown at the quay went by the server's word, on the ships' clock; none while none is leaving so.
    std::optional<double> _sailedAt;
    TaskScope _tasks;  // last, so that its loads stop before the rest goes
};

}  // namespace zq
