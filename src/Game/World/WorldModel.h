#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "Base/Signal.h"
#include "Game/World/GameClock.h"
#include "Game/World/WorldEntity.h"
#include "Net/Feeds/World/GameSink.h"
#include "Net/Feeds/World/WorldSink.h"

namespace zq {

/// Every object that the client sees except the own avatar, with the positions drawn and reported, corpses and
/// silence. One per session, created by the controller before the combat model and cleared on every map entry.
class WorldModel final : public IWorldSink {
public:
    static constexpr float CorpseSeconds = 5;
    static constexpr float VanishSeconds = 2;
    static constexpr float SnapDist = 30;
    static constexpr float ChaseHoldSeconds = 0.3f;
    static constexpr float StunSeconds = 1;
    static constexpr float StunMaxSeconds = 2;
    static constexpr uint64_t StateFlagStun = 8;
    static constexpr uint64_t StateFlagSit = 8192;
    static constexpr uint64_t StateFlagFly = 67108864;
    static constexpr float ExpireSeconds = 20;

    explicit WorldModel(const GameClock& clock);

    // IWorldSink
    void OnAppear(const ObjAppear& a) override;
    void OnMove(const ObjMove& m) override;
    void OnStop(const ObjStop& s) override;
    void OnRemove(const ObjRemove& r) override;
    void OnSelfMoveError(uint8_t code, float x, float y, float z) override;
    void OnHeard(ObjKind kind, uint32_t serial) override { Touch(kind, serial); }
    void OnMonsterState(uint32_t serial, uint16_t state) override;

    /// Every entity, in no particular order.
    auto Entities() const {
        return std::views::transform(_all, [](const auto& stored) -> const EntityRef& { return stored.second.Entity; });
    }
    int Count() const { return static_cast<int>(_all.size()); }
    EntityRef TryGet(ObjKind kind, uint32_t serial) const { return Find(WorldEntity::Keyof(kind, serial)); }
    EntityRef TryGetHoly(uint8_t wire, uint32_t serial) const { return Find(WorldEntity::HolyKey(wire, serial)); }
    /// The entity that a combat message names.
    EntityRef FindCombat(CombatKind kind, uint32_t serial) const;
    /// Whether this very object is still the one stored under its key.
    bool Contains(const WorldEntity* entity) const;
    void Clear();
    void Touch(ObjKind kind, uint32_t serial);
    void TouchHoly(uint8_t wire, uint32_t serial);
    /// Replaces every NPC store.
    void SetStores(std::span<const StorePos> stores);
    void ApplyShape(const ShapeInfo& shape);
    void ApplyState(WorldEntity& entity, uint64_t flags);
    void ApplySelfState(uint64_t flags);
    bool OnStun(ObjKind kind, uint32_t serial);
    /// An attacking monster stands where the server last had it; true when that stopped a walk.
    bool OnMonsterAttack(uint32_t serial);

    // The per-frame passes, in this order.
    void Tick(float dt);
    void Expire(float now, float maxSilence);
    void ExpireCorpses(float now);

    bool SelfSitting() const { return (SelfStateFlag & StateFlagSit) != 0; }
    bool SelfFlying() const { return (SelfStateFlag & StateFlagFly) != 0; }
    bool SelfStunned() const;

    // Rules that other models share.
    static bool IsFlying(uint64_t flags) { return (flags & StateFlagFly) != 0; }
    static bool IsSitting(uint64_t flags) { return (flags & StateFlagSit) != 0; }
    static bool MonsterRuns(uint16_t state) { return (state & 3) == 1; }
    void ApplyStateFlags(WorldEntity& entity, uint64_t flags) const;
    void Stun(WorldEntity& entity, float seconds) const;
    static float DefaultSpeed(const WorldEntity& entity);
    static void MoveExtra(WorldEntity& entity, int16_t addSpeed, uint8_t direct);
    static uint8_t MoveClass(uint8_t direct);
    static float FaceOf(const WorldEntity& entity);
    static float CorpseEnd(const WorldEntity& entity);
    static bool ChaseHold(const WorldEntity* entity, float now, bool masterMoving);
    static std::string NpcName(uint16_t storeIndex);

    uint32_t SelfSerial = 0;
    uint64_t SelfStateFlag = 0;
    int SelfMoveEchoes = 0;
    int SelfStops = 0;
    int SelfMoveErrors = 0;
    uint8_t LastErrorCode = 0;
    glm::vec3 LastSelfServerPos{};
    int Appears = 0;
    int Moves = 0;
    int Removes = 0;
    int Kills = 0;
    int Snaps = 0;
    int StunInforms = 0;
    float SelfStunAt = -1;
    int Expired = 0;
    int MonsterAttackStops = 0;

    Signal<const EntityRef&> Added;
    Signal<const EntityRef&> Removed;
    Signal<const EntityRef&> Died;
    Signal<const EntityRef&> ShapeOutdated;
    Signal<glm::vec3, glm::vec3> SelfEcho;
    Signal<uint8_t, glm::vec3> SelfCorrection;
    Signal<const EntityRef&, float> ExpiredSilent;
    /// A topic's own name for a monster (the event's terminal, a training dummy), or none to pass it on.
    using MonsterNamer = std::function<std::optional<std::string>(uint16_t index, uint32_t serial)>;
    /// Adds a namer for as long as the subscription lives. Namers are asked in the order they were added and the
    /// first answer names the monster instead of its table, so several topics can name monsters side by side.
    Subscription AddMonsterNamer(MonsterNamer namer);
    /// The first namer's answer for a monster, or none when no namer names it.
    std::optional<std::string> MonsterName(uint16_t index, uint32_t serial) const;

private:
    struct Namer : Subscription::Link {
        explicit Namer(MonsterNamer name) : Name(std::move(name)) {}
        MonsterNamer Name;
    };
    std::vector<std::shared_ptr<Namer>> _namers;

    /// An entity under its key, and its place in `_walkers`.
    struct Stored {
        EntityRef Entity;
        uint32_t Slot = 0;
    };
    struct Walker {
        EntityRef Entity;
        uint64_t Key = 0;
    };
    using Map = std::unordered_map<uint64_t, Stored>;

    EntityRef Find(uint64_t key) const;
    /// Stores a new entity, or puts it in the place of the one under its key.
    void Store(uint64_t key, const EntityRef& entity);
    /// Forgets a stored entity; the last walker takes its place.
    void Erase(Map::iterator found);
    /// Takes the entity out of the map and the corpse list, and says so.
    void Drop(const EntityRef& entity);
    void RemoveFromDying(const WorldEntity* entity);

    const GameClock& _clock;
    Map _all;
    // The entities of `_all` side by side, which the tick walks without chasing the map's nodes. Every change to
    // `_all` goes through `Store`, `Erase` or `Clear`, which keep the two in step.
    std::vector<Walker> _walkers;
    std::vector<EntityRef> _scratch;
    std::vector<EntityRef> _dying;
};

}  // namespace zq
