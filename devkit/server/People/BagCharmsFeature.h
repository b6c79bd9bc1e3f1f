#pragma once

#include <cstdint>
#include <map>

#include "server/Core/ServerContext.h"

namespace zq {

class CombatFeature;
class ItemFeature;
struct StoredItem;
struct ZoneClient;

/// Three small items used from the bag: the firecracker, which bursts and is used up; the recovery item, which wins
/// back a share of the experience that the last fall cost, once for each fall; and the NPC link (the trunk bell),
/// which lets the client open its service from afar and is used up unless the item data calls it reusable. The share
/// won back and the service come from the game's item-use data, as the client reads them.
class BagCharmsFeature {
public:
    static constexpr uint8_t RecoveryTable = 30, FirecrackerTable = 32, LinkTable = 35;
    enum FirecrackerCode : uint8_t { Burst = 0, NoFirecracker = 1, FirecrackerDead = 2 };
    enum RecoveryCode : uint8_t { Recovered = 0, NoRecoveryItem = 1, NothingLost = 2, RecoveryDead = 3 };
    /// The link's refusals are the ones that the client names: not a link item, and no service known for it.
    enum LinkCode : uint8_t { Linked = 0, NotLinkItem = 2, NoService = 3, LinkDead = 4 };

    BagCharmsFeature(ServerContext& context, ItemFeature& items, CombatFeature& combat);

    /// The experience that a recovery item could still win back for a character, by serial.
    double Recoverable(uint32_t character) const;
    int Bursts = 0;

private:
    void OnFirecracker(Peer& peer, ByteView body);
    void OnRecovery(Peer& peer, ByteView body);
    void OnLink(Peer& peer, ByteView body);
    ZoneClient& InWorld(Peer& peer, const char* what);
    /// The bag item of that serial and table, or none.
    StoredItem* BagItem(ZoneClient& client, uint16_t serial, uint8_t table);
    /// Uses up one of a stack, telling the client what is left.
    void UseOne(ZoneClient& client, StoredItem& item);

    ServerContext& _context;
    ItemFeature& _items;
    CombatFeature& _combat;
    /// By character serial, the experience that the last fall cost, while no recovery item has won it back.
    std::map<uint32_t, double> _lost;
};

}  // namespace zq
