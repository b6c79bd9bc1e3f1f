/*
 * Declares the avatar's per-frame attack decision and, beside it, a free function for the delay
 * that equipment gives. Tick takes the avatar's position and hands back a point or nothing; the
 * questions about reach, delay and weapon are const or static, so they can be asked without
 * touching the loop's own fields. What the loop needs from its surroundings comes in through
 * std::function members, while its counters and the last log text are public for reading from
 * outside.
 */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include <glm/vec3.hpp>

#include "Game/World/GameClock.h"
#include "Game/World/WorldEntity.h"

namespace zq {

// Forward declarations are enough here because the header uses these types only by pointer or
// reference; code that reaches into them needs their full definitions.
class CombatModel;
struct SfDef;
struct ItemDef;

/// The attack delay that the worn equipment gives.
namespace ZqMeleeRules {
constexpr int BaseDelayMs = 1000;
using SpeedLookup = std::function<std::optional<int32_t>(int table, uint16_t code)>;
/// Slots 0 to 6 count; a lookup other than the item table's may be passed.
int GeneralAttackDelayMs(const std::array<uint16_t, 8>* codes, const SpeedLookup& lookup = {});
}  // namespace ZqMeleeRules

/// Decides every frame whether the avatar waits, approaches its target or strikes, and knows how far blows, skills
/// and forces reach and how long a blow takes. Owned by the combat model, whose target and flags it works on.
class ZqAttackLoop {
public:
    static constexpr int AttackDelayMs = 1100;
    static constexpr int SendMarginMs = 50;
    static constexpr float RangeMargin = 4;
    static constexpr int PlusGenRangeMelee = 4;
    static constexpr int PlusGenRangeRanged = 5;
    static constexpr int PlusSkillRangeMelee = 6;
    static constexpr int PlusSkillRangeRanged = 7;
    static constexpr int PlusForceRange = 8;
    static constexpr int PlusLauncherRange = 36;
    static constexpr float ApproachLogAfterS = 2;
    static constexpr int ApproachLogPerMinute = 12;
    static constexpr int LauncherType = 7;

    // These three are mutable and static, so a change applies to all loops at once. AreaSfRange
    // has four entries, which makes 0 to 3 its valid indexes.
    static inline bool LegacyApproach = false;
    static inline std::array<float, 4> AreaSfRange{42, 56, 70, 84};
    static inline bool ApproachLog = true;

    // Keeps a reference, not a copy, so the combat model must outlive the loop. The reference
    // member also rules out copy assignment.
    explicit ZqAttackLoop(CombatModel& combat) : _combat(combat) {}

    std::optional<glm::vec3> Tick(glm::vec3 self);
    float Reach(const WorldEntity* target) const;
    float SfReach(const SfDef* sf, int level, const WorldEntity* target) const;
    float TargetHalfWidth(const WorldEntity* target) const;
    int WeaponType() const;
    static bool RangedClass(int weaponType);
    float Plus(int effectIndex) const;
    int GeneralDelayMs() const;
    int EffectDelayMs() const;
    static glm::vec3 ApproachPoint(glm::vec3 from, glm::vec3 to, float reach);
    float ServerRuleRange(const WorldEntity* target) const;

    uint32_t AttackCount = 0;
    int AttacksSent = 0;
    int MotionWaits = 0, HeldWaits = 0, SfHoldWaits = 0, ActionWaits = 0;
    float ExtraRange = 0;
    bool NoApproach = false;
    int ApproachLogs = 0;
    std::string LastApproachLog;
    // Seeded anew for each object, so a run cannot be counted on to repeat its draws; assign an
    // engine with a fixed seed where that matters.
    std::minstd_rand PartRng{std::random_device{}()};

    // The functions from here to AmmoCheck start empty, and calling an empty std::function throws
    // std::bad_function_call, so each needs a check before its call unless it is known to be set.
    std::function<float()> DelayPlus;
    std::function<bool(const WorldEntity&, uint8_t part, uint16_t bullet)> SiegeAttack;
    std::function<uint16_t()> Bullet;
    std::function<float(const WorldEntity&)> ReachOverride;
    std::function<int()> DelayOverride;
    std::function<bool()> HoldBlows;
    std::function<float()> SfHoldMs;
    std::function<void(int64_t)> GeneralSent;
    std::function<bool()> CannotAct;
    std::function<bool()> SelfMoving;
    std::function<void()> StopSelf;
    std::function<float(const WorldEntity&)> BlockedWithin;
    std::function<float(int)> RangePlus;
    std::function<std::string()> SelfMoveInfo;
    std::function<int()> AmmoCheck;

private:
    const ItemDef* WeaponDef() const;
    int GenIndex(int weaponType) const;
    void LogApproach(const WorldEntity& target, glm::vec3 self, float d, float reach, float blocked);
    void Strike(const EntityRef& target, int64_t now);

    CombatModel& _combat;
    int64_t _lastAttackMs = LongAgoMs;
    int64_t _approachSince = -1;
    int64_t _approachNextLog = 0;
    int64_t _approachMinute = 0;
    uint32_t _approachSerial = 0;
    int _approachMinuteCount = 0;
};

}  // namespace zq
