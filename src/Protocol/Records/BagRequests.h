#pragma once

#include "Protocol/Records/Record.h"

// The bag's requests: items thrown, worn, taken off, drunk and picked up, stacks, bags, upgrades, boxes, charms and the
// looks asked of a player in sight.

namespace zq {

/// An item by where it is kept and its serial there, with a count that is one for a single item.
struct _STORAGE_POS_INDIV {
    uint8_t byStorageCode = 0;
    uint16_t wItemSerial = 0;
    uint8_t byNum = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byStorageCode, r.wItemSerial, r.byNum); }
};

/// An upgrade of an item with a talic, a tool and up to four jewels; only as many jewels come as `byJewelNum` says.
struct _upgrade_item_request_clzo {
    static constexpr ZqOp Op{7, 17};
    _STORAGE_POS_INDIV m_posUpgItem{};
    _STORAGE_POS_INDIV m_posTalisman{};
    _STORAGE_POS_INDIV m_posToolItem{};
    uint8_t byJewelNum = 0;
    static constexpr size_t MaxJewels = 4;
    std::array<_STORAGE_POS_INDIV, MaxJewels> m_posUpgJewel{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.m_posUpgItem, r.m_posTalisman, r.m_posToolItem, r.byJewelNum, r.m_posUpgJewel);
    }
};
static_assert(WireSize<_upgrade_item_request_clzo> == 29);

/// A talic taken out of an item again with a tool.
struct _downgrade_item_request_clzo {
    static constexpr ZqOp Op{7, 19};
    _STORAGE_POS_INDIV m_posUpgItem{};
    _STORAGE_POS_INDIV m_posTalisman{};
    _STORAGE_POS_INDIV m_posToolItem{};

    static constexpr auto Fields(auto& r) { return std::tie(r.m_posUpgItem, r.m_posTalisman, r.m_posToolItem); }
};
static_assert(WireSize<_downgrade_item_request_clzo> == 12);

struct _add_bag_request_clzo {
    static constexpr ZqOp Op{7, 21};
    uint16_t wBagItemSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wBagItemSerial); }
};
static_assert(WireSize<_add_bag_request_clzo> == 2);

/// Part of a stack in the bag moved onto another stack of the same item.
struct _res_division_request_clzo {
    static constexpr ZqOp Op{13, 8};
    uint16_t wStartSerial = 0;
    uint16_t wTarSerial = 0;
    uint8_t byMoveAmount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wStartSerial, r.wTarSerial, r.byMoveAmount); }
};
static_assert(WireSize<_res_division_request_clzo> == 5);

struct _potionsocket_division_request_clzo {
    static constexpr ZqOp Op{13, 14};
    uint16_t wStartSerial = 0;
    uint16_t wTarSerial = 0;
    uint8_t byMoveAmount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wStartSerial, r.wTarSerial, r.byMoveAmount); }
};
static_assert(WireSize<_potionsocket_division_request_clzo> == 5);

struct _use_recover_lossexp_item_request_clzo {
    static constexpr ZqOp Op{7, 26};
    uint16_t wItemSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemSerial); }
};
static_assert(WireSize<_use_recover_lossexp_item_request_clzo> == 2);

/// A firecracker set off: its serial, then two bytes that the server does not read.
struct _use_fire_cracker_item_request_clzo {
    static constexpr ZqOp Op{7, 37};
    uint16_t wItemSerial = 0;
    uint16_t wReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemSerial, r.wReserved); }
};
static_assert(WireSize<_use_fire_cracker_item_request_clzo> == 4);

/// A box opened: the box's item index, then its serial in the bag.
struct _exchange_item_request_clzo {
    static constexpr ZqOp Op{7, 30};
    uint16_t wItemIndex = 0;
    uint16_t wItemSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemIndex, r.wItemSerial); }
};
static_assert(WireSize<_exchange_item_request_clzo> == 4);

/// A ring or an amulet put on; the serial to take off is 65535 when nothing comes off.
struct _embellish_request_clzo {
    static constexpr ZqOp Op{7, 11};
    uint8_t byStorageCode = 0;
    uint16_t wItemSerial = 0;
    uint8_t byReserved = 0;
    uint16_t wChangeSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byStorageCode, r.wItemSerial, r.byReserved, r.wChangeSerial);
    }
};
static_assert(WireSize<_embellish_request_clzo> == 6);

/// The looks of a player in sight, by the player's index, whole or in part as the type says.
struct _other_shape_request_clzo {
    static constexpr ZqOp Op{3, 30};
    uint16_t wIndex = 0;
    uint8_t byReqType = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wIndex, r.byReqType); }
};
static_assert(WireSize<_other_shape_request_clzo> == 3);

/// A box on the ground taken, onto the bag stack of this serial when it adds to one.
struct _itembox_take_request_clzo {
    static constexpr ZqOp Op{7, 2};
    uint16_t wItemBoxIndex = 0;
    uint16_t wAddSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemBoxIndex, r.wAddSerial); }
};
static_assert(WireSize<_itembox_take_request_clzo> == 4);

/// A potion drunk: who drinks it, which the stand-in takes to be the sender, then the potion itself.
struct _use_potion_request_clzo {
    static constexpr ZqOp Op{7, 7};
    uint8_t byIDType = 0;
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    _STORAGE_POS_INDIV Item{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byIDType, r.wIndex, r.dwSerial, r.Item); }
};
static_assert(WireSize<_use_potion_request_clzo> == 11);
}  // namespace zq
