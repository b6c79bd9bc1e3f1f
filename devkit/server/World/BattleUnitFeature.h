#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Base/Bytes.h"
#include "Game/Units/UnitTables.h"
#include "server/People/ItemFeature.h"
#include "server/World/CombatFeature.h"
#include "server/World/WorldPresence.h"

namespace zq {

class EntryFeature;

/// The players' battle units: four slots a character, bought at a mechanic with a key item, taken out of storage
/// to stand parked in the world, boarded, fired with their two weapons from magazines refilled by spare packs, left
/// and sent back. The slots last while the server runs; the keys in the bag are kept with the character. The
/// server's switch for battle units goes to every player who enters the world.
class BattleUnitFeature {
public:
    static constexpr uint32_t Switches = 1;  ///< Battle units on; master skills and the buy merge off.
    static constexpr int Slots = 4;
    static constexpr uint8_t KeyTable = 19;
    /// A unit sells back for half its key's price; each delivery raises its pulling fee by a step, up to a cap, and a
    /// repair clears it.
    static constexpr int SellShare = 2;
    static constexpr uint32_t FeeStep = 100, FeeCap = 1000;
    static constexpr uint32_t NoBullet = 0xFFFFFFFF;
    static constexpr float BoardReach = 30;
    /// A fresh unit carries its frame's full hit points and nothing in its magazines.
    enum Error : uint8_t {
        Ok = 0,
        NoUnit = 1,
        NoMoney = 2,
        NoRoom = 3,
        AlreadyOut = 4,
        TooFar = 6,
        NotOut = 7,
        Riding = 8,
        NotRiding = 9,
        Empty = 12
    };

    struct Unit {
        uint8_t Frame = 0;
        uint32_t Gauge = 0;
        UnitPartBytes Parts{};
        std::array<uint32_t, 2> Bullet{NoBullet, NoBullet};
        std::array<uint32_t, 8> Spare{NoBullet, NoBullet, NoBullet, NoBullet, NoBullet, NoBullet, NoBullet, NoBullet};
        uint32_t PullingFee = 0;
    };
    struct Garage {
        std::array<std::optional<Unit>, Slots> Slot;
        int Delivered = -1;
        uint32_t Parked = 0;  ///< The serial of the unit out in the world; 0 while none is.
        uint16_t ParkedIndex = 0;
        Point3 ParkedAt{};
        bool Riding = false;
    };

    BattleUnitFeature(ServerContext& context, WorldPresence& world, ItemFeature& items, CombatFeature& combat,
                      EntryFeature& entry);

    /// Sets a unit's pulling fee and tells its owner (23,21).
    void SetFee(ZoneClient& client, uint8_t slot, Unit& unit, uint32_t fee);

    /// The unit download (3,14) of a character.
    Bytes Download(const CharacterRecord& character) const;
    Garage& Of(const CharacterRecord& character) { return _garages[character.Serial]; }
    /// A unit of a frame with its default parts, its magazines filled to `rounds` and every spare pack full.
    static Unit Loaded(uint8_t frame, uint16_t rounds);

    int Attacks = 0;
    /// The workshop's requests in the order they came: (23,5), (23,7), (23,9) or (23,11) as type * 256 + sub.
    std::vector<int> WorkshopLog;

private:
    void OnBuy(Peer& peer, ByteView body);
    void OnSell(Peer& peer, ByteView body);
    void OnDeliver(Peer& peer, ByteView body);
    void OnReturn(Peer& peer);
    void OnTake(Peer& peer);
    void OnLeave(Peer& peer, ByteView body);
    void OnAttack(Peer& peer, ByteView body);
    /// A blow at a rider lands on the ridden unit while it has HP left.
    bool TakeBlow(ZoneClient& client, int damage);
    void OnRefill(Peer& peer, ByteView body);
    void OnTuning(Peer& peer, ByteView body);
    void OnRepair(Peer& peer, ByteView body);
    void OnBulletFill(Peer& peer, ByteView body);
    void OnPackFill(Peer& peer, ByteView body);
    /// A workshop request's player, character, unit (null when the slot holds none that the workshop may touch)
    /// and slot, noted in the log of requests.
    struct WorkshopCall {
        ZoneClient& Client;
        CharacterRecord& Character;
        Unit* Target;
        uint8_t Slot;
    };
    WorkshopCall Workshop(Peer& peer, uint8_t slot, int sub);
    /// Takes the fee from the character's Rizazi; false, taking nothing, when they fall short.
    bool Charge(ZoneClient& client, int64_t fee);
    void Park(ZoneClient& client, Garage& garage, bool gettingOff);
    void Unpark(ZoneClient& client, Garage& garage);
    void ToldRide(ZoneClient& client, const Garage& garage, bool take);
    ZoneClient& Living(Peer& peer);

    ServerContext& _context;
    ZoneClients& _clients;
    WorldPresence& _world;
    ItemFeature& _items;
    CombatFeature& _combat;
    std::unordered_map<uint32_t, Garage> _garages;
    uint32_t _nextSerial = 0x00E00001;
    uint16_t _nextIndex = 0xE000;
};

}  // namespace zq
