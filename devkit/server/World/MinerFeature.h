#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "server/People/ItemFeature.h"
#include "server/State/StateDatabase.h"

namespace zq {

class EntryFeature;

/// Personal miners: a miner item set down in the field becomes a miner object that, while a battery in one of its
/// two slots has charge, mines the chosen ore into the player's ore storage; the storage is bought once, and its ore
/// is taken into the bag a stack at a time. The storage is kept in the state database and sent at each world entry.
/// A miner stands until it is collected, while the server runs: when its owner leaves, its batteries go back to his
/// bag, and when he is back in the world, his items numbered anew, he is told of it again as he was at its install.
class MinerFeature final : public StateWriter {
public:
    static constexpr uint8_t MinerTable = 33, BatteryTable = 16, OreTable = 17, InMiner = 250;
    static constexpr uint32_t StoragePrice = 250;
    static constexpr int64_t MineEveryMs = 3000;
    /// A miner is set down this far beside its owner, along x, so that it stands next to the avatar, not in it, and
    /// well within the reach at which its control window opens.
    static constexpr float Aside = 20;
    static constexpr int StorageSlots = 40;
    static constexpr uint8_t OreKinds = 5;
    enum Code : uint8_t { Ok = 0, Failed = 1, NoMoney = 2, Twice = 3 };

    struct Battery {
        uint16_t Serial = 0xFFFF;
        uint16_t Index = 0;
        uint32_t Dur = 0;
    };
    struct Miner {
        uint32_t Obj = 0;
        /// The miner item: its serial in the numbering of `Era`, and its last known bag place, which finds it again
        /// once the owner's items were numbered anew.
        uint16_t Item = 0;
        uint32_t Era = 0;
        int ItemSlot = -1;
        /// Whether the owner was told of it in the numbering of `Era`.
        bool Told = false;
        uint16_t Rec = 0;
        uint32_t Avatar = 0;
        int Map = 0;
        Point3 At{};
        uint8_t Ore = 0;
        std::array<Battery, 2> Slots{};
        int64_t NextMs = 0;
    };
    struct Stored {
        uint16_t Ore = 0;
        uint32_t Count = 0;
        uint16_t Serial = 0;
    };
    struct Player {
        std::optional<Miner> Placed;
        bool HasStorage = false;
        std::map<int, Stored> Storage;
    };

    MinerFeature(ServerContext& context, ItemFeature& items, EntryFeature& entry);
    ~MinerFeature() override;
    MinerFeature(const MinerFeature&) = delete;
    MinerFeature& operator=(const MinerFeature&) = delete;

    const Player* Of(uint32_t character) const;
    /// The storage download (3,55): whether a storage exists and its entries by slot. Each entry takes the serial
    /// that the client counts along for it.
    Bytes Download(ZoneClient& client);

    void Write(StateDatabase& state) override;
    void Committed() override { _dirty.clear(); }

private:
    void Load();
    void Changed(uint32_t character) { _dirty.insert(character); }
    /// The placed miner's batteries go to free bag places; the miner stays.
    void TakeBack(ZoneClient& client, Player& player);
    /// A player back in the world under a new numbering of his items learns of his miner again; a miner whose item
    /// has left the bag goes.
    void Reclaim(ZoneClient& client, Player& player);
    void SendInstalled(ZoneClient& client, Miner& miner);
    void OnMakeStorage(Peer& peer);
    void OnInstall(Peer& peer, ByteView body);
    void OnCollect(Peer& peer, ByteView body);
    void OnSelectOre(Peer& peer, ByteView body);
    void OnInsert(Peer& peer, ByteView body);
    void OnExtract(Peer& peer, ByteView body);
    void OnPopOre(Peer& peer, ByteView body);
    void Tick(int64_t nowMs);
    void MineOnce(ZoneClient& client, Player& player);
    ZoneClient& Living(Peer& peer);
    Player& Own(const ZoneClient& client) { return _players[client.Character->Serial]; }
    bool BagSlotFree(const CharacterRecord& character, int slot) const;

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
    std::map<uint32_t, Player> _players;  ///< By character record.
    std::set<uint32_t> _dirty;
    uint32_t _nextObj = 1;
    int64_t _nowMs = 0;
};

}  // namespace zq
