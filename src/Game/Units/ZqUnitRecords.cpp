/*
 * Answers the workshop's questions about what parts and bullets need, do and cost. Requirements
 * and values come from the workshop's own copy of units.json through Records(), while items and
 * their prices come from the ZqStep3Data tables. On top of these lookups it unpacks mastery
 * requirements, turns accumulated mastery into levels, weighs the defense of fitted parts and adds
 * tax to prices and fees.
 */
#include "Game/Units/ZqUnitRecords.h"

#include <algorithm>
#include <cmath>

#include "Base/Numbers.h"
#include "Game/Tables/Lookup.h"
#include "Game/Tables/ZqStep3Data.h"

namespace zq::ZqUnitRecords {
namespace {

constexpr int FrameCount = 4;
constexpr int NoBullet = 0xFFFF;
constexpr int MaxMasteryLevel = 99;
constexpr int64_t TaxScale = 10000;
constexpr int64_t LocalDeliveryFee = 10000;
constexpr int64_t RemoteDeliveryFee = 11000;

const UnitsFile& Records() {
    return UnitTuningRecords();
}

const UnitPartTable& Parts(int category) {
    return UnitPartsOf(Records(), category);
}

bool FitsFrame(int32_t mask, int frame) {
    // The range test comes first because shifting by a negative count is undefined. Mask 5 fits
    // frames 0 and 2; a missing record reads as mask 0 and fits none.
    return frame >= 0 && frame < FrameCount && (mask >> frame & 1) != 0;
}

const UnitFrameEntry* FrameEntry(int frame) {
    return FirstWith(Records().frames, &UnitFrameEntry::i, frame);
}

/// The server rounds this step to single precision, and the levels must agree.
double RootOfSingle(double value) {
    return std::sqrt(static_cast<double>(static_cast<float>(value)));
}

double UnroundedLevel(int code, double cum, int raceSex) {
    constexpr int LastRivoCode = 3;
    // With `raceSex` from 0 to 3, code 2 at 60000 gives sqrt(4) + 1 = 3; with other values it
    // falls to the last formula.
    if (code == 2 && raceSex >= 0 && raceSex <= LastRivoCode) return std::sqrt(cum / 15000) + 1;
    // Code 8 must be tested before the wider `code >= 6`. At 80 it gives the root of 25, which is
    // 5.
    if (code == 8) return RootOfSingle(cum / 10 * 3 + 1);
    // The divisor is the single-precision 1.1f, slightly above 1.1; a double 1.1 can shift the
    // result near a level boundary.
    if (code >= 6) return RootOfSingle(cum / 1.1f * 3 + 1);
    // At 9999, code 0 gives the root of 100 + 10, about 10.49, and code 4 the root of 100 + 100,
    // about 14.14.
    return std::sqrt(std::sqrt(cum + 1) + (cum + 1) / (code == 4 ? 100 : 1000));
}

}  // namespace

int Count(int category) {
    return static_cast<int>(Parts(category).name.size());
}

bool Allowed(int category, int index, int frame) {
    return FitsFrame(ValueAt(Parts(category).fr, index), frame);
}

int32_t Level(int category, int index) {
    return ValueAt(Parts(category).lv, index);
}

MasteryNeeds Masteries(int category, int index) {
    return Unpack(ValueAt(Parts(category).ms, index));
}

int32_t Defense(int category, int index) {
    return ValueAt(Parts(category).def, index);
}

int32_t AttackMin(int category, int index) {
    return ValueAt(Parts(category).atk0, index);
}

int32_t AttackMax(int category, int index) {
    return ValueAt(Parts(category).atk1, index);
}

int32_t BulletKind(int category, int index) {
    return ValueAt(Parts(category).wpt, index);
}

int32_t Magazines(int category, int index) {
    return ValueAt(Parts(category).mag, index);
}

int32_t Spares(int backIndex) {
    return ValueAt(Parts(UnitPart::Back).spare, backIndex);
}

int BulletCount() {
    return static_cast<int>(Records().bullets.size());
}

bool BulletAllowed(int index, int frame) {
    return FitsFrame(ValueAt(Records().bul.fr, index), frame);
}

int32_t BulletLevel(int index) {
    return ValueAt(Records().bul.lv, index);
}

MasteryNeeds BulletMasteries(int index) {
    return Unpack(ValueAt(Records().bul.ms, index));
}

int32_t BulletType(int index) {
    return ValueAt(Records().bul.wpt, index);
}

int32_t Rounds(int index) {
    return ValueAt(Records().bul.dur, index);
}

float Seed(int frame) {
    const UnitFrameEntry* entry = FrameEntry(frame);
    return entry ? entry->seed : 0;
}

std::string_view FrameName(int frame) {
    const UnitFrameEntry* entry = FrameEntry(frame);
    return entry ? std::string_view(entry->name) : std::string_view();
}

const ItemDef* PartItem(int category, int index) {
    if (index == UnitPart::NoPart) return nullptr;
    // The table number is counted up from the first part table, so the six part tables must follow
    // one another in category order.
    return ZqStep3Data::Item(ClientItemTable{TableNumber(PartTable0) + category}, index);
}

const ItemDef* BulletItem(int index) {
    return index < 0 || index == NoBullet ? nullptr : ZqStep3Data::Item(BulletTable, index);
}

const ItemDef* KeyItem(int frame) {
    return ZqStep3Data::Item(KeyTable, frame);
}

int32_t PartPrice(int category, int index) {
    const ItemDef* item = PartItem(category, index);
    return item ? item->Price : 0;
}

int32_t BulletPrice(int index) {
    const ItemDef* item = BulletItem(index);
    // The price in units.json serves only when there is no item; an item priced 0 stays at 0.
    return item ? item->Price : ValueAt(Records().bul.price, index);
}

MasteryNeeds Unpack(int32_t packed) {
    // The mask also drops the sign bits that the shift copies in when the top byte is 128 or more.
    const auto byte = [packed](int number) { return packed >> 8 * number & 0xFF; };
    // The low two bytes are the codes and the high two their levels. 0x0028FF03 gives code 3 at
    // level 40, then 255 for no second need.
    return {{{byte(0), byte(2)}, {byte(1), byte(3)}}};
}

int MasteryLevel(int code, uint32_t cum, int raceSex) {
    // The upper bound does the cutting: the largest `cum` with code 0 comes to about 2088 and ends
    // as 99.
    return std::clamp(Saturate<int>(UnroundedLevel(code, cum, raceSex)), 1, MaxMasteryLevel);
}

int CumIndex(int code) {
    // Code 3 has no place and gives -1, as do codes outside 0 to 8.
    constexpr std::array ByCode = {0, 1, 7, -1, 3, 2, 4, 5, 6};
    return ValueAt(ByCode, code, -1);
}

uint32_t UnitDefense(std::span<const uint8_t> parts) {
    constexpr std::array<float, UnitPart::Parts> Weights = {0.2f, 0.4f, 0.3f, 0.1f, 0, 0};
    uint32_t sum = 0;
    for (int category = 0; category < UnitPart::Parts; ++category) {
        const uint8_t part = ValueAt(parts, category, UnitPart::NoPart);
        if (part == UnitPart::NoPart) continue;
        const float share = static_cast<float>(Defense(category, part)) * Weights[category];
        // The sum returns to a whole number after each part, so fractions do not add up. Defense
        // 11 on head, upper and lower runs 2.2 to 2, 6.4 to 6 and 9.3 to 9, though the plain total
        // is 9.9.
        sum = Saturate<uint32_t>(static_cast<float>(sum) + share);
    }
    return sum;
}

int32_t MobilityText(float seed) {
    constexpr int32_t SlowestText = 86;
    constexpr std::array UpperBounds = {1.0f, 2.4f, 3.0f, 4.4f};
    // The bounds must ascend, and each belongs to its own grade: seed 2.4f gives 87, 2.5 gives 88
    // and anything above 4.4f gives 90.
    return SlowestText + static_cast<int32_t>(std::ranges::lower_bound(UpperBounds, seed) - UpperBounds.begin());
}

int64_t WithTax(int64_t price, float tax) {
    if (price < 1) return 0;
    // The rate comes from the server, so the product is formed where it cannot overflow.
    const __int128 factor = TaxScale + Saturate<int32_t>(tax * TaxScale);
    // The division drops fractions: price 3 at tax 0.25 is 3 * 12500 / 10000 = 3. A rate below -1
    // makes the product negative, which the clamp turns into 0.
    return static_cast<int64_t>(std::clamp<__int128>(price * factor / TaxScale, 0, INT64_MAX));
}

uint32_t DeliveryFee(int32_t pullingFee, float tax, bool remote) {
    // Tax falls on both fees together: local delivery with a pulling fee of 2000 at tax 0.25 costs
    // 15000. The 64-bit base fee keeps the sum from overflowing.
    return Saturate<uint32_t>(WithTax((remote ? RemoteDeliveryFee : LocalDeliveryFee) + pullingFee, tax));
}

}  // namespace zq::ZqUnitRecords
