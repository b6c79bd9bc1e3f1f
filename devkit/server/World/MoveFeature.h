#pragma once

#include "Protocol/ZqMoveCrypt.h"
#include "server/Core/ServerContext.h"
#include "server/World/MonsterHerds.h"
#include "server/World/WorldPresence.h"

namespace zq {

/// The scrambled movement and target messages: their counters, the speed and plausibility of each reported
/// position, the echo to the mover and the news to those who see it, or a refusal with the server's position.
class MoveFeature {
public:
    /// What a reported position may be off by; the reaches of blows, casts and pickings allow for it too.
    static constexpr float Slack = MovePace::Slack;
    static constexpr uint8_t RefusedCode = 1;
    /// The code of a move error that only places the player, as the console's moves within a map do.
    static constexpr uint8_t PlacedCode = 0;

    MoveFeature(ServerContext& context, WorldPresence& world, MonsterHerds& monsters);

    /// Puts a player in the world somewhere else on its own map: the client is told its new place, those around see
    /// it stand there, and its next report is measured from it. No map changes.
    void Place(ZoneClient& client, const Point3& at);

private:
    template <WireRecord T>
    std::optional<T> Open(Peer& peer, ZqOp op, ByteView body);
    bool Accept(ZoneClient& client, const WirePosition& reported);
    void OnMove(Peer& peer, ByteView body);
    void OnRealPosition(Peer& peer, ByteView body);
    void OnStop(Peer& peer, ByteView body);
    void OnTarget(Peer& peer, ByteView body);

    ServerContext& _context;
    ZoneClients& _clients;
    WorldPresence& _world;
    MonsterHerds& _monsters;
};

}  // namespace zq
