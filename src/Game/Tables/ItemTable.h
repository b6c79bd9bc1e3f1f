#pragma once

#include <cstdint>

#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {

/// An item table in the numbering of "itemdb.json". It differs from the server's below 19;
/// `ZqStep3Data::ClientTable` and `ZqStep3Data::ServerTable` convert.
enum class ClientItemTable : int32_t {
    Face = 0,
    Upper = 1,
    Lower = 2,
    Gloves = 3,
    Shoes = 4,
    Helmet = 5,
    Weapon = 6,
    Shield = 7,
    Cloak = 8,
    Ring = 9,
    Amulet = 10,
    Bullet = 11,
    Potion = 13,
    Bag = 14,
    Battery = 15,
    Ore = 16,
    Resource = 17,
    Force = 18,
    UnitKey = 19,
    Animus = 24,
    GuardTower = 25,
    Trap = 26,
    Miner = 33,
    FirstUnitPart = 36,
    UnitBullet = 42,
};

constexpr int32_t TableNumber(ServerItemTable table) {
    return static_cast<int32_t>(table);
}
constexpr int32_t TableNumber(ClientItemTable table) {
    return static_cast<int32_t>(table);
}

}  // namespace zq
