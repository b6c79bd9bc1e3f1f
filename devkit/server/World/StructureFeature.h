#pragma once

#include <cstdint>
#include <map>

#include "server/People/ItemFeature.h"
#include "server/World/CombatFeature.h"
#include "server/World/StrikeFeature.h"

namespace zq {

/// Guard towers and traps that players set down: a tower from its kit with the materials that its table lists, a
/// trap from its kit, each shown to everybody on the map and to who comes later, and taken back by its owner, the kit
/// coming back with it. Once built, a tower shoots the monsters and the enemies within its range, and the monsters
/// that it shot strike back until it falls; a trap hides from the other races and springs on the first enemy that
/// steps on it.
class StructureFeature {
public:
    /// A client forgets a structure that it hears nothing of for 20 s, so each is named again well within that.
    static constexpr int64_t MentionEveryMs = 5000;
    static constexpr uint8_t TowerTable = 25, TrapTable = 26;
    static constexpr float Reach = 60;
    static constexpr size_t MostMaterials = 32;
    enum Error : uint8_t { Ok = 0, Failed = 1, NoMaterial = 2, TooFar = 3, NotYours = 4 };
    /// The code of a destroy record: taken back, or destroyed (a fallen tower, a sprung trap).
    static constexpr uint8_t TakenBack = 0, Destroyed = 1;
    static constexpr int64_t ShotEveryMs = 1500;
    /// How near a monster stands to a tower to strike it, the tower's size included.
    static constexpr float StrikeReach = 45;
    /// What a trap's range adds for the size of who steps on it.
    static constexpr float TrapSlack = 10;

    struct Placed {
        bool Tower = true;
        uint32_t Owner = 0;  ///< The avatar serial of who set it down.
        uint32_t Character = 0;
        int Map = 0;
        uint16_t Index = 0;
        uint16_t Rec = 0;
        uint8_t Race = 0;
        Point3 At{};
        uint32_t AccountSerial = 0;
        /// A tower's kit, whose durability is the tower's hit points: its serial in the numbering of `KitEra`, and
        /// its last known bag place, which finds it again once the owner's items were numbered anew.
        uint16_t Kit = 0;
        uint32_t KitEra = 0;
        int KitSlot = -1;
        int Hp = 0;
        int64_t ReadyAtMs = 0;
        /// Built: a tower fights, a trap is armed and hidden from the other races.
        bool Complete = false;
        int64_t NextShotMs = 0;
        /// The monsters that a tower shot, which strike back while they stand within reach.
        std::map<uint32_t, int64_t> Foes;
    };

    StructureFeature(ServerContext& context, ItemFeature& items, StrikeFeature& strikes, MonsterHerds& monsters,
                     CombatFeature& combat);

    const std::map<uint32_t, Placed>& All() const { return _placed; }
    /// Sets a structure's hit points as a blow would, its owner told; at 0 it falls. False for no such structure.
    bool SetHp(uint32_t serial, int hp);

    int TowerShots = 0;
    int TrapsSprung = 0;
    int Fallen = 0;

private:
    void OnMakeTower(Peer& peer, ByteView body);
    void OnBackTower(Peer& peer, ByteView body);
    void OnMakeTrap(Peer& peer, ByteView body);
    void OnBackTrap(Peer& peer, ByteView body);
    /// The created structure's record, for everybody on its map.
    void Show(uint32_t serial, const Placed& placed);
    /// The standing structure's record, for one player who comes into the map.
    void ShowTo(ZoneClient& client, uint32_t serial, const Placed& placed, int64_t nowMs);
    void Hide(uint32_t serial, const Placed& placed, uint8_t code = TakenBack);
    void Tick(int64_t nowMs);
    void Finish(uint32_t serial, Placed& placed);
    void Shoot(uint32_t serial, Placed& placed, int64_t nowMs);
    void StrikeBack(uint32_t serial, Placed& placed, int64_t nowMs);
    /// Springs the trap when an enemy stands on it; true when it did and is gone.
    bool Spring(uint32_t serial, const Placed& placed);
    /// A player whom a structure of that race and owner fights: another race, alive, away from the headquarters.
    bool Enemy(const ZoneClient& client, const Placed& placed) const;
    /// The structure's owner while he is in the world with the character that built it.
    ZoneClient* OwnerOf(const Placed& placed);
    /// The stored character that built the structure, in play or not; `account` holds it in memory meanwhile.
    CharacterRecord* BuilderOf(const Placed& placed, std::shared_ptr<Account>& account);
    /// A tower's kit in its builder's bag: by serial while the numbering it was known in stands, else by its kind at
    /// its last place, then by its kind. Found for an owner in play, it takes his numbering.
    StoredItem* KitOf(Placed& placed, CharacterRecord& builder, const ZoneClient* owner);
    /// Hurts a monster as the structure's blow; a kill is the owner's while he plays.
    void Wound(Monster& monster, const Placed& placed, int damage);
    void ToMap(int map, ZqOp op, ByteView body);
    template <WireMessage T>
    void ToMap(int map, const T& record) {
        ToMap(map, T::Op, EncodeRecord(record));
    }
    void Mention(int64_t nowMs);
    /// Takes an amount from a bag stack, as the client is told; an emptied stack goes.
    void Spend(ZoneClient& client, uint16_t serial, uint32_t amount);
    ZoneClient& Living(Peer& peer);
    /// The place asked for, when it lies within reach of the player.
    std::optional<Point3> PlaceNear(const CharacterRecord& character, int16_t x, int16_t y, int16_t z) const;

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
    StrikeFeature& _strikes;
    MonsterHerds& _monsters;
    CombatFeature& _combat;
    std::map<uint32_t, Placed> _placed;
    uint32_t _nextSerial = 1;
    int64_t _lastMentionMs = 0;
};

}  // namespace zq
