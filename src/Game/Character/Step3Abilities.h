/*
 * Answers questions about skills, forces, class slots and mastery for the own character. Every
 * query is either const, reading the model through `_m`, or static, working from its arguments
 * alone, so none of them changes the two public data members. `Step3Effects`, for one, asks
 * `ItemWorks` before it counts the bonus of a worn item.
 */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Game/Character/ItemBag.h"
#include "Game/Tables/SfDef.h"

namespace zq {

class Step3Model;
struct ClassDef;
struct ItemDef;

/// What the own character knows and how well: learned skills and forces, their levels, class slots, mastery levels
/// and the step rules, and the bonuses of items. Reads the counters of `Step3Model`, which owns it.
class Step3Abilities {
public:
    static constexpr std::array<uint8_t, 16> StepNeed{0, 0, 0, 0, 30, 0, 0, 0, 50, 50, 0, 0, 100, 100, 100, 100};
    static constexpr std::array<uint8_t, 3> MasterNeedServer{30, 50, 90};
    static constexpr std::array<uint8_t, 3> MasterNeedSpecialist{50, 100, 100};
    static constexpr int TextClassRefused = 162;
    static constexpr int TextMasteryRefused = 163;

    explicit Step3Abilities(Step3Model& model) : _m(model) {}

    int SkillLevel(int index) const;
    HeldItem ForceItemOf(int forceIndex) const;
    static int ForceRecordOf(int forceItemIndex);
    static bool FixedSkill(const SfDef* sf);
    bool Learned(const SfDef* sf) const;
    bool ClassSkillLinked(const SfDef* sf) const;
    int ClassSlot(int slot) const;
    const ClassDef* SlotClass(int slot) const;
    const ClassDef* CurrentSlotClass() const;
    int Promotions() const;
    std::vector<const ClassDef*> SkillClasses() const;
    bool SpecialistHistory() const;
    // A `Cls` of 255 fits every class type, any other value must match exactly, and null fits
    // none. With `classType` 3, a record with `Cls` 255 or 3 passes and one with 2 fails.
    static bool ClsFits(const SfDef* sf, int classType) {
        return sf != nullptr && (sf->Cls == 255 || sf->Cls == classType);
    }
    int SkillMasteryLevel(int code) const;
    int ForceMasteryLevel(int code) const;
    static int BoardLevel(uint32_t cum, float factor);
    int SectionLevel(const SfDef* sf) const;
    // Takes the levels as a lookup function, so the rule can be tested without a model.
    static bool StepsMet(const std::function<int(int)>& level, int code, int step, bool master, bool specialist);
    int ClassMasteryRule(const SfDef* sf) const;
    int MasteryCap(int kind, int code) const;
    int LevelOf(const SfDef* sf) const;
    int SkillLevelBonus() const;
    float HaveEffect(int code) const;
    int EquipLevelBonus() const;
    bool ItemWorks(const ItemDef* def, int level) const;
    int ServerMastery(int kind) const;
    float ItemCooldownFraction(const InvItem* item) const;

    // Empty until assigned; calling an empty `std::function` throws, so test it first.
    std::function<int()> ClassIndexOf;
    std::array<uint16_t, 3> ClassHistory{0xFFFF, 0xFFFF, 0xFFFF};

private:
    int AvatarLevel() const;

    // A reference can't be reseated, so the model must outlive this object.
    Step3Model& _m;
};

}  // namespace zq
