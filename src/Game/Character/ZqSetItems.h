#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "Game/Tables/ItemDef.h"
#include "Platform/Files.h"

namespace zq {

/// One item set: its parts, tiers and effects. Owned by the set table.
struct SetDef {
    int32_t Index = 0;
    std::vector<std::pair<int32_t, uint32_t>> Parts;  ///< Client item table and item key.
    std::vector<std::pair<int32_t, int32_t>> Tiers;
    std::vector<int32_t> Codes;
    std::vector<float> Values;

    /// The most effects that a tier grants.
    int FullEffects() const;
};

/// The item sets of "setitems.json", read once.
namespace ZqSetItems {

inline std::optional<Path> DirOverride;

int Count();
const SetDef* Get(int index);
std::span<const SetDef* const> SetsOf(const ItemDef* def);
/// The first `effects` effects of a set.
std::vector<std::pair<int32_t, float>> Effects(int set, int effects);
void Reset();
void Load();

}  // namespace ZqSetItems
}  // namespace zq
