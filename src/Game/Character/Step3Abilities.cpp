/*
 * Works out what the character has learned, which class and mastery rules bar it, and at what
 * level skills, forces and items work. Everything is computed on request from the model's
 * counters, its items and the class slots, where slot 0 is asked of ClassIndexOf and slots 1 to 3
 * come from ClassHistory. ClassMasteryRule combines the parts: class fit first, then the mastery
 * steps, whose levels come from summed counters through BoardLevel. No result is cached, so a
 * changed counter or item counts at the next call.
 */
#include "Game/Character/Step3Abilities.h"

#include <algorithm>
#include <cmath>

#include "Game/Character/Step3Model.h"
#include "Game/Character/ZqCharInfo.h"
#include "Game/Character/ZqSkillRules.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"

namespace zq {
namespace {

// Skill indexes 0 to 47 have a counter in SkillCum; each access must be tested against this bound.
constexpr int SkillCounters = 48;
constexpr int SpecialistType = 3;

// Skills on these tabs do not grow: they may lie beyond the counters, and LevelOf gives them a
// fixed 7.
bool OnFixedTab(const SfDef& sf) {
    return sf.Tab == 2 || sf.Tab == 4;
}

// For c = 9999, a is 10000 and the result is the root of 10 + 100, about 10.49, which Clamped cuts
// to 10.
float Def(uint32_t c) {
    const float a = static_cast<float>(c) + 1;
    return std::sqrt(a / 1000 + std::sqrt(a));
}

int Clamped(float value) {
    // Written as a negation so that NaN also ends here; converting it to int would be undefined.
    if (!(value <= 99)) return 99;
    if (value < 1) return 1;
    return static_cast<int>(value);
}

}  // namespace

int Step3Abilities::AvatarLevel() const {
    return _m.LevelOfAvatar ? _m.LevelOfAvatar() : 1;
}

int Step3Abilities::SkillLevel(int index) const {
    if (index < 0 || index >= SkillCounters) return 1;
    return ZqStep3Feed::SfLevel(_m.SkillCum[index]);
}

// Goes from item to force in two steps: the item's ForceRecord is matched with a force's Key, and
// that force's Index is returned. Negative records must leave before the cast, which would turn
// them into huge keys.
int Step3Abilities::ForceRecordOf(int forceItemIndex) {
    const ItemDef* def = ZqStep3Data::Item(ClientItemTable::Force, forceItemIndex);
    if (def == nullptr || def->ForceRecord < 0) return -1;
    for (const SfDef& force : ZqStep3Data::SfList(SfDef::ForceType)) {
        if (force.Key == static_cast<uint32_t>(def->ForceRecord)) return force.Index;
    }
    return -1;
}

HeldItem Step3Abilities::ForceItemOf(int forceIndex) const {
    return _m.Items.FindIf(
        [&](const InvItem& it) { return it.Storage == StorageCode::Force && ForceRecordOf(it.Index) == forceIndex; });
}

bool Step3Abilities::FixedSkill(const SfDef* sf) {
    return sf != nullptr && sf->Type == SfDef::SkillType && OnFixedTab(*sf);
}

// Each type is learned in its own way: a force by holding its item in Force storage, a class skill
// through a class slot, and a plain skill by race alone as long as it has a counter or a fixed
// tab.
bool Step3Abilities::Learned(const SfDef* sf) const {
    if (sf == nullptr) return false;
    if (sf->Type == SfDef::ForceType) return ForceItemOf(sf->Index) != nullptr;
    if (sf->Type != SfDef::SkillType) return sf->UsableBy(_m.RaceSex) && ClassSkillLinked(sf);
    if (sf->Index >= SkillCounters && !OnFixedTab(*sf)) return false;
    return sf->UsableBy(_m.RaceSex);
}

bool Step3Abilities::ClassSkillLinked(const SfDef* sf) const {
    if (sf == nullptr || sf->Type != SfDef::ClassSkillType) return false;
    // Looks through all four slots, so skills of an earlier class stay linked after a change of
    // class.
    for (int slot = 0; slot < 4; ++slot) {
        const ClassDef* def = SlotClass(slot);
        if (def != nullptr && std::ranges::find(def->skills, sf->Key) != def->skills.end()) return true;
    }
    return false;
}

// Gives -1 for an empty slot, which history marks with 0xFFFF, for a slot out of range, and for
// slot 0 while no source is set.
int Step3Abilities::ClassSlot(int slot) const {
    if (slot == 0) return ClassIndexOf ? ClassIndexOf() : -1;
    if (slot < 1 || slot > 3 || ClassHistory[slot - 1] == 0xFFFF) return -1;
    return ClassHistory[slot - 1];
}

const ClassDef* Step3Abilities::SlotClass(int slot) const {
    const int index = ClassSlot(slot);
    return index < 0 ? nullptr : ZqField::ClassByIndex(index);
}

// Slot 1 goes before slot 0 whenever it holds a known class.
const ClassDef* Step3Abilities::CurrentSlotClass() const {
    const ClassDef* first = SlotClass(1);
    return first != nullptr ? first : SlotClass(0);
}

int Step3Abilities::Promotions() const {
    int count = 0;
    for (int slot = 1; slot <= 3; ++slot)
        count += SlotClass(slot) != nullptr ? 1 : 0;
    return count;
}

std::vector<const ClassDef*> Step3Abilities::SkillClasses() const {
    std::vector<const ClassDef*> classes;
    for (int slot = 0; slot < 4; ++slot) {
        const ClassDef* def = SlotClass(slot);
        if (def != nullptr && std::ranges::find(classes, def) == classes.end()) classes.push_back(def);
    }
    return classes;
}

bool Step3Abilities::SpecialistHistory() const {
    const ClassDef* a = SlotClass(0);
    const ClassDef* b = SlotClass(1);
    return a != nullptr && b != nullptr && a->type == SpecialistType && b->type == SpecialistType;
}

// The fourth root of the scaled sum, held between 1 and 99: a sum of 999 with factor 10 gives
// 10000, whose fourth root is 10.
int Step3Abilities::BoardLevel(uint32_t cum, float factor) {
    const auto inner = std::sqrt(static_cast<float>(cum + 1u) * factor);
    const double level = std::floor(std::sqrt(static_cast<double>(inner)));
    return static_cast<int>(std::clamp(level, 1.0, 99.0));
}

int Step3Abilities::SkillMasteryLevel(int code) const {
    if (code < 0 || code > 7) return 0;
    uint32_t sum = 0;
    for (const SfDef& skill : ZqStep3Data::SfList(SfDef::SkillType)) {
        if (skill.Mastery != code) continue;
        if (skill.Index >= 0 && skill.Index < SkillCounters) sum += _m.SkillCum[skill.Index];
        // The skill right after the last counter has no entry in SkillCum and adds a fixed 1;
        // reading the array for it would run past the counters.
        if (skill.Index == SkillCounters) sum += 1;
    }
    return BoardLevel(sum, 10);
}

int Step3Abilities::ForceMasteryLevel(int code) const {
    if (code < 0 || code > 23) return 0;
    return BoardLevel(_m.ForceMastery[code], 14);
}

int Step3Abilities::SectionLevel(const SfDef* sf) const {
    if (sf == nullptr) return 0;
    return sf->Type == SfDef::ForceType ? ForceMasteryLevel(sf->Mastery) : SkillMasteryLevel(sf->Mastery);
}

// Masteries come in groups of four, and step is the place within the group. Three levels are
// compared, counted from the group's first code: mastery 6 has step 2, so codes 4, 5 and 6 are
// held against StepNeed[8] to StepNeed[10]. The fourth number of each row is not used here. With
// master set, step 3 takes its needs from a separate table.
bool Step3Abilities::StepsMet(const std::function<int(int)>& level, int code, int step, bool master, bool specialist) {
    if (step > 3) return false;
    if (step == 3 && master) {
        const auto& need = specialist ? MasterNeedSpecialist : MasterNeedServer;
        for (int i = 0; i < 3; ++i) {
            if (level(code - 3 + i) < need[i]) return false;
        }
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        if (level(code - step + i) < StepNeed[step * 4 + i]) return false;
    }
    return true;
}

// Returns 0 if nothing bars the skill, otherwise the text number of the refusal. Null also gives
// 0, so the caller must handle a missing definition itself, as CheckUse does.
int Step3Abilities::ClassMasteryRule(const SfDef* sf) const {
    if (sf == nullptr || !ZqSkillRules::OriginalSkills) return 0;
    if (sf->Grade != 0) {
        const ClassDef* cur = CurrentSlotClass();
        bool fits = cur != nullptr && ClsFits(sf, cur->type);
        if (!fits) {
            for (int slot = 0; slot < 4; ++slot) {
                const ClassDef* def = SlotClass(slot);
                if (def != nullptr && ClsFits(sf, def->type)) {
                    // One fitting slot is enough to decide, since the comparison of grade and
                    // promotions does not depend on the slot.
                    fits = sf->Grade <= Promotions();
                    break;
                }
            }
        }
        const ClassDef* first = SlotClass(0);
        if (cur != nullptr && cur->type == SpecialistType && sf->Type == SfDef::SkillType && sf->Grade == 1 &&
            first != nullptr && first->grade == 2) {
            if (first->type == SpecialistType) {
                // Decides alone, ahead of both the class fit and the mastery steps: level 50 in
                // the mastery one code below is all that counts. For mastery 0 the lower bound
                // makes it ask about code 0 itself.
                return SkillMasteryLevel(std::max(0, sf->Mastery - 1)) >= 50 ? 0 : TextMasteryRefused;
            }
            if (!fits) return TextClassRefused;
        } else {
            if (!fits) return TextClassRefused;
            if (sf->Type == SfDef::ClassSkillType) return 0;
        }
    } else if (sf->Type == SfDef::ClassSkillType) {
        return 0;
    }
    if (sf->Type == SfDef::ForceType) {
        const int race = _m.RaceSex;
        // Race values 0 and 1 are barred from force masteries 0 to 3, values 2 and 3 from 4 to 7,
        // and values from 4 up from all forces.
        const bool barred = race >= 4 || (race <= 1 && sf->Mastery <= 3) ||
                            ((race == 2 || race == 3) && sf->Mastery >= 4 && sf->Mastery <= 7);
        if (barred) return TextMasteryRefused;
    }
    const auto level = [&](int code) {
        return sf->Type == SfDef::ForceType ? ForceMasteryLevel(code) : SkillMasteryLevel(code);
    };
    // The lowest two bits give the place within the group of four: force mastery 10 is step 2 and
    // looks at codes 8, 9 and 10.
    return StepsMet(level, sf->Mastery, sf->Mastery & 3, ZqSkillRules::MasterSkills(), SpecialistHistory())
               ? 0
               : TextMasteryRefused;
}

int Step3Abilities::MasteryCap(int kind, int code) const {
    int cap = 0;
    for (int slot = 0; slot < 4; ++slot) {
        const ClassDef* def = SlotClass(slot);
        if (def != nullptr) cap = std::max(cap, ZqCharInfo::SfLimit(def->type, AvatarLevel(), kind == 1 ? 2 : 1, code));
    }
    const ClassDef* cur = CurrentSlotClass();
    const ClassDef* first = SlotClass(0);
    if (Promotions() >= 1 && cur != nullptr && first != nullptr && cur->type == first->type) {
        // A promotion within the same class type raises the cap by a tenth, cut to a whole number.
        // A cap of 95 becomes 104, which the limit below brings back to 99.
        cap = static_cast<int>(static_cast<float>(cap) * 1.1f);
    }
    return std::min(99, cap);
}

int Step3Abilities::LevelOf(const SfDef* sf) const {
    if (sf == nullptr) return 1;
    if (sf->Type == SfDef::ForceType) {
        const HeldItem item = ForceItemOf(sf->Index);
        // A force's experience is kept in the Dur of its item, so its level goes with the item.
        // The skill bonus and the limit of 7 are applied to plain skills only.
        return item ? ZqStep3Feed::SfLevel(item->Dur) : 1;
    }
    if (sf->Type != SfDef::SkillType) return 1;
    if (OnFixedTab(*sf)) return 7;
    return std::min(7, SkillLevel(sf->Index) + SkillLevelBonus());
}

int Step3Abilities::SkillLevelBonus() const {
    int total = 0;
    _m.Items.ForEach([&](const HeldItem& item) {
        if (item->Storage != StorageCode::Worn && item->Storage != StorageCode::Embellishment) return;
        const ItemDef* def = item->Def();
        if (def == nullptr || def->SkillLvBonus == 0) return;
        // The sum is cut to a whole number and to 8 bits after each item, not once at the end;
        // moving the casts out of the loop could change the total.
        total = static_cast<int8_t>(static_cast<int>(static_cast<float>(total) + def->SkillLvBonus));
    });
    return std::max(0, total);
}

float Step3Abilities::HaveEffect(int code) const {
    std::vector<ZqItemUse::CarriedItem> carried;
    _m.Items.ForEach([&](const HeldItem& item) {
        // Only items in the bag count here, whereas SkillLevelBonus looks at the equipped ones.
        if (item->Storage == StorageCode::Bag)
            carried.push_back({item->Def(), item->Slot, item->Serial, item->Amount()});
    });
    return ZqItemUse::CarriedEffect(std::move(carried), code);
}

int Step3Abilities::EquipLevelBonus() const {
    return std::max(0, static_cast<int>(HaveEffect(ZqItemUse::EquipLevelEffect)));
}

bool Step3Abilities::ItemWorks(const ItemDef* def, int level) const {
    // The bonus counts as extra character level: level 38 with a bonus of 2 satisfies an item of
    // level 40.
    if (def == nullptr || level + EquipLevelBonus() < def->Level) return false;
    // The limits are a flat list of pairs, mastery kind and then required level. A last number
    // without a partner is ignored, and so are kinds outside 0 to 5.
    for (size_t i = 0; i + 1 < def->ExpertLimits.size(); i += 2) {
        const int kind = def->ExpertLimits[i];
        if (kind >= 0 && kind <= 5 && ServerMastery(kind) < def->ExpertLimits[i + 1]) return false;
    }
    return true;
}

int Step3Abilities::ServerMastery(int kind) const {
    switch (kind) {
        case 0: return Clamped(Def(_m.Masteries[0]));
        case 1: return Clamped(Def(_m.Masteries[1]));
        case 2:
            // For race values up to 3 the level grows with the plain root: a counter of 60000
            // gives the root of 4 plus 1, so 3.
            return _m.RaceSex <= 3 ? Clamped(std::sqrt(static_cast<float>(_m.Masteries[7]) / 15000) + 1)
                                   : Clamped(Def(_m.Masteries[7]));
        case 3: {
            std::array<uint64_t, 4> s{};
            for (size_t i = 0; i < _m.ForceMastery.size(); ++i) {
                // Adds up by place within the group of four, so that higher steps can weigh more
                // below: 1.125 times 1, 2, 3 and 4. Each sum stops at the largest 32-bit value
                // instead of growing past it.
                s[i & 3] = std::min<uint64_t>(s[i & 3] + _m.ForceMastery[i], 4294967295u);
            }
            const float a = 1.125f * static_cast<float>(s[0]) + 2.25f * static_cast<float>(s[1]) +
                            3.375f * static_cast<float>(s[2]) + 4.5f * static_cast<float>(s[3]) + 1;
            const float value = std::sqrt(a / 1000 + std::sqrt(a));
            // The value is limited to 1000 while still a float, so the conversion to int stays in
            // range.
            return std::clamp(static_cast<int>(std::min(value, 1000.0f)), 1, 99);
        }
        case 4: {
            const float a = static_cast<float>(_m.Masteries[3]) + 1;
            return Clamped(std::sqrt(a / 100 + std::sqrt(a)));
        }
        case 5: return Clamped(Def(_m.Masteries[2]));
        default: return 0;
    }
}

float Step3Abilities::ItemCooldownFraction(const InvItem* item) const {
    // Without an item or a cooldown source there is no delay to show; a missing clock, by
    // contrast, only makes the time 0.
    if (item == nullptr || !_m.ItemCooldown) return 0;
    return static_cast<float>(_m.ItemCooldown(*item).Fraction(_m.CooldownNowMs ? _m.CooldownNowMs() : 0));
}

}  // namespace zq
