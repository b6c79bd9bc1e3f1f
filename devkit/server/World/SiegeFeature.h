#pragma once

#include <cstdint>
#include <map>

#include "server/Core/ServerContext.h"

namespace zq {

class BattleUnitFeature;
class CombatFeature;
class MonsterHerds;
class WorldPresence;

/// Siege mode: a player uses a siege kit from the bag to mount it, stands where he is while it is on, strikes at a
/// ground point from further off, and uses the kit again to take it off. Those who see him are told when the kit
/// goes on and comes off, and those who come into his map later are told of it at their entry. A map change, the
/// end of the connection and death take the kit off.
class SiegeFeature {
public:
    /// The server's table of siege kits.
    static constexpr uint8_t KitTable = 27;
    /// Mounting or taking off a kit takes this long; no siege attack goes out before it is mounted.
    static constexpr int64_t DeployMs = 3000;
    /// How much further a siege attack reaches than the weapon's own blow.
    static constexpr float KitRange = 50;
    static constexpr int MaxTargets = 32;

    /// The answers, as the client words them.
    enum Code : uint8_t {
        Done = 0,
        KitWornOut = 2,  ///< the kit has no durability left
        NoKit = 3,       ///< no such kit in the bag
        Riding = 4,
        ShieldWorn = 5,
        InUse = 8,
        LevelLow = 11,  ///< the kit's level is above the character's; as a release answer, no kit is on
        NotDeployed = 11,
    };

    SiegeFeature(ServerContext& context, WorldPresence& world, MonsterHerds& monsters, CombatFeature& combat,
                 BattleUnitFeature& units);

    /// Whether the player has a kit on; its item index, or -1.
    int KitOf(const ZoneClient& client) const;

    int Deploys = 0, Releases = 0, Attacks = 0;

private:
    struct Mounted {
        uint16_t KitSerial = 0;
        uint16_t KitIndex = 0;
        int64_t SinceMs = 0;
        uint32_t Avatar = 0;
        int Map = 0;
    };

    void OnDeploy(Peer& peer, ByteView body);
    void OnRelease(Peer& peer);
    void OnAttack(Peer& peer, ByteView body);
    uint8_t Check(const ZoneClient& client, const StoredItem* kit) const;
    /// Takes the kit off and tells those who see the player; false when none was on.
    bool TakeOff(ZoneClient& client);

    ServerContext& _context;
    WorldPresence& _world;
    MonsterHerds& _monsters;
    CombatFeature& _combat;
    BattleUnitFeature& _units;
    std::map<uint32_t, Mounted> _mounted;  ///< By connection.
};

}  // namespace zq
