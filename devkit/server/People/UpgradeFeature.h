#pragma once

#include "Game/Exchange/Step4Upgrade.h"
#include "Protocol/Records/BagRequests.h"
#include "server/People/ItemFeature.h"

namespace zq {

/// Adds a level to a worn piece with a talic and up to four jewels, or takes the top level off with the restoration
/// talic. The upgrade word holds the socket count in its top four bits and one talic kind a level in the four bits of
/// each level from the lowest, 15 for an empty level; the client reads it the same way.
class UpgradeFeature {
public:
    static constexpr uint8_t ToolTable = 11;
    static constexpr uint8_t MaterialTable = 18;
    static constexpr uint16_t RestorationTalic = 33;

    enum Error : uint8_t {
        Ok = 0,
        NoItem = 1,
        NotUpgradable = 2,
        BadTalic = 3,
        BadJewel = 4,
        NoTool = 5,
        Full = 6,
        NothingToRemove = 7,
        Failed = 100,
        LevelsLost = 101,
        Destroyed = 102,
    };

    UpgradeFeature(ServerContext& context, ItemFeature& items);

    /// The kind of level that a talic of this resource index gives, as the client reckons it.
    static uint32_t TalicKind(uint16_t index) { return static_cast<uint32_t>(Step4Upgrade::TalicOf(index)); }
    /// The chance in percent that the next level holds.
    static int SuccessPercent(int rank) { return std::max(100 - 15 * rank, 10); }

    int Upgrades = 0;

private:
    struct Position {
        uint8_t Storage = 0;
        uint16_t Serial = 0;
    };

    void OnUpgrade(Peer& peer, ByteView body);
    void OnDowngrade(Peer& peer, ByteView body);
    static Position At(const _STORAGE_POS_INDIV& position);
    StoredItem* Held(ZoneClient& client, Position at);
    /// Takes one of a stack, or the whole item. The client does the same on the answer, so it is not told.
    void UseUp(ZoneClient& client, uint16_t serial);
    void Destroy(ZoneClient& client, uint16_t serial);

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
};

}  // namespace zq
