#include "server/World/MonsterHerds.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Game/Tables/ZqTables.h"
#include "Net/Feeds/Common/ObjectKinds.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/TargetRecords.h"
#include "Protocol/Records/WorldSightRecords.h"

namespace zq {
namespace {

// The client moves a monster of this state at its war speed, and one of state 0 at its walking pace. A monster is in
// it while it flees, and while it fights, which moves it at its war speed.
constexpr uint16_t RunningState = 1;
// The client keeps a corpse only for a monster removed with code 0; any other code drops it at once.
constexpr uint8_t DiedCode = 0;
constexpr uint8_t OutOfSightCode = 1;
constexpr float CrowdRadius = 300;
// A fleeing monster hops away only once the avatar has come this much nearer than it keeps.
constexpr float FleeSlack = 1;

uint16_t StateOf(const Monster& monster) {
    return monster.Foe != 0 || monster.FleeFrom != 0 ? RunningState : 0;
}

}  // namespace

Bytes MonsterMessages::Create(const Monster& monster) {
    return ZqWire::Build(_monster_create_zocl{.wRecIndex = static_cast<uint16_t>(monster.Kind->Index),
                                              .wIndex = monster.Index,
                                              .dwSerial = monster.Serial,
                                              .zPos = WholePosition(monster.Pos),
                                              .wStateInfo = StateOf(monster)});
}

Bytes MonsterMessages::FixPosition(const Monster& monster) {
    return ZqWire::Build(_monster_fixpositon_zocl{.wRecIndex = static_cast<uint16_t>(monster.Kind->Index),
                                                  .wIndex = monster.Index,
                                                  .dwSerial = monster.Serial,
                                                  .zCur = WholePosition(monster.Pos),
                                                  .wStateInfo = StateOf(monster)});
}

Bytes MonsterMessages::Move(const Monster& monster) {
    return ZqWire::Build(
        _monster_move_zocl{.dwSerial = monster.Serial,
                           .zCur = WholePosition(monster.Pos),
                           .zTar = {WholeCoordinate(monster.Target[0]), WholeCoordinate(monster.Target[2])}});
}

Bytes MonsterMessages::State(const Monster& monster) {
    return ZqWire::Build(_monster_change_state_zocl{.dwSerial = monster.Serial, .wMonsterState = StateOf(monster)});
}

Bytes MonsterMessages::Health(const Monster& monster) {
    return ZqWire::Build(target_object_hp_inform{.byID = static_cast<uint8_t>(CombatKind::Monster),
                                                 .dwSerial = monster.Serial,
                                                 .wHPRate = MonsterHerds::HealthRate(monster)});
}

Bytes MonsterMessages::Destroy(const Monster& monster, uint8_t code) {
    return ZqWire::Build(
        _monster_destroy_zocl{.wIndex = monster.Index, .dwSerial = monster.Serial, .byDestroyCode = code});
}

MonsterHerds::MonsterHerds(ServerContext& context) : _context(context), _clients(*context.Clients) {
    for (const MapPlace& map : context.Content.Maps) {
        for (const MonsterField& field : map.Fields) {
            const MonsterKind* kind = context.Content.Monster(field.Monster);
            if (!kind) continue;
            for (int i = 0; i < field.Count; ++i)
                Spawn(*kind, map.Index, field.At, field.Radius);
        }
    }
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
    context.ClosedHandlers.push_back([this](Peer& peer) {
        if (ZoneClient* client = _clients.Find(peer)) Forget(*client);
    });
}

Monster& MonsterHerds::Spawn(const MonsterKind& kind, int map, const Point3& at, float radius) {
    auto monster = std::make_unique<Monster>();
    monster->Serial = _nextSerial++;
    monster->Index = static_cast<uint16_t>(_monsters.size());
    monster->Kind = &kind;
    monster->Map = map;
    monster->Home = at;
    monster->Radius = radius;
    monster->Pos = {at[0] + _context.Rng.Range(-radius, radius), at[1], at[2] + _context.Rng.Range(-radius, radius)};
    monster->Target = monster->Pos;
    monster->MaxHp = monster->Hp = 40 + 30 * kind.Level;
    monster->NextDecisionMs = _context.NowMs() + _context.Rng.Range(0, 4000);
    _monsters.push_back(std::move(monster));
    return *_monsters.back();
}

void MonsterHerds::SpawnCrowd(int map, int count) {
    const MapPlace* place = _context.Content.Map(map);
    if (!place || _context.Content.Monsters.empty()) throw std::invalid_argument("no such map");
    for (int i = 0; i < count; ++i)
        Spawn(_context.Content.Monsters.front(), map, place->Spawn, CrowdRadius);
}

Monster* MonsterHerds::Find(uint32_t serial) {
    if (serial < FirstSerial || serial - FirstSerial >= _monsters.size()) return nullptr;
    return _monsters[serial - FirstSerial].get();
}

Monster* MonsterHerds::AtIndex(uint32_t index) {
    return index < _monsters.size() ? _monsters[index].get() : nullptr;
}

uint16_t MonsterHerds::HealthRate(const Monster& monster) {
    if (!monster.Alive || monster.Hp <= 0) return 0;
    if (monster.MaxHp <= 0 || monster.Hp >= monster.MaxHp) return FullHealth;
    const int64_t rate = int64_t(monster.Hp) * FullHealth / monster.MaxHp;
    return static_cast<uint16_t>(std::clamp<int64_t>(rate, 1, FullHealth));
}

void MonsterHerds::Wound(Monster& monster, int damage) {
    if (monster.Dummy || damage <= 0) return;
    monster.Hp -= damage;
    if (monster.Hp > 0) ToWatchers(monster, MonsterMessages::Health(monster));
}

void MonsterHerds::Kill(Monster& monster) {
    if (!monster.Alive) return;
    monster.Alive = false;
    monster.Moving = false;
    monster.Hp = 0;
    monster.Foe = 0;
    monster.RespawnAtMs = _context.NowMs() + RespawnMs;
    ToWatchers(monster, MonsterMessages::Destroy(monster, DiedCode));
    _clients.ForEach([&](ZoneClient& client) { client.SeenMonsters.erase(monster.Serial); });
}

void MonsterHerds::Walk(Monster& monster, float seconds, int64_t nowMs) {
    if (!monster.Alive) {
        if (nowMs < monster.RespawnAtMs) return;
        monster.Alive = true;
        monster.Hp = monster.MaxHp;
        monster.Pos = monster.Target = monster.Home;
        return;
    }
    if (monster.Foe != 0) return;
    if (monster.FleeFrom != 0 && RunAway(monster)) return;
    if (monster.Moving) {
        const float speed = monster.Kind->WalkSpeed * ZqTables::SpeedUnit;
        const float left = GroundDistance(monster.Pos, monster.Target);
        const float step = speed * seconds;
        if (left <= step) {
            monster.Pos = monster.Target;
            monster.Moving = false;
            monster.NextDecisionMs = nowMs + _context.Rng.Range(2000, 6000);
        } else {
            monster.Pos[0] += (monster.Target[0] - monster.Pos[0]) * step / left;
            monster.Pos[2] += (monster.Target[2] - monster.Pos[2]) * step / left;
        }
        return;
    }
    if (nowMs < monster.NextDecisionMs || monster.Radius <= 0) return;
    const float reach = monster.Radius;
    monster.Target = {monster.Home[0] + _context.Rng.Range(-reach, reach), monster.Home[1],
                      monster.Home[2] + _context.Rng.Range(-reach, reach)};
    monster.Moving = true;
    ToWatchers(monster, MonsterMessages::Move(monster));
}

void MonsterHerds::SetFoe(Monster& monster, uint32_t avatar) {
    const uint16_t was = StateOf(monster);
    monster.Foe = avatar;
    if (StateOf(monster) != was) ToWatchers(monster, MonsterMessages::State(monster));
}

void MonsterHerds::Flee(Monster& monster, uint32_t avatar, float keep) {
    monster.FleeFrom = keep > 0 ? avatar : 0;
    monster.FleeKeep = std::max(keep, 0.0f);
    if (monster.FleeFrom == 0 && monster.Moving) {
        monster.Moving = false;
        monster.Target = monster.Pos;
        ToWatchers(monster, MonsterMessages::FixPosition(monster));
    }
    ToWatchers(monster, MonsterMessages::State(monster));
}

bool MonsterHerds::RunAway(Monster& monster) {
    const ZoneClient* from = _clients.ByAvatar(monster.FleeFrom);
    if (!from || !from->InWorld() || from->Character->Map != monster.Map) return false;
    // It keeps its distance from where the avatar is going, as soon as the server hears of the walk, rather than
    // racing it there: an avatar that walks up to it then finds it as far away as ever when it stops, however fast
    // either of them runs and however slowly the client's frames come.
    const Point3& at = from->Moving ? from->Target : from->Character->Pos;
    const float distance = GroundDistance(at, monster.Pos);
    if (distance >= monster.FleeKeep - FleeSlack) {
        // A wander that the order cut short ends where the monster stands.
        if (std::exchange(monster.Moving, false)) {
            monster.Target = monster.Pos;
            ToWatchers(monster, MonsterMessages::FixPosition(monster));
        }
        return true;
    }
    // Straight away from the avatar; off along x when they stand on one spot.
    const float awayX = distance > 0 ? (monster.Pos[0] - at[0]) / distance : 1;
    const float awayZ = distance > 0 ? (monster.Pos[2] - at[2]) / distance : 0;
    monster.Pos = {at[0] + awayX * monster.FleeKeep, monster.Pos[1], at[2] + awayZ * monster.FleeKeep};
    monster.Target = monster.Pos;
    monster.Moving = false;
    ToWatchers(monster, MonsterMessages::FixPosition(monster));
    return true;
}

void MonsterHerds::Sight(ZoneClient& client, bool mention) {
    const CharacterRecord& character = *client.Character;
    for (const auto& owned : _monsters) {
        const Monster& monster = *owned;
        const bool near = monster.Alive && monster.Map == character.Map &&
                          GroundDistance(monster.Pos, character.Pos) <= WorldPresence::ViewRange;
        const bool seen = client.SeenMonsters.contains(monster.Serial);
        if (near && !seen) {
            client.SeenMonsters.insert(monster.Serial);
            client.Link.Send(MonsterMessages::Create(monster));
            if (monster.Moving) client.Link.Send(MonsterMessages::Move(monster));
        } else if (!near && seen) {
            client.SeenMonsters.erase(monster.Serial);
            client.Link.Send(MonsterMessages::Destroy(monster, OutOfSightCode));
        } else if (near && mention) {
            // The client stands a monster where a fixed position puts it: one that walks is told its walk again, or
            // the client would hold it there and jump it on at the next word of it, by as far as it walked meanwhile.
            client.Link.Send(monster.Moving ? MonsterMessages::Move(monster) : MonsterMessages::FixPosition(monster));
        }
    }
}

void MonsterHerds::ToWatchers(const Monster& monster, const Bytes& frame, const ZoneClient* except) {
    _clients.ForEach([&](ZoneClient& client) {
        if (&client != except && client.InWorld() && client.SeenMonsters.contains(monster.Serial)) {
            client.Link.Send(frame);
        }
    });
}

void MonsterHerds::Tick(int64_t nowMs) {
    const float seconds = _lastTickMs < 0 ? 0 : static_cast<float>(nowMs - _lastTickMs) / 1000;
    _lastTickMs = nowMs;
    for (const auto& monster : _monsters)
        Walk(*monster, seconds, nowMs);
    const bool mention = nowMs - _lastMentionMs >= MentionEveryMs;
    if (mention) _lastMentionMs = nowMs;
    _clients.ForEach([&](ZoneClient& client) {
        if (client.InWorld()) Sight(client, mention);
    });
}

}  // namespace zq
