#pragma once

#include "server/People/ItemFeature.h"

namespace zq {

/// Opens a bag item from the bag as one more page of bag slots, up to `MaxBags`, and merges one bag stack into
/// another of the same item.
class BagFeature {
public:
    static constexpr uint8_t BagTable = 12;
    static constexpr uint8_t PotionTable = 13;
    static constexpr int MaxBags = 5;
    enum Error : uint8_t { Ok = 0, NoItem = 1, NotABag = 2, Full = 3 };

    BagFeature(ServerContext& context, ItemFeature& items);

    int Merges = 0;

private:
    void OnAddBag(Peer& peer, ByteView body);
    void OnMerge(Peer& peer, ByteView body, bool potion);

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
};

}  // namespace zq
