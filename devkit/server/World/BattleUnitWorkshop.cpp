/*
 * Carries out the workshop requests of battle units in four handlers that share one path. Workshop
 * logs the request and finds the stored unit, a loop checks and prices the whole request, Charge
 * takes the sum, and only then is the unit changed. A refusal at any step therefore leaves both
 * unit and money as they were. The answer lambdas read the unit and the character when called, so
 * a success has to be answered after the changes.
 */
#include <algorithm>

#include "Base/Numbers.h"
#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/UnitRecords.h"
#include "Protocol/Records/UnitRequestRecords.h"
#include "server/People/MoneyDeskFeature.h"
#include "server/World/BattleUnitFeature.h"

// The mechanic's workshop: parts exchanged, magazines and spare packs filled and the frame repaired, each for its
// price with the tax that the money desk tells every player. Every request is answered, refused or not, since the
// client's commit waits for each answer before it sends the next.
namespace zq {
namespace {

// In a tuning answer this fills the parts when there is no unit; in a bullet fill it marks a
// weapon to be left alone.
constexpr uint8_t Unchanged = 255;

// Packs a magazine into one word: the bullet's index in the low half, its rounds in the high half.
// Bullet 3 with 200 rounds gives 0x00C80003. Rounds are narrowed to 16 bits first, so the shift
// cannot lose any.
uint32_t Filled(uint8_t bullet) {
    return uint32_t(bullet) | uint32_t(Saturate<uint16_t>(ZqUnitRecords::Rounds(bullet))) << 16;
}

// The index is held to the table before its type is looked up; the type must then match the kind
// fired by the part in that weapon's arm.
bool BulletFits(const UnitPartBytes& parts, int weapon, uint8_t bullet) {
    const int part = UnitPart::Arms + weapon;
    return bullet < ZqUnitRecords::BulletCount() &&
           ZqUnitRecords::BulletType(bullet) == ZqUnitRecords::BulletKind(part, parts[size_t(part)]);
}

int64_t Taxed(int64_t price) {
    return ZqUnitRecords::WithTax(price, MoneyDeskFeature::TaxRate);
}

}  // namespace

// The log entry comes first, so a request for an unusable slot is noted too; sub 5 is logged as
// 5893. The slot is held to the range before it indexes the garage, and a null Target is the
// caller's to refuse.
BattleUnitFeature::WorkshopCall BattleUnitFeature::Workshop(Peer& peer, uint8_t slot, int sub) {
    WorkshopLog.push_back(23 * 256 + sub);
    ZoneClient& client = Living(peer);
    Garage& garage = Of(*client.Character);
    // The workshop works on units in storage only, not on the one out in the world.
    Unit* unit = slot < Slots && garage.Slot[slot] && garage.Delivered != int(slot) ? &*garage.Slot[slot] : nullptr;
    return {client, *client.Character, unit, slot};
}

// The comparison is made in 64 bits, so a fee too large for the purse is refused before it is
// narrowed. A fee equal to the purse passes and leaves 0.
bool BattleUnitFeature::Charge(ZoneClient& client, int64_t fee) {
    CharacterRecord& character = *client.Character;
    if (int64_t(character.Rizazi) < fee) return false;
    character.Rizazi -= uint32_t(fee);
    _context.Accounts.Changed(*client.Login);
    return true;
}

void BattleUnitFeature::OnTuning(Peer& peer, ByteView body) {
    const auto request = ZqWire::Read<_unit_part_tuning_request_clzo>(body);
    const auto [client, character, unit, slot] = Workshop(peer, request.bySlotIndex, 5);
    const auto answer = [&](Error error) {
        _unit_part_tuning_result_zocl tuned{
            .byRetCode = error,
            .bySlotIndex = slot,
            .dwBullet = {unit ? unit->Bullet[0] : NoBullet, unit ? unit->Bullet[1] : NoBullet},
            .dwLeftDalant = character.Rizazi,
            .dwLeftGold = character.Gold};
        static_assert(std::tuple_size_v<decltype(tuned.byPart)> == UnitPart::Parts);
        for (size_t c = 0; c < UnitPart::Parts; ++c)
            tuned.byPart[c] = unit ? unit->Parts[c] : Unchanged;
        peer.Send(tuned);
    };
    // The router has held the pairs to the count, which is at most the request's room.
    const size_t n = request.byNum;
    if (!unit || n == 0) return answer(unit ? Empty : NoUnit);
    // The exchange is built on a copy, so a bad pair late in the list leaves the unit's parts
    // untouched. If a category comes twice, the later index stays.
    UnitPartBytes parts = unit->Parts;
    int64_t fee = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t category = request.TuningList[i].byPartCode, index = request.TuningList[i].byPartIndex;
        // The category is checked first because it indexes the parts below.
        if (category >= UnitPart::Parts || !ZqUnitRecords::PartItem(category, index) ||
            !ZqUnitRecords::Allowed(category, index, unit->Frame)) {
            return answer(NoUnit);
        }
        parts[category] = index;
        fee += Taxed(ZqUnitRecords::PartPrice(category, index));
    }
    if (!Charge(client, fee)) return answer(NoMoney);
    unit->Parts = parts;
    // A new weapon keeps the rounds that it can fire; the others are unloaded.
    for (int w = 0; w < 2; ++w) {
        const uint32_t bullet = unit->Bullet[size_t(w)];
        // NoBullet is ruled out first, since its low byte would otherwise be judged as bullet 255.
        if (bullet != NoBullet && !BulletFits(parts, w, uint8_t(bullet & 0xFF))) unit->Bullet[size_t(w)] = NoBullet;
    }
    // The clamp keeps the fill inside the eight spares. A back part with room for 4 keeps spares 0
    // to 3 and empties 4 to 7.
    const int spares = std::clamp<int>(ZqUnitRecords::Spares(parts[UnitPart::Back]), 0, int(unit->Spare.size()));
    std::fill(unit->Spare.begin() + spares, unit->Spare.end(), NoBullet);
    answer(Ok);
}

