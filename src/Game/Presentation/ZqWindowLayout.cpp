/*
 * Closing the inventory stores, for the bags that count as docked, whether each was open; the next
 * opening reads that back, filtered by ownership and docking.
 */
#include "Game/Presentation/ZqWindowLayout.h"

#include <algorithm>

namespace zq {

std::array<bool, ZqInventoryWindows::Bags> ZqInventoryWindows::InventoryOpening(int bagNum,
                                                                                std::span<const bool> docked) const {
    std::array<bool, Bags> open{};
    // At least one bag counts as owned: a bagNum of 0 still lets bag 0 open, and 2 admits bags 0
    // and 1.
    const int owned = std::max(1, bagNum);
    for (int i = 0; i < Bags; ++i) {
        const auto at = static_cast<size_t>(i);
        const bool dockedHere = docked.empty() || (at < docked.size() && docked[at]);
        open[at] = _reopen[at] && i < owned && dockedHere;
    }
    return open;
}

void ZqInventoryWindows::InventoryClosing(std::span<const bool> bagOpen, std::span<const bool> docked) {
    for (size_t i = 0; i < Bags; ++i) {
        if (!docked.empty() && !(i < docked.size() && docked[i])) continue;  // free bags keep what they had
        _reopen[i] = i < bagOpen.size() && bagOpen[i];
    }
}

}  // namespace zq
