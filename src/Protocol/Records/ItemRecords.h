#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The kind and grade of an item fanfare, packed into one byte.
struct _item_fanfare_zocl___SubType {
    uint8_t bits_bitParmaType_bitGrade = 0;

    constexpr uint8_t bitParmaType() const { return bits_bitParmaType_bitGrade & TypeMask; }
    constexpr uint8_t bitGrade() const { return bits_bitParmaType_bitGrade >> GradeShift; }
    constexpr void SetParmaType(uint8_t type) { Set(type, bitGrade()); }
    constexpr void SetGrade(uint8_t grade) { Set(bitParmaType(), grade); }

    static constexpr auto Fields(auto& r) { return std::tie(r.bits_bitParmaType_bitGrade); }

private:
    static constexpr uint8_t TypeMask = 0b11;
    static constexpr int GradeShift = 2;

    constexpr void Set(uint8_t type, uint8_t grade) {
        bits_bitParmaType_bitGrade = static_cast<uint8_t>((type & TypeMask) | grade << GradeShift);
    }
};

/// Someone obtained a notable item: how, its kind and grade, the item, and the player's serial and name.
struct _item_fanfare_zocl {
    static constexpr ZqOp Op{7, 58};
    uint8_t byTakeType = 0;
    _item_fanfare_zocl___SubType bySubType{};
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;
    uint32_t dwSerial = 0;
    TextField<17> wszName{};
    uint8_t bAllSend = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byTakeType, r.bySubType, r.byTableCode, r.wItemIndex, r.dwSerial, r.wszName, r.bAllSend);
    }
};
static_assert(WireSize<_item_fanfare_zocl> == 27);

/// The answer to putting on a part.
struct _equip_part_result_zocl {
    static constexpr ZqOp Op{7, 10};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<_equip_part_result_zocl> == 1);

/// An item put into one of the own storages.
struct _insert_item_inform_zocl {
    static constexpr ZqOp Op{17, 15};
    uint8_t byStorageCode = 0;
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;
    uint32_t dwDur = 0;
    uint16_t wSerial = 0;
    uint32_t dwUpt = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byStorageCode, r.byTableCode, r.wItemIndex, r.dwDur, r.wSerial, r.dwUpt);
    }
};
static_assert(WireSize<_insert_item_inform_zocl> == 14);

/// Somebody asks the own character to trade.
struct _d_trade_ask_inform_zocl {
    static constexpr ZqOp Op{18, 3};
    uint16_t wAskerIndex = 0;
    uint32_t dwAskerSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wAskerIndex, r.dwAskerSerial); }
};
static_assert(WireSize<_d_trade_ask_inform_zocl> == 6);

/// An object in view stunned.
struct stun_inform {
    static constexpr ZqOp Op{17, 16};
    uint8_t byObjKind = 0;
    uint16_t wObjIndex = 0;
    uint32_t dwObjSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byObjKind, r.wObjIndex, r.dwObjSerial); }
};
static_assert(WireSize<stun_inform> == 7);

/// An item given to the own character, with why it came.
struct _reward_add_item_zocl {
    static constexpr ZqOp Op{11, 9};
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;
    uint32_t dwDur = 0;
    uint32_t dwLv = 0;
    uint16_t wSerial = 0;
    uint8_t byReason = 0;  ///< What gave it: a quest, the mail and so on.

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byTableCode, r.wItemIndex, r.dwDur, r.dwLv, r.wSerial, r.byReason);
    }
};
static_assert(WireSize<_reward_add_item_zocl> == 14);

/// The answer to taking the item and money of a mail.
struct post_itemgold_reply {
    static constexpr ZqOp Op{58, 10};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<post_itemgold_reply> == 1);

/// A bare error of the mail: its first byte is the code, and whatever follows it is not read.
struct post_error {
    static constexpr ZqOp Op{58, 8};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<post_error> == 1);

/// The answer to the town return scroll: with code 0 the map and the place, in whole units, where the character
/// comes back.
struct goto_base_portal_result {
    static constexpr ZqOp Op{4, 27};
    uint8_t byRetCode = 0;
    uint8_t byMapCode = 0;
    std::array<int16_t, 3> zPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.byMapCode, r.zPos); }
};
static_assert(WireSize<goto_base_portal_result> == 8);

/// The answer to drinking a potion: the potion and the points that it left.
struct _use_potion_result_zocl {
    static constexpr ZqOp Op{7, 8};
    uint8_t byErrCode = 0;
    uint16_t wPotionSerial = 0;
    uint16_t wHP = 0;
    uint16_t wFP = 0;
    uint16_t wSP = 0;
    uint8_t byLeftNum = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byErrCode, r.wPotionSerial, r.wHP, r.wFP, r.wSP, r.byLeftNum);
    }
};
static_assert(WireSize<_use_potion_result_zocl> == 10);

/// The answer to putting on an embellishment.
struct _embellish_result_zocl {
    static constexpr ZqOp Op{7, 12};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<_embellish_result_zocl> == 1);

