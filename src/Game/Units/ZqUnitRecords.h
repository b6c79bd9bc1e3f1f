#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "Game/Tables/ItemDef.h"
#include "Game/Units/UnitTables.h"

/// What the workshop knows about battle units: requirements, values and prices of parts and bullets.
/// Whatever the data lacks reads as 0, false, null or empty.
namespace zq::ZqUnitRecords {

constexpr ClientItemTable KeyTable = ClientItemTable::UnitKey;
constexpr ClientItemTable PartTable0 = ClientItemTable::FirstUnitPart;
constexpr ClientItemTable BulletTable = ClientItemTable::UnitBullet;

struct MasteryNeed {
    static constexpr int None = 255;

    int Code = None;
    int Level = 0;

    bool operator==(const MasteryNeed&) const = default;
};
using MasteryNeeds = std::array<MasteryNeed, 2>;

int Count(int category);
bool Allowed(int category, int index, int frame);
int32_t Level(int category, int index);
MasteryNeeds Masteries(int category, int index);
int32_t Defense(int category, int index);
int32_t AttackMin(int category, int index);
int32_t AttackMax(int category, int index);
/// The bullet type that a weapon fires.
int32_t BulletKind(int category, int index);
int32_t Magazines(int category, int index);
int32_t Spares(int backIndex);

int BulletCount();
bool BulletAllowed(int index, int frame);
int32_t BulletLevel(int index);
MasteryNeeds BulletMasteries(int index);
int32_t BulletType(int index);
int32_t Rounds(int index);

float Seed(int frame);
std::string_view FrameName(int frame);

const ItemDef* PartItem(int category, int index);
const ItemDef* BulletItem(int index);
const ItemDef* KeyItem(int frame);
int32_t PartPrice(int category, int index);
int32_t BulletPrice(int index);

MasteryNeeds Unpack(int32_t packed);
/// The level, 1 to 99, that an accumulated mastery value amounts to.
int MasteryLevel(int code, uint32_t cum, int raceSex);
/// Where a mastery code stands in the character's list of accumulated values, or -1.
int CumIndex(int code);
uint32_t UnitDefense(std::span<const uint8_t> parts);
/// The game text that grades a frame's mobility.
int32_t MobilityText(float seed);
int64_t WithTax(int64_t price, float tax);
/// The fee for taking a unit out of storage.
uint32_t DeliveryFee(int32_t pullingFee, float tax, bool remote);

}  // namespace zq::ZqUnitRecords
