#pragma once

#include <cstdint>
#include <vector>

#include "Base/Bytes.h"
#include "Game/Units/UnitTables.h"

namespace zq {

class ZqUnitState;

/// Readers and builders of the battle-unit messages that the controller handles outside the workshop. A reader
/// takes a body and never throws on a short one.
namespace ZqUnitWire {

/// A parked unit in the world.
struct Parked {
    uint16_t Index = 0;
    uint32_t Serial = 0;
    uint8_t CreateType = 0;
    uint8_t Frame = 0;
    UnitPartBytes Parts{};
    uint32_t Owner = 0;
    int16_t X = 0, Y = 0, Z = 0;
};

/// Another player mounts (`Take`) or leaves a unit.
struct Ride {
    uint16_t Index = 0;
    uint32_t Serial = 0;
    bool Take = false;
    uint32_t Unit = 0;
    int16_t X = 0, Y = 0, Z = 0;
};

struct AttackTarget {
    uint8_t Kind = 0;
    uint32_t Serial = 0;
    uint16_t Damage = 0;
};

struct Attack {
    static constexpr size_t MaxTargets = 32;

    uint32_t Serial = 0;
    uint8_t WeaponPart = 0;
    uint16_t WeaponIndex = 0;
    uint8_t Bullet = 0;
    uint8_t Part = 0;
    bool Critical = false;
    std::vector<AttackTarget> List;
};

/// (3,14): the number of slots filled.
int ParseDownload(ByteView body, ZqUnitState& state);
/// (3,21) and (4,16).
bool ParseCreate(ByteView body, Parked& out);
bool ParseFix(ByteView body, Parked& out);
/// (3,29).
bool ParseDestroy(ByteView body, uint32_t& serial, uint8_t& code);
/// (3,35).
bool ParseRide(ByteView body, Ride& out);
/// (5,10).
bool ParseAttack(ByteView body, Attack& out);
/// (23,2): 0 when the slot now holds the bought frame, the server's code, or -1 for a broken answer.
int ApplyBuy(ByteView body, ZqUnitState* state);
/// (23,4): as `ApplyBuy`; the outputs are read only on success.
int ApplySell(ByteView body, ZqUnitState* state, uint16_t& keySerial, uint32_t& rizazi, uint32_t& gold);
/// (23,21).
bool ParseAlterFee(ByteView body, ZqUnitState* state);
/// The game text of a unit result code.
int32_t ResultText(int code);

Bytes BuildTake();
Bytes BuildLeave(int16_t x, int16_t y, int16_t z);
Bytes BuildReturn();
Bytes BuildAttack(uint32_t count, uint8_t kind, uint8_t weapon, uint16_t index);
Bytes BuildThrow(uint8_t kind, uint16_t index, uint32_t serial, uint8_t attackSerial);
Bytes BuildBulletReplace(uint8_t slot, uint8_t pack, uint8_t weapon);
/// Sells the battle unit of a slot at a unit store.
Bytes BuildSell(uint8_t slot);

}  // namespace ZqUnitWire
}  // namespace zq
