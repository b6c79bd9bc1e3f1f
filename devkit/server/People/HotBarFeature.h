#pragma once

#include "server/Core/ServerContext.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// What the client keeps on the server between logins: the hot bar's slots and the places of the bag's items.
class HotBarFeature {
public:
    static constexpr size_t Links = 50;
    static constexpr uint16_t EmptyLink = 0xFFFF;

    explicit HotBarFeature(ServerContext& context);

    /// The body of the hot bar's download.
    static Bytes Board(const CharacterRecord& character);

private:
    void OnLinks(Peer& peer, ByteView body);
    void OnItemSlots(Peer& peer, ByteView body);

    ServerContext& _context;
    ZoneClients& _clients;
};

}  // namespace zq
