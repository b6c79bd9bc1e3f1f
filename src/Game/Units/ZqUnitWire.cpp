#include "Game/Units/ZqUnitWire.h"

#include <algorithm>

#include "Base/Numbers.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitState.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqUnitWire {
namespace {

constexpr size_t MaxDownloaded = 4;
constexpr size_t DownloadEntry = 63;
constexpr uint16_t NoItemSerial = 0xFFFF;

void ReadParts(const ByteReader& reader, size_t offset, UnitPartBytes& parts) {
    for (size_t c = 0; c < parts.size(); ++c)
        parts[c] = reader.U8At(offset + c);
}

uint16_t FullBooster(uint8_t back) {
    return Saturate<uint16_t>(std::max(0, ZqUnitData::BoosterMax(back)));
}

bool ValidSlot(uint8_t slot) {
    return slot < ZqUnitState::SlotCount;
}

}  // namespace

int ParseDownload(ByteView body, ZqUnitState& state) {
    if (body.empty()) return 0;
    const ByteReader reader(body);
    const size_t count = std::min<size_t>(reader.U8At(0), MaxDownloaded);
    int filled = 0;
    for (size_t j = 0; j < count && body.size() >= 1 + DownloadEntry * (j + 1); ++j) {
        const size_t at = 1 + DownloadEntry * j;
        const uint8_t number = reader.U8At(at + 1);
        if (!ValidSlot(number)) continue;
        ZqUnitSlot& slot = state.Slots[number];
        slot.Frame = reader.U8At(at + 2);
        slot.Gauge = reader.U32At(at + 3);
        ReadParts(reader, at + 7, slot.Parts);
        for (size_t w = 0; w < slot.Bullet.size(); ++w)
            slot.Bullet[w] = reader.U32At(at + 13 + 4 * w);
        for (size_t p = 0; p < slot.Spare.size(); ++p)
            slot.Spare[p] = reader.U32At(at + 21 + 4 * p);
        // The fee is unsigned on the wire; a value above the signed range must not become a refund.
        slot.PullingFee = Saturate<int32_t>(reader.U32At(at + 53));
        slot.Booster = FullBooster(slot.Parts[UnitPart::Back]);
        ++filled;
    }
    return filled;
}

bool ParseCreate(ByteView body, Parked& out) {
    out = {};
    if (body.size() < 25) return false;
    const ByteReader reader(body);
    out.Index = reader.U16At(0);
    out.Serial = reader.U32At(2);
    out.CreateType = reader.U8At(6);
    out.Frame = reader.U8At(7);
    ReadParts(reader, 8, out.Parts);
    out.Owner = reader.U32At(14);
    out.X = reader.I16At(18);
    out.Y = reader.I16At(20);
    out.Z = reader.I16At(22);
    return true;
}

bool ParseFix(ByteView body, Parked& out) {
    out = {};
    if (body.size() < 23) return false;
    const ByteReader reader(body);
    out.Index = reader.U16At(0);
    out.Serial = reader.U32At(2);
    out.Frame = reader.U8At(6);
    ReadParts(reader, 7, out.Parts);
    out.X = reader.I16At(13);
    out.Y = reader.I16At(15);
    out.Z = reader.I16At(17);
    out.Owner = reader.U32At(19);
    return true;
}

bool ParseDestroy(ByteView body, uint32_t& serial, uint8_t& code) {
    serial = 0;
    code = 0;
    if (body.size() < 7) return false;
    const ByteReader reader(body);
    serial = reader.U32At(2);
    code = reader.U8At(6);
    return true;
}

bool ParseRide(ByteView body, Ride& out) {
    out = {};
    if (body.size() < 19) return false;
    const ByteReader reader(body);
    out.Index = reader.U16At(0);
    out.Serial = reader.U32At(2);
    out.Take = reader.U8At(8) != 0;
    out.Unit = reader.U32At(9);
    out.X = reader.I16At(13);
    out.Y = reader.I16At(15);
    out.Z = reader.I16At(17);
    return true;
}

