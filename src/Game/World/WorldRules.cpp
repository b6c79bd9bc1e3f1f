/*
 * Holds the rules for an entity's size, looks, state, speed and facing, and the passes that run
 * each frame. State changes set flags and `MoveDir`, `DefaultSpeed` turns these into a speed, and
 * `Tick` walks the drawn and the reported position by it. `Expire` then drops what has been silent
 * too long, and `ExpireCorpses` ends corpses whose time is up. Silence is measured on the frame
 * clock, while deaths, stuns and arrivals are stamped with the real clock, so the two must not be
 * mixed.
 */
#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

#include "Base/Text.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Navigation/ZqObstacles.h"
#include "Game/Navigation/ZqWidths.h"
#include "Game/Services/ZqFeatures.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"

namespace zq {
namespace {

constexpr uint64_t RunBit = 1;
constexpr uint64_t DeadBit = 32;
constexpr float BackwardRunFactor = 0.55f;
constexpr float AddSpeedUnit = 15;
constexpr float MaxPlayerSpeed = 150;
constexpr float AnimusSpeed = 40;
constexpr float MonsterSpeedUnit = 15;
constexpr float MissingMonsterSpeed = 22.5f;
constexpr int16_t AddSpeedUnchanged = 255;
constexpr float ArriveEpsilon = 0.01f;

/// Walks `from` towards `to` on the ground by `step`; true on arrival, when `from` takes the target's X and Z.
bool Walk(glm::vec3& from, glm::vec3 to, float step) {
    const float d = ZqCoords::DistXZ(from, to);
    // The first test also guards the division below when the points coincide. From (0, 0) to (30,
    // 40) with a step of 10, the distance is 50 and the move is 6 and 8.
    if (d < ArriveEpsilon || d <= step) {
        from.x = to.x;
        from.z = to.z;
        return true;
    }
    from.x += (to.x - from.x) / d * step;
    from.z += (to.z - from.z) / d * step;
    return false;
}

}  // namespace

float WorldEntity::Width() const {
    float width = 0;
    if (Kind == ObjKind::Monster)
        width = ZqWidths::Monster(RecIndex);
    else if (Kind == ObjKind::Npc)
        width = ZqWidths::Store(StoreIndex);
    else
        width = ZqWidths::Player(RaceSex);
    // A width of 0 or less counts as unknown and gets a default.
    if (width > 0) return width;
    return Kind == ObjKind::Monster ? 12 : 6;
}

float WorldEntity::CollisionRadius() const {
    if (!ZqObstacles::SolidKind(Kind)) return 0;
    if (Kind == ObjKind::Tower)
        return ZqObstacles::ObjectRadius(ZqWidths::Tower(RecIndex), ZqWidths::TowerRadius(RecIndex));
    if (Kind == ObjKind::Monster) return ZqObstacles::ObjectRadius(Width(), ZqWidths::MonsterRadius(RecIndex));
    // Any other solid kind is measured as a store.
    return ZqObstacles::ObjectRadius(Width(), ZqWidths::StoreRadius(StoreIndex));
}

void WorldModel::ApplyShape(const ShapeInfo& s) {
    const EntityRef entity = TryGet(ObjKind::Player, s.Serial);
    if (!entity) return;
    WorldEntity& e = *entity;
    // What the body is built of: looks that leave all of it as it was are no new look, and must not throw away the
    // build of the body under way, which a server that sends the same looks again and again would never let finish.
    const auto built = [&e] {
        return std::tuple(e.Parts, e.PartLevels, e.RaceSex, e.Face, e.Hair, e.RidingUnit, e.UnitParts, e.UnitFrame);
    };
    // A copy from before the defaults are filled in, so a first look counts as a change.
    const auto before = built();
    if (!e.Parts) e.Parts.emplace().fill(WorldEntity::EmptyPart);
    if (!e.PartLevels) e.PartLevels.emplace().fill(0);
    for (size_t part = 0; part < ShapeInfo::PartCount; ++part) {
        // A negative `PartIndex` takes all parts; 3 takes only part 3 and leaves the others as
        // they were.
        if (s.PartIndex >= 0 && static_cast<size_t>(s.PartIndex) != part) continue;
        (*e.Parts)[part] = s.Parts[part].Index;
        (*e.PartLevels)[part] = s.Parts[part].Level;
    }
    if (s.RaceSex != ShapeInfo::Absent) {
        e.RaceSex = s.RaceSex;
        e.Face = s.Face;
        e.Hair = s.Hair;
        if (!s.Name.empty()) e.Name = s.Name;
    }
    // Kept outside the comparison: a new version number alone does not rebuild the body, but
    // `OnAppear` needs it to tell whether the looks are old.
    e.EquipVer = s.EquipVer;
    if (s.HasSpecial) {
        if (ZqFeatures::Units()) {
            // Leaving a unit clears only this flag; the last unit parts and frame stay.
            e.RidingUnit = s.SpecialPart == 0 && s.UnitParts.has_value();
            if (e.RidingUnit) {
                e.UnitParts = s.UnitParts;
                e.UnitFrame = s.UnitFrame;
            }
        }
        // For special part 1 the frame field carries the kit, with 255 for none.
        e.SiegeKit = s.SpecialPart == 1 ? (s.UnitFrame == 255 ? -1 : s.UnitFrame) : -1;
    }
    if (built() != before) ++e.ShapeVersion;
}

// Acts on changes of the stun and dead bits, so repeated flags neither extend a stun nor restart
// the time of death. Speed is left to the caller, as in `ApplyState`. Death by flag does not put
// the entity on the list that `ExpireCorpses` walks.
void WorldModel::ApplyStateFlags(WorldEntity& e, uint64_t flags) const {
    const bool stunNow = (flags & StateFlagStun) != 0;
    const bool stunBefore = (e.StateFlag & StateFlagStun) != 0;
    if (stunNow && !stunBefore) Stun(e, 2);
    if (!stunNow && stunBefore) e.StunUntil = 0;
    e.StateFlag = flags;
    e.Running = (flags & RunBit) != 0;
    const bool dead = (flags & DeadBit) != 0;
    if (dead && !e.Dead) e.DeathTime = _clock.Real;
    e.Dead = dead;
}

void WorldModel::ApplyState(WorldEntity& entity, uint64_t flags) {
    ApplyStateFlags(entity, flags);
    entity.Speed = DefaultSpeed(entity);
}

void WorldModel::Stun(WorldEntity& e, float seconds) const {
    e.Moving = false;
    e.Target = e.Pos;
    e.StunUntil = _clock.Real + seconds;
    // The reported walk ends too, or the tick would carry it on while the drawn body stands.
    if (e.HasNet) e.NetPos = e.NetTarget = e.Pos;
}

void WorldModel::ApplySelfState(uint64_t flags) {
    // Only the start of a stun is timed; the same flag sent again does not renew it.
    if ((flags & StateFlagStun) != 0 && (SelfStateFlag & StateFlagStun) == 0) SelfStunAt = _clock.Real;
    SelfStateFlag = flags;
}

bool WorldModel::SelfStunned() const {
    // The stun ends after two seconds even if the flag stays set. A negative start means there was
    // none.
    return (SelfStateFlag & StateFlagStun) != 0 && SelfStunAt >= 0 && _clock.Real - SelfStunAt < StunMaxSeconds;
}

bool WorldModel::OnStun(ObjKind kind, uint32_t serial) {
    if (kind != ObjKind::Player && kind != ObjKind::Monster && kind != ObjKind::Animus) return false;
    if (kind == ObjKind::Player && serial == SelfSerial) return false;
    const EntityRef entity = TryGet(kind, serial);
    if (!entity || entity->Dead) return false;
    ++StunInforms;
    // Never shortens a running stun: with 1.6 seconds left it stays 1.6, with 0.4 left it becomes
    // 1.
    Stun(*entity, std::max(StunSeconds, entity->StunUntil - _clock.Real));
    return true;
}

bool WorldModel::OnMonsterAttack(uint32_t serial) {
    const EntityRef entity = TryGet(ObjKind::Monster, serial);
    if (!entity || entity->Dead || !entity->HasNet) return false;
    // Measured before the target is pulled in, since afterwards it would be 0. The drawn walk is
    // not touched here.
    const float d = ZqCoords::DistXZ(entity->NetPos, entity->NetTarget);
    entity->NetTarget = entity->NetPos;
    if (d <= ArriveEpsilon) return false;
    ++MonsterAttackStops;
    return true;
}

float WorldModel::DefaultSpeed(const WorldEntity& e) {
    switch (e.Kind) {
        case ObjKind::Player: {
            const bool flying = IsFlying(e.StateFlag);
            float speed = ZqTables::PlayerSpeed(e.RaceSex, e.Running || flying);
            // Slows only a backward run, before the bonus is added: a table speed of 100 becomes
            // 55, and an `AddSpeed` of 0.5 adds 7.5 for 62.5.
            if (e.MoveDir == 1 && e.Running && !flying) speed *= BackwardRunFactor;
            return std::min(speed + e.AddSpeed * AddSpeedUnit, MaxPlayerSpeed);
        }
        case ObjKind::Npc:
        case ObjKind::Unit: return 0;
        case ObjKind::Animus: return e.FeedSpeed > 0 ? e.FeedSpeed : AnimusSpeed;
        // Every kind not named above is looked up as a monster. A walk value of 2 gives 30 units a
        // second.
        default: {
            const MonsterEntry* record = ZqTables::Monster(e.RecIndex);
            if (record == nullptr) return MissingMonsterSpeed;
            return (e.Running ? record->war : record->walk) * MonsterSpeedUnit;
        }
    }
}

void WorldModel::MoveExtra(WorldEntity& e, int16_t addSpeed, uint8_t direct) {
    // The message counts in hundredths, so 150 is stored as 1.5; 255 keeps the earlier bonus.
    if (addSpeed != AddSpeedUnchanged) e.AddSpeed = static_cast<float>(addSpeed) / 100;
    e.MoveDir = MoveClass(direct);
}

uint8_t WorldModel::MoveClass(uint8_t direct) {
    // The order matters: 0x82 gives 4 and 0x06 gives 1. Sideways needs the exact value, so 0x05
    // counts as forward.
    if ((direct & 0x80) != 0) return 4;
    if ((direct & 0x02) != 0) return 1;
    if (direct == 0x04) return 2;
    if (direct == 0x08) return 3;
    return 0;
}

float WorldModel::FaceOf(const WorldEntity& e) {
    const float facing = ZqCoords::FacingVantor(e.Pos, e.Target);
    switch (e.MoveDir) {
        // The body looks away from where it goes. The sum is not wrapped, so a facing of 300 gives
        // 480.
        case 1: return facing + 180;
        case 2: return facing + 90;
        case 3: return facing - 90;
        default: return facing;
    }
}

float WorldModel::CorpseEnd(const WorldEntity& e) {
    // Until vanishing starts, the end is six seconds after death: dead at 100 means gone at 106.
    return e.VanishEnd > 0 ? e.VanishEnd : e.DeathTime + CorpseSeconds + 1;
}

bool WorldModel::ChaseHold(const WorldEntity* e, float now, bool masterMoving) {
    // An `ArrivedAt` of 0 means no arrival to hold after.
    if (e == nullptr || !masterMoving || e->Moving || e->Dead || e->ArrivedAt <= 0) return false;
    const float since = now - e->ArrivedAt;
    return since >= 0 && since < ChaseHoldSeconds;
}

std::string WorldModel::NpcName(uint16_t storeIndex) {
    const StoreEntry* store = ZqTables::Store(storeIndex);
    if (store != nullptr && !IsBlank(store->name)) {
        // A blank translation falls back to the table's own name, and a blank table name to the
        // general text.
        std::string translated = ZqLang::Data(store->name);
        return IsBlank(translated) ? store->name : translated;
    }
    return ZqLang::T(900018, "Unknown NPC");
}

void WorldModel::Tick(float dt) {
    if (dt <= 0) return;
    // Nothing in this loop sends a signal, so the list cannot change under it.
    for (const Walker& walker : _walkers) {
        WorldEntity& e = *walker.Entity;
        if (e.Dead) continue;
        const float step = e.Speed * dt;
        // The reported walk goes on even when the drawn one has ended.
        if (e.HasNet) Walk(e.NetPos, e.NetTarget, step);
        if (e.Moving && Walk(e.Pos, e.Target, step)) {
            e.Moving = false;
            e.MoveDir = 0;
            // `ChaseHold` counts from this moment.
            e.ArrivedAt = _clock.Real;
        }
    }
}

void WorldModel::Expire(float now, float maxSilence) {
    // The list is taken out while its handlers run, so that a pass they start keeps a list of its own.
    std::vector<EntityRef> due = std::exchange(_scratch, {});
    due.clear();
    for (const Walker& walker : _walkers) {
        const EntityRef& entity = walker.Entity;
        // With a limit of 20, an entity last heard at 100 is due once `now` is past 120.
        if (entity->Kind != ObjKind::Npc && !entity->Dead && now - entity->LastUpdate > maxSilence) {
            due.push_back(entity);
        }
    }
    for (const EntityRef& entity : due) {
        // A handler of an earlier drop may have ended this one already; it is not announced twice.
        if (!Contains(entity.get())) continue;
        ++Expired;
        // Sent before the drop, while the entity is still stored.
        ExpiredSilent.Emit(entity, now - entity->LastUpdate);
        Drop(entity);
    }
    due.clear();
    _scratch = std::move(due);
}

void WorldModel::ExpireCorpses(float now) {
    // Runs backwards, so erasing an entry does not shift those still to come. The size is tested
    // again because a `Removed` handler may have shortened the list.
    for (size_t i = _dying.size(); i-- > 0;) {
        if (i >= _dying.size() || now < CorpseEnd(*_dying[i])) continue;
        // A copy keeps the corpse alive after both containers let go of it.
        const EntityRef corpse = _dying[i];
        _dying.erase(_dying.begin() + static_cast<std::ptrdiff_t>(i));
        const auto found = _all.find(corpse->Key());
        // If another entity has taken the key, the corpse only leaves the list and nothing is
        // announced.
        if (found != _all.end() && found->second.Entity == corpse) {
            Erase(found);
            Removed.Emit(corpse);
        }
    }
}

}  // namespace zq
