/*
 * Answers the questions of the automatic play from snapshots, settings and callbacks, and leaves
 * acting on the answers to the caller. The two Of functions copy the fields a decision reads and
 * keep a pointer to the source object, so a snapshot must not be used after that object is gone.
 * Target choice filters through Valid, and the shorter ChoosePotion, PotionCount and WeaponTypes
 * overloads only supply the standard rules to the longer ones. Times are plain seconds passed in
 * by the caller.
 */
#include "Game/Autofarm/ZqAutofarmBrain.h"

#include <cmath>
#include <map>
#include <string>

#include "Base/Text.h"
#include "Game/Autofarm/ZqAutofarmSettings.h"
#include "Game/Character/ZqCharInfo.h"
#include "Game/Items/InvItem.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldEntity.h"

namespace zq {

ZqFarmEntity ZqFarmEntity::Of(const WorldEntity& e) {
    return {.Kind = static_cast<int32_t>(e.Kind),
            .Serial = e.Serial,
            .Index = e.Index,
            .Pos = e.Pos,
            .Dead = e.Dead,
            .HpRate = e.HpRate,
            .Holy = e.IsHoly(),
            .Entity = &e};
}

ZqFarmItem ZqFarmItem::Of(const InvItem& item) {
    return {.Serial = item.Serial, .Slot = item.Slot, .Amount = item.Amount(), .Item = &item};
}

}  // namespace zq

