#pragma once

#include "server/People/ItemFeature.h"

namespace zq {

/// Opens a bag item from the bag as one more page of bag slots, up to `MaxBags`.
class BagFeature {
public:
    static constexpr uint8_t BagTable = 12;
    static constexpr int MaxBags = 5;
    enum Error : uint8_t { Ok = 0, NoItem = 1, NotABag = 2, Full = 3 };

    BagFeature(ServerContext& context, ItemFeature& items);

private:
    void OnAddBag(Peer& peer, ByteView body);

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
};

}  // namespace zq
