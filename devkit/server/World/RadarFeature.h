#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "server/Core/ServerContext.h"
#include "server/World/MonsterHerds.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// The radar scan: what stands on a player's map, sent in pages of fifty that the client asks for one by one, after
/// the delay until the scan may run again.
class RadarFeature {
public:
    static constexpr size_t PageSize = 50;
    static constexpr uint8_t MonsterBlip = 0;
    static constexpr uint8_t PlayerBlip = 1;

    struct Blip {
        uint8_t Type = 0;
        float X = 0;
        float Z = 0;
    };

    RadarFeature(ServerContext& context, MonsterHerds& monsters);

    /// Scans the player's map within `range` units and sends the delay and the first page; answers the blips found.
    size_t Scan(ZoneClient& client, float range, uint32_t delayMs);
    /// The pages that wait for the client, by peer.
    size_t Waiting(const ZoneClient& client) const;

private:
    void OnNext(Peer& peer, ByteView body);
    void SendPage(ZoneClient& client);

    ZoneClients& _clients;
    MonsterHerds& _monsters;
    std::map<uint32_t, std::vector<Blip>> _pending;
};

}  // namespace zq