namespace zq::ZqAutofarmBrain {

// A null zone lifts the area limit and an empty test excludes nobody. An HpRate of 0 counts as
// dead even while Dead is not set yet.
bool Valid(const ZqFarmEntity* e, const ZqAutofarm::Zone* zone, const EntityTest& untouchable,
           const EntityTest& unreachable) {
    if (e == nullptr || e->Kind != 1 || e->Dead || e->Holy || e->HpRate == 0) return false;
    if (zone != nullptr && zone->Dist(e->Pos) > zone->Radius) return false;
    if (untouchable && untouchable(*e)) return false;
    return !(unreachable && unreachable(*e));
}

const ZqFarmEntity* PickTarget(std::span<const ZqFarmEntity> all, glm::vec3 self, const ZqAutofarm::Zone* zone,
                               const EntityTest& untouchable, const EntityTest& attackedMe, bool onlyAttackers,
                               const EntityTest& unreachable) {
    const ZqFarmEntity* best = nullptr;
    bool bestAttacker = false;
    float bestDist = 0;
    for (const ZqFarmEntity& e : all) {
        // The cheap tests first: most of the field is out of range.
        const float dist = ZqCoords::DistXZ(self, e.Pos);
        // Written as a negated comparison so that a NaN distance is rejected too; dist >
        // SearchRange would let it through.
        if (!(dist <= SearchRange)) continue;
        if (!Valid(&e, zone, untouchable, unreachable)) continue;
        const bool attacker = attackedMe && attackedMe(e);
        // Without an attackedMe test nobody counts as an attacker, so onlyAttackers then yields no
        // target.
        if (onlyAttackers && !attacker) continue;
        // An attacker at 300 replaces a bystander at 50, and an attacker at 200 then replaces the
        // first one. The strict comparison keeps the first met on equal distance.
        if (best == nullptr || (attacker && !bestAttacker) || (attacker == bestAttacker && dist < bestDist)) {
            best = &e;
            bestAttacker = attacker;
            bestDist = dist;
        }
    }
    return best;
}

bool NeedsPotion(int64_t cur, int64_t max, int pct) {
    if (max < 1 || pct <= 0) return false;
    // Multiplying instead of dividing avoids rounding: with max 999 and 50 percent, 499 gives
    // 49900 < 49950 and needs a potion, while 500 does not.
    return cur * 100 < max * pct;
}

const ZqFarmItem* ChoosePotion(int kind, std::span<const ZqFarmItem> bag, const ItemTest& usable,
                               const ItemKind& kindOf, const ItemTest& sendsNow, const ItemTest& onBar) {
    const ZqFarmItem* best = nullptr;
    bool bestOnBar = false;
    for (const ZqFarmItem& item : bag) {
        // Without usable or kindOf nothing is chosen, whereas a missing sendsNow lifts that test
        // and a missing onBar treats every item as off the bar.
        if (!usable || !usable(item) || !kindOf || kindOf(item) != kind) continue;
        if (sendsNow && !sendsNow(item)) continue;
        const bool bar = onBar && onBar(item);
        // A stack of 3 on the bar beats 200 in the bag; with both off the bar, the 200 win.
        const bool better = best == nullptr || (bar && !bestOnBar) ||
                            (bar == bestOnBar &&
                             (item.Amount > best->Amount || (item.Amount == best->Amount && item.Slot < best->Slot)));
        if (better) {
            best = &item;
            bestOnBar = bar;
        }
    }
    return best;
}

int PotionCount(int kind, std::span<const ZqFarmItem> bag, const ItemTest& usable, const ItemKind& kindOf) {
    int64_t count = 0;
    for (const ZqFarmItem& item : bag) {
        // An item with an amount below 1 still counts as one, so CheckStop does not take it for an
        // empty supply. The 64-bit sum is capped on return instead of overflowing.
        if (usable && usable(item) && kindOf && kindOf(item) == kind) count += std::max<int64_t>(1, item.Amount);
    }
    return static_cast<int>(std::min<int64_t>(count, INT32_MAX));
}

namespace {

bool AutoPotion(const ZqFarmItem& item) {
    return ZqItemUse::AutoPotionUsable(item.Item);
}

}  // namespace

const ZqFarmItem* ChoosePotion(int kind, std::span<const ZqFarmItem> bag, const ItemKind& kindOf,
                               const ItemTest& sendsNow, const ItemTest& onBar) {
    return ChoosePotion(kind, bag, AutoPotion, kindOf, sendsNow, onBar);
}

int PotionCount(int kind, std::span<const ZqFarmItem> bag, const ItemKind& kindOf) {
    return PotionCount(kind, bag, AutoPotion, kindOf);
}

ZqAutofarm::LocalStop CheckStop(const ZqAutofarmSettings& s, const KindCount& countOf, bool bagFull, bool pickupActive,
                                bool riding, bool unitNoRounds) {
    using Stop = ZqAutofarm::LocalStop;
    // While riding, neither potions nor the bag can stop the session; only the unit's rounds
    // matter.
    if (riding) return unitNoRounds ? Stop::UnitNoRounds : Stop::None;
    constexpr Stop NoPotion[] = {Stop::NoPotionHp, Stop::NoPotionFp, Stop::NoPotionSp};
    // A kind whose threshold is 0 is not in use and never stops the session. Potions are tested
    // before the bag, in the order of NoPotion, so with several causes the first one is reported.
    for (int kind = 0; kind < 3; ++kind) {
        if (s.Pct(kind) > 0 && countOf && countOf(kind) < 1) return NoPotion[kind];
    }
    return bagFull && pickupActive ? Stop::BagFull : Stop::None;
}

bool MustReturn(const ZqAutofarm::Zone* z, glm::vec3 self) {
    return z != nullptr && z->Dist(self) > z->Radius;
}

// Aims at half the radius on the line from the centre to the player, so that the walk ends well
// inside the border. With centre 0, radius 100 and the player at x = 200, share is 50 / 200 and
// the goal is x = 50. A player already within that half, or less than one unit from the centre,
// gets the centre; the height stays the player's.
glm::vec3 ReturnPoint(const ZqAutofarm::Zone& z, glm::vec3 self) {
    const float d = z.Dist(self);
    const float half = z.Radius / 2;
    if (d < 1 || d <= half) return z.Center(self.y);
    const float share = half / d;
    return {z.Cx + (self.x - z.Cx) * share, self.y, z.Cz + (self.z - z.Cz) * share};
}

// Type 0 is a skill here, and types other than 0 and 1 pass for any kind from 0 to 3. For example,
// kind 0 refuses a type 0 entry with sfCls 1 at grade 1 but accepts it at grade 0, and kind 3
// accepts skills up to grade 1.
bool CheckSfClass(int kind, int type, int sfCls, int grade) {
    const bool low = grade < 1;
    if (kind < 0 || kind > 3) return false;
    if (type != 0 && type != 1) return true;
    const bool skill = type == 0;
    switch (kind) {
        case 0: return skill ? (sfCls != 1 || low) : low;
        case 1: return skill ? (sfCls != 0 || low) : low;
        case 2: return skill ? low : true;
        default: return skill ? grade < 2 : low;
    }
}

bool ClassRule(int type, int sfCls, int grade, int curKind, bool hasHist, int histKind) {
    if (type == 2) return true;
    // With a history either kind is enough, so a skill that the current kind refuses can still
    // pass through the earlier one.
    if (hasHist) {
        if (CheckSfClass(curKind, type, sfCls, grade)) return true;
        return histKind != curKind && CheckSfClass(histKind, type, sfCls, grade);
    }
    // Stricter than CheckSfClass, which lets kind 3 have skills of grade 1: without a history that
    // kind is limited to grade 0.
    if (type == 0 && grade > 0 && curKind == 3) return false;
    return CheckSfClass(curKind, type, sfCls, grade);
}

WeaponFlags WeaponTypes(uint8_t raceSex, std::span<const std::string> classCodes,
                        const std::function<bool(uint32_t code, uint8_t raceSex)>& raceOk,
                        const std::function<int(const std::string& classCode, int level, int row)>& limit) {
    static std::map<std::string, WeaponFlags> cache;
    // The key holds the race-sex and the codes in their given order, but not the callbacks, so a
    // later call with other callbacks gets the first result. The weapon table must be loaded
    // before the first call, since an all-false result would be kept as well.
    const std::string key = std::to_string(raceSex) + ":" + Join(classCodes, ",");
    if (const auto found = cache.find(key); found != cache.end()) return found->second;

    WeaponFlags flags{};
    const ClientItemTable table = ZqStep3Data::ClientTable(ServerItemTable{6});
    constexpr int GapToEnd = 2000;
    // The scan ends after 2000 missing indices in a row, not at the first hole; every item found
    // resets the gap.
    for (int index = 0, gap = 0; gap < GapToEnd; ++index) {
        const ItemDef* item = ZqStep3Data::Item(table, index);
        if (item == nullptr) {
            ++gap;
            continue;
        }
        gap = 0;
        const int type = item->WeaponType;
        // One wieldable weapon settles its type, so further ones are skipped. The range test also
        // guards the index into the 16 flags.
        if (type < 0 || type > 15 || flags[type]) continue;
        if (raceOk && !raceOk(item->Code, raceSex)) continue;
        bool met = true;
        const std::vector<int32_t>& limits = item->ExpertLimits;
        // The limits are a flat list of pairs, ability row then required value: {0, 30, 3, 50}
        // asks 30 of row 0 and 50 of row 3. Every pair must be met, and a lone last number is
        // ignored.
        for (size_t at = 0; met && limits.size() >= 2 && at + 1 < limits.size(); at += 2) {
            const int row = limits[at];
            if (row < 0 || row > 5) continue;
            // The best class counts for each row separately, at level 55, so two classes may meet
            // different pairs of one weapon.
            int bestLimit = 0;
            for (const std::string& code : classCodes)
                bestLimit = std::max(bestLimit, limit ? limit(code, 55, row) : 99);
            met = bestLimit >= limits[at + 1];
        }
        if (met) flags[type] = true;
    }
    cache.emplace(key, flags);
    return flags;
}

WeaponFlags WeaponTypes(uint8_t raceSex, std::span<const std::string> classCodes) {
    return WeaponTypes(raceSex, classCodes, ZqItemUse::RaceOk,
                       [](const std::string& code, int level, int row) { return ZqCharInfo::Limit(code, level, row); });
}

bool WeaponFits(const SfDef* sf, const WeaponFlags* types) {
    if (sf == nullptr) return false;
    // A skill with no flag set asks for no particular weapon, so it fits even when the wieldable
    // types are unknown; this test must stay ahead of the null check.
    if (std::ranges::all_of(sf->Weapon, [](uint8_t flag) { return flag == 0; })) return true;
    if (types == nullptr) return false;
    for (size_t i = 0; i < sf->Weapon.size(); ++i) {
        if (sf->Weapon[i] != 0 && (*types)[i]) return true;
    }
    return false;
}

// Takes turns: the search starts after the last step, wraps round and tries the last step itself
// at the end. With count 4 and last 2 the order is 3, 0, 1, 2. A last step beyond a shortened
// series restarts at 0, and -1 means that none is ready.
int NextStep(int count, int last, const StepTest& ready) {
    if (!ready || count <= 0) return -1;
    if (last < -1 || last >= count) last = -1;
    for (int tries = 1; tries <= count; ++tries) {
        const int step = (last + tries) % count;
        if (ready(step)) return step;
    }
    return -1;
}

// A missing buff is due as soon as its hold ends, even in a fight. A running one is renewed only
// outside a fight and in its last tenth: with a total of 300, from 30 left.
bool BuffDue(bool on, double left, double total, bool inFight, double now, double heldUntil) {
    if (!on) return now >= heldUntil;
    return !inFight && now >= heldUntil && total > 0 && left <= total * BuffRecastShare;
}

// A negative idleSince means not idle. Idle since 100, the siege is released from 103 on if there
// is something elsewhere; having to return releases it at once.
bool SiegeRelease(double idleSince, double now, bool elsewhere, bool mustReturn) {
    if (mustReturn) return true;
    return idleSince >= 0 && now - idleSince >= SiegeIdleRelease && elsewhere;
}

}  // namespace zq::ZqAutofarmBrain
