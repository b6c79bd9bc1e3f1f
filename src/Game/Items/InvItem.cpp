/*
 * Resolves the item's definition on each call and counts an unknown item as one.
 */
#include "Game/Items/InvItem.h"

#include "Game/Tables/ZqStep3Data.h"

namespace zq {

const ItemDef* InvItem::Def() const {
    return ZqStep3Data::ItemOf(Table, Index);
}

uint32_t InvItem::Amount() const {
    const ItemDef* def = Def();
    return def != nullptr && def->Stackable() ? Dur : 1;
}

}  // namespace zq
