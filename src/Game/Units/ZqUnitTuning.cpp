/*
 * Keeps a working copy of one unit's parts, magazines and packs beside the real slot in Units, and
 * derives changes, fee and locks by comparing or reading the two. Load binds a slot through its
 * key, and Reload copies that slot over the working values. A single code number addresses all
 * three arrays, so Original, Working and SetWorking must split it at the same limits. Nothing here
 * writes to the real slot.
 */
#include "Game/Units/ZqUnitTuning.h"

#include <algorithm>

#include "Game/Items/InvItem.h"
#include "Game/Units/ZqUnitData.h"

namespace zq {
namespace {

bool IsCode(int code) {
    return code >= 0 && code < ZqUnitTuning::Codes;
}

/// The value of a code in one set of parts, magazines and packs.
uint32_t ValueIn(const UnitPartBytes& parts, const auto& bullets, const auto& spares, int code) {
    // Codes 6 and 7 are magazines and 8 to 15 packs, so code 9 reads spares[1]. There is no range
    // check here; callers test IsCode first.
    if (code < ZqUnitTuning::MagCode) return parts[code];
    if (code < ZqUnitTuning::PackCode) return bullets[code - ZqUnitTuning::MagCode];
    return spares[code - ZqUnitTuning::PackCode];
}

}  // namespace

void ZqUnitTuning::Clear() {
    // Tab, Category, AmmoTarget and the commit counters are left alone, so the window keeps its
    // place when a unit is unloaded.
    Key.reset();
    Slot = -1;
    Step = 0;
    Waiting = false;
    Parts.fill(UnitPart::NoPart);
    Bullet.fill(ZqUnitSlot::EmptyBullet);
    Spare.fill(ZqUnitSlot::EmptyBullet);
    _offset.fill(0);
    _ammoOffset = 0;
}

ZqUnitSlot* ZqUnitTuning::Unit() const {
    return Loaded() ? &Units.Slots[Slot] : nullptr;
}

int ZqUnitTuning::KeySlot(const InvItem* key) {
    return key ? static_cast<int>(key->Upt & 0xFF) : -1;
}

bool ZqUnitTuning::Load(std::shared_ptr<const InvItem> key) {
    // A loaded unit must be unloaded before another key is accepted, which keeps pending changes
    // from being replaced unnoticed.
    if (!key || Loaded() || key->Table != ServerItemTable::UnitKey || key->Storage != StorageCode::Bag) return false;
    const int slot = KeySlot(key.get());
    // The slot comes from one byte of the key and may be as high as 255, so it is checked before
    // it indexes Slots. A unit that is out of storage is refused.
    if (slot >= ZqUnitState::SlotCount || !Units.Slots[slot].Exists() || slot == Units.DeliveredSlot) return false;
    Slot = slot;
    Key = std::move(key);
    // Reload finds the unit through Slot, so Slot has to be set before this call.
    Reload();
    return true;
}

void ZqUnitTuning::Reload() {
    const ZqUnitSlot* unit = Unit();
    if (!unit) return;
    Parts = unit->Parts;
    Bullet = unit->Bullet;
    Spare = unit->Spare;
    Step = 0;
    Waiting = false;
    _offset.fill(0);
    _ammoOffset = 0;
}

uint32_t ZqUnitTuning::Original(int code) const {
    const ZqUnitSlot* unit = Unit();
    if (!unit || !IsCode(code)) return 0;
    return ValueIn(unit->Parts, unit->Bullet, unit->Spare, code);
}

uint32_t ZqUnitTuning::Working(int code) const {
    return IsCode(code) ? ValueIn(Parts, Bullet, Spare, code) : 0;
}

void ZqUnitTuning::SetWorking(int code, uint32_t value) {
    if (!IsCode(code)) return;
    if (code < MagCode) {
        Parts[code] = static_cast<uint8_t>(value);
    } else if (code < PackCode) {
        Bullet[code - MagCode] = value;
    } else {
        Spare[code - PackCode] = value;
    }
}

bool ZqUnitTuning::Pending(int code) const {
    // The whole value is compared, rounds included: a magazine with 12 rounds of bullet 7 differs
    // from a full one of bullet 7, and so a refill counts as a change.
    return IsCode(code) && Loaded() && Working(code) != Original(code);
}

bool ZqUnitTuning::Differs() const {
    for (int code = 0; code < Codes; ++code) {
        if (Pending(code)) return true;
    }
    return false;
}

int64_t ZqUnitTuning::Fee() const {
    int64_t fee = 0;
    for (int code = 0; code < Codes; ++code) {
        if (!Pending(code)) continue;
        const uint32_t value = Working(code);
        const int64_t price = code < MagCode ? ZqUnitRecords::PartPrice(code, static_cast<int>(value))
                                             : ZqUnitRecords::BulletPrice(ZqUnitSlot::BulletIndex(value));
        // Prices are 32 bits and the rate is capped there too, so sixteen taxed prices stay far inside 64 bits.
        fee += ZqUnitRecords::WithTax(price, TaxRate);
    }
    return fee;
}

int ZqUnitTuning::MagazineCount(int k) const {
    // Arms count as at least one magazine, while a shoulder part may have none, which locks target
    // 1. Both read the working parts, so a picked part takes effect before it is committed.
    if (k == 0) return std::max(1, ZqUnitRecords::Magazines(UnitPart::Arms, Parts[UnitPart::Arms]));
    return ZqUnitRecords::Magazines(UnitPart::Shoulder, Parts[UnitPart::Shoulder]);
}

bool ZqUnitTuning::MagazineLocked(int k) const {
    return !Loaded() || (k == 1 && MagazineCount(1) == 0);
}

int ZqUnitTuning::PackCapacity() const {
    return Loaded() ? ZqUnitRecords::Spares(Parts[UnitPart::Back]) : 0;
}

bool ZqUnitTuning::TargetLocked(int t) const {
    // Targets 0 and 1 are magazines and the packs start at 2. Target 4 is pack 2, locked unless
    // the working back part carries at least three.
    return t > 1 ? t - Mags >= PackCapacity() : MagazineLocked(t);
}

float ZqUnitTuning::Durability() const {
    const ZqUnitSlot* unit = Unit();
    if (!unit) return 0;
    const int32_t full = ZqUnitData::FrameHp(unit->Frame);
    // A frame without a positive maximum reports full, which avoids a division by zero and keeps
    // CanRepair false.
    return full < 1 ? 1.0f : static_cast<float>(static_cast<double>(unit->Gauge) / full);
}

}  // namespace zq
