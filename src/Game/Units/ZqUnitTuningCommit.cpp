#include <algorithm>

#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitTuning.h"
#include "Protocol/ZqWire.h"

// The workshop's requests, the commit that sends them in turn and the answers to them.
namespace zq {
namespace {

constexpr int Failed = 255;
constexpr uint8_t NoBulletByte = 255;

uint8_t LowByte(uint32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

void FillSlotPack(ZqUnitSlot& unit, size_t pack, uint8_t bullet) {
    if (pack < unit.Spare.size()) unit.Spare[pack] = ZqUnitSlot::Full(bullet);
}

}  // namespace

std::optional<Bytes> ZqUnitTuning::BuildRepair() const {
    if (!Loaded()) return std::nullopt;
    const uint8_t body[] = {static_cast<uint8_t>(Slot)};
    return ZqWire::Build({23, 7}, body);
}

std::optional<Bytes> ZqUnitTuning::BuildTuning() const {
    if (!Loaded()) return std::nullopt;
    ByteWriter pairs;
    uint8_t n = 0;
    for (int code = 0; code < MagCode; ++code) {
        if (!Pending(code) || Parts[code] == UnitPart::NoPart) continue;
        pairs.U8(static_cast<uint8_t>(code)).U8(Parts[code]);
        ++n;
    }
    if (n == 0) return std::nullopt;
    ByteWriter body;
    body.U8(static_cast<uint8_t>(Slot)).U8(n).Append(pairs.View());
    return ZqWire::Build({23, 5}, body.View());
}

std::optional<Bytes> ZqUnitTuning::BuildBulletFill() const {
    if (!Loaded()) return std::nullopt;
    const auto index = [this](int k) { return Pending(MagCode + k) ? LowByte(Bullet[k]) : NoBulletByte; };
    const uint8_t body[] = {static_cast<uint8_t>(Slot), index(0), index(1)};
    if (body[1] == NoBulletByte && body[2] == NoBulletByte) return std::nullopt;
    return ZqWire::Build({23, 9}, body);
}

std::optional<Bytes> ZqUnitTuning::BuildPackFill() const {
    if (!Loaded()) return std::nullopt;
    ByteWriter pairs;
    uint8_t n = 0;
    for (int pack = 0; pack < Packs; ++pack) {
        if (!Pending(PackCode + pack) || Spare[pack] == ZqUnitSlot::EmptyBullet) continue;
        pairs.U8(static_cast<uint8_t>(pack)).U8(LowByte(Spare[pack]));
        ++n;
    }
    if (n == 0) return std::nullopt;
    ByteWriter body;
    body.U8(static_cast<uint8_t>(Slot)).U8(n).Append(pairs.View());
    return ZqWire::Build({23, 11}, body.View());
}

int ZqUnitTuning::Confirm(int64_t money) {
    if (!Loaded() || Step != 0 || !Differs()) return -1;
    if (money < Fee()) return TextNoMoney;
    Step = 1;
    return 0;
}

std::optional<Bytes> ZqUnitTuning::Advance() {
    while (Step >= 1 && !Waiting) {
        const int step = Step++;
        std::optional<Bytes> frame = step == 1   ? BuildTuning()
                                     : step == 2 ? BuildBulletFill()
                                     : step == 3 ? BuildPackFill()
                                                 : std::nullopt;
        if (frame) {
            Waiting = true;
            return frame;
        }
        if (Step >= 4) {
            Finish();
            break;
        }
    }
    return std::nullopt;
}

void ZqUnitTuning::Finish() {
    Reload();
    Finished = true;
    ++Commits;
}

void ZqUnitTuning::Abort() {
    Step = 0;
    Waiting = false;
    ++Errors;
}

bool ZqUnitTuning::Answered(ByteView body, size_t minimum, int& result) {
    Waiting = false;
    if (body.size() >= minimum && body[0] == 0) return true;
    Abort();
    result = body[0] != 0 ? body[0] : Failed;
    return false;
}

int ZqUnitTuning::OnTuningResult(ByteView body, uint32_t& rizazi, uint32_t& gold) {
    rizazi = gold = 0;
    if (body.empty()) return Failed;
    int result = 0;
    if (!Answered(body, 32, result)) return result;
    const ByteReader reader(body);
    if (body[1] < ZqUnitState::SlotCount) {
        ZqUnitSlot& unit = Units.Slots[body[1]];
        const uint8_t oldBack = unit.Parts[UnitPart::Back];
        for (size_t c = 0; c < unit.Parts.size(); ++c)
            unit.Parts[c] = body[2 + c];
        if (unit.Parts[UnitPart::Back] != oldBack) {
            unit.Booster =
                static_cast<uint16_t>(std::clamp(ZqUnitData::BoosterMax(unit.Parts[UnitPart::Back]), 0, 0xFFFF));
        }
        unit.Bullet = {reader.U32At(8), reader.U32At(12)};
    }
    rizazi = reader.U32At(24);
    gold = reader.U32At(28);
    return 0;
}

int ZqUnitTuning::OnBulletResult(ByteView body, uint32_t& rizazi, uint32_t& gold) {
    rizazi = gold = 0;
    if (body.empty()) return Failed;
    int result = 0;
    if (!Answered(body, 20, result)) return result;
    if (body[1] < ZqUnitState::SlotCount) {
        ZqUnitSlot& unit = Units.Slots[body[1]];
        for (size_t k = 0; k < unit.Bullet.size(); ++k) {
            if (body[2 + k] != NoBulletByte) unit.Bullet[k] = ZqUnitSlot::Full(body[2 + k]);
        }
    }
    const ByteReader reader(body);
    rizazi = reader.U32At(12);
    gold = reader.U32At(16);
    return 0;
}

int ZqUnitTuning::OnPackResult(ByteView body, uint32_t& rizazi, uint32_t& gold) {
    rizazi = gold = 0;
    if (body.empty()) return Failed;
    int result = 0;
    if (!Answered(body, 19, result)) return result;
    if (body[1] < ZqUnitState::SlotCount) {
        ZqUnitSlot& unit = Units.Slots[body[1]];
        const size_t n = std::min<size_t>(body[18], Packs);
        // A pair counts only when its bullet byte arrived; a shorter body applies the pairs it holds.
        for (size_t i = 0; i < n && 19 + 2 * i + 1 < body.size(); ++i)
            FillSlotPack(unit, body[19 + 2 * i], body[20 + 2 * i]);
    }
    const ByteReader reader(body);
    rizazi = reader.U32At(10);
    gold = reader.U32At(14);
    if (Step > 3) Finish();
    return 0;
}

int ZqUnitTuning::OnRepairResult(ByteView body, uint32_t& rizazi) {
    rizazi = 0;
    if (body.empty()) return Failed;
    if (body[0] != 0) return body[0];
    if (body.size() <= 13) return Failed;
    const ByteReader reader(body);
    if (body[1] < ZqUnitState::SlotCount) Units.Slots[body[1]].Gauge = reader.U32At(2);
    rizazi = reader.U32At(10);
    return 0;
}

}  // namespace zq
