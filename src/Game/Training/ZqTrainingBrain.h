#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "Game/Autofarm/SkillKinds.h"
#include "Game/Training/ZqTraining.h"

namespace zq {

struct SfDef;

/// The rules of the casting at a training dummy: which chosen skills train, in which order, what a cast costs and
/// when training must stop. The skill kinds are with the farm bars.
namespace ZqTrainingBrain {

using Potions = std::function<int(int kind)>;

bool WaitsForRemoval(const SfDef* sf, Kind k);
bool AtCap(int masteryLevel, int cap, int sfType, int sfLevel);
/// Self-buffs, then debuffs, then attacks; each once, kind none dropped.
std::vector<const SfDef*> Ordered(std::span<const SfDef* const> sfs);
/// The least recently cast of the ready skills.
const SfDef* Pick(std::span<const SfDef* const> ordered, const std::function<bool(const SfDef&)>& ready,
                  const std::function<double(uint16_t code)>& lastCast);
int Cost(const SfDef* sf, int kind);
int HighestCost(std::span<const SfDef* const> sfs, int kind);
bool PotionWanted(int64_t cur, int64_t max, int pct, int needed);
/// The first of FP, SP, HP that a cast would lack with no potion of it; -1 for none.
int Lacks(const SfDef* sf, int64_t hp, int64_t fp, int64_t sp, const Potions& potions);
ZqTraining::LocalStop CheckStop(std::span<const SfDef* const> chosen, bool normalAttack, int64_t hp, int64_t fp,
                                int64_t sp, const Potions& potions);

}  // namespace ZqTrainingBrain

/// Keeps a skill from being cast again too early during training: after a buff or debuff lands it waits for the
/// server's removal message, after a refusal it holds the skill back. The controller owns one for its life.
class ZqTrainingRecast {
public:
    static constexpr double WaitTimeout = 10.0;
    static constexpr double FailHold = 5.0;
    static constexpr double StillActiveHold = 10.0;
    static constexpr int StillActive = 12;

    void Clear();
    void Sent(uint16_t code, double now);
    double LastCast(uint16_t code) const;
    void Result(uint16_t code, int err, bool waitsForRemoval, double now);
    void Hold(uint16_t code, double now, double seconds) { _hold[code] = now + seconds; }
    void Removed(uint16_t code, double now);
    bool Waiting(uint16_t code) const { return _wait.contains(code); }
    bool Blocked(uint16_t code, double now, bool effectOn);

    int32_t Removals = 0;
    int32_t Timeouts = 0;

private:
    using Times = std::unordered_map<uint16_t, double>;
    Times _wait;
    Times _hold;
    Times _still;
    Times _last;
    Times _removedAt;
};

}  // namespace zq
