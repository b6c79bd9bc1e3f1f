#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zq {

struct InvItem;

/// What the macro models need of the character's inventory; the macro window binds it to the character model.
struct MacroInventory {
    std::function<const InvItem*(uint16_t serial)> Find;
    /// The bag item at a slot over all bags, or null.
    std::function<const InvItem*(int32_t slot)> BagAt;
    /// Every bag item.
    std::function<std::vector<const InvItem*>()> Bag;
    bool Loaded = false;

    /// The held item of a serial; null for a negative serial or without a lookup.
    const InvItem* Held(int32_t serial) const {
        return serial >= 0 && Find ? Find(static_cast<uint16_t>(serial)) : nullptr;
    }
    /// The bag item of an item code with the lowest slot that passes `fits`, or null.
    const InvItem* LowestOf(int32_t code, const std::function<bool(const InvItem&)>& fits = {}) const;
    static int32_t Code(const InvItem& item);
};

}  // namespace zq
