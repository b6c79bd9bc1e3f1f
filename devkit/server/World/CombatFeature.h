#pragma once

#include <map>

#include "Net/Feeds/Common/ObjectKinds.h"
#include "server/People/ItemFeature.h"
#include "server/World/MonsterHerds.h"

namespace zq {

/// Fights between players and monsters: the player's swings with hits, misses and criticals, the monster that
/// fights back, experience and levels, the player's death and revival at the headquarters.
class CombatFeature {
public:
    /// How far a blow reaches without a weapon of any range, the target's size included.
    static constexpr float Reach = 60;
    /// The bullet of an attack that used no ammunition.
    static constexpr uint8_t NoBullet = 255;
    static constexpr float ChaseRange = 400;
    static constexpr float MonsterReach = 25;
    static constexpr int64_t StrikeEveryMs = 2'000;
    static constexpr int64_t SwingEveryMs = 400;
    static constexpr int MissPercent = 15;
    static constexpr int CriticalPercent = 10;
    static constexpr uint8_t TooFarCode = 1;
    static constexpr uint8_t NoTargetCode = 2;
    static constexpr uint8_t NotReadyCode = 3;
    static constexpr uint8_t NoSpCode = 4;
    /// A skill may come this much before its delay is over: the line and the client's clock are not exact.
    static constexpr int64_t DelayGraceMs = 300;

    CombatFeature(ServerContext& context, WorldPresence& world, MonsterHerds& monsters, ItemFeature& items);

    /// The experience that takes a character from its level to the next.
    static double ExpToNext(int level);
    /// The share of the next level that the character holds, in ten-thousandths, as the client shows it.
    static uint16_t ExpRate(const CharacterRecord& character);
    /// Adds experience, with level-ups and their messages.
    void GiveExp(ZoneClient& client, double exp);
    /// What a fall costs, as a share of the experience that the level needs; it never takes a level away.
    static constexpr double DeathLoss = 0.05;
    static constexpr uint8_t MeleeMastery = 0;
    /// How far from a home map's spawn its town reaches, in which masteries do not grow.
    static constexpr float TownRadius = 250;

    /// Raises the mastery of the weapon in hand, except in a headquarters.
    void GrowMastery(ZoneClient& client);
    /// Whether the player stands where practice teaches: anywhere but the town around a home map's spawn (always,
    /// while `TownRule` is off).
    bool Teaches(const ZoneClient& client) const;
    /// The rule that nothing is learnt in a town; the console lifts it to show that the mastery tour notices.
    bool TownRule = true;
    /// Adds points to one stat: `kind` 0 is a mastery (melee, range, defence, shield, three make entries, special),
    /// 1 a skill's and 2 a force's cumulative points; `entry` counts within the kind. The client is told the new
    /// value. Throws `std::invalid_argument` for an entry that the kind lacks.
    uint32_t AddStat(ZoneClient& client, int kind, int entry, uint32_t points);
    /// Hurts a player, who dies at 0; a matchless player is hurt only by `Kill`.
    void Hurt(ZoneClient& client, int damage);
    void Kill(ZoneClient& client);
    /// Raises a fallen player in the home town with full points, as the revival request does.
    void Revive(ZoneClient& client);
    /// The monster dies as if the player had struck the last blow: the loot is the player's, and the experience.
    void KilledBy(Monster& monster, ZoneClient& client);
    void SetLevel(ZoneClient& client, int level);
    /// Lets every skill of the player go out again at once.
    void ForgetDelays(const ZoneClient& client) {
        std::erase_if(_skillUsedMs, [&](const auto& entry) { return entry.first.first == client.Link.Id; });
    }

    /// The monster that a request names, when it may be struck from where the player stands; else the refusal.
    Monster* Target(ZoneClient& client, CombatKind kind, uint16_t index, float reach);
    /// How far the player's normal attack reaches: the worn weapon's own range comes on top of `Reach`, so that a
    /// bow, a gun or a launcher strikes from as far as the client aims it.
    float AttackReach(const CharacterRecord& character) const;
    /// The index of the ammunition that an attack names by its serial, as the blow's result reports it; `NoBullet`
    /// for a serial that is no ammunition in the player's embellishments.
    static uint8_t BulletIndex(const CharacterRecord& character, uint16_t serial);
    /// Lands a blow that hits, already told to everyone.
    void Strike(ZoneClient& client, Monster& monster, int damage) { Land(client, monster, damage, false); }

    /// A plain blow as everybody around is told of it.
    static Bytes AttackResultFrame(CombatKind attacker, uint32_t serial, bool critical, CombatKind target,
                                   uint32_t targetSerial, int damage, uint8_t bullet = 0);

    /// Told of every monster that a player killed, after its loot and experience.
    std::vector<std::function<void(const Monster&, ZoneClient&)>> Killed;
    /// Told of every fall of a player, with the experience that it cost.
    std::vector<std::function<void(ZoneClient&, double lost)>> Died;
    /// Told when a blow fells a player of another race: the winner, then the fallen.
    std::vector<std::function<void(ZoneClient&, ZoneClient&)>> PlayerKilled;
    /// Refuses a blow at a monster, having told the client why; unset, every blow lands.
    std::function<bool(ZoneClient&, Monster&)> RefuseStrike;
    /// What weakens a player in a fight, in per mille: the share that the player's blows lose, and the share that
    /// the blows the player takes gain, as a destroyed headquarters' terminal does to its race.
    struct Weakness {
        uint16_t AttackPermille = 0, DefencePermille = 0;
    };
    /// The weakness of a player at this moment; unset, nobody is weakened.
    std::function<Weakness(const ZoneClient&)> Weakened;
    /// A blow of the player, less what the player's weakness takes from it; a hit stays a hit of at least 1.
    int Dealt(const ZoneClient& attacker, int damage) const;
    /// A blow at the player, with what the player's weakness adds to it.
    int Taken(const ZoneClient& target, int damage) const;
    /// Takes a blow meant for the player, as the unit that the player rides does; true when it took the blow.
    std::function<bool(ZoneClient&, int damage)> TakeBlow;
    int Hits = 0;
    int Misses = 0;
    int Criticals = 0;
    int PlayerHits = 0;

private:
    /// Tells the client how far the character stands towards the next level.
    void TellExp(ZoneClient& client);
    void OnAttack(Peer& peer, ByteView body);
    void OnSkill(Peer& peer, ByteView body);
    /// Lands a blow that was already told to everyone.
    void Land(ZoneClient& client, Monster& monster, int damage, bool missed);
    void OnRevival(Peer& peer);
    /// A swing at another player: only at one of another race, outside the headquarters, within reach.
    void StrikePlayer(ZoneClient& client, uint16_t index, uint8_t bullet);
    void Tick(int64_t nowMs);
    void Fight(Monster& monster, int64_t nowMs, float seconds);
    void Die(ZoneClient& client);

    ServerContext& _context;
    ZoneClients& _clients;
    WorldPresence& _world;
    MonsterHerds& _monsters;
    ItemFeature& _items;
    struct SwingPace {
        double Credit = SwingBurst;
        int64_t LastMs = 0;
    };
    static constexpr double SwingBurst = 3;

    std::unordered_map<uint32_t, SwingPace> _paces;
    /// When each connection last used each skill.
    std::map<std::pair<uint32_t, int>, int64_t> _skillUsedMs;
    int64_t _lastTickMs = -1;
};

}  // namespace zq
