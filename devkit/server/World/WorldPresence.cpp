/*
 * Keeps each client's `Seen` set in step with the frames it was sent, so that set decides who
 * hears of whom. `Settle` compares the distances around one client and lets `Show` and `Hide`
 * change the set and send the matching frame together. `ToWatchers` passes frames on by those sets
 * without measuring range again, and `Tick` repeats the positions of the players in them.
 * Entering, moving and stopping go through `Settle`, while leaving clears the sets on both sides.
 */
#include "server/World/WorldPresence.h"

#include <cmath>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/WorldSightRecords.h"

namespace zq {
namespace {

// Also sent when a player merely walks out of range, for `Settle` hides with this same code.
constexpr uint8_t LeftWorldCode = 0;

}  // namespace

Bytes PlayerMessages::FixPosition(const ZoneClient& player) {
    return ZqWire::Build(_player_fixpositon_zocl{.wIndex = player.Index,
                                                 .dwSerial = player.AvatarSerial,
                                                 .wEquipVer = player.EquipVersion,
                                                 .byRaceCode = player.Character->RaceSex,
                                                 .zCur = WholePosition(player.Character->Pos),
                                                 .dwStateFlag = player.StateFlags});
}

Bytes PlayerMessages::NewView(const ZoneClient& player) {
    return ZqWire::Build(_other_new_view_zocl{.wIndex = player.Index,
                                              .dwSerial = player.AvatarSerial,
                                              .wEquipVer = player.EquipVersion,
                                              .zPos = WholePosition(player.Character->Pos),
                                              .byRaceCode = player.Character->RaceSex,
                                              .dwStateFlag = player.StateFlags});
}

// The target goes out as X and Z only; the height stays behind.
Bytes PlayerMessages::Move(const ZoneClient& player) {
    return ZqWire::Build(
        _player_move_zocl{.dwSerial = player.AvatarSerial,
                          .zCur = WholePosition(player.Character->Pos),
                          .zTar = {WholeCoordinate(player.Target[0]), WholeCoordinate(player.Target[2])}});
}

Bytes PlayerMessages::Stop(const ZoneClient& player) {
    return ZqWire::Build(
        _player_stop_zocl{.dwSerial = player.AvatarSerial, .zCur = WholePosition(player.Character->Pos)});
}

Bytes PlayerMessages::Destroy(const ZoneClient& player, uint8_t code) {
    return ZqWire::Build(
        _player_destroy_zocl{.wIndex = player.Index, .dwSerial = player.AvatarSerial, .byState = code});
}

Bytes PlayerMessages::MapOut(const ZoneClient& player, uint8_t type) {
    return ZqWire::Build(_other_map_out_zocl{.byMapOutType = type, .dwSerial = player.AvatarSerial});
}

// `context.Clients` must be set before this is built, for it is dereferenced here and kept as a
// reference.
WorldPresence::WorldPresence(ServerContext& context) : _context(context), _clients(*context.Clients) {
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
    // The client is hidden from the others before any other feature lets go of it.
    context.ClosedHandlers.insert(context.ClosedHandlers.begin(), [this](Peer& peer) {
        if (ZoneClient* client = _clients.Find(peer); client && client->InWorld()) Leave(*client);
    });
}

// Distance is measured on the ground, height left out, and squares are compared to spare a root.
// The edge counts as near: dx 240 and dz 320 give 57,600 + 102,400 = 160,000, exactly 400 squared.
bool WorldPresence::InRange(const ZoneClient& one, const ZoneClient& other) const {
    if (!one.InWorld() || !other.InWorld() || one.Character->Map != other.Character->Map) return false;
    const float dx = one.Character->Pos[0] - other.Character->Pos[0];
    const float dz = one.Character->Pos[2] - other.Character->Pos[2];
    return dx * dx + dz * dz <= ViewRange * ViewRange;
}

// The caller sets the stage to `InWorld` first, else `InRange` finds nobody near. With its own set
// emptied, the client is shown each neighbour anew.
void WorldPresence::Enter(ZoneClient& client) {
    client.Seen.clear();
    client.SeenMonsters.clear();
    client.Moving = false;
    Settle(client);
}

void WorldPresence::MoveAway(ZoneClient& client, uint8_t mapOutType, int map, const Point3& at, uint8_t mapInMode) {
    Leave(client, mapOutType);
    client.Character->Map = map;
    client.Character->Pos = at;
    // Set after `Leave`, which keeps the stage when it is given a map-out type.
    // `EntryFeature::OnStartPosition` accepts this stage and compares the client's mode with the
    // one stored next.
    client.Stage = ClientStage::MapLoading;
    client.MapInMode = mapInMode;
    client.Moving = false;
    _context.Accounts.Changed(*client.Login);
}

void WorldPresence::Leave(ZoneClient& client, std::optional<uint8_t> mapOutType) {
    _clients.ForEach([&](ZoneClient& other) {
        // Goes by who was shown the player, not by range, so nobody keeps a player that has gone.
        if (&other != &client && other.Seen.contains(client.AvatarSerial)) {
            other.Seen.erase(client.AvatarSerial);
            // Tests whether a type was given, not its value: a type of 0 is still a map move.
            other.Link.Send(mapOutType ? PlayerMessages::MapOut(client, *mapOutType)
                                       : PlayerMessages::Destroy(client, LeftWorldCode));
        }
    });
    client.Seen.clear();
    // The client forgets every object when it loads a map, so each must be shown again.
    client.SeenMonsters.clear();
    if (!mapOutType) client.Stage = ClientStage::Lobby;
}

void WorldPresence::Moved(ZoneClient& client) {
    // Settling first shows the player to those it has just come near before they get its move, and
    // spares those it has left behind.
    Settle(client);
    ToWatchers(client, PlayerMessages::Move(client), false);
}

void WorldPresence::Stopped(ZoneClient& client) {
    Settle(client);
    ToWatchers(client, PlayerMessages::Stop(client), false);
}

void WorldPresence::ToWatchers(ZoneClient& from, ByteView frame, bool includeSelf) {
    if (includeSelf) from.Link.Send(ToBytes(frame));
    _clients.ForEach([&](ZoneClient& other) {
        if (&other != &from && other.Seen.contains(from.AvatarSerial)) other.Link.Send(ToBytes(frame));
    });
}

// Counts each direction, so two players who see each other make 2.
int WorldPresence::VisiblePairs() {
    int pairs = 0;
    _clients.ForEach([&](ZoneClient& client) { pairs += static_cast<int>(client.Seen.size()); });
    return pairs;
}

void WorldPresence::Show(ZoneClient& watcher, ZoneClient& seen, bool arriving) {
    watcher.Seen.insert(seen.AvatarSerial);
    watcher.Link.Send(arriving ? PlayerMessages::NewView(seen) : PlayerMessages::FixPosition(seen));
}

void WorldPresence::Hide(ZoneClient& watcher, ZoneClient& seen, uint8_t code) {
    watcher.Seen.erase(seen.AvatarSerial);
    watcher.Link.Send(PlayerMessages::Destroy(seen, code));
}

// The two directions are checked apart, for each client has its own set. When A walks up to B, A
// gets B's fixed position and B gets A as a new arrival. A pair whose state has not changed gets
// nothing, so this can run at each step.
void WorldPresence::Settle(ZoneClient& client) {
    _clients.ForEach([&](ZoneClient& other) {
        if (&other == &client) return;
        const bool near = InRange(client, other);
        if (near && !client.Seen.contains(other.AvatarSerial)) Show(client, other, false);
        if (near && !other.Seen.contains(client.AvatarSerial)) Show(other, client, true);
        if (!near && client.Seen.contains(other.AvatarSerial)) Hide(client, other, LeftWorldCode);
        if (!near && other.Seen.contains(client.AvatarSerial)) Hide(other, client, LeftWorldCode);
    });
}

void WorldPresence::Tick(int64_t nowMs) {
    // One clock serves all watchers: after a round at 12,000 ms the next comes at 17,000 ms or at
    // the first tick after it.
    if (nowMs - _lastMentionMs < MentionEveryMs) return;
    _lastMentionMs = nowMs;
    _clients.ForEach([&](ZoneClient& watcher) {
        if (!watcher.InWorld()) return;
        for (const uint32_t serial : watcher.Seen) {
            // A serial that no longer leads to a client is passed over.
            if (const ZoneClient* seen = _clients.ByAvatar(serial))
                watcher.Link.Send(PlayerMessages::FixPosition(*seen));
        }
    });
}

}  // namespace zq
