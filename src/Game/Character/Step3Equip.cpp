/*
 * Moves items between bag and equipment once the server has answered. `Equipped` applies a
 * finished equip; taking off has two halves, `Unequip` to send the request and `OnUnequip` to
 * apply the answer. Between them `_pendingOff`, `_pendingOffSlot` and `_pendingOffSince` hold the
 * item, its target slot and the time of sending.
 */
#include "Game/Character/Step3Items.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"

namespace zq {
namespace {

constexpr uint16_t None = 0xFFFF;
constexpr int TextNoFreeSlot = 347;

uint8_t WornStorageOf(ServerItemTable table) {
    return static_cast<int>(table) < 8 ? StorageCode::Worn : StorageCode::Embellishment;
}

}  // namespace

void Step3Items::Equipped(uint16_t serial) {
    const HeldItem item = _m.Items.Find(serial);
    if (!item) return;
    const int table = static_cast<int>(item->Table);
    // Tables 0 to 7 hold one worn item each, so the old one moves to the bag slot the new one
    // leaves. This must come before `item->Slot` is overwritten.
    if (table <= 7) {
        const HeldItem worn = EquipOf(item->Table);
        if (worn && worn != item) {
            worn->Storage = StorageCode::Bag;
            worn->Slot = item->Slot;
        }
    }
    item->Slot = table;
    item->Storage = WornStorageOf(item->Table);
    _m.Bump();
}

HeldItem Step3Items::PendingOffItem() const {
    return _pendingOff == None ? nullptr : _m.Items.Find(_pendingOff);
}

bool Step3Items::Unequip(const HeldItem& it, int bagSlot, int currentBag) {
    if (!it || !_m.Send) return false;
    if (it->Storage != StorageCode::Worn && it->Storage != StorageCode::Embellishment) return false;
    // The answer names no item, so while one take-off is unanswered a second would make it act on the wrong one.
    if (_pendingOff != None && _m.NowMs() - _pendingOffSince < PendingTimeoutMs) {
        ++UnequipRefusals;
        return false;
    }
    // Reached with no request open or with one past `PendingTimeoutMs`, which is given up here.
    _pendingOff = None;
    _pendingOffSlot = -1;
    ZqStoreCart& cart = _m.Store.Cart;
    // The wanted slot is used if free, else a free one searched from the current bag.
    const int slot = cart.SlotFree(_m, bagSlot) ? bagSlot : cart.FreeSlot(_m, currentBag);
    if (slot < 0) {
        _m.Note(ZqStep3Data::Text(TextNoFreeSlot));
        return false;
    }
    // The pending fields are set only after a successful send, so a failed one doesn't block the
    // next try.
    if (!_m.SendFrame(ZqStep3Feed::BuildUnequip(WornStorageOf(it->Table), it->Serial))) return false;
    _pendingOffSlot = slot;
    _pendingOff = it->Serial;
    _pendingOffSince = _m.NowMs();
    _m.Bump();
    return true;
}

void Step3Items::OnUnequip(uint8_t err) {
    int slot = _pendingOffSlot;
    _pendingOffSlot = -1;
    const HeldItem item = err == 0 ? _m.Items.Find(_pendingOff) : nullptr;
    if (!item) {
        _pendingOff = None;
        _m.Bump();
        return;
    }
    const uint8_t before = item->Storage;
    // The bag may have changed since the request, so the slot is checked again.
    if (!_m.Store.Cart.SlotFree(_m, slot)) slot = FreeBagSlot();
    item->Storage = StorageCode::Bag;
    item->Slot = slot;
    if (slot >= 0) SlotReports.push_back({0, item->Serial, static_cast<uint8_t>(slot)});
    // Cleared before the signal, so a handler may already start the next take-off.
    _pendingOff = None;
    _m.Bump();
    if (before == StorageCode::Worn) Unequipped.Emit(item);
}

}  // namespace zq
