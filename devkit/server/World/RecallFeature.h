#pragma once

#include "server/Core/ServerContext.h"
#include "server/World/WorldPresence.h"

namespace zq {

/// The map moves that are not portals: a recall to a place the server chooses (the console's jumps, and a player
/// who accepts being called to another), and the move to the race's holy-stone map.
class RecallFeature {
public:
    static constexpr uint8_t RecallMode = 4;
    static constexpr uint8_t StoneMode = 1;
    static constexpr uint8_t StoneSuccess = 50;
    static constexpr uint8_t StoneRefused = 1;
    static constexpr uint8_t RecallMapOut = 1;
    /// The map where the races fight over their holy stones.
    static constexpr std::string_view StoneMapCode = "Sette";
    enum CallError : uint8_t { Called = 0, CallerGone = 5, Declined = 7, NotAsked = 8 };

    RecallFeature(ServerContext& context, WorldPresence& world);

    /// Moves a player in the world to a map and place with the recall's answer.
    void Move(ZoneClient& client, int map, const Point3& at, uint8_t mode = RecallMode);
    /// Asks `called` whether it will come to where `caller` stands.
    void Call(ZoneClient& caller, ZoneClient& called);

private:
    void OnDecide(Peer& peer, ByteView body);
    void OnStoneMap(Peer& peer);

    ServerContext& _context;
    ZoneClients& _clients;
    WorldPresence& _world;
    /// The calls that wait for an answer: by request id, the called connection and the caller's avatar serial.
    struct PendingCall {
        uint32_t Called = 0;
        uint32_t Caller = 0;
    };
    std::map<uint16_t, PendingCall> _calls;
    uint16_t _nextCall = 1;
};

}  // namespace zq
