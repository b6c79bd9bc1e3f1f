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

}  // namespace zq
