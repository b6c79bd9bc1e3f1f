#pragma once

#include <set>

#include "server/People/ItemFeature.h"

namespace zq {

/// The account's trunk: made with a password, opened with it, and items and money moved between it and the bag.
/// The serials of its items are given when it is opened, after the bag's, so that they never meet a bag serial.
class TrunkFeature {
public:
    static constexpr int SlotsPerPage = 20;
    enum Error : uint8_t { Ok = 0, Refused = 1, WrongPassword = 2, NoTrunk = 3, Exists = 4 };

    explicit TrunkFeature(ServerContext& context);

private:
    void OnCreate(Peer& peer, ByteView body);
    void OnOpen(Peer& peer, ByteView body);
    void OnMove(Peer& peer, ByteView body);
    void OnMoney(Peer& peer, ByteView body);
    ZoneClient& InWorld(Peer& peer);
    /// The trunk of a client that has opened it.
    TrunkRecord& Opened(ZoneClient& client);
    static bool SlotFree(const std::vector<StoredItem>& items, uint8_t storage, int slot);

    ServerContext& _context;
    ZoneClients& _clients;
    std::set<uint32_t> _open;  // by connection
};

}  // namespace zq
