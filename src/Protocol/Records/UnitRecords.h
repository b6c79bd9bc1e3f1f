#pragma once

#include "Protocol/Records/CombatResultRecords.h"
#include "Protocol/Records/UnitRequestRecords.h"

namespace zq {

/// The answer to buying a unit frame: the key that holds it and the money left.
struct _unit_frame_buy_result_zocl {
    static constexpr ZqOp Op{23, 2};
    uint8_t byRetCode = 0;
    uint8_t byFrameCode = 0;
    uint8_t bySlotIndex = 0;
    uint8_t byKeyIndex = 0;
    uint16_t wKeySerial = 0;
    uint32_t dwLeftDalant = 0;
    uint32_t dwLeftGold = 0;
    std::array<uint8_t, 8> byUnread{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.byFrameCode, r.bySlotIndex, r.byKeyIndex, r.wKeySerial, r.dwLeftDalant,
                        r.dwLeftGold, r.byUnread);
    }
};
static_assert(WireSize<_unit_frame_buy_result_zocl> == 22);

/// The answer to selling a unit key: its slot and serial, what the unit fetched, and the money held afterwards.
struct _unit_sell_result_zocl {
    static constexpr ZqOp Op{23, 4};
    uint8_t byRetCode = 0;
    uint8_t bySlotIndex = 0;
    uint16_t wKeySerial = 0;
    uint32_t dwPrice = 0;  ///< The race money that the sale brought in.
    std::array<uint32_t, 2> dwUnread{};
    uint32_t dwLeftDalant = 0;
    uint32_t dwLeftGold = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.bySlotIndex, r.wKeySerial, r.dwPrice, r.dwUnread, r.dwLeftDalant, r.dwLeftGold);
    }
};
static_assert(WireSize<_unit_sell_result_zocl> == 24);

/// The head of the answer to tuning a unit: its parts and magazines as they now stand, and the money held.
struct _unit_part_tuning_result_zocl {
    static constexpr ZqOp Op{23, 6};
    uint8_t byRetCode = 0;
    uint8_t bySlotIndex = 0;
    std::array<uint8_t, 6> byPart{};
    std::array<uint32_t, 2> dwBullet{};
    std::array<uint8_t, 8> byUnread{};
    uint32_t dwLeftDalant = 0;
    uint32_t dwLeftGold = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.bySlotIndex, r.byPart, r.dwBullet, r.byUnread, r.dwLeftDalant, r.dwLeftGold);
    }
};
static_assert(WireSize<_unit_part_tuning_result_zocl> == 32);

/// The answer to repairing a unit's frame: its new gauge and the money held.
struct _unit_frame_repair_result_zocl {
    static constexpr ZqOp Op{23, 8};
    uint8_t byRetCode = 0;
    uint8_t bySlotIndex = 0;
    uint32_t dwGauge = 0;
    std::array<uint8_t, 4> byUnread{};
    uint32_t dwLeftDalant = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.bySlotIndex, r.dwGauge, r.byUnread, r.dwLeftDalant);
    }
};
static_assert(WireSize<_unit_frame_repair_result_zocl> == 14);

/// The answer to filling a unit's magazines: the bullet of each, and the money held.
struct _unit_bullet_fill_result_zocl {
    static constexpr ZqOp Op{23, 10};
    uint8_t byRetCode = 0;
    uint8_t bySlotIndex = 0;
    std::array<uint8_t, 2> byBulletIndex{};
    std::array<uint8_t, 8> byUnread{};
    uint32_t dwLeftDalant = 0;
    uint32_t dwLeftGold = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.bySlotIndex, r.byBulletIndex, r.byUnread, r.dwLeftDalant, r.dwLeftGold);
    }
};
static_assert(WireSize<_unit_bullet_fill_result_zocl> == 20);

/// The answer to filling a unit's spare packs, with the money held and the packs filled, each with its bullet; the
/// server cuts the body after `byPackNum` of them.
struct _unit_pack_fill_result_zocl {
    static constexpr ZqOp Op{23, 12};
    uint8_t byRetCode = 0;
    uint8_t bySlotIndex = 0;
    std::array<uint8_t, 8> byUnread{};
    uint32_t dwLeftDalant = 0;
    uint32_t dwLeftGold = 0;
    uint8_t byPackNum = 0;
    std::array<_unit_pack_fill_request_clzo_list, 8> List{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.bySlotIndex, r.byUnread, r.dwLeftDalant, r.dwLeftGold, r.byPackNum, r.List);
    }
};
static_assert(WireSize<_unit_pack_fill_result_zocl> == 35);

