#pragma once

#include <map>

#include "Game/Tables/SfDef.h"
#include "Protocol/Records/CombatRequestRecords.h"
#include "server/People/PartyFeature.h"
#include "server/World/CombatFeature.h"
#include "server/World/EffectFeature.h"

namespace zq {

/// Skills, forces and class skills cast on players rather than struck at a foe: each is checked for the ability,
/// its cost, its delay and its reach, then heals or lays its effect on the target (and, for an area ability, on the
/// caster's party around), and those who see the caster hear of it. A force grows with every use.
class CastFeature {
public:
    static constexpr int64_t DelayGraceMs = CombatFeature::DelayGraceMs;
    static constexpr int HealBase = 20;
    static constexpr int HealPerLevel = 5;
    /// A player raised where he fell gets back this share of his points, as one over the number.
    static constexpr int RaisedShare = 4;
    enum Error : uint8_t {
        Ok = 0,
        Unknown = 1,
        BadTarget = 2,
        TooFar = 3,
        NotReady = 4,
        NoPoints = 5,
        EffectStillOn = 12
    };

    CastFeature(ServerContext& context, WorldPresence& world, CombatFeature& combat, PartyFeature& party,
                EffectFeature& effects);

    /// The delay check of every ability, shared with the attack forces: false, and a violation, when it is early.
    bool Ready(Peer& peer, const SfDef& sf);
    /// The character's three points in one message, as the client's combat model takes them.
    static Bytes PointsFrame(const CharacterRecord& character);
    /// Forgets when the player last used each ability, and fills its points: the next cast can go out at once.
    void Refresh(ZoneClient& client);
    /// Counts one use of a force item and tells the client its new count.
    uint32_t GrowForce(ZoneClient& client, StoredItem& force);

    int Casts = 0;
    int Raised = 0;
    /// Whether a cast must be refused because its effect is still on the bearer; unset, never.
    std::function<bool(const ZoneClient& caster, const ZoneClient& bearer, uint16_t code)> StillOn;

private:
    struct Target {
        CombatKind Kind = CombatKind::Player;
        uint16_t Index = 0;
        uint32_t Serial = 0;
    };

    void OnForce(Peer& peer, ByteView body);
    void OnSkill(Peer& peer, ByteView body, bool classSkill);
    /// Checks and carries out a cast; answers the error for the caster.
    Error Cast(ZoneClient& caster, const SfDef* sf, int level, Target target, int& points);
    void Apply(ZoneClient& caster, ZoneClient& target, const SfDef& sf, int level);
    /// Raises a fallen player where he lies and tells him and those who see him.
    void Raise(ZoneClient& caster, ZoneClient& fallen);
    static Target TargetOf(const _CHRID& id);
    void TellOthers(ZoneClient& caster, const Bytes& frame);

    ServerContext& _context;
    ZoneClients& _clients;
    WorldPresence& _world;
    CombatFeature& _combat;
    PartyFeature& _party;
    EffectFeature& _effects;
    /// When each connection last used each ability, by its effect code.
    std::map<std::pair<uint32_t, uint16_t>, int64_t> _usedMs;
};

}  // namespace zq
