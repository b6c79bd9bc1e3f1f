/*
 * Chooses the next sf to cast in training, decides when missing potions end it, and remembers per
 * code why a recast has to wait. `Ordered` prepares the list, and `Pick` takes from it the ready
 * entry whose last cast is oldest. `ZqTrainingRecast` is fed by `Sent`, `Result` and `Removed`,
 * and `Blocked` reads what they noted. It has no clock of its own: the caller passes `now`, which
 * has to come from one clock throughout.
 */
#include "Game/Training/ZqTrainingBrain.h"

#include <algorithm>
#include <limits>

#include "Game/Autofarm/ZqAutofarmBrain.h"
#include "Game/Tables/SfDef.h"

namespace zq {

bool ZqTrainingBrain::WaitsForRemoval(const SfDef* sf, Kind k) {
    if (sf == nullptr) return false;
    if (k == Kind::Debuff) return sf->HasBlockKind(2);
    if (k == Kind::SelfBuff) return sf->HasBlockKind(3);
    return false;
}

// A cap of 0 means none. An sf of the force type counts as capped only above level 6: with mastery
// 99 of 99, level 6 gives false and level 7 true.
bool ZqTrainingBrain::AtCap(int masteryLevel, int cap, int sfType, int sfLevel) {
    return cap > 0 && masteryLevel >= cap && (sfType != SfDef::ForceType || sfLevel > 6);
}

// One pass per kind puts self buffs first, then debuffs, then attacks, each in the given order; a
// repeated pointer is taken once.
std::vector<const SfDef*> ZqTrainingBrain::Ordered(std::span<const SfDef* const> sfs) {
    std::vector<const SfDef*> ordered;
    for (const Kind kind : {Kind::SelfBuff, Kind::Debuff, Kind::Attack}) {
        for (const SfDef* sf : sfs) {
            if (KindOf(sf) == kind && std::ranges::find(ordered, sf) == ordered.end()) ordered.push_back(sf);
        }
    }
    return ordered;
}

const SfDef* ZqTrainingBrain::Pick(std::span<const SfDef* const> ordered,
                                   const std::function<bool(const SfDef&)>& ready,
                                   const std::function<double(uint16_t code)>& lastCast) {
    const SfDef* best = nullptr;
    double bestTime = 0;
    for (const SfDef* sf : ordered) {
        if (sf == nullptr || (ready && !ready(*sf))) continue;
        // An sf that was never cast has minus infinity and goes before any that was.
        const double time = lastCast ? lastCast(sf->Code()) : -std::numeric_limits<double>::infinity();
        // Strictly less, so a tie keeps the earlier entry and the first round follows the order of
        // `Ordered`.
        if (best == nullptr || time < bestTime) {
            best = sf;
            bestTime = time;
        }
    }
    return best;
}

int ZqTrainingBrain::Cost(const SfDef* sf, int kind) {
    if (sf == nullptr) return 0;
    // One more than the price, so the cast leaves at least 1 HP: a price of 50 needs 51.
    if (kind == 0) return sf->Hp >= 1 ? sf->Hp + 1 : 0;
    return kind == 1 ? sf->Fp : sf->Sp;
}

int ZqTrainingBrain::HighestCost(std::span<const SfDef* const> sfs, int kind) {
    int highest = 0;
    for (const SfDef* sf : sfs)
        highest = std::max(highest, Cost(sf, kind));
    return highest;
}

bool ZqTrainingBrain::PotionWanted(int64_t cur, int64_t max, int pct, int needed) {
    // The second test covers a percentage set too low: with 250 left and 300 needed, a potion is
    // wanted whatever the percentage.
    return ZqAutofarmBrain::NeedsPotion(cur, max, pct) || (needed > 0 && cur < needed);
}

int ZqTrainingBrain::Lacks(const SfDef* sf, int64_t hp, int64_t fp, int64_t sp, const Potions& potions) {
    const int64_t have[] = {hp, fp, sp};
    // FP and SP are looked at before HP, so they are named first when several are short. No potion
    // callback counts as no potions.
    for (const int kind : {1, 2, 0}) {
        const int cost = Cost(sf, kind);
        if (cost > 0 && cost > have[kind] && (!potions || potions(kind) < 1)) return kind;
    }
    return -1;
}

ZqTraining::LocalStop ZqTrainingBrain::CheckStop(std::span<const SfDef* const> chosen, bool normalAttack, int64_t hp,
                                                 int64_t fp, int64_t sp, const Potions& potions) {
    using Stop = ZqTraining::LocalStop;
    if (chosen.empty() || normalAttack) return Stop::None;
    int first = -1;
    for (const SfDef* sf : chosen) {
        const int lack = Lacks(sf, hp, fp, sp, potions);
        // One sf that can still be cast, or made castable by a potion, keeps the training going;
        // otherwise the first one's shortage gives the reason.
        if (lack < 0) return Stop::None;
        if (first < 0) first = lack;
    }
    constexpr Stop ByKind[] = {Stop::NoPotionHp, Stop::NoPotionFp, Stop::NoPotionSp};
    return ByKind[first];
}

void ZqTrainingRecast::Clear() {
    _wait.clear();
    _hold.clear();
    _still.clear();
    _last.clear();
    _removedAt.clear();
}

void ZqTrainingRecast::Sent(uint16_t code, double now) {
    _last[code] = now;
    // A removal noted before this cast must not be taken for the end of the new effect.
    _removedAt.erase(code);
}

double ZqTrainingRecast::LastCast(uint16_t code) const {
    const auto found = _last.find(code);
    return found == _last.end() ? -std::numeric_limits<double>::infinity() : found->second;
}

void ZqTrainingRecast::Result(uint16_t code, int err, bool waitsForRemoval, double now) {
    if (err == StillActive) {
        // Kept apart from the other holds, because `Blocked` also checks here whether the effect
        // is still on.
        _still[code] = now + StillActiveHold;
    } else if (err != 0) {
        Hold(code, now, FailHold);
    } else if (waitsForRemoval) {
        // The removal may overtake the answer; then there is nothing left to wait for.
        if (_removedAt.erase(code) == 0) _wait[code] = now + WaitTimeout;
    }
}

void ZqTrainingRecast::Removed(uint16_t code, double now) {
    ++Removals;
    // With no wait to end, the removal is noted for a `Result` that may still come.
    if (_wait.erase(code) == 0) _removedAt[code] = now;
    _still.erase(code);
}

// Expired entries are erased as they are met, so this also changes state.
bool ZqTrainingRecast::Blocked(uint16_t code, double now, bool effectOn) {
    if (const auto wait = _wait.find(code); wait != _wait.end()) {
        if (now < wait->second) return true;
        _wait.erase(wait);
        // Reached only when the wait ran out without a removal.
        ++Timeouts;
    }
    if (const auto hold = _hold.find(code); hold != _hold.end()) {
        if (now < hold->second) return true;
        _hold.erase(hold);
    }
    if (const auto still = _still.find(code); still != _still.end()) {
        // Both must be over: the hold time and the effect itself.
        if (effectOn || now < still->second) return true;
        _still.erase(still);
    }
    return false;
}

}  // namespace zq
