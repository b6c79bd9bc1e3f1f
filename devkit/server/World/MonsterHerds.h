#pragma once

#include <memory>
#include <vector>

#include "server/Core/ServerContext.h"
#include "server/World/WorldPresence.h"

namespace zq {

/// One monster of the world. Owned by `MonsterHerds`; others name it by serial.
struct Monster {
    uint32_t Serial = 0;
    uint16_t Index = 0;
    const MonsterKind* Kind = nullptr;
    int Map = 0;
    Point3 Home{};
    float Radius = 0;
    Point3 Pos{};
    Point3 Target{};
    bool Moving = false;
    bool Alive = true;
    int Hp = 0;
    int MaxHp = 0;
    int64_t NextDecisionMs = 0;
    int64_t RespawnAtMs = 0;
    /// The avatar that it fights; while there is one, the fight and not the herd moves it.
    uint32_t Foe = 0;
    int64_t NextStrikeMs = 0;
    /// A training dummy: it stands, never hits back and never dies.
    bool Dummy = false;
    /// The avatar that it runs from, keeping `FleeKeep` away, while no fight holds it.
    uint32_t FleeFrom = 0;
    float FleeKeep = 0;
};

/// The monsters of every map: their herds spawn from the maps' fields, wander round their home, are shown to the
/// players who come within sight, are mentioned before the client would forget them, die and come back.
class MonsterHerds {
public:
    static constexpr uint32_t FirstSerial = 0x0010'0000;
    static constexpr int64_t RespawnMs = 15'000;
    static constexpr int64_t MentionEveryMs = 5'000;
    /// A health rate is in ten-thousandths of the whole.
    static constexpr uint16_t FullHealth = 10'000;

    explicit MonsterHerds(ServerContext& context);

    Monster& Spawn(const MonsterKind& kind, int map, const Point3& at, float radius);
    /// Spreads `count` monsters of the first kind round a map's spawn point, for loads and benches.
    void SpawnCrowd(int map, int count);
    Monster* Find(uint32_t serial);
    /// A monster by its index in the world, the number that the client's world shows beside its serial.
    Monster* AtIndex(uint32_t index);
    void Kill(Monster& monster);
    /// How much of its health a monster has left, in ten-thousandths; a living monster never reads 0.
    static uint16_t HealthRate(const Monster& monster);
    /// Takes a blow's damage off a monster that does not die of it and tells those who see it what is left, so
    /// that their target frames follow the fight; a dummy takes nothing. Whether the blow killed it is the caller's.
    void Wound(Monster& monster, int damage);
    /// Sends a frame to every player in the world who sees the monster.
    void ToWatchers(const Monster& monster, const Bytes& frame, const ZoneClient* except = nullptr);
    size_t Count() const { return _monsters.size(); }
    const std::vector<std::unique_ptr<Monster>>& All() const { return _monsters; }

    /// Sets the avatar that a monster fights (0: none). A fight moves it at its war speed and the herd at its walking
    /// pace, so watchers are told the state in which the client paces it whenever that changes.
    void SetFoe(Monster& monster, uint32_t avatar);
    /// Makes a monster flee an avatar, keeping `keep` away from it, shown running; 0 lets it stand again.
    void Flee(Monster& monster, uint32_t avatar, float keep);
    /// Forgets what a client has been shown, for a map entry.
    void Forget(ZoneClient& client) { client.SeenMonsters.clear(); }

private:
    void Tick(int64_t nowMs);
    void Walk(Monster& monster, float seconds, int64_t nowMs);
    /// Keeps a fleeing monster its distance from its avatar; false when the avatar is not there to flee from.
    bool RunAway(Monster& monster);
    void Sight(ZoneClient& client, bool mention);

    ServerContext& _context;
    ZoneClients& _clients;
    std::vector<std::unique_ptr<Monster>> _monsters;
    uint32_t _nextSerial = FirstSerial;
    int64_t _lastTickMs = -1;
    int64_t _lastMentionMs = 0;
};

namespace MonsterMessages {

Bytes Create(const Monster& monster);
Bytes FixPosition(const Monster& monster);
Bytes Move(const Monster& monster);
Bytes Destroy(const Monster& monster, uint8_t code);
Bytes State(const Monster& monster);
Bytes Health(const Monster& monster);

}  // namespace MonsterMessages
}  // namespace zq
