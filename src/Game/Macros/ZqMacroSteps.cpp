/*
 * Keeps the steps of all action sets in one row of links, each empty, a skill or force, or a bag
 * item. Beside an item's link stand its serial and code, which let ItemAt follow the stack or
 * replace it; for other steps both are -1. ReadWire brings in bare links, and the first ItemAt or
 * ResolveAll with a loaded inventory binds them. Any bag item is accepted, without the check of
 * kind that potion rows make.
 */
#include "Game/Macros/ZqMacroSteps.h"

#include <cstring>

#include "Base/Bytes.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Records/HotBarRecords.h"

namespace zq {

ZqMacroSteps::ZqMacroSteps() : SfLookup([](int32_t type, int32_t index) { return ZqStep3Data::Sf(type, index); }) {
    Link.fill(ZqMacroLink::None);
    _serial.fill(-1);
    _code.fill(-1);
}

void ZqMacroSteps::Clear(int step) {
    if (!Valid(step)) return;
    Link[step] = ZqMacroLink::None;
    _serial[step] = _code[step] = -1;
}

bool ZqMacroSteps::SetSf(int step, const SfDef* def) {
    if (!Valid(step) || def == nullptr) return false;
    const uint32_t link = ZqMacroLink::OfSf(def->Type, def->Index);
    // A type outside 0 to 2 or an index above 4095 has no link; the step then keeps what it had.
    if (link == ZqMacroLink::None) return false;
    Link[step] = link;
    _serial[step] = _code[step] = -1;
    return true;
}

// Neither step nor slot is checked here. A slot of 27 is stored as bag 1, slot 7.
void ZqMacroSteps::Bind(int step, const InvItem& item) {
    Link[step] = ZqMacroLink::BagLink(item.Slot);
    _serial[step] = item.Serial;
    _code[step] = MacroInventory::Code(item);
}

bool ZqMacroSteps::SetItem(int step, const InvItem* item) {
    if (!Valid(step) || item == nullptr || item->Storage != StorageCode::Bag || item->Slot < 0) return false;
    Bind(step, *item);
    return true;
}

// Null for an empty step or a bag item, so a caller can ask this first and ItemAt next.
const SfDef* ZqMacroSteps::SfAt(int step) const {
    if (!Valid(step) || !SfLookup) return nullptr;
    const ZqMacroLink::SfCode sf = ZqMacroLink::SfOf(Link[step]);
    return sf.Type < 0 ? nullptr : SfLookup(sf.Type, sf.Index);
}

// More than a getter: it may move the link to the stack's new slot, bind the step to another stack
// or clear it.
const InvItem* ZqMacroSteps::ItemAt(int step, const MacroInventory* inventory) {
    if (!Valid(step) || inventory == nullptr || !ZqMacroLink::IsBagLink(Link[step])) return nullptr;
    if (_serial[step] >= 0) {
        const InvItem* held = inventory->Held(_serial[step]);
        if (held != nullptr && held->Storage == StorageCode::Bag && held->Slot >= 0 &&
            MacroInventory::Code(*held) == _code[step]) {
            Link[step] = ZqMacroLink::BagLink(held->Slot);
            return held;
        }
        // The stack was used up or moved away: the lowest stack of the same item takes its place.
        if (const InvItem* other = inventory->LowestOf(_code[step])) {
            Bind(step, *other);
            return other;
        }
        Clear(step);
        return nullptr;
    }
    // The link of an unbound step is kept until the bags are known; otherwise an early call would
    // clear saved steps.
    if (!inventory->Loaded) return nullptr;
    const InvItem* at = inventory->BagAt ? inventory->BagAt(ZqMacroLink::BagSlotOf(Link[step])) : nullptr;
    if (at == nullptr) {
        Clear(step);
        return nullptr;
    }
    // Nothing in the record tells which item was meant, so whatever lies in the slot at this
    // moment is taken, and its code is followed from now on.
    Bind(step, *at);
    return at;
}

void ZqMacroSteps::ResolveAll(const MacroInventory* inventory) {
    for (int step = 0; step < ZqMacroLink::Steps; ++step) {
        const uint32_t link = Link[step];
        // Skills and forces do not depend on the inventory and stay as they are.
        if (link == ZqMacroLink::None || ZqMacroLink::SfOf(link).Type >= 0) continue;
        // Malformed links go even without an inventory: 0x00140000 names slot 20 of bag 0, one
        // past the last, and is cleared.
        if (!ZqMacroLink::IsBagLink(link)) {
            Clear(step);
        } else if (inventory != nullptr) {
            ItemAt(step, inventory);
        }
    }
}

// Link, serial and code go together; a link moved alone would be overwritten by ItemAt, which
// trusts the serial. Without `copy` the two steps swap, so the target's content is not lost.
void ZqMacroSteps::Move(int from, int to, bool copy) {
    if (from == to || !Valid(from) || !Valid(to)) return;
    if (copy) {
        Link[to] = Link[from];
        _serial[to] = _serial[from];
        _code[to] = _code[from];
        return;
    }
    std::swap(Link[from], Link[to]);
    std::swap(_serial[from], _serial[to]);
    std::swap(_code[from], _code[to]);
}

// Returns a text id or 0, as for the potion rows, but most objects that do not fit are refused
// silently: 0 with `done` still false. Only passive skills and macro items give a text.
int32_t ZqMacroSteps::Drop(int step, const HeldObject& held, const MacroInventory* inventory,
                           const std::function<bool(const SfDef&)>& learned, bool& done) {
    done = false;
    if (!Valid(step)) return 0;
    const auto dropSf = [&](const SfDef* def) -> int32_t {
        if (def == nullptr) return 0;
        if (!def->Active) return ZqMacroLink::TextPassive;
        if (learned && !learned(*def)) return 0;
        done = SetSf(step, def);
        return 0;
    };
    const auto dropItem = [&](const InvItem* item) {
        done = SetItem(step, item);
        return 0;
    };
    const auto find = [&](int32_t serial) { return inventory != nullptr ? inventory->Held(serial) : nullptr; };
    if (const auto* sf = std::get_if<const SfDef*>(&held)) return dropSf(*sf);
    if (const auto* link = std::get_if<HeldLink>(&held)) {
        const int kind = link->Value == 0xFFFF ? -1 : link->Value >> 12;
        if (kind == ZqMacroLink::LinkCode) return ZqMacroLink::TextNoMacroItem;
        if (kind >= 0 && kind <= 2) return SfLookup ? dropSf(SfLookup(kind, link->Value & 0xFFF)) : 0;
        if (kind == 4) {
            if (const InvItem* item = find(link->Value & 0xFFF)) return dropItem(item);
        }
        return 0;
    }
    if (std::holds_alternative<HeldMacroItem>(held)) return ZqMacroLink::TextNoMacroItem;
    if (const auto* slot = std::get_if<HeldMacroSlot>(&held)) {
        // Page 1 marks a slot of these steps themselves, so its binding moves along and no
        // inventory is needed.
        if (slot->Page == 1) {
            Move(slot->Slot, step, slot->Copy);
            done = true;
            return 0;
        }
        if (const InvItem* item = find(slot->Serial)) return dropItem(item);
        const ZqMacroLink::SfCode sf = ZqMacroLink::SfOf(slot->Link);
        if (sf.Type >= 0 && SfLookup) return dropSf(SfLookup(sf.Type, sf.Index));
    }
    return 0;
}

void ZqMacroSteps::ReadWire(const MacroBook& record) {
    for (int step = 0; step < ZqMacroLink::Steps; ++step) {
        // Drops the serial of the previous content; with it, ItemAt would follow the old stack and
        // overwrite the link just read.
        Clear(step);
        Link[step] = record.dwStepLink[step];
    }
}

void ZqMacroSteps::WriteWire(MacroBook& record) const {
    // A link that the record may not hold is written as None while the step itself keeps it;
    // `false` lets skills through, which a potion row would refuse.
    for (int step = 0; step < ZqMacroLink::Steps; ++step)
        record.dwStepLink[step] = ZqMacroLink::Sanitize(Link[step], false);
}

}  // namespace zq
