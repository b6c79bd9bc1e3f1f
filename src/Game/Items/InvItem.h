#pragma once

#include <cstdint>

#include "Game/Tables/ItemDef.h"
#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {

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
