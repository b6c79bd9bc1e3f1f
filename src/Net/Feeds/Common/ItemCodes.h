#pragma once

#include <cstdint>

namespace zq {

/// An item table in the server's numbering, which differs from that of the client's item data.
/// Only the tables that the client treats specially have a name; any byte may arrive.
enum class ServerItemTable : uint8_t {
    Upper = 0,
    Lower = 1,
    Gloves = 2,
    Shoes = 3,
    Helmet = 4,
    Shield = 5,
    Weapon = 6,
    Cloak = 7,
    Ring = 8,
    Amulet = 9,
    Bullet = 10,
    Bag = 12,
    Potion = 13,
    Face = 14,
    Force = 15,
    Battery = 16,
    Ore = 17,
    Resource = 18,
    UnitKey = 19,
    Animus = 24,
    GuardTower = 25,
    Trap = 26,
    Miner = 33,
    Premium = 254,
    None = 255,
};

/// Lets fmt print a table as its number.
constexpr int format_as(ServerItemTable table) {
    return static_cast<int>(table);
}

/// Where a held item lies.
namespace StorageCode {
constexpr uint8_t Bag = 0;
constexpr uint8_t Worn = 1;
constexpr uint8_t Embellishment = 2;
constexpr uint8_t Force = 3;
constexpr uint8_t Animus = 4;
constexpr uint8_t Trunk = 5;
}  // namespace StorageCode

/// Stands in a request where no item is meant.
constexpr uint16_t NoItemSerial = 0xFFFF;

/// A held item as a request names it.
struct ItemPosition {
    uint8_t Storage = StorageCode::Bag;
    uint16_t Serial = 0;
};

}  // namespace zq
