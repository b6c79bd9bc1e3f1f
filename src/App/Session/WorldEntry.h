#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "Base/Bytes.h"
#include "Base/Task.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/TableRecords.h"
#include "Net/Session/SessionTypes.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoadingGate;
class MapView;
class RememberedPositions;
class ScopeChanges;
class ZoneDispatch;
class ZqWorldView;
struct AppContext;
struct SessionScope;

/// Logging in and entering the world: a fresh login scope for every login, wired to its models and bound to the
/// world view; the data-check gate; and at every map entry a new avatar, its walls and the map's scene, loaded
/// behind the loading screen. It owns the world view for the whole run.
class WorldEntry {
public:
    WorldEntry(AppContext& app, ScopeChanges& scopes, ZoneDispatch& zone, RememberedPositions& positions,
               LoadingGate& gate);
    ~WorldEntry();

    /// Makes the world view, when there is an engine to hold a scene.
    void CreateMapStage();
    void NewSession();
    void BeginLogin();
    /// Whether the data check lets the world be entered. While it runs the answer is no, with no reason.
    bool WorldEntryAllowed(std::string* why = nullptr);

    MapView* Map() const;
    ZqWorldView* World() const { return _world.get(); }
    /// The world view's frame: the map streamed around the avatar, the characters and the camera. Last in a frame.
    void UpdateWorld();
    /// Forgets the avatar of a login or map entry that is being replaced, before its player goes.
    void DropAvatar();
    /// Leaves the world view bound to nothing, before the models go.
    void Unbind();
    std::string MapStatus() const;
    /// Whether a map load is running.
    bool Loading() const { return _tasks.PendingCount() > 0; }

    int StoreRequests = 0;
    /// Radii that the map entries' obstacles learned from the server's refusals, over the run.
    int LearnedRadii = 0;
    int StaleLoads = 0;  ///< Map loads that ended after their login or entry had been replaced.

private:
    void Wire();
    void OnStateChanged(SessionState state);
    void OnEnterMap(const BaseInfo& base);
    void OnZonePacket(ZqOp op, ByteView body);
    /// Runs a handler of world entry; when it fails because a table of the game could not be read, the entry ends at
    /// once with that said, rather than by waiting for an answer that the handler never let through.
    void Entering(const std::function<void()>& handle);
    void LoadWalls(const MapEntry* entry, bool sameMap, std::shared_ptr<const ZqWalls> oldWalls);
    Task<> LoadMapThenEnter(MapEntry entry, glm::vec3 start, uint16_t mapIndex, int loginGen, int mapGen);
    void EnterSameMap();
    void OnInWorld();
    void OnSelfCorrection(uint8_t code, glm::vec3 pos);
    /// The combat model's questions about the avatar and the character, for a new login.
    void WireQueries(SessionScope& login);
    /// The world view's questions about the own character and the blows' about the avatar, bound once for the run.
    void WireWorld();
    /// The character's run bonus and no-run state, for a new avatar.
    void WireAvatar(SessionScope& login, LocalPlayer& local);
    LocalPlayer::MoveBlock AvatarRestriction() const;

    AppContext& _app;
    ScopeChanges& _scopes;
    ZoneDispatch& _zone;
    RememberedPositions& _positions;
    LoadingGate& _gate;
    std::unique_ptr<ZqWorldView> _world;
    TaskScope _tasks;  // after what the tasks use
};

}  // namespace zq
