/*
 * Searches the character's items without changing them. Bag positions are numbered through all
 * bags in one row, so they run from 0 to BagNum * BagSlots - 1.
 */
#include "Game/Field/ZqFieldBag.h"

#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqField.h"

namespace zq {

std::optional<int> ZqFieldBag::FreeSlot(const Step3Model& step3) {
    for (int slot = 0; slot < step3.BagNum * Step3Model::BagSlots; ++slot) {
        if (!step3.Inventory.BagAt(slot)) return slot;
    }
    return std::nullopt;
}

HeldItem ZqFieldBag::PickBattery(const Step3Model& step3) {
    HeldItem best;
    step3.Items.ForEach([&](const HeldItem& item) {
        if (item->Storage != StorageCode::Bag || item->Table != ZqField::TblBattery) return;
        // Both bounds are excluded too: of indices 4 to 11 only 4 and 11 pass.
        if (item->Index >= FirstSpecialBattery && item->Index <= LastSpecialBattery) return;
        // Comparing slots makes the result independent of the order in which ForEach visits the
        // items.
        if (!best || item->Slot < best->Slot) best = item;
    });
    return best;
}

bool ZqFieldBag::MiningToolWorn(const Step3Model& step3) {
    return step3.Items.FindIf([](const InvItem& item) {
        if (item.Storage != StorageCode::Worn || item.Table != ServerItemTable::Weapon) return false;
        const ItemDef* def = item.Def();
        // An item without a definition counts as no tool.
        return def && def->WeaponType == ZqField::MiningToolType;
    }) != nullptr;
}

}  // namespace zq
