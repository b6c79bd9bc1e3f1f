#pragma once

#include "server/Core/ServerContext.h"
#include "server/World/WorldPresence.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// The players' gestures and jumps: a request is told to everyone who sees the player, the player included, so that
/// each client plays it on that character.
class GestureFeature {
public:
    /// Wire codes 0 to 16 are the gestures, 17 the jump.
    static constexpr uint8_t LastWire = 17;

    GestureFeature(ServerContext& context, WorldPresence& world);

    int Told = 0;

private:
    void OnGesture(Peer& peer, ByteView body);

    ServerContext& _context;
    ZoneClients& _clients;
    WorldPresence& _world;
};

}  // namespace zq