/// The answer to taking a unit out of the hangar: the slot, the unit as it now stands, and the money left.
struct _unit_delivery_result_zocl {
    static constexpr ZqOp Op{23, 14};
    uint8_t byRetCode = 0;
    uint8_t bySlotIndex = 0;
    uint8_t byUnread = 0;
    uint32_t dwParkingUnitSerial = 0;
    uint32_t dwPayDalant = 0;
    uint32_t dwLeftDalant = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.bySlotIndex, r.byUnread, r.dwParkingUnitSerial, r.dwPayDalant, r.dwLeftDalant);
    }
};
static_assert(WireSize<_unit_delivery_result_zocl> == 15);

/// The economy of the player's race: the exchange rate, the tax on fees, the ore processing's manager value, and one
/// new guide value for each of the exchange's three history series, which the client appends only when
/// `byNoGuide` is 0.
struct _economy_rate_inform_zocl {
    static constexpr ZqOp Op{12, 15};
    uint8_t byNoGuide = 0;
    float fRate = 0;
    float fTaxRate = 0;
    uint16_t wMgrValue = 0;  ///< The manager value of the ore processing fee.
    std::array<uint16_t, 3> wGuide{};
    std::array<uint8_t, 4> byUnread{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byNoGuide, r.fRate, r.fTaxRate, r.wMgrValue, r.wGuide, r.byUnread);
    }
};
static_assert(WireSize<_economy_rate_inform_zocl> == 21);

/// The rounds left in one weapon of the ridden unit.
struct _alter_unit_bullet_inform_zocl {
    static constexpr ZqOp Op{5, 22};
    uint8_t byPart = 0;
    uint16_t wLeftBullet = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byPart, r.wLeftBullet); }
};
static_assert(WireSize<_alter_unit_bullet_inform_zocl> == 3);

/// The gauge of a unit: its slot in the hangar and the points it has left.
struct _alter_unit_hp_inform_zocl {
    static constexpr ZqOp Op{5, 23};
    uint8_t bySlotIndex = 0;
    uint32_t dwLeftHP = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex, r.dwLeftHP); }
};
static_assert(WireSize<_alter_unit_hp_inform_zocl> == 5);

/// The head of the answer to a unit's special shell: whether it went off. The targets it struck follow.
struct _throw_unit_result_one_zocl {
    static constexpr ZqOp Op{17, 103};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};

/// The head of another's special shell as the bystanders see it.
struct throw_unit_inform {
    static constexpr ZqOp Op{17, 104};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};

/// The answer to sending the delivered unit back to the hangar, with the fee paid and the money left.
struct _unit_return_result_zocl {
    static constexpr ZqOp Op{23, 16};
    uint8_t byRetCode = 0;
    uint32_t dwPayDalant = 0;
    uint32_t dwLeftDalant = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.dwPayDalant, r.dwLeftDalant); }
};
static_assert(WireSize<_unit_return_result_zocl> == 9);

/// The answer to boarding the delivered unit.
struct _unit_take_result_zocl {
    static constexpr ZqOp Op{23, 18};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_unit_take_result_zocl> == 1);

/// The answer to leaving the ridden unit.
struct _unit_leave_result_zocl {
    static constexpr ZqOp Op{23, 20};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_unit_leave_result_zocl> == 1);

/// The answer to refilling a weapon from a spare pack.
struct _unit_bullet_replace_result_zocl {
    static constexpr ZqOp Op{23, 24};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_unit_bullet_replace_result_zocl> == 1);

/// The booster charge of a unit in the hangar.
struct unit_booster_charge_inform {
    static constexpr ZqOp Op{23, 25};
    uint8_t bySlotIndex = 0;
    uint16_t wBoosterGauge = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex, r.wBoosterGauge); }
};
static_assert(WireSize<unit_booster_charge_inform> == 3);

/// A unit of the hangar destroyed.
struct _unit_destroy_inform_zocl {
    static constexpr ZqOp Op{23, 26};
    uint8_t bySlotIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex); }
};
static_assert(WireSize<_unit_destroy_inform_zocl> == 1);

/// A delivered unit sent back to the hangar by the server, with the keeping fee owed.
struct _unit_force_return_inform_zocl {
    static constexpr ZqOp Op{23, 27};
    uint8_t bySlotIndex = 0;
    uint32_t dwDebt = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex, r.dwDebt); }
};
static_assert(WireSize<_unit_force_return_inform_zocl> == 5);

