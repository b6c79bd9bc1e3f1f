/*
 * Filters the parts or bullets the loaded unit may take, scrolls them in a strip and puts the
 * chosen one into the working copy. Tab decides whether Category or AmmoTarget steers the choice.
 * The candidate list is rebuilt on each call, so it follows changes of level, mastery and fitted
 * weapons. Changes are accepted only while no commit is running.
 */
#include <algorithm>

#include "Game/Units/ZqUnitTuning.h"

// The candidate strip of the workshop and the picking from it.
namespace zq {

bool ZqUnitTuning::MasteryOk(const ZqUnitRecords::MasteryNeeds& needs) const {
    if (!MasteryOf) return true;
    return std::ranges::all_of(needs, [this](const ZqUnitRecords::MasteryNeed& need) {
        return need.Code == ZqUnitRecords::MasteryNeed::None || MasteryOf(need.Code) >= need.Level;
    });
}

// Needs a loaded unit, because the result of Unit is dereferenced; Candidates checks that first.
bool ZqUnitTuning::FitsWeapon(int bullet) const {
    // The weapons are those fitted now, not those of the working copy: the server loads what is mounted.
    const ZqUnitSlot& unit = *Unit();
    const auto fits = [&](int category) {
        const uint8_t part = unit.Parts[category];
        const int32_t kind = part == UnitPart::NoPart ? 0 : ZqUnitRecords::BulletKind(category, part);
        // Kind 0 stands for no weapon or no ammunition and must not match a bullet whose type is
        // also 0.
        return kind != 0 && kind == ZqUnitRecords::BulletType(bullet);
    };
    if (AmmoTarget == 0) return fits(UnitPart::Arms);
    if (AmmoTarget == 1) return fits(UnitPart::Shoulder);
    // Targets from 2 up are packs, which may feed either weapon.
    return fits(UnitPart::Arms) || fits(UnitPart::Shoulder);
}

std::vector<int> ZqUnitTuning::Candidates() const {
    std::vector<int> list;
    const ZqUnitSlot* unit = Unit();
    if (!unit) return list;
    const int level = AvatarLevel ? AvatarLevel() : 1;
    if (PartsTab()) {
        for (int i = 0; i < ZqUnitRecords::Count(Category); ++i) {
            if (ZqUnitRecords::PartItem(Category, i) && ZqUnitRecords::Allowed(Category, i, unit->Frame) &&
                level >= ZqUnitRecords::Level(Category, i) && MasteryOk(ZqUnitRecords::Masteries(Category, i))) {
                list.push_back(i);
            }
        }
        return list;
    }
    for (int i = 0; i < ZqUnitRecords::BulletCount(); ++i) {
        if (ZqUnitRecords::BulletItem(i) && ZqUnitRecords::BulletAllowed(i, unit->Frame) &&
            level >= ZqUnitRecords::BulletLevel(i) && MasteryOk(ZqUnitRecords::BulletMasteries(i)) && FitsWeapon(i)) {
            list.push_back(i);
        }
    }
    return list;
}

int ZqUnitTuning::Offset() const {
    // Each part category remembers its own scroll position; all ammunition targets share one.
    return PartsTab() ? _offset[Category] : _ammoOffset;
}

void ZqUnitTuning::SetOffset(int offset) {
    // With 12 candidates the last offset is 7. With 3 the signed subtraction gives -2, which is
    // raised to 0; in unsigned arithmetic it would wrap to a huge number.
    const int last = std::max(0, static_cast<int>(Candidates().size()) - Strip);
    (PartsTab() ? _offset[Category] : _ammoOffset) = std::clamp(offset, 0, last);
}

bool ZqUnitTuning::CanNext() const {
    return Offset() + Strip < static_cast<int>(Candidates().size());
}

int ZqUnitTuning::CandidateAt(int i) const {
    const std::vector<int> list = Candidates();
    const int at = i + Offset();
    // At offset 5, strip position 2 is list[7]. Positions past the end give -1, which Pick
    // refuses.
    return i >= 0 && at < static_cast<int>(list.size()) ? list[at] : -1;
}

void ZqUnitTuning::SelectCategory(int category) {
    if (category >= 0 && category < UnitPart::Parts) Category = category;
}

bool ZqUnitTuning::SelectTarget(int target) {
    if (target < 0 || target >= Targets || TargetLocked(target)) return false;
    AmmoTarget = target;
    // Another target can have a different list, so the old scroll position would have no meaning.
    _ammoOffset = 0;
    return true;
}

bool ZqUnitTuning::PressAmmo(int target) {
    // Pressing the target that is already selected undoes its pending change. Target 2 is code 8,
    // the first pack.
    return target == AmmoTarget ? Revert(target + MagCode) : SelectTarget(target);
}

bool ZqUnitTuning::Pick(int i) {
    const int candidate = CandidateAt(i);
    // Later steps of a commit read the working copy when they are built, so it must not change
    // while one runs.
    if (candidate < 0 || !Loaded() || Step != 0) return false;
    int code = Category;
    uint32_t value = static_cast<uint32_t>(candidate);
    if (!PartsTab()) {
        // The target was open when selected, but a different back or shoulder part picked since
        // then may have locked it.
        if (TargetLocked(AmmoTarget)) return false;
        code = AmmoTarget + MagCode;
        // The value is a full load, so picking the bullet already in a half-used magazine counts
        // as a refill.
        value = ZqUnitSlot::Full(static_cast<uint16_t>(candidate));
    }
    if (value == Working(code)) return false;
    SetWorking(code, value);
    return true;
}

bool ZqUnitTuning::Revert(int code) {
    // Pending is also false for an unloaded unit or a code out of range, so neither reaches
    // SetWorking.
    if (!Pending(code) || Step != 0) return false;
    SetWorking(code, Original(code));
    return true;
}

}  // namespace zq