/// The answer to taking off a part.
struct _off_part_result_zocl {
    static constexpr ZqOp Op{7, 14};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<_off_part_result_zocl> == 1);

/// The answer to opening another bag.
struct _add_bag_result_zocl {
    static constexpr ZqOp Op{7, 22};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<_add_bag_result_zocl> == 1);

/// The answer to the item that wins back lost experience.
struct use_recover_lossexp_item_result {
    static constexpr ZqOp Op{7, 27};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<use_recover_lossexp_item_result> == 1);

/// The answer to opening a box: on success the item that came out of it, on refusal the number still needed.
struct _exchange_item_result_zocl {
    static constexpr ZqOp Op{7, 31};
    uint8_t byErrCode = 0;
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;
    uint32_t dwDur = 0;  ///< The item's amount; on a refusal the number of boxes that it takes.
    uint16_t wSerial = 0;
    uint32_t dwUpt = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byErrCode, r.byTableCode, r.wItemIndex, r.dwDur, r.wSerial, r.dwUpt);
    }
};
static_assert(WireSize<_exchange_item_result_zocl> == 14);

/// The answer to lighting a firecracker; only its code is read.
struct use_fire_cracker_item_result {
    static constexpr ZqOp Op{7, 38};
    uint8_t byErrCode = 0;
    uint16_t wItemSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.wItemSerial); }
};
static_assert(WireSize<use_fire_cracker_item_result> == 3);

/// An item set in force on the own character and how many of its effects apply.
struct _set_item_check_result_zocl {
    static constexpr ZqOp Op{7, 46};
    uint8_t byResult = 0;
    uint32_t dwSetIndex = 0;
    uint8_t byEffectNum = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byResult, r.dwSetIndex, r.byEffectNum); }
};
static_assert(WireSize<_set_item_check_result_zocl> == 6);

/// A radar used from a storage: which item, and three words that the client always sends unset.
struct _use_radar_item_request_clzo {
    static constexpr ZqOp Op{7, 49};
    uint8_t byStorageCode = 0;
    uint16_t wItemSerial = 0;
    uint8_t byUse = 1;
    std::array<uint16_t, 3> wUnused{0xFFFF, 0xFFFF, 0xFFFF};

    static constexpr auto Fields(auto& r) { return std::tie(r.byStorageCode, r.wItemSerial, r.byUse, r.wUnused); }
};
static_assert(WireSize<_use_radar_item_request_clzo> == 10);

/// The answer to using a radar, with its reuse delay in seconds.
struct _use_radar_result_zocl {
    static constexpr ZqOp Op{7, 50};
    uint8_t byErrCode = 0;
    std::array<uint8_t, 2> byUnread{};
    uint32_t dwDelaySec = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.byUnread, r.dwDelaySec); }
};
static_assert(WireSize<_use_radar_result_zocl> == 7);

/// The answer to an item that opens an NPC's service; only its code is read.
struct _npclink_check_item_result_zocl {
    static constexpr ZqOp Op{7, 60};
    uint8_t byErrCode = 0;
    uint16_t wItemSerial = 0;
    uint16_t wReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.wItemSerial, r.wReserved); }
};
static_assert(WireSize<_npclink_check_item_result_zocl> == 5);

/// The answer to moving a force item.
struct _force_inven_change_result_zocl {
    static constexpr ZqOp Op{13, 3};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<_force_inven_change_result_zocl> == 1);

/// The answer to putting an animus stone in its slot.
struct _animus_inven_change_result_zocl {
    static constexpr ZqOp Op{13, 5};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<_animus_inven_change_result_zocl> == 1);

/// The answer to putting on the siege kit.
struct _transform_siege_mode_result_zocl {
    static constexpr ZqOp Op{28, 2};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_transform_siege_mode_result_zocl> == 1);

/// The answer to taking off the siege kit.
struct _release_siege_mode_result_zocl {
    static constexpr ZqOp Op{28, 5};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_release_siege_mode_result_zocl> == 1);

/// The answer to accepting what a combination made.
struct _combine_ex_item_accept_result_zocl {
    static constexpr ZqOp Op{7, 36};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<_combine_ex_item_accept_result_zocl> == 1);

/// The auction's fee for listing an item again, changed.
struct _unmannedtrader_re_regist_taxrate_update_inform_zocl {
    static constexpr ZqOp Op{30, 36};
    uint8_t byTaxRate = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byTaxRate); }
};
static_assert(WireSize<_unmannedtrader_re_regist_taxrate_update_inform_zocl> == 1);

/// The auction's fee rate.
struct _unmannedtrader_taxrate_inform_zocl {
    static constexpr ZqOp Op{30, 39};
    uint8_t byTaxRate = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byTaxRate); }
};
static_assert(WireSize<_unmannedtrader_taxrate_inform_zocl> == 1);

/// A refusal of the cash shop, with its reason.
struct result_csi_error {
    static constexpr ZqOp Op{57, 0};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<result_csi_error> == 1);

}  // namespace zq
