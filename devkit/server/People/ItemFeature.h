#pragma once

#include <functional>
#include <map>

#include "server/People/LooksFeature.h"
#include "server/People/LootTable.h"
#include "server/World/MonsterHerds.h"

namespace zq {

/// A box on the ground with one item, which only its owner may take while it is fresh.
struct LootBox {
    /// As the client reads a box's state: an owned box is its owner's, a free one is anybody's of the thrower's race.
    enum State : uint8_t { Owned = 0, Free = 1 };
    static constexpr uint8_t AnyRace = 255;

    uint16_t Index = 0;
    StoredItem Item;
    int Map = 0;
    Point3 Pos{};
    uint32_t Owner = 0;  ///< An avatar serial; 0 lets anybody take it.
    uint8_t BoxState = Free;
    uint8_t ThrowerRace = AnyRace;
    int64_t FreeMs = 0;  ///< When an owned box becomes free.
    int64_t VanishMs = 0;
    /// A money pouch that the box holds in place of its item: taking it credits the purse. None at an amount of 0.
    uint8_t PouchTier = 0;
    uint8_t PouchCurrency = 0;  ///< 1 for gold, otherwise the race currency.
    uint32_t PouchAmount = 0;
};

/// Held items: loot boxes, taking and merging, throwing, wearing and taking off, potions, and items given by the
/// console. Serials go on from where the client's download count stopped, as the client expects.
class ItemFeature {
public:
    static constexpr float Reach = 60;
    static constexpr int64_t BoxLifeMs = 60'000;
    /// How long a monster's loot stays its killer's alone.
    static constexpr int64_t OwnedForMs = 20'000;
    static constexpr uint16_t SerialLimit = 4096;
    static constexpr uint8_t PotionTable = 13;
    static constexpr int PotionHeal = 50;
    /// The potion kind of the class refine capsule, which mends nothing and resets the drinker's class.
    static constexpr int RefineKind = 13;
    enum PouchResult : uint8_t { PouchTaken = 0, WalletFull = 1 };

    /// A potion of a kind drunk again this much before its reuse delay has passed is still taken.
    static constexpr int64_t PotionGraceMs = 300;

    enum Error : uint8_t { Ok = 0, NoItem = 1, NoRoom = 2, TooFar = 3, NotYours = 4, Unfit = 5, TooSoon = 6 };
    /// The equip answer's own code for a wearer below the item's level, as the client's result texts read it.
    static constexpr uint8_t EquipLevelLow = 1;
    /// The equip answer's own code for a piece that the wearer's race-sex may not wear.
    static constexpr uint8_t EquipRaceRefused = 2;

    ItemFeature(ServerContext& context, LooksFeature& looks);

    /// Resets the class of the client for a refine capsule and answers it; false, with the capsule kept, when there
    /// is nothing to reset. Set by the class feature.
    std::function<bool(ZoneClient&)> ResetClass;

    /// Drops a box of an item that anybody may take where the player stands.
    LootBox& DropAt(const ZoneClient& client, uint8_t table, uint16_t index, uint32_t amount);
    /// Drops a money pouch that anybody may take where the player stands, and tells those who see it what it holds.
    LootBox& DropPouch(const ZoneClient& client, uint8_t tier, uint8_t currency, uint32_t amount);
    /// Drops a box owned by the killer where the monster fell, with the next entry of the loot list for the
    /// monster's level: an item, or a money pouch.
    LootBox& DropLoot(const Monster& monster, const ZoneClient& killer);
    const LootTable& Loot() const { return _loot; }
    /// Puts an item into a free bag slot, as a new entry, and tells the client.
    StoredItem* Give(ZoneClient& client, uint8_t table, uint16_t index, uint32_t amount, uint32_t upt = 0);
    StoredItem* Find(ZoneClient& client, uint8_t storage, uint16_t serial);
    /// Empties the bag, telling the client of each item; answers how many went.
    int ClearBag(ZoneClient& client);
    void AddMoney(ZoneClient& client, uint32_t rizazi, uint32_t gold);
    /// Puts an item into a free bag slot with the next serial, telling the client nothing; false without room.
    bool Insert(ZoneClient& client, StoredItem item);
    /// Tells the client of an item that came into the bag as a reward, and why: a quest, the mail and so on.
    static void TellReward(ZoneClient& client, const StoredItem& placed, uint8_t reason);
    /// The bag slots that hold nothing.
    int FreeBagSlots(const CharacterRecord& character) const;
    const std::map<uint16_t, LootBox>& Boxes() const { return _boxes; }
    /// Told of every item that a player picks up from the ground, with the amount taken.
    std::vector<std::function<void(ZoneClient&, const StoredItem&, uint32_t amount)>> Taken;
    LootBox* FindBox(uint16_t index) {
        const auto found = _boxes.find(index);
        return found == _boxes.end() ? nullptr : &found->second;
    }

private:
    void OnTake(Peer& peer, ByteView body);
    void OnThrow(Peer& peer, ByteView body);
    void OnEquip(Peer& peer, ByteView body);
    /// The wearer's level with what the carried items add to it, as the client reckons it.
    static int EquipLevel(const CharacterRecord& character);
    void OnUnequip(Peer& peer, ByteView body);
    void OnPotion(Peer& peer, ByteView body);
    /// False, and a violation, when a potion of its kind was drunk within its reuse delay.
    bool PotionReady(Peer& peer, const StoredItem& potion);
    void Tick(int64_t nowMs);
    LootBox& Place(StoredItem item, int map, const Point3& at, uint32_t owner, uint8_t throwerRace);
    /// Tells the players on the box's map of its new state.
    void Freed(LootBox& box);
    void Remove(uint16_t box);
    /// Sends a frame to every player on the box's map who can see it.
    void ToViewers(const LootBox& box, const Bytes& frame);
    void TakePouch(ZoneClient& client, LootBox& box);
    /// Puts money into a box and tells those who see it what it holds.
    void FillPouch(LootBox& box, uint8_t tier, uint8_t currency, uint32_t amount);
    std::optional<int> FreeBagSlot(const CharacterRecord& character) const;
    std::optional<uint16_t> NextSerial(ZoneClient& client);
    ZoneClient& Living(Peer& peer);

    ServerContext& _context;
    ZoneClients& _clients;
    LooksFeature& _looks;
    LootTable _loot;
    std::map<uint16_t, LootBox> _boxes;
    uint16_t _nextBox = 1;
    /// When each connection last drank each kind of potion.
    std::map<std::pair<uint32_t, int>, int64_t> _drunkMs;
};

}  // namespace zq
