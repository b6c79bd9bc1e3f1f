#pragma once

#include "server/People/TrunkFeature.h"

namespace zq {

/// Tidying inside an open trunk: an item moved to another slot, and part of a stack moved onto another of its kind.
class TrunkSortFeature {
public:
    enum Error : uint8_t { Ok = 0, NoItem = 1, Unfit = 2 };

    TrunkSortFeature(ServerContext& context, TrunkFeature& trunk);

private:
    void OnAlterSlot(Peer& peer, ByteView body);
    void OnDivision(Peer& peer, ByteView body, bool potion);

    ServerContext& _context;
    TrunkFeature& _trunk;
};

}  // namespace zq
