#pragma once

#include <array>

#include "server/People/ItemFeature.h"

namespace zq {

/// Ore processing at the smelter: a cut takes ore from the bag and the race currency for the fee, and holds the
/// resources it gives for the player; each kind then goes into the bag on its own, to a stack of it or a new slot,
/// or all are disposed of for a little gold. The held resources ride in the character download.
class SmeltingFeature {
public:
    static constexpr int SmelterCode = 5;
    static constexpr float Reach = 150;
    static constexpr uint8_t OreTable = 17, ResourceTable = 18;
    static constexpr size_t MostKinds = 40;
    /// What one piece of each ore gives: the resource and how many pieces it takes for one.
    struct Yield {
        uint16_t Ore, Resource;
        int PerPieces;
    };
    static constexpr std::array<Yield, 3> Yields = {{{0, 0, 1}, {0, 52, 3}, {1, 51, 1}}};
    enum Error : uint8_t { Ok = 0, Failed = 1 };

    SmeltingFeature(ServerContext& context, ItemFeature& items);

    int Cuts = 0, Taken = 0, Disposed = 0;

private:
    void OnCut(Peer& peer, ByteView body);
    void OnIntoBag(Peer& peer, ByteView body);
    void OnDispose(Peer& peer, ByteView body);
    bool NearSmelter(const ZoneClient& client) const;
    ZoneClient& InWorld(Peer& peer, std::string_view what);

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
};

}  // namespace zq
