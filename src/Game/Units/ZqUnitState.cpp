/*
 * Packs and tests ammunition values, resets the unit state, finds the ridden unit and prepares a
 * delivery. Only a slot's frame says whether it holds a unit. Ridden needs both Riding and a
 * DeliveredSlot in range, so code that changes one must keep the other in step.
 */
#include "Game/Units/ZqUnitState.h"

#include <algorithm>
#include <cmath>

#include "Base/Numbers.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Protocol/Position.h"

namespace zq {
namespace {

bool Empty(uint32_t bullet) {
    const uint16_t left = ZqUnitSlot::BulletLeft(bullet);
    return bullet == ZqUnitSlot::EmptyBullet || left == 0 || left == 0xFFFF;
}

}  // namespace

uint32_t ZqUnitSlot::Full(uint16_t index) {
    // With 30 rounds to a fill, index 7 becomes 0x001E0007.
    return index | static_cast<uint32_t>(ZqUnitRecords::Rounds(index)) << 16;
}

bool ZqUnitSlot::OutOfRounds(int weapon) const {
    if (weapon < 0 || weapon >= Mags) return false;
    // One spare pack with rounds left is enough for false, even when the magazine is empty.
    return Empty(Bullet[weapon]) && std::ranges::all_of(Spare, Empty);
}

void ZqUnitState::Reset() {
    // Each slot gets its own number back because Entries and ApplySell read it from the slot; all
    // other fields return to their defaults.
    for (int i = 0; i < SlotCount; ++i)
        Slots[i] = ZqUnitSlot{.Slot = i};
    DeliveredSlot = -1;
    ParkedSerial = 0;
    Riding = false;
    WeaponPart = UnitPart::Arms;
    TakePending = false;
    LeavePending = false;
    Hp = 0;
}

ZqUnitSlot* ZqUnitState::Ridden() {
    if (!Riding || DeliveredSlot < 0 || DeliveredSlot >= SlotCount) return nullptr;
    return &Slots[DeliveredSlot];
}

namespace ZqUnitDelivery {

std::vector<int> Entries(const ZqUnitState* state) {
    std::vector<int> slots;
    if (!state) return slots;
    for (const ZqUnitSlot& slot : state->Slots) {
        if (slot.Exists()) slots.push_back(slot.Slot);
    }
    return slots;
}

int32_t Check(const ZqUnitState& state, bool onShip) {
    if (onShip) return TextOnShip;
    return state.DeliveredSlot >= 0 ? TextAlreadyOut : 0;
}

Bytes Build(uint8_t slot, uint8_t store, float x, float y, float z) {
    return ZqItemUse::BuildUnitDelivery(slot, store, WireCoordinate(x), WireCoordinate(y), WireCoordinate(z));
}

}  // namespace ZqUnitDelivery

}  // namespace zq