void BattleUnitFeature::OnBulletFill(Peer& peer, ByteView body) {
    const auto request = ZqWire::Read<_unit_bullet_fill_request_clzo>(body);
    const auto& wanted = request.byBulletIndex;
    const auto [client, character, unit, slot] = Workshop(peer, request.bySlotIndex, 9);
    const auto answer = [&](Error error) {
        peer.Send(_unit_bullet_fill_result_zocl{
            .byRetCode = error,
            .bySlotIndex = slot,
            .byBulletIndex = {error == Ok ? wanted[0] : Unchanged, error == Ok ? wanted[1] : Unchanged},
            .dwLeftDalant = character.Rizazi,
            .dwLeftGold = character.Gold});
    };
    if (!unit) return answer(NoUnit);
    int64_t fee = 0;
    for (int w = 0; w < 2; ++w) {
        const uint8_t bullet = wanted[size_t(w)];
        // A request of 255 and 7 prices and fills the second weapon only. The price is for a whole
        // magazine, whatever rounds are left in the old one.
        if (bullet == Unchanged) continue;
        if (!BulletFits(unit->Parts, w, bullet)) return answer(Empty);
        fee += Taxed(ZqUnitRecords::BulletPrice(bullet));
    }
    if (!Charge(client, fee)) return answer(NoMoney);
    for (int w = 0; w < 2; ++w) {
        if (wanted[size_t(w)] != Unchanged) unit->Bullet[size_t(w)] = Filled(wanted[size_t(w)]);
    }
    answer(Ok);
}

void BattleUnitFeature::OnPackFill(Peer& peer, ByteView body) {
    const auto request = ZqWire::Read<_unit_pack_fill_request_clzo>(body);
    const auto [client, character, unit, slot] = Workshop(peer, request.bySlotIndex, 11);
    // The router has held the magazines to the count, which is at most the request's room.
    const size_t n = request.byNum;
    const auto answer = [&](Error error) {
        using Result = _unit_pack_fill_result_zocl;
        // A refusal reports no packs, so nothing is copied and the counted list goes out empty.
        Result result{.byRetCode = error,
                      .bySlotIndex = slot,
                      .dwLeftDalant = character.Rizazi,
                      .dwLeftGold = character.Gold,
                      .byPackNum = uint8_t(error == Ok ? n : 0)};
        std::copy_n(request.List.begin(), result.byPackNum, result.List.begin());
        peer.Send(ZqWire::BuildCounted(result, &Result::List, result.byPackNum));
    };
    if (!unit || n == 0) return answer(unit ? Empty : NoUnit);
    const int spares = ZqUnitRecords::Spares(unit->Parts[UnitPart::Back]);
    int64_t fee = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t pack = request.List[i].bySpareIndex, bullet = request.List[i].byBulletIndex;
        // The pack must lie within both the array and the room that the back part gives. The
        // bullet need only exist in the table; it is not matched to the weapons here.
        if (pack >= unit->Spare.size() || int(pack) >= spares || bullet >= ZqUnitRecords::BulletCount())
            return answer(Empty);
        fee += Taxed(ZqUnitRecords::BulletPrice(bullet));
    }
    if (!Charge(client, fee)) return answer(NoMoney);
    for (size_t i = 0; i < n; ++i)
        unit->Spare[request.List[i].bySpareIndex] = Filled(request.List[i].byBulletIndex);
    answer(Ok);
}

void BattleUnitFeature::OnRepair(Peer& peer, ByteView body) {
    const auto [client, character, unit, slot] =
        Workshop(peer, ZqWire::Read<_unit_frame_repair_request_clzo>(body).bySlotIndex, 7);
    const auto answer = [&](Error error) {
        peer.Send(_unit_frame_repair_result_zocl{.byRetCode = error,
                                                 .bySlotIndex = slot,
                                                 .dwGauge = unit ? unit->Gauge : 0,
                                                 .dwLeftDalant = character.Rizazi});
    };
    if (!unit) return answer(NoUnit);
    const uint32_t full = Saturate<uint32_t>(ZqUnitData::FrameHp(unit->Frame));
    // One Rizazi for each point of the frame's hit points that is missing, with the tax.
    const int64_t fee = Taxed(int64_t(full) - int64_t(std::min(unit->Gauge, full)));
    // With 1000 full points and a gauge of 400 the fee is 600 before tax. A gauge above full
    // counts as full, so the fee's base never goes below 0.
    if (!Charge(client, fee)) return answer(NoMoney);
    unit->Gauge = full;
    answer(Ok);
    // Told after the repair's own answer, and only when there is a fee to clear.
    if (unit->PullingFee != 0) SetFee(client, slot, *unit, 0);
}

}  // namespace zq
