/*
 * Turns unit messages from the server into slot changes or plain structs, and builds the client's
 * unit requests. The Apply functions read the return code first and change the state only after
 * the body and slot number have passed their checks; they return 0 for success, the server's code
 * for a refusal and -1 for an answer that cannot be used. The Parse functions for parked units,
 * rides and attacks clear their output first, so a failed read leaves no old values behind. The
 * Build functions keep no state.
 */
#include "Game/Units/ZqUnitWire.h"

#include <algorithm>

#include "Base/Numbers.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitState.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/UnitRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqUnitWire {
namespace {

constexpr uint16_t NoItemSerial = 0xFFFF;

uint16_t FullBooster(uint8_t back) {
    // A negative maximum is raised to 0 before the value is narrowed to 16 bits.
    return Saturate<uint16_t>(std::max(0, ZqUnitData::BoosterMax(back)));
}

// Slot numbers come from the server and index Slots directly, so they are checked here before use.
bool ValidSlot(uint8_t slot) {
    return slot < ZqUnitState::SlotCount;
}

Parked ParkedAt(uint16_t index, uint32_t serial, uint8_t frame, const UnitPartBytes& parts, uint32_t owner,
                const std::array<int16_t, 3>& pos) {
    return {.Index = index,
            .Serial = serial,
            .Frame = frame,
            .Parts = parts,
            .Owner = owner,
            .X = pos[0],
            .Y = pos[1],
            .Z = pos[2]};
}

}  // namespace

// Returns how many entries were applied. Slots that the list does not name keep their contents,
// and if a slot appears twice the later entry wins while both are counted.
int ParseDownload(ByteView body, ZqUnitState& state) {
    using Download = _unit_download_result_zocl;
    using Entry = _unit_download_result_zocl___list;
    const auto list = ZqMessages::TryRead<Download>(body);
    if (!list) return 0;
    // The server cuts the body after its count; an entry counts only where it came whole.
    const size_t whole = (body.size() - WireEnd(&Download::byUnitNum)) / WireSize<Entry>;
    int filled = 0;
    // A count of 4 with only two whole entries in the body applies 2.
    for (const Entry& entry : EntriesOf(list->UnitList, std::min<size_t>(list->byUnitNum, whole))) {
        // Only the faulty entry is skipped; those after it are still applied.
        if (!ValidSlot(entry.bySlotIndex)) continue;
        ZqUnitSlot& slot = state.Slots[entry.bySlotIndex];
        slot.Frame = entry.byFrame;
        slot.Gauge = entry.dwGauge;
        std::ranges::copy(entry.byPart, slot.Parts.begin());
        std::ranges::copy(entry.dwBullet, slot.Bullet.begin());
        std::ranges::copy(entry.dwSpare, slot.Spare.begin());
        // The fee is unsigned on the wire; a value above the signed range must not become a refund.
        slot.PullingFee = Saturate<int32_t>(entry.dwPullingFee);
        // The message has no booster value, so a full one is taken from the back part. The parts
        // must therefore be copied first.
        slot.Booster = FullBooster(slot.Parts[UnitPart::Back]);
        ++filled;
    }
    return filled;
}

bool ParseCreate(ByteView body, Parked& out) {
    out = {};
    const auto unit = ZqMessages::TryRead<_parkingunit_create_zocl>(body);
    if (!unit) return false;
    out = ParkedAt(unit->wIndex, unit->dwSerial, unit->byFrame, unit->byPart, unit->dwOwnerSerial, unit->zPos);
    // Only the create message carries this type; ParseFix leaves it at its default.
    out.CreateType = unit->byCreateType;
    return true;
}

bool ParseFix(ByteView body, Parked& out) {
    out = {};
    const auto unit = ZqMessages::TryRead<_parkingunit_fixpositon_zocl>(body);
    if (!unit) return false;
    out = ParkedAt(unit->wIndex, unit->dwSerial, unit->byFrame, unit->byPart, unit->dwOwnerSerial, unit->zPos);
    return true;
}

bool ParseDestroy(ByteView body, uint32_t& serial, uint8_t& code) {
    serial = 0;
    code = 0;
    const auto gone = ZqMessages::TryRead<_parkingunit_destroy_zocl>(body);
    if (!gone) return false;
    serial = gone->dwSerial;
    code = gone->byDestroyCode;
    return true;
}

bool ParseRide(ByteView body, Ride& out) {
    out = {};
    const auto ride = ZqMessages::TryRead<_other_unit_ride_change_zocl>(body);
    if (!ride) return false;
    out = {.Index = ride->wIndex,
           .Serial = ride->dwSerial,
           .Take = ride->byTake != 0,
           .Unit = ride->dwUnitSerial,
           .X = ride->zPos[0],
           .Y = ride->zPos[1],
           .Z = ride->zPos[2]};
    return true;
}

bool ParseAttack(ByteView body, Attack& out) {
    // Targets are appended to List below, so without this a reused object would keep those of the
    // previous attack.
    out = {};
    const auto blow = ZqMessages::TryRead<_attack_unit_result_zocl>(body);
    if (!blow) return false;
    out.Serial = blow->dwAtterSerial;
    out.WeaponPart = blow->byWeaponPart;
    out.WeaponIndex = blow->wWeaponIndex;
    out.Bullet = blow->byBulletIndex;
    out.Part = blow->byAttackPart;
    out.Critical = blow->bCritical != 0;
    for (const auto& target : EntriesOf(blow->DamList, blow->byListNum))
        out.List.push_back({target.byDstID, target.dwDstSerial, target.wDamage});
    return true;
}

