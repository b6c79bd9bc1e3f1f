/*
 * Turns object messages from the server into stored entities and tells listeners of each change
 * through signals. An entity has a drawn walk (`Pos` to `Target`) and a reported one (`NetPos` to
 * `NetTarget`); the handlers here set both, and the tick moves them on. Messages about
 * `SelfSerial` make no entity and feed only counters and the self signals. `_all` finds an entity
 * by key and `_walkers` holds the same ones side by side, while a corpse stays in both and is also
 * listed in `_dying`. Handlers may call back into the model, so removals are collected before the
 * first signal goes out.
 */
#include "Game/World/WorldModel.h"

#include <algorithm>
#include <utility>

#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/ZqContLists.h"
#include "Net/Feeds/World/ZqFieldFeed.h"

namespace zq {
namespace {

/// A move shorter than this is no move.
constexpr float MoveEpsilon = 0.5f;

// A nonzero `holy` wins over the kind. `WorldEntity::Key` has to give the same key later, or
// `Contains` and `Drop` miss the entity.
uint64_t KeyOf(ObjKind kind, uint32_t serial, uint8_t holy) {
    return holy != 0 ? WorldEntity::HolyKey(holy, serial) : WorldEntity::Keyof(kind, serial);
}

}  // namespace

WorldModel::WorldModel(const GameClock& clock) : _clock(clock) {
    _all.reserve(1024);
    _walkers.reserve(1024);
    _scratch.reserve(256);
}

Subscription WorldModel::AddMonsterNamer(MonsterNamer namer) {
    // Namers whose subscription has ended are swept out only here; until then `MonsterName` skips
    // them.
    std::erase_if(_namers, [](const auto& held) { return !held->Connected; });
    return Subscription(_namers.emplace_back(std::make_shared<Namer>(std::move(namer))));
}

std::optional<std::string> WorldModel::MonsterName(uint16_t index, uint32_t serial) const {
    for (const auto& namer : _namers) {
        if (!namer->Connected) continue;
        if (std::optional<std::string> name = namer->Name(index, serial)) return name;
    }
    return std::nullopt;
}

EntityRef WorldModel::Find(uint64_t key) const {
    const auto found = _all.find(key);
    return found != _all.end() ? found->second.Entity : nullptr;
}

void WorldModel::Store(uint64_t key, const EntityRef& entity) {
    // The slot is the index that the `push_back` below fills. For a key already present
    // `try_emplace` changes nothing, so the entity keeps its old slot and is replaced in both
    // containers.
    const auto [found, isNew] = _all.try_emplace(key, Stored{entity, static_cast<uint32_t>(_walkers.size())});
    if (isNew) {
        _walkers.push_back({entity, key});
        return;
    }
    found->second.Entity = entity;
    _walkers[found->second.Slot].Entity = entity;
}

void WorldModel::Erase(Map::iterator found) {
    const uint32_t slot = found->second.Slot;
    _all.erase(found);
    // With four walkers and slot 1 erased, walker 3 moves to slot 1 and its map entry is told so.
    // The last walker must skip this: its key has just left the map, and `at` would throw.
    if (slot + 1 != _walkers.size()) {
        _walkers[slot] = std::move(_walkers.back());
        _all.at(_walkers[slot].Key).Slot = slot;
    }
    _walkers.pop_back();
}

EntityRef WorldModel::FindCombat(CombatKind kind, uint32_t serial) const {
    switch (kind) {
        case CombatKind::Player:
        case CombatKind::Monster:
        case CombatKind::Npc:
        // The cast needs these four kinds to have the same numbers in both enums.
        case CombatKind::Animus: return TryGet(static_cast<ObjKind>(kind), serial);
        case CombatKind::HolyStone: return TryGetHoly(WorldEntity::HolyStoneWire, serial);
        case CombatKind::HolyKeeper: return TryGetHoly(WorldEntity::HolyKeeperWire, serial);
        default: {
            const ObjKind obj = ZqFieldFeed::ObjOf(kind);
            return obj == ObjKind::None ? nullptr : TryGet(obj, serial);
        }
    }
}

bool WorldModel::Contains(const WorldEntity* entity) const {
    if (entity == nullptr) return false;
    const auto found = _all.find(entity->Key());
    // Compares the pointer, not just the key, since a newer entity may have taken the same key.
    return found != _all.end() && found->second.Entity.get() == entity;
}

void WorldModel::Clear() {
    // Borrows the scratch vector for its capacity. The member is left empty meanwhile, so a
    // handler that starts another pass does not disturb this list.
    std::vector<EntityRef> gone = std::exchange(_scratch, {});
    gone.clear();
    for (const auto& [key, stored] : _all)
        gone.push_back(stored.Entity);
    _all.clear();
    _walkers.clear();
    _dying.clear();
    // The containers are already empty here, so a handler finds no old entity and may store new
    // ones.
    for (const EntityRef& entity : gone)
        Removed.Emit(entity);
    gone.clear();
    _scratch = std::move(gone);
}

void WorldModel::Touch(ObjKind kind, uint32_t serial) {
    if (const EntityRef entity = TryGet(kind, serial)) entity->LastUpdate = _clock.Frame;
}

void WorldModel::TouchHoly(uint8_t wire, uint32_t serial) {
    if (const EntityRef entity = TryGetHoly(wire, serial)) entity->LastUpdate = _clock.Frame;
}

void WorldModel::RemoveFromDying(const WorldEntity* entity) {
    std::erase_if(_dying, [&](const EntityRef& corpse) { return corpse.get() == entity; });
}

// The caller must hold its own reference: one that points into the map or `_walkers` would die in
// `Erase`. `Removed` goes out even if another entity now has the key.
void WorldModel::Drop(const EntityRef& entity) {
    const auto found = _all.find(entity->Key());
    if (found != _all.end() && found->second.Entity == entity) Erase(found);
    RemoveFromDying(entity.get());
    Removed.Emit(entity);
}

void WorldModel::OnAppear(const ObjAppear& a) {
    if (a.Kind == ObjKind::Player && a.Serial == SelfSerial) return;
    ++Appears;
    const uint64_t key = KeyOf(a.Kind, a.Serial, a.Holy);
    EntityRef entity = Find(key);
    const bool isNew = entity == nullptr;
    // A known object is updated in place, so pointers held by views stay valid and `Added` is not
    // sent again.
    if (!isNew) {
        if (entity->Dead && a.Kind == ObjKind::Monster) {
            // A monster that returns under its old key leaves the corpse list, or `ExpireCorpses`
            // would later remove the living one.
            RemoveFromDying(entity.get());
            entity->Dead = false;
        }
    } else {
        entity = std::make_shared<WorldEntity>();
        entity->Kind = a.Kind;
        entity->Serial = a.Serial;
        // Set before `Store`, because `Key` depends on it.
        if (a.Holy != 0) entity->WireKind = a.Holy;
        Store(key, entity);
    }
    WorldEntity& e = *entity;
    e.Index = a.Index;
    e.RecIndex = a.RecIndex;
    e.RaceSex = a.RaceSex;

    bool shapeOutdated = false;
    if (a.Kind == ObjKind::Player && a.HasState) {
        ApplyStateFlags(e, a.StateFlag);
        // Only notes that the looks are old. The signal waits for the end, when the entity is
        // filled in and, if new, announced.
        if (a.EquipVer != e.EquipVer) {
            e.EquipVer = a.EquipVer;
            shapeOutdated = true;
        }
    }
    if (a.Kind == ObjKind::Monster) {
        e.MonState = a.MonState;
        e.Running = MonsterRuns(a.MonState);
    }

    e.Pos = {a.X, a.Y, a.Z};
    e.ArrivedAt = 0;
    e.Moving = a.Moving;
    // The target takes the start's height, as walks change only X and Z.
    e.Target = a.Moving ? glm::vec3(a.TargetX, a.Y, a.TargetZ) : e.Pos;
    e.NetPos = e.Pos;
    e.NetTarget = e.Target;
    e.HasNet = true;

    if (a.Kind == ObjKind::Monster) {
        e.Yaw = ZqCoords::YawByteToVantor(a.YawByte);
        std::optional<std::string> name = MonsterName(a.Index, a.Serial);
        if (!name) {
            const MonsterEntry* record = ZqTables::Monster(a.RecIndex);
            name = record != nullptr ? ZqLang::Data(record->name) : std::string();
        }
        e.Name = std::move(*name);
    }
    if (a.Kind == ObjKind::Player) {
        if (a.HasMoveExtra) MoveExtra(e, a.AddSpeed, a.Direct);
        // No list is made just to record that there is no effect, but an existing list is told of
        // it.
        if (a.HasLastEffect && (a.LastEffect != ObjAppear::NoEffect || e.Cont)) {
            if (!e.Cont) e.Cont = std::make_shared<ZqContLists>();
            e.Cont->ApplyAppear(a.LastEffect, ZqContAura::NowMs());
        }
    }
    // Needs the position, target and `MoveDir` set above. A walking monster thus faces its way,
    // and only a standing one keeps the yaw from the message.
    if (e.Moving) e.Yaw = FaceOf(e);
    e.Speed = DefaultSpeed(e);
    e.LastUpdate = _clock.Frame;

    if (isNew) Added.Emit(entity);
    if (shapeOutdated) ShapeOutdated.Emit(entity);
}

void WorldModel::OnMove(const ObjMove& m) {
    ++Moves;
    const glm::vec3 at(m.X, m.Y, m.Z);
    if (m.Kind == ObjKind::Player && m.Serial == SelfSerial) {
        LastSelfServerPos = at;
        ++SelfMoveEchoes;
        SelfEcho.Emit(at, glm::vec3(m.TargetX, m.Y, m.TargetZ));
        return;
    }
    const EntityRef entity = TryGet(m.Kind, m.Serial);
    if (!entity || entity->Dead) return;
    WorldEntity& e = *entity;
    // A drawn position 10 units off is kept and walks to the new target from where it is; at 30
    // units or more it jumps to the reported place.
    if (ZqCoords::DistXZ(e.Pos, at) >= SnapDist) {
        e.Pos = at;
        ++Snaps;
    }
    e.NetPos = at;
    e.Target = e.NetTarget = glm::vec3(m.TargetX, m.Y, m.TargetZ);
    // Height is taken at once, since the tick does not walk it.
    e.Pos.y = m.Y;
    e.HasNet = true;
    if (m.Kind == ObjKind::Player) MoveExtra(e, m.AddSpeed, m.Direct);
    e.Moving = ZqCoords::DistXZ(e.Pos, e.Target) > MoveEpsilon;
    if (e.Moving) e.Yaw = FaceOf(e);
    e.Speed = DefaultSpeed(e);
    // Without speed a monster would never arrive, so both of its walks end here.
    if (e.Kind == ObjKind::Monster && e.Speed <= 0) {
        e.Moving = false;
        e.Target = e.Pos;
        e.NetTarget = e.NetPos;
    }
    e.LastUpdate = _clock.Frame;
}

void WorldModel::OnStop(const ObjStop& s) {
    const glm::vec3 at(s.X, s.Y, s.Z);
    if (s.Kind == ObjKind::Player && s.Serial == SelfSerial) {
        LastSelfServerPos = at;
        ++SelfStops;
        return;
    }
    const EntityRef entity = TryGet(s.Kind, s.Serial);
    if (!entity) return;
    WorldEntity& e = *entity;
    e.LastUpdate = _clock.Frame;
    e.NetPos = e.NetTarget = at;
    e.HasNet = true;
    const float d = ZqCoords::DistXZ(e.Pos, at);
    // A gap between 0.5 and 30 units is walked, so 12 units off means a short walk to the stop. A
    // smaller or larger gap, a requested snap or a dead entity is placed at once; the tick does
    // not move the dead.
    if (!s.Snap && d < SnapDist && d > MoveEpsilon && !e.Dead) {
        e.Pos.y = s.Y;
        e.Target = at;
        e.Moving = true;
        // The rest is walked forwards, and `FaceOf` and `DefaultSpeed` read this.
        e.MoveDir = 0;
        e.Yaw = FaceOf(e);
        e.Speed = DefaultSpeed(e);
        return;
    }
    if (d >= SnapDist) ++Snaps;
    e.Pos = e.Target = at;
    e.Moving = false;
    e.ArrivedAt = 0;
}

void WorldModel::OnRemove(const ObjRemove& r) {
    const EntityRef entity = Find(KeyOf(r.Kind, r.Serial, r.Holy));
    if (!entity) return;
    ++Removes;
    const bool inDying = std::ranges::find(_dying, entity) != _dying.end();
    // The code reads in opposite ways: 0 leaves a corpse for a monster, anything but 0 does for an
    // animus.
    const bool corpse =
        (entity->Kind == ObjKind::Monster && r.Code == 0) || (entity->Kind == ObjKind::Animus && r.Code != 0);
    // The first such removal keeps the entity stored as a corpse and sends `Died`; a second one
    // for the same corpse drops it.
    if (corpse && !inDying) {
        entity->Moving = false;
        entity->Dead = true;
        entity->DeathTime = _clock.Real;
        if (entity->Kind == ObjKind::Monster) ++Kills;
        _dying.push_back(entity);
        Died.Emit(entity);
        return;
    }
    Drop(entity);
}

void WorldModel::OnSelfMoveError(uint8_t code, float x, float y, float z) {
    LastErrorCode = code;
    LastSelfServerPos = {x, y, z};
    ++SelfMoveErrors;
    SelfCorrection.Emit(code, LastSelfServerPos);
}

void WorldModel::OnMonsterState(uint32_t serial, uint16_t state) {
    const EntityRef entity = TryGet(ObjKind::Monster, serial);
    if (!entity) return;
    entity->LastUpdate = _clock.Frame;
    entity->MonState = state;
    entity->Running = MonsterRuns(state);
    // Speed follows `Running`, so it is worked out after the new state.
    entity->Speed = DefaultSpeed(*entity);
}

void WorldModel::SetStores(std::span<const StorePos> stores) {
    // The server sends the list again at every map entry and once more when asked: a merchant that stands where the
    // last list put it keeps its entity, so that the views do not throw its model away and build the same one again.
    const auto listed = [&stores](const WorldEntity& npc) {
        return std::ranges::any_of(stores, [&npc](const StorePos& store) {
            return store.StoreIndex == npc.StoreIndex && glm::vec3(store.X, store.Y, store.Z) == npc.Pos;
        });
    };
    std::vector<EntityRef> old = std::exchange(_scratch, {});
    // Collected first, because `Drop` changes the map that this loop walks. A merchant that moved
    // counts as not listed, so its old entity is removed before the new one is added.
    old.clear();
    for (const auto& [key, stored] : _all) {
        if (stored.Entity->Kind == ObjKind::Npc && !listed(*stored.Entity)) old.push_back(stored.Entity);
    }
    for (const EntityRef& entity : old) {
        // A handler of an earlier removal may already have dropped this one.
        if (Contains(entity.get())) Drop(entity);
    }
    old.clear();
    _scratch = std::move(old);
    std::vector<uint16_t> kept;
    for (const StorePos& store : stores) {
        const glm::vec3 at{store.X, store.Y, store.Z};
        const EntityRef standing = TryGet(ObjKind::Npc, store.StoreIndex);
        if (standing && standing->Pos == at && std::ranges::find(kept, store.StoreIndex) == kept.end()) {
            kept.push_back(store.StoreIndex);
            standing->Name = NpcName(store.StoreIndex);
            continue;
        }
        auto entity = std::make_shared<WorldEntity>();
        entity->Kind = ObjKind::Npc;
        // The store index serves as the serial, which is how the lookup above finds a standing
        // merchant.
        entity->Serial = entity->Index = entity->StoreIndex = store.StoreIndex;
        entity->Pos = entity->Target = at;
        entity->Name = NpcName(store.StoreIndex);
        entity->Yaw = 180;
        // The latest possible time, so a merchant does not count as silent.
        entity->LastUpdate = std::numeric_limits<float>::max();
        Store(entity->Key(), entity);
        kept.push_back(store.StoreIndex);
        Added.Emit(entity);
    }
}

}  // namespace zq
