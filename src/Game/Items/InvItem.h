#pragma once

#include <cstdint>

#include "Game/Tables/ItemDef.h"
#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {

/// A client slot of the bag (0 to 99, bag window s / 20) and a slot of the storage over its pages: two numberings
/// that a move between the bag and the storage names side by side, so each is its own type. `InvItem::Slot` holds
/// either, by the item's storage.
enum class BagSlot : int32_t {
    FirstFree = -1,  ///< where a request takes the first free slot
};
enum class TrunkSlot : int32_t {};

constexpr int32_t Index(BagSlot slot) {
    return static_cast<int32_t>(slot);
}
constexpr int32_t Index(TrunkSlot slot) {
    return static_cast<int32_t>(slot);
}

/// One item that the own character holds. The character model owns the items and replaces them when they change;
/// windows and other models keep a `shared_ptr` while they show one, and ask the serial whether it is still the same.
struct InvItem {
    static constexpr uint16_t NoSerial = NoItemSerial;

    uint8_t Storage = StorageCode::Bag;
    ServerItemTable Table{};
    uint16_t Index = 0;
    uint16_t Serial = 0;
    uint32_t Dur = 0;  ///< The amount of a stacking item, else its durability; a force's use count.
    uint32_t Upt = 0;  ///< The upgrade word; a battle-unit key keeps the unit's slot in its low byte.
    int32_t Slot = -1;
    uint8_t CsMethod = 0;
    uint32_t LendT = 0;  ///< The end of a rental, in Unix seconds.

    /// The definition in the item table, or null.
    const ItemDef* Def() const;
    /// `Dur` for an item that stacks, else 1.
    uint32_t Amount() const;
    bool Rental() const { return CsMethod >= 1 && CsMethod <= 254; }

    bool operator==(const InvItem&) const = default;
};

}  // namespace zq