int ApplyBuy(ByteView body, ZqUnitState* state) {
    using Bought = _unit_frame_buy_result_zocl;
    // The code is read from the body next, so an empty one is turned away here and not taken for a
    // result.
    if (body.empty() || !state) return -1;
    // A refusal may come as its code alone.
    if (const uint8_t code = ZqWire::Read<Bought>(body).byRetCode; code != 0) return code;
    const auto bought = ZqMessages::TryRead<Bought>(body);
    // Every check comes before the first write, so a rejected answer leaves the slot as it was.
    if (!bought || !ValidSlot(bought->bySlotIndex) || bought->byFrameCode > 3) return -1;
    const uint8_t frame = bought->byFrameCode;
    ZqUnitSlot& slot = state->Slots[bought->bySlotIndex];
    slot.Frame = frame;
    slot.Parts = ZqUnitData::DefaultParts(frame).value_or(UnitPartBytes{});
    slot.Gauge = Saturate<uint32_t>(ZqUnitData::FrameHp(frame));
    // A new unit starts without ammunition. EmptyBullet is written explicitly because the default
    // of these arrays is 0.
    slot.Bullet.fill(ZqUnitSlot::EmptyBullet);
    slot.Spare.fill(ZqUnitSlot::EmptyBullet);
    slot.PullingFee = 0;
    // Depends on the parts assigned above, since the back part sets the booster's maximum.
    slot.Booster = FullBooster(slot.Parts[UnitPart::Back]);
    return 0;
}

int ApplySell(ByteView body, ZqUnitState* state, uint16_t& keySerial, uint32_t& rizazi, uint32_t& gold) {
    using Sold = _unit_sell_result_zocl;
    // The outputs are zeroed before any return, so after a refusal the caller must go by the
    // result and not take these zeros for balances.
    keySerial = 0;
    rizazi = 0;
    gold = 0;
    if (body.empty() || !state) return -1;
    if (const uint8_t code = ZqWire::Read<Sold>(body).byRetCode; code != 0) return code;
    const auto sold = ZqMessages::TryRead<Sold>(body);
    if (!sold || !ValidSlot(sold->bySlotIndex)) return -1;
    keySerial = sold->wKeySerial;
    rizazi = sold->dwLeftDalant;
    gold = sold->dwLeftGold;
    ZqUnitSlot& slot = state->Slots[sold->bySlotIndex];
    // This alone makes Exists false. Parts, gauge and ammunition remain until a purchase or
    // download overwrites them, so readers must test Exists first.
    slot.Frame = NoFrame;
    slot.PullingFee = 0;
    // A sold unit can no longer be the one that is out, and leaving DeliveredSlot set would make
    // ZqUnitDelivery::Check refuse the next delivery. While the player is riding, both fields
    // stay.
    if (state->DeliveredSlot == slot.Slot && !state->Riding) {
        state->DeliveredSlot = -1;
        state->ParkedSerial = 0;
    }
    return 0;
}

bool ParseAlterFee(ByteView body, ZqUnitState* state) {
    const auto fee = ZqMessages::TryRead<_unit_alter_fee_inform_zocl>(body);
    // A message for an unknown slot, or one that arrives without a state, changes nothing and
    // returns false.
    if (!state || !fee || !ValidSlot(fee->bySlotIndex)) return false;
    state->Slots[fee->bySlotIndex].PullingFee = Saturate<int32_t>(fee->dwPullingFee);
    return true;
}

int32_t ResultText(int code) {
    // The mask brings -1 from the Apply functions to 255, so an unusable answer looks up the text
    // for code 255.
    return ZqItemUse::UnitDeliveryText(code & 0xFF);
}

Bytes BuildTake() {
    return ZqWire::Build(Op::unit_take_request_clzo);
}

Bytes BuildLeave(int16_t x, int16_t y, int16_t z) {
    // The coordinates must already be in their 16-bit wire form; ZqUnitDelivery::Build, in
    // contrast, converts floats itself.
    return ZqWire::Build(_unit_leave_request_clzo{.zPos = {x, y, z}});
}

Bytes BuildReturn() {
    return ZqWire::Build(Op::unit_return_request_clzo);
}

Bytes BuildAttack(uint32_t count, uint8_t kind, uint8_t weapon, uint16_t index) {
    return ZqWire::Build(
        _attack_unit_request_clzo{.dwAttackSerial = count, .byID = kind, .byWeaponPart = weapon, .wIndex = index});
}

Bytes BuildThrow(uint8_t kind, uint16_t index, uint32_t serial, uint8_t attackSerial) {
    // All three consumable places are filled with 0xFFFF, since a zero-initialised field would
    // read as serial 0.
    return ZqWire::Build(_thorw_unit_request_clzo{.idDst = {.byID = kind, .wIndex = index, .dwSerial = serial},
                                                  .byAttackSerial = attackSerial,
                                                  .wConsumeSerial = {NoItemSerial, NoItemSerial, NoItemSerial}});
}

Bytes BuildBulletReplace(uint8_t slot, uint8_t pack, uint8_t weapon) {
    return ZqWire::Build(
        _unit_bullet_replace_request_clzo{.bySlotIndex = slot, .byPackIndex = pack, .byWeaponIndex = weapon});
}

Bytes BuildSell(uint8_t slot) {
    return ZqWire::Build(_unit_sell_request_clzo{.bySlotIndex = slot});
}

}  // namespace zq::ZqUnitWire
