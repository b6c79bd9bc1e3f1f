/*
 * Picks the bag item of a given code that sits in the lowest slot.
 */
#include "Game/Macros/MacroInventory.h"

#include "Game/Items/InvItem.h"

namespace zq {

int32_t MacroInventory::Code(const InvItem& item) {
    // Table 2 with index 5 gives 131077.
    return static_cast<int32_t>(static_cast<uint8_t>(item.Table)) << 16 | item.Index;
}

const InvItem* MacroInventory::LowestOf(int32_t code, const std::function<bool(const InvItem&)>& fits) const {
    if (!Bag) return nullptr;
    const InvItem* best = nullptr;
    for (const InvItem* item : Bag()) {
        // Negative slots are skipped, and an empty `fits` accepts every item.
        if (item == nullptr || Code(*item) != code || item->Slot < 0 || (fits && !fits(*item))) continue;
        if (best == nullptr || item->Slot < best->Slot) best = item;
    }
    return best;
}

}  // namespace zq
