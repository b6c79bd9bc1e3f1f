/*
 * Decides what dropping a worn item on a bag slot, or a bag item on an embellishment place, should
 * do, and leaves carrying it out to the caller. Decide compares the worn item with what lies in
 * the slot and answers with a swap, an unequip or a refusal with its text. For embellishments, a
 * position from 0 to 5 stands for a table and one of two places in it; EmbTableOf, EmbAt and
 * EmbellishDrop share this scheme.
 */
#include "Game/Character/ZqUnequipDrop.h"

#include <algorithm>

#include "Base/EnumName.h"
#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Items/ZqItemUse.h"

namespace zq::ZqUnequipDrop {

std::string Result::ToString() const {
    return Format("{0} slot {1} target {2} text {3}", EnumName(Act), Slot,
                  Target ? ToText(Target->Serial) : std::string(), Text);
}

Result Refuse(Result r, int32_t text) {
    r.Act = Act::Refuse;
    r.Text = text;
    return r;
}

Result Decide(const Step3Model* s, const HeldItem& worn, int clientSlot, bool casting, bool trading) {
    Result r{.Slot = clientSlot};
    if (s == nullptr || !worn) return r;
    if (worn->Storage != StorageCode::Worn && worn->Storage != StorageCode::Embellishment) return r;
    if (clientSlot < 0 || clientSlot >= s->BagNum * Step3Model::BagSlots) return r;
    // An occupied slot means a swap, so both items must fit; an empty one goes on to the plain
    // unequip below.
    if (const HeldItem p = s->Inventory.BagAt(clientSlot)) {
        if (casting && (worn->Table == ServerItemTable::Shield || worn->Table == ServerItemTable::Weapon)) {
            return Refuse(r, TextCasting);
        }
        if (trading) return Refuse(r, TextTrading);
        if (p->Table != worn->Table) return Refuse(r, TextNotSame);
        r.Act = Act::Swap;
        r.Target = p;
        if (worn->Storage == StorageCode::Embellishment) return r;
        // The swap would put the bag item on, so a two-handed weapon must not meet a worn shield,
        // nor a shield a two-handed weapon.
        if (p->Table == ServerItemTable::Weapon && ZqItemUse::TwoHanded(p->Def()) &&
            s->Inventory.EquipOf(ServerItemTable::Shield)) {
            return Refuse(r, TextTwoHandedShield);
        }
        const HeldItem weapon = s->Inventory.EquipOf(ServerItemTable::Weapon);
        if (p->Table == ServerItemTable::Shield && weapon && ZqItemUse::TwoHanded(weapon->Def())) {
            return Refuse(r, TextShieldTwoHanded);
        }
        return r;
    }
    // An empty slot can still be spoken for by the cart or another unequip.
    if (s->Store.Cart.BuyAt(clientSlot) || s->Inventory.ReservedForUnequip(clientSlot)) return r;
    if (trading) return Refuse(r, TextTrading);
    r.Act = Act::Unequip;
    return r;
}

int EmbPosOf(std::string_view id) {
    const auto found = std::ranges::find(EmbIds, id);
    return found != EmbIds.end() ? static_cast<int>(found - EmbIds.begin()) : -1;
}

// Two positions share a table: 0 and 1 give 8, 2 and 3 give 9, 4 and 5 give 10.
int EmbTableOf(int pos) {
    return pos >= 0 && pos <= 5 ? pos / 2 + 8 : -1;
}

HeldItem EmbAt(std::span<const HeldItem> embellish, int pos) {
    const int table = EmbTableOf(pos);
    if (table < 0) return nullptr;
    const int base = ZqItemUse::EmbBase(static_cast<ServerItemTable>(table));
    std::array<HeldItem, 2> places{};
    // Items with another slot number or a place already taken wait here, then fill what is free in
    // their order; a third item is left out.
    std::vector<HeldItem> aside;
    for (const HeldItem& item : embellish) {
        if (!item || static_cast<int>(item->Table) != table) continue;
        const int place = item->Slot - base;
        if ((place == 0 || place == 1) && !places[place])
            places[place] = item;
        else
            aside.push_back(item);
    }
    for (const HeldItem& item : aside) {
        if (!places[0])
            places[0] = item;
        else if (!places[1])
            places[1] = item;
    }
    return places[pos % 2];
}

// No value means that the drop does not apply, while a decision with the trading text and no frame
// is a refusal.
std::optional<UseDecision> EmbellishDrop(const HeldItem& bagItem, int pos, const HeldItem& worn, bool trading) {
    const int table = EmbTableOf(pos);
    if (!bagItem || bagItem->Storage != StorageCode::Bag || table < 0 || static_cast<int>(bagItem->Table) != table) {
        return std::nullopt;
    }
    if (worn && (worn->Storage != StorageCode::Embellishment || static_cast<int>(worn->Table) != table)) {
        return std::nullopt;
    }
    UseDecision d;
    d.Kind = UseKind::Embellish;
    if (trading) {
        d.Text = TextTrading;
        return d;
    }
    d.Swap = worn;
    // A swap reuses the worn item's slot; otherwise position 3 takes the base of table 9 plus 1.
    d.EmbSlot = worn ? worn->Slot : ZqItemUse::EmbBase(bagItem->Table) + pos % 2;
    d.Frame = ZqItemUse::BuildEmbellish(bagItem->Serial, worn ? worn->Serial : NoItemSerial);
    return d;
}

}  // namespace zq::ZqUnequipDrop
