/*
 * Answers questions about one loaded item from its own fields and leaves the choice of language to
 * ZqLang.
 */
#include "Game/Tables/ItemDef.h"

#include <algorithm>

#include "Game/Text/ZqLang.h"

namespace zq {

std::string ItemDef::Name() const {
    return ZqLang::Data(NameEn);
}

std::string ItemDef::Desc() const {
    return ZqLang::Data(ZqLang::ItemDescSection, DescEn);
}

bool ItemDef::Stackable() const {
    return Overlap() || Table == ClientItemTable::Bullet || Table == ClientItemTable::Battery;
}

bool ItemDef::IsOverlapSection(ClientItemTable table) {
    // Must stay in ascending order, or the binary search below misses tables.
    constexpr std::array MergingTables = {13, 16, 17, 20, 22, 23, 26, 30, 31, 32, 34, 35};
    return std::ranges::binary_search(MergingTables, TableNumber(table));
}

float ItemDef::EffectSum(int32_t code) const {
    float sum = 0;
    for (size_t index = 0; index < EffectCodes.size(); ++index) {
        // The lists are parallel; at() throws should the values ever be fewer than the codes.
        if (EffectCodes[index] == code) sum += EffectValues.at(index);
    }
    return sum;
}

}  // namespace zq