/// An animus in view risen a level.
struct animus_level_up {
    static constexpr ZqOp Op{22, 12};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint8_t byLevel = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wIndex, r.dwSerial, r.byLevel); }
};
static_assert(WireSize<animus_level_up> == 7);

/// One unit of the hangar as the unit download gives it.
struct _unit_download_result_zocl___list {
    uint8_t bySlot = 0;
    uint8_t bySlotIndex = 0;
    uint8_t byFrame = 0;
    uint32_t dwGauge = 0;
    std::array<uint8_t, 6> byPart{};
    std::array<uint32_t, 2> dwBullet{};
    std::array<uint32_t, 8> dwSpare{};
    uint32_t dwPullingFee = 0;
    uint32_t dwUnread = 0;
    uint16_t wBooster = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.bySlot, r.bySlotIndex, r.byFrame, r.dwGauge, r.byPart, r.dwBullet, r.dwSpare, r.dwPullingFee,
                        r.dwUnread, r.wBooster);
    }
};
static_assert(WireSize<_unit_download_result_zocl___list> == 63);

/// The units of the hangar; the server cuts the body after `byUnitNum` of them.
struct _unit_download_result_zocl {
    static constexpr ZqOp Op{3, 14};
    uint8_t byUnitNum = 0;
    std::array<_unit_download_result_zocl___list, 4> UnitList{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnitNum, r.UnitList); }
};
static_assert(WireSize<_unit_download_result_zocl> == 253);

/// A parked unit comes into view.
struct _parkingunit_create_zocl {
    static constexpr ZqOp Op{3, 21};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint8_t byCreateType = 0;
    uint8_t byFrame = 0;
    std::array<uint8_t, 6> byPart{};
    uint32_t dwOwnerSerial = 0;
    std::array<int16_t, 3> zPos{};
    uint8_t byUnread = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wIndex, r.dwSerial, r.byCreateType, r.byFrame, r.byPart, r.dwOwnerSerial, r.zPos, r.byUnread);
    }
};
static_assert(WireSize<_parkingunit_create_zocl> == 25);

/// A parked unit that stands where it was left.
struct _parkingunit_fixpositon_zocl {
    static constexpr ZqOp Op{4, 16};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint8_t byFrame = 0;
    std::array<uint8_t, 6> byPart{};
    std::array<int16_t, 3> zPos{};
    uint32_t dwOwnerSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wIndex, r.dwSerial, r.byFrame, r.byPart, r.zPos, r.dwOwnerSerial);
    }
};
static_assert(WireSize<_parkingunit_fixpositon_zocl> == 23);

struct _parkingunit_destroy_zocl {
    static constexpr ZqOp Op{3, 29};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint8_t byDestroyCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wIndex, r.dwSerial, r.byDestroyCode); }
};
static_assert(WireSize<_parkingunit_destroy_zocl> == 7);

/// Another player mounts or leaves a unit.
struct _other_unit_ride_change_zocl {
    static constexpr ZqOp Op{3, 35};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint16_t wUnread = 0;
    uint8_t byTake = 0;  ///< Not 0 where the player mounts.
    uint32_t dwUnitSerial = 0;
    std::array<int16_t, 3> zPos{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wIndex, r.dwSerial, r.wUnread, r.byTake, r.dwUnitSerial, r.zPos);
    }
};
static_assert(WireSize<_other_unit_ride_change_zocl> == 19);

/// A blow of a ridden unit's weapon; the server cuts the body after `byListNum` targets.
struct _attack_unit_result_zocl {
    static constexpr ZqOp Op{5, 10};
    uint32_t dwAtterSerial = 0;
    uint8_t byWeaponPart = 0;
    uint16_t wWeaponIndex = 0;
    uint8_t byBulletIndex = 0;
    uint8_t byAttackPart = 0;
    uint8_t bCritical = 0;
    uint8_t byListNum = 0;
    std::array<_attack_gen_result_zocl___dam_list, 32> DamList{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwAtterSerial, r.byWeaponPart, r.wWeaponIndex, r.byBulletIndex, r.byAttackPart, r.bCritical,
                        r.byListNum, r.DamList);
    }
};
static_assert(WireSize<_attack_unit_result_zocl> == 331);

/// A unit's pulling fee has changed.
struct _unit_alter_fee_inform_zocl {
    static constexpr ZqOp Op{23, 21};
    uint8_t bySlotIndex = 0;
    uint32_t dwPullingFee = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex, r.dwPullingFee); }
};
static_assert(WireSize<_unit_alter_fee_inform_zocl> == 5);

}  // namespace zq
