/*
 * Binds each row to a bag potion or a recovery force and keeps that binding true as the inventory
 * changes. The record stores only a slot, so Resolve turns it into a serial and an item code once
 * the inventory is loaded; later it follows the stack by serial and falls back to another stack of
 * the same code. A row with a force has no serial or code. Automatic use is a separate path:
 * AutoSent notes one request, AutoAnswered matches the reply to it, and after a refusal Held keeps
 * the row back while its value stays the same.
 */
#include "Game/Macros/ZqMacroPotions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Base/Bytes.h"
#include "Base/Numbers.h"
#include "Base/Text.h"
#include "Game/Items/InvItem.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Records/HotBarRecords.h"

namespace zq {

ZqMacroPotions::ZqMacroPotions()
    : PotionKind([](uint16_t index) { return ZqItemUse::Data::Potion(index).Kind; }),
      SfLookup([](int32_t type, int32_t index) { return ZqStep3Data::Sf(type, index); }) {
    // Link 0 is a well-formed link to the first slot of the first bag, so an empty row needs
    // NoLink and not zero.
    Link.fill(NoLink);
    _serial.fill(-1);
    _code.fill(-1);
    // -1 means no hold, because 0 is itself a value that can be held.
    _holdValue.fill(-1);
}

// The row number doubles as the potion kind: a potion of kind 1 fits row 1 only.
bool ZqMacroPotions::Fits(int row, const InvItem* item) const {
    if (row < 0 || row >= Rows || item == nullptr || item->Storage != StorageCode::Bag) return false;
    return ZqItemUse::Classify(item->Table) == UseKind::Potion && PotionKind && PotionKind(item->Index) == row;
}

bool ZqMacroPotions::FitsForce(int row, const SfDef* def) const {
    return row >= 0 && row < Rows && def != nullptr && def->Type == SfDef::ForceType && def->Active &&
           def->Key == ForceKeys[row];
}

// The link is checked against the row again, so a force that a record put in the wrong row gives
// null.
const SfDef* ZqMacroPotions::ForceOf(int row) const {
    if (row < 0 || row >= Rows || !SfLookup) return nullptr;
    const ZqMacroLink::SfCode sf = ZqMacroLink::SfOf(Link[row]);
    if (sf.Type != SfDef::ForceType) return nullptr;
    const SfDef* def = SfLookup(sf.Type, sf.Index);
    return FitsForce(row, def) ? def : nullptr;
}

// The row is not checked here; callers must have done so, as Set does through Fits.
void ZqMacroPotions::Bind(int row, const InvItem& item) {
    _serial[row] = item.Serial;
    _code[row] = MacroInventory::Code(item);
    Link[row] = item.Storage == StorageCode::Bag ? ZqMacroLink::BagLink(item.Slot) : NoLink;
}

bool ZqMacroPotions::Set(int row, const InvItem* item) {
    if (!Fits(row, item)) return false;
    Bind(row, *item);
    return true;
}

bool ZqMacroPotions::SetForce(int row, const SfDef* def) {
    if (!FitsForce(row, def)) return false;
    Link[row] = ZqMacroLink::OfSf(def->Type, def->Index);
    // Without this the row would keep the serial of its former potion beside the link of a force.
    _serial[row] = _code[row] = -1;
    return true;
}

void ZqMacroPotions::Clear(int row) {
    if (row < 0 || row >= Rows) return;
    Link[row] = NoLink;
    _serial[row] = _code[row] = -1;
}

// Returns the id of a text that explains a refusal, or 0, and sets `done` when the row took the
// object. A held link has its kind in the top four bits and an index or serial below: 0x1005 is
// kind 1 and looks up force 5, while 0x4005 is kind 4 and looks for the item with serial 5.
int32_t ZqMacroPotions::Drop(int row, const HeldObject& held, const MacroInventory* inventory,
                             const std::function<bool(const SfDef&)>& learned, bool& done) {
    done = false;
    if (row < 0 || row >= Rows || std::holds_alternative<std::monostate>(held)) return 0;
    const auto dropSf = [&](const SfDef* def) -> int32_t {
        if (def != nullptr && !def->Active) return ZqMacroLink::TextPassive;
        if (!FitsForce(row, def) || (learned && !learned(*def))) return ZqMacroLink::TextNotRecovery;
        done = SetForce(row, def);
        return 0;
    };
    const auto dropItem = [&](const InvItem* item) -> int32_t {
        done = Set(row, item);
        return done ? 0 : ZqMacroLink::TextNotRecovery;
    };
    const auto find = [&](int32_t serial) { return inventory != nullptr ? inventory->Held(serial) : nullptr; };
    if (const auto* sf = std::get_if<const SfDef*>(&held)) return dropSf(*sf);
    if (const auto* link = std::get_if<HeldLink>(&held)) {
        const int kind = link->Value == 0xFFFF ? -1 : link->Value >> 12;
        if (kind == ZqMacroLink::LinkCode) return ZqMacroLink::TextNoMacroItem;
        if (kind == 4) {
            if (const InvItem* item = find(link->Value & 0xFFF)) return dropItem(item);
        }
        if (kind >= 0 && kind <= 2 && SfLookup) return dropSf(SfLookup(kind, link->Value & 0xFFF));
        return ZqMacroLink::TextNotRecovery;
    }
    if (std::holds_alternative<HeldMacroItem>(held)) return ZqMacroLink::TextNoMacroItem;
    if (const auto* slot = std::get_if<HeldMacroSlot>(&held)) {
        // The item is tried first; the link serves when no item has that serial, as for a slot
        // that holds a force.
        if (const InvItem* item = find(slot->Serial)) return dropItem(item);
        const ZqMacroLink::SfCode sf = ZqMacroLink::SfOf(slot->Link);
        if (sf.Type >= 0 && SfLookup) return dropSf(SfLookup(sf.Type, sf.Index));
    }
    return ZqMacroLink::TextNotRecovery;
}

const InvItem* ZqMacroPotions::Resolve(int row, const MacroInventory* inventory) {
    if (row < 0 || row >= Rows || inventory == nullptr) return nullptr;
    const ZqMacroLink::SfCode sf = ZqMacroLink::SfOf(Link[row]);
    if (sf.Type == SfDef::ForceType || sf.Type == 0 || sf.Type == 2) {
        // A skill has no place in a potion row, and a force that does not fit its row goes too. A
        // good force stays but still gives null, since there is no item to return; ForceOf finds
        // it.
        if (sf.Type != SfDef::ForceType || ForceOf(row) == nullptr) {
            Clear(row);
            ++Clears;
        }
        return nullptr;
    }
    const auto fits = [&](const InvItem& item) { return Fits(row, &item); };
    if (_serial[row] < 0) {
        // Until the inventory has loaded, a missing item proves nothing, so the saved link is kept
        // and not cleared.
        if (Link[row] == NoLink || !inventory->Loaded) return nullptr;
        const InvItem* at = inventory->BagAt ? inventory->BagAt(ZqMacroLink::BagSlotOf(Link[row])) : nullptr;
        if (at != nullptr && fits(*at)) {
            Bind(row, *at);
            return at;
        }
    } else {
        const InvItem* held = inventory->Held(_serial[row]);
        // The code is compared as well, so a serial that now names a different item does not pass
        // for the bound stack.
        if (held != nullptr && MacroInventory::Code(*held) == _code[row] && fits(*held)) {
            const uint32_t link = ZqMacroLink::BagLink(held->Slot);
            if (link != Link[row]) ++Follows;
            Link[row] = link;
            return held;
        }
        // The stack is gone or no longer fits; the code kept from its binding finds a replacement.
        if (const InvItem* other = inventory->LowestOf(_code[row], fits)) {
            Bind(row, *other);
            ++Refills;
            return other;
        }
    }
    Clear(row);
    ++Clears;
    return nullptr;
}

void ZqMacroPotions::ResolveAll(const MacroInventory* inventory) {
    for (int row = 0; row < Rows; ++row)
        Resolve(row, inventory);
}

void ZqMacroPotions::ReadWire(const MacroBook& record) {
    for (int row = 0; row < Rows; ++row) {
        Link[row] = record.dwPotionLink[row];
        Value[row] = record.dwPotionValue[row];
        _serial[row] = _code[row] = -1;
    }
}

void ZqMacroPotions::WriteWire(MacroBook& record) const {
    for (int row = 0; row < Rows; ++row) {
        record.dwPotionLink[row] = Link[row];
        record.dwPotionValue[row] = Value[row];
    }
}

// A threshold of 0 switches the row off. The comparison is strict: with a threshold of 500, a
// value of 499 wants a potion and 500 does not.
bool ZqMacroPotions::Wants(int row, int64_t value) const {
    return row >= 0 && row < Rows && Value[row] != 0 && value < Value[row];
}

// There is room for one request, so a second call replaces the first.
void ZqMacroPotions::AutoSent(int row, int64_t value, int32_t serial) {
    _sentRow = row;
    _sentValue = value;
    _sentSerial = serial;
}

void ZqMacroPotions::AutoAnswered(int32_t serial, bool ok, double now) {
    if (_sentRow < 0 || _sentRow >= Rows || serial != _sentSerial) return;
    if (ok) {
        _holdValue[_sentRow] = -1;
    } else {
        _holdValue[_sentRow] = _sentValue;
        _holdEnd[_sentRow] = now + RefusedHoldSec;
        ++Holds;
    }
    // Forgetting the request keeps a repeated answer from setting or lifting a hold.
    _sentRow = _sentSerial = -1;
}

// Asking can lift the hold: once the value differs or the time is up, it is gone for good. After a
// refusal at value 300 and time 100, 300 is held until 110; a question with 301 at 102 frees the
// row, even if the value then returns to 300.
bool ZqMacroPotions::Held(int row, int64_t value, double now) {
    if (row < 0 || row >= Rows) return false;
    if (_holdValue[row] >= 0 && _holdValue[row] == value && now < _holdEnd[row]) return true;
    _holdValue[row] = -1;
    return false;
}

// 30 percent of a maximum of 1234 is 370.2 and gives 370; a negative maximum counts as 0.
uint32_t ZqMacroPotions::ThresholdOf(int64_t max, int percent) {
    const double value =
        RoundHalfEven(static_cast<double>(percent) * static_cast<double>(std::max<int64_t>(0, max)) / 100);
    return Saturate<uint32_t>(std::max(0.0, value));
}

// Text that does not parse counts as 0, and the result exceeds neither 99999 nor the maximum:
// "1500" with a maximum of 1200 gives 1200.
uint32_t ZqMacroPotions::ThresholdOfEdit(std::string_view text, int64_t max) {
    const int64_t typed = std::clamp<int64_t>(ParseInt64(Trim(text)).value_or(0), 0, 99999);
    return static_cast<uint32_t>(std::min(typed, std::max<int64_t>(0, max)));
}

// A value above the maximum gives 100, and a maximum below 1 gives 0 without dividing.
int32_t ZqMacroPotions::PercentOf(int64_t value, int64_t max) {
    if (max < 1) return 0;
    return std::min(100, Saturate<int32_t>(RoundHalfEven(static_cast<double>(value) * 100 / static_cast<double>(max))));
}

}  // namespace zq
