#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Base/Bytes.h"
#include "Game/Units/UnitTables.h"

namespace zq {

/// One of the player's four battle units. Magazines and spare packs hold a bullet index in the low 16 bits and
/// the rounds left in the high 16 bits; `EmptyBullet` is an empty one.
struct ZqUnitSlot {
    static constexpr uint32_t EmptyBullet = 0xFFFFFFFF;
    static constexpr int Mags = 2;
    static constexpr int Packs = 8;

    int Slot = 0;
    uint8_t Frame = NoFrame;
    uint32_t Gauge = 0;
    UnitPartBytes Parts{};
    std::array<uint32_t, Mags> Bullet{};
    std::array<uint32_t, Packs> Spare{};
    int32_t PullingFee = 0;
    uint16_t Booster = 0;

    bool Exists() const { return Frame != NoFrame; }
    static uint16_t BulletIndex(uint32_t bullet) { return bullet & 0xFFFF; }
    static uint16_t BulletLeft(uint32_t bullet) { return bullet >> 16; }
    static bool BulletFilled(uint32_t bullet) { return bullet >= 0x10000 && bullet < 0xFFFF0000; }
    /// Index | rounds of one fill.
    static uint32_t Full(uint16_t index);
    /// Weapon 0 (arms) or 1 (shoulder) has nothing left in its magazine nor in any spare pack.
    bool OutOfRounds(int weapon) const;
};

/// The player's battle units as the client knows them: slots, the one out of storage and the riding state. The
/// controller owns one for the run and resets it on every login, offline and character select.
class ZqUnitState {
public:
    static constexpr int SlotCount = 4;

    ZqUnitState() { Reset(); }

    void Reset();
    bool RedressOnEquip() const { return !Riding; }
    /// The ridden unit, or null.
    ZqUnitSlot* Ridden();
    const ZqUnitSlot* Ridden() const { return const_cast<ZqUnitState*>(this)->Ridden(); }

    std::array<ZqUnitSlot, SlotCount> Slots;
    int DeliveredSlot = -1;
    uint32_t ParkedSerial = 0;
    bool Riding = false;
    int WeaponPart = UnitPart::Arms;
    bool TakePending = false;
    bool LeavePending = false;
    uint32_t Hp = 0;
};

/// Taking a unit out of storage at a unit store.
namespace ZqUnitDelivery {

constexpr int32_t TextOnShip = 1787;
constexpr int32_t TextAlreadyOut = 482;

/// The slots that hold a unit, ascending.
std::vector<int> Entries(const ZqUnitState* state);
/// The game text that refuses a delivery, or 0.
int32_t Check(const ZqUnitState& state, bool onShip);
/// (23,13) at the player's position; coordinates round half to even, and one that is not finite sends 0.
Bytes Build(uint8_t slot, uint8_t store, float x, float y, float z);

}  // namespace ZqUnitDelivery

}  // namespace zq
