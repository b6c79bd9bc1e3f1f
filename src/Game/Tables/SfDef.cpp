/*
 * Answers questions about one loaded skill definition: its texts, who may use it, and what it does
 * at a level.
 */
#include "Game/Tables/SfDef.h"

#include <algorithm>

#include "Game/Tables/Lookup.h"
#include "Game/Text/ZqLang.h"

namespace zq {
namespace {

size_t SlotOfLevel(int level) {
    return level >= 1 && level <= SfDef::Levels ? level - 1 : 0;
}

}  // namespace

std::string SfDef::Name() const {
    return ZqLang::Data(NameEn);
}

std::string SfDef::MasteryName() const {
    return ZqLang::Data(MasteryNameEn);
}

std::string SfDef::Desc() const {
    return ZqLang::Data(DescEn);
}

bool SfDef::UsableBy(int raceSex) const {
    return ValueAt(Race, raceSex) != 0;
}

bool SfDef::HasState(int level, int32_t state) const {
    return std::ranges::count(States[SlotOfLevel(level)], state) > 0;
}

// Entries with the same index add up: 5 and 3 give 8, and no match gives 0.
float SfDef::PlusAt(int level, int32_t index) const {
    float sum = 0;
    for (const Bonus& bonus : Plus[SlotOfLevel(level)]) {
        if (bonus.Index == index) sum += bonus.Value;
    }
    return sum;
}

// Unlike in SlotOfLevel, level 9 reads as level 7 here.
int SfDef::AttackTypeAt(int level) const {
    return AttackTypes ? (*AttackTypes)[std::clamp(level, 1, Levels) - 1] : -1;
}

// The range check comes first, because shifting by a negative count is undefined.
bool SfDef::HasBlockKind(int kind) const {
    return kind >= 0 && kind <= MaxBlockKind && (BlockKinds >> kind & 1) != 0;
}

}  // namespace zq
