/*
 * Applies the zone server's messages about the own character. State that several topics share,
 * such as masteries, sets and money, is written here, and Changed is emitted once the new values
 * are in place. Messages that belong to one topic go straight to that topic's member, and nothing
 * is emitted here for them. Values outside the known ranges are dropped without a signal.
 */
#include "Game/Character/Step3Model.h"

#include <algorithm>

#include "Game/Character/ZqSetItems.h"
#include "Game/Tables/ZqStep3Data.h"

namespace zq {
namespace {

/// The first definition of a type whose mastery is the given one.
const SfDef* FirstOfMastery(int type, int mastery) {
    for (const SfDef& sf : ZqStep3Data::SfList(type)) {
        if (sf.Mastery == mastery) return &sf;
    }
    return nullptr;
}

}  // namespace

Step3Model::Step3Model(MsClock now) : _now(std::move(now)) {}

// Each list is copied up to the shorter of its own length and the array's. A short list leaves the
// remaining entries as they were, and of 50 skill values only the first 48 are kept.
void Step3Model::OnCum(const std::vector<uint32_t>& skillCum, const std::vector<uint32_t>& forceCum,
                       const std::vector<uint32_t>& masteries) {
    std::copy_n(skillCum.begin(), std::min(skillCum.size(), SkillCum.size()), SkillCum.begin());
    std::copy_n(forceCum.begin(), std::min(forceCum.size(), ForceMastery.size()), ForceMastery.begin());
    std::copy_n(masteries.begin(), std::min(masteries.size(), Masteries.size()), Masteries.begin());
    CumLoaded = true;
    Changed.Emit();
}

// One flat index covers three arrays: 4 to 51 are SkillCum 0 to 47, 52 to 75 are ForceMastery 0 to
// 23, and the masteries lie on both sides. Index 76 gives Masteries[4], as 76 - 72 = 4. From 80 on
// nothing changes, not even StatVersion.
void Step3Model::OnStat(uint8_t index, uint32_t value) {
    if (index <= 3)
        Masteries[index] = value;
    else if (index <= 51)
        SkillCum[index - 4] = value;
    else if (index <= 75)
        ForceMastery[index - 52] = value;
    else if (index <= 78)
        Masteries[index - 72] = value;
    else if (index == 79)
        Masteries[7] = value;
    else
        return;
    ++StatVersion;
    Changed.Emit();
}

void Step3Model::OnSfDelays(const std::vector<SfDelay>& delays) {
    // Read once, so that all delays of the message count from the same moment.
    const int64_t now = _now();
    for (const SfDelay& d : delays) {
        const auto remaining = static_cast<float>(d.RemainMs);
        if (d.IsMastery) {
            const SfDef* first = FirstOfMastery(d.Code, d.Mastery);
            // Without a table definition the remaining time also serves as the full length.
            Cooldowns.RestoreMastery(d.Code, d.Mastery, first != nullptr ? first->DelayMs : remaining, remaining, now);
        } else {
            const SfDef* sf = ZqStep3Data::Sf(d.Code, d.Index);
            Cooldowns.Restore(d.Code, d.Index, sf != nullptr ? sf->DelayMs : remaining, remaining, now);
        }
    }
}

void Step3Model::OnSfOne(uint8_t type, uint8_t err) {
    Casting.OnSfOne(type, err);
}

void Step3Model::OnSfOther(const SfOtherResult& result) {
    Casting.OnSfOther(result);
}

void Step3Model::OnSfAttack(const SfAttackResult& result) {
    Casting.OnSfAttack(result);
}

void Step3Model::OnForceCum(uint16_t serial, uint32_t cum) {
    const HeldItem item = Items.Find(serial);
    // Only for an item in Force storage is Dur the cumulative value; elsewhere it means something
    // else, such as a stack's count.
    if (!item || item->Storage != StorageCode::Force) return;
    item->Dur = cum;
    Changed.Emit();
}

void Step3Model::OnEffectAdd(uint8_t lv, uint16_t code, uint16_t durSec, bool restore) {
    Effects.OnEffectAdd(lv, code, durSec, restore);
}

void Step3Model::OnEffectRemove(uint16_t code, uint32_t serial) {
    Effects.OnEffectRemove(code, serial);
}

void Step3Model::OnEffectTimes(const std::vector<uint16_t>& codes, const std::vector<int16_t>& leftSec) {
    Effects.OnEffectTimes(codes, leftSec);
}

void Step3Model::OnLastEffect(uint8_t objId, uint32_t serial, uint16_t code) {
    ObjectHeard.Emit(static_cast<CombatKind>(objId), serial);
    LastEffectChanged.Emit(objId, serial, code);
}

void Step3Model::OnRaceBuff(uint8_t lv, uint16_t code, uint32_t serial) {
    Effects.OnRaceBuff(lv, code, serial);
}

void Step3Model::OnRaceBuffRelease() {
    Effects.OnRaceBuffRelease();
}

void Step3Model::OnSetResult(uint8_t result, uint32_t set, uint8_t effects) {
    // A repeated result replaces the set's count and does not add to it.
    if (result == 0 || result == 8)
        ActiveSets[static_cast<int32_t>(set)] = effects;
    else if (result == 1)
        ActiveSets.erase(static_cast<int32_t>(set));
    else
        return;
    ++SetChanges;
    Changed.Emit();
}

// Runs in ascending set number. Effects of different sets are listed one after another, not
// summed, so a key may occur twice.
std::vector<std::pair<int32_t, float>> Step3Model::SetEffects() const {
    std::vector<std::pair<int32_t, float>> effects;
    for (const auto& [set, count] : ActiveSets) {
        for (const auto& effect : ZqSetItems::Effects(set, count))
            effects.push_back(effect);
    }
    return effects;
}

void Step3Model::OnMoney(uint32_t gold, uint32_t rizazi) {
    // Both amounts are written before the signal, so a listener never sees one new and one old.
    Rizazi = rizazi;
    Gold = gold;
    Bump();
}

bool Step3Model::ItemLocked(const InvItem& item) const {
    return Store.Cart.Selling(item.Serial) || Locks.Locked(item);
}

}  // namespace zq
