#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// A unit frame bought at the workshop.
struct _unit_frame_buy_request_clzo {
    static constexpr ZqOp Op{23, 1};
    uint8_t byFrameCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byFrameCode); }
};
static_assert(WireSize<_unit_frame_buy_request_clzo> == 1);

/// A stored unit sold back.
struct _unit_sell_request_clzo {
    static constexpr ZqOp Op{23, 3};
    uint8_t bySlotIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex); }
};
static_assert(WireSize<_unit_sell_request_clzo> == 1);

/// One part to fit: its category and its index within it.
struct _tuning_data {
    uint8_t byPartCode = 0;
    uint8_t byPartIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byPartCode, r.byPartIndex); }
};
static_assert(WireSize<_tuning_data> == 2);

/// The parts to fit on a stored unit; the body ends after `byNum` of them.
struct _unit_part_tuning_request_clzo {
    static constexpr ZqOp Op{23, 5};
    uint8_t bySlotIndex = 0;
    uint8_t byNum = 0;
    std::array<_tuning_data, 6> TuningList{};

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex, r.byNum, r.TuningList); }
};
static_assert(WireSize<_unit_part_tuning_request_clzo> == 14);

/// A stored unit's frame repaired.
struct _unit_frame_repair_request_clzo {
    static constexpr ZqOp Op{23, 7};
    uint8_t bySlotIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex); }
};
static_assert(WireSize<_unit_frame_repair_request_clzo> == 1);

/// The rounds to load in a stored unit's two weapons; 255 leaves a weapon as it is.
struct _unit_bullet_fill_request_clzo {
    static constexpr ZqOp Op{23, 9};
    uint8_t bySlotIndex = 0;
    std::array<uint8_t, 2> byBulletIndex{};

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex, r.byBulletIndex); }
};
static_assert(WireSize<_unit_bullet_fill_request_clzo> == 3);

/// One spare magazine to fill: its place on the back pack and the rounds.
struct _unit_pack_fill_request_clzo_list {
    uint8_t bySpareIndex = 0;
    uint8_t byBulletIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySpareIndex, r.byBulletIndex); }
};
static_assert(WireSize<_unit_pack_fill_request_clzo_list> == 2);

/// The spare magazines to fill on a stored unit; the body ends after `byNum` of them.
struct _unit_pack_fill_request_clzo {
    static constexpr ZqOp Op{23, 11};
    uint8_t bySlotIndex = 0;
    uint8_t byNum = 0;
    std::array<_unit_pack_fill_request_clzo_list, 8> List{};

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex, r.byNum, r.List); }
};
static_assert(WireSize<_unit_pack_fill_request_clzo> == 18);

/// A stored unit brought out into the world: its slot, the store it comes from (255 for none) and where it is to
/// stand. The stand-in reads the slot alone.
struct _unit_delivery_request_clzo {
    static constexpr ZqOp Op{23, 13};
    uint8_t bySlotIndex = 0;
    uint8_t byStoreIndex = 0;
    std::array<int16_t, 3> zPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex, r.byStoreIndex, r.zPos); }
};
static_assert(WireSize<_unit_delivery_request_clzo> == 8);

/// A spare magazine moved into a weapon of the unit being ridden.
struct _unit_bullet_replace_request_clzo {
    static constexpr ZqOp Op{23, 23};
    uint8_t bySlotIndex = 0;
    uint8_t byPackIndex = 0;
    uint8_t byWeaponIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex, r.byPackIndex, r.byWeaponIndex); }
};
static_assert(WireSize<_unit_bullet_replace_request_clzo> == 3);

}  // namespace zq
