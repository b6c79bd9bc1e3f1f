#pragma once

#include <cstdint>
#include <map>

#include "server/Core/ServerContext.h"

namespace zq {

class CombatFeature;
class ItemFeature;
class RadarFeature;
struct StoredItem;
struct ZoneClient;

/// Four small items used from the bag: the firecracker, which bursts and is used up; the recovery item, which wins
/// back a share of the experience that the last fall cost, once for each fall; the NPC link (the trunk bell), which
/// lets the client open its service from afar and is used up unless the item data calls it reusable; and the radar,
/// which scans the map around its user and is used up, and which its user may not use again before its delay is
/// over. The share won back and the service come from the game's item-use data, as the client reads them.
class BagCharmsFeature {
public:
    static constexpr uint8_t RecoveryTable = 30, FirecrackerTable = 32, RadarTable = 34, LinkTable = 35;
    enum FirecrackerCode : uint8_t { Burst = 0, NoFirecracker = 1, FirecrackerDead = 2 };
    enum RecoveryCode : uint8_t { Recovered = 0, NoRecoveryItem = 1, NothingLost = 2, RecoveryDead = 3 };
    /// The link's refusals are the ones that the client names: not a link item, and no service known for it.
    enum LinkCode : uint8_t { Linked = 0, NotLinkItem = 2, NoService = 3, LinkDead = 4 };
    /// The radar's refusals; the client words its own the wait, by the delay that it keeps.
    enum RadarCode : uint8_t { Scanned = 0, NoRadar = 1, RadarDead = 2, RadarWait = 8 };
    /// How far around its user a radar sees, and how long until the user's next radar may scan: the length of the
    /// client's picture of a scan.
    static constexpr float RadarRange = 1000;
    static constexpr uint32_t RadarDelaySec = 120;

    BagCharmsFeature(ServerContext& context, ItemFeature& items, CombatFeature& combat, RadarFeature& radar);

    /// The experience that a recovery item could still win back for a character, by serial.
    double Recoverable(uint32_t character) const;
    int Bursts = 0;
    int RadarScans = 0;

private:
    void OnFirecracker(Peer& peer, ByteView body);
    void OnRecovery(Peer& peer, ByteView body);
    void OnLink(Peer& peer, ByteView body);
    void OnRadar(Peer& peer, ByteView body);
    ZoneClient& InWorld(Peer& peer, const char* what);
    /// The bag item of that serial and table, or none.
    StoredItem* BagItem(ZoneClient& client, uint16_t serial, uint8_t table);
    /// Uses up one of a stack, telling the client what is left.
    void UseOne(ZoneClient& client, StoredItem& item);

    ServerContext& _context;
    ItemFeature& _items;
    CombatFeature& _combat;
    RadarFeature& _radar;
    /// By character serial, when the character's next radar may scan.
    std::map<uint32_t, int64_t> _radarReadyMs;
    /// By character serial, the experience that the last fall cost, while no recovery item has won it back.
    std::map<uint32_t, double> _lost;
};

}  // namespace zq