bool ParseAttack(ByteView body, Attack& out) {
    out = {};
    constexpr size_t Head = 11;
    constexpr size_t Entry = 10;
    if (body.size() < Head) return false;
    const ByteReader reader(body);
    const size_t n = reader.U8At(10);
    if (n > Attack::MaxTargets || body.size() != Head + Entry * n) return false;
    out.Serial = reader.U32At(0);
    out.WeaponPart = reader.U8At(4);
    out.WeaponIndex = reader.U16At(5);
    out.Bullet = reader.U8At(7);
    out.Part = reader.U8At(8);
    out.Critical = reader.U8At(9) != 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = Head + Entry * i;
        out.List.push_back({reader.U8At(at), reader.U32At(at + 1), reader.U16At(at + 5)});
    }
    return true;
}

int ApplyBuy(ByteView body, ZqUnitState* state) {
    if (body.empty() || !state) return -1;
    if (body[0] != 0) return body[0];
    if (body.size() < 22) return -1;
    const uint8_t frame = body[1];
    const uint8_t number = body[2];
    if (!ValidSlot(number) || frame > 3) return -1;
    ZqUnitSlot& slot = state->Slots[number];
    slot.Frame = frame;
    slot.Parts = ZqUnitData::DefaultParts(frame).value_or(UnitPartBytes{});
    slot.Gauge = Saturate<uint32_t>(ZqUnitData::FrameHp(frame));
    slot.Bullet.fill(ZqUnitSlot::EmptyBullet);
    slot.Spare.fill(ZqUnitSlot::EmptyBullet);
    slot.PullingFee = 0;
    slot.Booster = FullBooster(slot.Parts[UnitPart::Back]);
    return 0;
}

int ApplySell(ByteView body, ZqUnitState* state, uint16_t& keySerial, uint32_t& rizazi, uint32_t& gold) {
    keySerial = 0;
    rizazi = 0;
    gold = 0;
    if (body.empty() || !state) return -1;
    if (body[0] != 0) return body[0];
    if (body.size() < 24 || !ValidSlot(body[1])) return -1;
    const ByteReader reader(body);
    keySerial = reader.U16At(2);
    rizazi = reader.U32At(16);
    gold = reader.U32At(20);
    ZqUnitSlot& slot = state->Slots[body[1]];
    slot.Frame = NoFrame;
    slot.PullingFee = 0;
    if (state->DeliveredSlot == slot.Slot && !state->Riding) {
        state->DeliveredSlot = -1;
        state->ParkedSerial = 0;
    }
    return 0;
}

bool ParseAlterFee(ByteView body, ZqUnitState* state) {
    if (!state || body.size() < 5 || !ValidSlot(body[0])) return false;
    state->Slots[body[0]].PullingFee = Saturate<int32_t>(ByteReader(body).U32At(1));
    return true;
}

int32_t ResultText(int code) {
    return ZqItemUse::UnitDeliveryText(code & 0xFF);
}

Bytes BuildTake() {
    return ZqWire::Build({23, 17});
}

Bytes BuildLeave(int16_t x, int16_t y, int16_t z) {
    ByteWriter body;
    body.I16(x).I16(y).I16(z);
    return ZqWire::Build({23, 19}, body.View());
}

Bytes BuildReturn() {
    return ZqWire::Build({23, 15});
}

Bytes BuildAttack(uint32_t count, uint8_t kind, uint8_t weapon, uint16_t index) {
    ByteWriter body;
    body.U32(count).U8(kind).U8(weapon).U16(index);
    return ZqWire::Build({5, 4}, body.View());
}

Bytes BuildThrow(uint8_t kind, uint16_t index, uint32_t serial, uint8_t attackSerial) {
    ByteWriter body;
    body.U8(kind).U16(index).U32(serial).U8(attackSerial);
    for (int i = 0; i < 3; ++i)
        body.U16(NoItemSerial);
    return ZqWire::Build({17, 102}, body.View());
}

Bytes BuildBulletReplace(uint8_t slot, uint8_t pack, uint8_t weapon) {
    const uint8_t body[] = {slot, pack, weapon};
    return ZqWire::Build({23, 23}, body);
}

Bytes BuildSell(uint8_t slot) {
    const uint8_t body[] = {slot};
    return ZqWire::Build({23, 3}, body);
}

}  // namespace zq::ZqUnitWire
