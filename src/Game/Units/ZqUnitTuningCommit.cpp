/*
 * Builds the workshop's requests, runs the commit and applies the answers to the real slots.
 * Confirm only sets Step to 1; Advance then goes through parts, magazines and packs, skipping a
 * step with nothing to send and holding while Waiting is set. An answer clears Waiting and writes
 * to the slot, and the next step compares the working copy with that updated slot. Finish reloads
 * the working copy from the slot, whereas Abort keeps it so that the player can confirm again.
 * Repair stands outside this sequence.
 */
#include <algorithm>

#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitTuning.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/UnitRecords.h"
#include "Protocol/ZqWire.h"

// The workshop's requests, the commit that sends them in turn and the answers to them.
namespace zq {
namespace {

constexpr int Failed = 255;
constexpr uint8_t NoBulletByte = 255;

uint8_t LowByte(uint32_t value) {
    // The bullet index sits in the low bits, so 0x001E0007 gives 7 and EmptyBullet gives 255, the
    // same byte as NoBulletByte.
    return static_cast<uint8_t>(value & 0xFF);
}

void FillSlotPack(ZqUnitSlot& unit, size_t pack, uint8_t bullet) {
    // The pack number comes from the server, so one past the end is ignored.
    if (pack < unit.Spare.size()) unit.Spare[pack] = ZqUnitSlot::Full(bullet);
}

ZqUnitSlot* SlotOf(ZqUnitState& units, uint8_t slot) {
    // Answers are applied to the slot they name and not to the loaded one, so an answer still
    // reaches its unit after the workshop has unloaded it.
    return slot < ZqUnitState::SlotCount ? &units.Slots[slot] : nullptr;
}

}  // namespace

std::optional<Bytes> ZqUnitTuning::BuildRepair() const {
    if (!Loaded()) return std::nullopt;
    return ZqWire::Build(_unit_frame_repair_request_clzo{.bySlotIndex = static_cast<uint8_t>(Slot)});
}

std::optional<Bytes> ZqUnitTuning::BuildTuning() const {
    if (!Loaded()) return std::nullopt;
    _unit_part_tuning_request_clzo request{.bySlotIndex = static_cast<uint8_t>(Slot)};
    for (int code = 0; code < MagCode; ++code) {
        // Only changed categories are sent, and NoPart is left out, so this request cannot ask for
        // a part to be removed.
        if (!Pending(code) || Parts[code] == UnitPart::NoPart) continue;
        // byNum is both the write position and the final count, so entries stay packed from 0
        // whatever categories are skipped.
        request.TuningList[request.byNum++] = {.byPartCode = static_cast<uint8_t>(code), .byPartIndex = Parts[code]};
    }
    if (request.byNum == 0) return std::nullopt;
    return ZqWire::BuildCounted(request, &_unit_part_tuning_request_clzo::TuningList, request.byNum);
}

std::optional<Bytes> ZqUnitTuning::BuildBulletFill() const {
    if (!Loaded()) return std::nullopt;
    // Both magazines always travel in the request; 255 marks one that is to stay as it is. A
    // magazine whose working value is EmptyBullet also yields 255.
    const auto index = [this](int k) { return Pending(MagCode + k) ? LowByte(Bullet[k]) : NoBulletByte; };
    const _unit_bullet_fill_request_clzo request{.bySlotIndex = static_cast<uint8_t>(Slot),
                                                 .byBulletIndex = {index(0), index(1)}};
    if (std::ranges::all_of(request.byBulletIndex, [](uint8_t bullet) { return bullet == NoBulletByte; }))
        return std::nullopt;
    return ZqWire::Build(request);
}

std::optional<Bytes> ZqUnitTuning::BuildPackFill() const {
    if (!Loaded()) return std::nullopt;
    _unit_pack_fill_request_clzo request{.bySlotIndex = static_cast<uint8_t>(Slot)};
    for (int pack = 0; pack < Packs; ++pack) {
        // Unlike the magazines, packs travel as a list of pack number and bullet, so an unchanged
        // pack is simply absent.
        if (!Pending(PackCode + pack) || Spare[pack] == ZqUnitSlot::EmptyBullet) continue;
        request.List[request.byNum++] = {.bySpareIndex = static_cast<uint8_t>(pack),
                                         .byBulletIndex = LowByte(Spare[pack])};
    }
    if (request.byNum == 0) return std::nullopt;
    return ZqWire::BuildCounted(request, &_unit_pack_fill_request_clzo::List, request.byNum);
}

int ZqUnitTuning::Confirm(int64_t money) {
    // A non-zero Step means a commit is already running, and starting again would send its
    // requests twice.
    if (!Loaded() || Step != 0 || !Differs()) return -1;
    if (money < Fee()) return TextNoMoney;
    Step = 1;
    return 0;
}

std::optional<Bytes> ZqUnitTuning::Advance() {
    while (Step >= 1 && !Waiting) {
        // Step moves on before the request is built, so it names the next step while an answer is
        // awaited. If only packs changed, steps 1 and 2 build nothing, step 3 sends, and Step
        // stands at 4.
        const int step = Step++;
        std::optional<Bytes> frame = step == 1   ? BuildTuning()
                                     : step == 2 ? BuildBulletFill()
                                     : step == 3 ? BuildPackFill()
                                                 : std::nullopt;
        if (frame) {
            Waiting = true;
            return frame;
        }
        // Reached when the last step had nothing to send. If step 3 did send, the function has
        // already returned and OnPackResult finishes the commit.
        if (Step >= 4) {
            Finish();
            break;
        }
    }
    return std::nullopt;
}

void ZqUnitTuning::Finish() {
    // Reload also puts Step back to 0, which lets Confirm and Pick work again.
    Reload();
    Finished = true;
    ++Commits;
}

void ZqUnitTuning::Abort() {
    Step = 0;
    Waiting = false;
    ++Errors;
}

template <class Answer>
std::optional<Answer> ZqUnitTuning::Answered(ByteView body, int& result) {
    // Cleared for success and refusal alike, since either one answers the outstanding request.
    Waiting = false;
    // A refusal's code counts however short the body that carried it.
    const uint8_t code = ZqWire::Read<Answer>(body).byRetCode;
    std::optional<Answer> answer = code == 0 ? ZqMessages::TryRead<Answer>(body) : std::nullopt;
    if (answer) return answer;
    Abort();
    // A body with code 0 that is too short to read in full still has to report an error, hence 255
    // in place of 0.
    result = code != 0 ? code : Failed;
    return std::nullopt;
}

int ZqUnitTuning::OnTuningResult(ByteView body, uint32_t& rizazi, uint32_t& gold) {
    rizazi = gold = 0;
    if (body.empty()) return Failed;
    int result = 0;
    const auto tuned = Answered<_unit_part_tuning_result_zocl>(body, result);
    if (!tuned) return result;
    if (ZqUnitSlot* unit = SlotOf(Units, tuned->bySlotIndex)) {
        const uint8_t oldBack = unit->Parts[UnitPart::Back];
        std::ranges::copy(tuned->byPart, unit->Parts.begin());
        // The answer carries no booster value, so it is refilled from the table, but only when the
        // back part really changed; otherwise the current charge is kept.
        if (unit->Parts[UnitPart::Back] != oldBack) {
            unit->Booster =
                static_cast<uint16_t>(std::clamp(ZqUnitData::BoosterMax(unit->Parts[UnitPart::Back]), 0, 0xFFFF));
        }
        std::ranges::copy(tuned->dwBullet, unit->Bullet.begin());
    }
    rizazi = tuned->dwLeftDalant;
    gold = tuned->dwLeftGold;
    return 0;
}

int ZqUnitTuning::OnBulletResult(ByteView body, uint32_t& rizazi, uint32_t& gold) {
    rizazi = gold = 0;
    if (body.empty()) return Failed;
    int result = 0;
    const auto filled = Answered<_unit_bullet_fill_result_zocl>(body, result);
    if (!filled) return result;
    if (ZqUnitSlot* unit = SlotOf(Units, filled->bySlotIndex)) {
        for (size_t k = 0; k < unit->Bullet.size(); ++k) {
            // The answer names only the bullet, so the magazine is set to a whole fill of it. 255
            // leaves the magazine untouched.
            if (filled->byBulletIndex[k] != NoBulletByte) unit->Bullet[k] = ZqUnitSlot::Full(filled->byBulletIndex[k]);
        }
    }
    rizazi = filled->dwLeftDalant;
    gold = filled->dwLeftGold;
    return 0;
}

int ZqUnitTuning::OnPackResult(ByteView body, uint32_t& rizazi, uint32_t& gold) {
    using Filled = _unit_pack_fill_result_zocl;
    rizazi = gold = 0;
    if (body.empty()) return Failed;
    int result = 0;
    const auto filled = Answered<Filled>(body, result);
    if (!filled) return result;
    if (ZqUnitSlot* unit = SlotOf(Units, filled->bySlotIndex)) {
        // A pair counts only when its bullet byte arrived; a shorter body applies the pairs it holds.
        const size_t whole = (body.size() - WireEnd(&Filled::byPackNum)) / WireSize<_unit_pack_fill_request_clzo_list>;
        // The smallest of three limits applies: a count of 5 with three whole pairs in the body
        // applies 3, and no more than eight are ever taken.
        for (const auto& pack : EntriesOf(filled->List, std::min<size_t>({filled->byPackNum, whole, Packs})))
            FillSlotPack(*unit, pack.bySpareIndex, pack.byBulletIndex);
    }
    rizazi = filled->dwLeftDalant;
    gold = filled->dwLeftGold;
    // Packs are the last step, so no later Advance would end the commit.
    if (Step > 3) Finish();
    return 0;
}

int ZqUnitTuning::OnRepairResult(ByteView body, uint32_t& rizazi) {
    using Repaired = _unit_frame_repair_result_zocl;
    rizazi = 0;
    if (body.empty()) return Failed;
    // Waiting and Step are not touched, so a repair answer cannot release or abort a running
    // commit.
    if (const uint8_t code = ZqWire::Read<Repaired>(body).byRetCode; code != 0) return code;
    const auto repaired = ZqMessages::TryRead<Repaired>(body);
    if (!repaired) return Failed;
    if (ZqUnitSlot* unit = SlotOf(Units, repaired->bySlotIndex)) unit->Gauge = repaired->dwGauge;
    rizazi = repaired->dwLeftDalant;
    return 0;
}

}  // namespace zq
