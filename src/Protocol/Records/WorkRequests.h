#pragma once

#include "Protocol/Records/BagRequests.h"
#include "Protocol/Records/Record.h"

// The requests of the desks and workshops, the hot bar, the race office, the class change, the buddy list and the
// battle pass.

namespace zq {

/// One slot of the hot bar and the link that it now holds.
struct _alter_link_slot_request_clzo___slot {
    uint8_t bySlotIndex = 0;
    uint8_t byLinkCode = 0;
    uint16_t wLinkIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex, r.byLinkCode, r.wLinkIndex); }
};

/// The hot bar's lock and the slots changed; only as many come as `byNum` says.
struct _alter_link_slot_request_clzo {
    static constexpr ZqOp Op{13, 17};
    uint8_t byLock = 0;
    uint8_t byNum = 0;
    static constexpr size_t Most = 50;
    std::array<_alter_link_slot_request_clzo___slot, Most> list{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byLock, r.byNum, r.list); }
};
static_assert(WireSize<_alter_link_slot_request_clzo> == 202);

/// The bag slot in which the client shows an item; the serial is widened to four bytes.
struct _alter_item_slot_request_clzo___slot {
    uint8_t byStorageCode = 0;
    uint32_t dwItemSerial = 0;
    uint8_t byClientSlotIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byStorageCode, r.dwItemSerial, r.byClientSlotIndex); }
};

/// The places of items in the bag; only as many come as `byNum` says.
struct _alter_item_slot_request_clzo {
    static constexpr ZqOp Op{13, 16};
    uint8_t byNum = 0;
    static constexpr size_t Most = 100;
    std::array<_alter_item_slot_request_clzo___slot, Most> list{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byNum, r.list); }
};
static_assert(WireSize<_alter_item_slot_request_clzo> == 601);

/// A combination by its recipe, with the bag stacks and amounts that go into it.
struct _combine_ex_item_request_clzo {
    static constexpr ZqOp Op{7, 32};
    int32_t nCombineIndex = 0;
    uint8_t byMaterialNum = 0;
    static constexpr size_t Most = 5;
    std::array<_STORAGE_POS_INDIV, Most> iCombineSlot{};

    static constexpr auto Fields(auto& r) { return std::tie(r.nCombineIndex, r.byMaterialNum, r.iCombineSlot); }
};
static_assert(WireSize<_combine_ex_item_request_clzo> == 25);

/// The results taken from a combination: the kind of choice, the result's key and the places chosen.
struct _combine_ex_item_accept_request_clzo {
    static constexpr ZqOp Op{7, 35};
    uint8_t byDlgType = 0;
    uint32_t dwResultKey = 0;
    uint8_t bySelectNum = 0;
    static constexpr size_t Most = 24;
    std::array<uint8_t, Most> bySelect{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byDlgType, r.dwResultKey, r.bySelectNum, r.bySelect); }
};
static_assert(WireSize<_combine_ex_item_accept_request_clzo> == 30);

/// A recipe made at its desk from the stacks named; only as many materials count as `byMaterialNum` says.
struct _combine_item_request_clzo {
    static constexpr ZqOp Op{7, 28};
    uint16_t wRecipeIndex = 0;
    uint16_t wStackCount = 0;
    uint8_t byMaterialNum = 0;
    static constexpr size_t Most = 100;
    std::array<_STORAGE_POS_INDIV, Most> ipMaterials{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wRecipeIndex, r.wStackCount, r.byMaterialNum, r.ipMaterials);
    }
};
static_assert(WireSize<_combine_item_request_clzo> == 405);

/// An item made with a tool to a recipe; only as many materials come as `byMaterialNum` says.
struct _make_item_request_clzo {
    static constexpr ZqOp Op{7, 15};
    uint8_t byToolStorageCode = 0;
    uint16_t wToolSerial = 0;
    uint8_t byReserved = 0;
    uint16_t wManualIndex = 0;
    uint8_t byMaterialNum = 0;
    static constexpr size_t Most = 100;
    std::array<_STORAGE_POS_INDIV, Most> ipMaterials{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byToolStorageCode, r.wToolSerial, r.byReserved, r.wManualIndex, r.byMaterialNum,
                        r.ipMaterials);
    }
};
static_assert(WireSize<_make_item_request_clzo> == 407);

/// Ore cut at a smelter: the smelter's NPC, which the stand-in does not hold to, the ore's serial and how many.
struct _ore_cutting_request_clzo {
    static constexpr ZqOp Op{14, 9};
    uint8_t byNpcIndex = 0;
    uint16_t wOreSerial = 0;
    uint8_t byProcessNum = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byNpcIndex, r.wOreSerial, r.byProcessNum); }
};
static_assert(WireSize<_ore_cutting_request_clzo> == 4);

/// Cut ore taken into the bag, onto the stack of this serial or a new one.
struct _ore_into_bag_request_clzo {
    static constexpr ZqOp Op{14, 11};
    uint16_t wResIndex = 0;
    uint16_t wSerial = 0;
    uint8_t byAddAmount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wResIndex, r.wSerial, r.byAddAmount); }
};
static_assert(WireSize<_ore_into_bag_request_clzo> == 5);

/// The resources waiting at a smelter disposed of, with the race of the smelter's NPC (0 to 2).
struct _cutting_complete_request_clzo {
    static constexpr ZqOp Op{14, 13};
    uint8_t byNpcRace = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byNpcRace); }
};
static_assert(WireSize<_cutting_complete_request_clzo> == 1);

struct _pvp_rank_list_request_clzo {
    static constexpr ZqOp Op{13, 18};
    uint8_t byRace = 0;
    uint8_t byVersion = 0;
    uint8_t byPage = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byVersion, r.byPage); }
};
static_assert(WireSize<_pvp_rank_list_request_clzo> == 3);

/// A ballot for a candidate of the race's election, by rank and name.
struct _pt_request_vote_clzo {
    static constexpr ZqOp Op{56, 4};
    uint8_t byRank = 0;
    TextField<17> wszName{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRank, r.wszName); }
};
static_assert(WireSize<_pt_request_vote_clzo> == 18);

struct _select_class_request_clzo {
    static constexpr ZqOp Op{11, 6};
    uint16_t wSelClassIndex = 0;
    uint8_t bySelectRewardItem = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wSelClassIndex, r.bySelectRewardItem); }
};
static_assert(WireSize<_select_class_request_clzo> == 3);

/// A reset of the class, by the kind of reset.
struct _init_class_request_clzo {
    static constexpr ZqOp Op{11, 24};
    uint8_t byType = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byType); }
};
static_assert(WireSize<_init_class_request_clzo> == 1);

/// The question whether a class may be chosen now; its one byte is always 0.
struct _can_select_class_request_clzo {
    static constexpr ZqOp Op{11, 28};
    uint8_t byZero = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byZero); }
};
static_assert(WireSize<_can_select_class_request_clzo> == 1);

/// The buddy list asked for, with one zero byte.
struct _buddy_download_request_clzo {
    static constexpr ZqOp Op{31, 3};
    uint8_t byReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byReserved); }
};
static_assert(WireSize<_buddy_download_request_clzo> == 1);

/// A buddy asked for, by index, serial and name.
struct _buddy_add_request_clzo {
    static constexpr ZqOp Op{31, 8};
    uint16_t wDstIndex = 0;
    uint32_t dwDstSerial = 0;
    TextField<17> wszDstName{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wDstIndex, r.dwDstSerial, r.wszDstName); }
};
static_assert(WireSize<_buddy_add_request_clzo> == 23);

/// The answer to a buddy request: 1 accepts.
struct _buddy_add_answer_clzo {
    static constexpr ZqOp Op{31, 12};
    uint8_t byAccept = 0;
    uint16_t wAskerIndex = 0;
    uint32_t dwAskerSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byAccept, r.wAskerIndex, r.dwAskerSerial); }
};
static_assert(WireSize<_buddy_add_answer_clzo> == 7);

struct _buddy_del_request_clzo {
    static constexpr ZqOp Op{31, 15};
    uint32_t dwDelSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwDelSerial); }
};
static_assert(WireSize<_buddy_del_request_clzo> == 4);

/// The battle pass asked for, with the hash of the season table that the client holds.
struct pass_query {
    static constexpr ZqOp Op{90, 33};
    uint8_t byVersion = 0;
    uint32_t dwTableHash = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVersion, r.dwTableHash); }
};
static_assert(WireSize<pass_query> == 5);

/// A reward of the battle pass claimed: its branch and level in the season.
struct pass_claim {
    static constexpr ZqOp Op{90, 34};
    uint8_t byVersion = 0;
    uint8_t byBranch = 0;
    uint16_t wLevel = 0;
    uint32_t dwSeason = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVersion, r.byBranch, r.wLevel, r.dwSeason); }
};
static_assert(WireSize<pass_claim> == 8);

struct _exchange_rizazi_for_gold_request_clzo {
    static constexpr ZqOp Op{12, 10};
    uint32_t dwDalant = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwDalant); }
};
static_assert(WireSize<_exchange_rizazi_for_gold_request_clzo> == 4);

struct _exchange_gold_for_rizazi_request_clzo {
    static constexpr ZqOp Op{12, 11};
    uint32_t dwGold = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwGold); }
};
static_assert(WireSize<_exchange_gold_for_rizazi_request_clzo> == 4);

struct _exchange_gold_for_pvp_request_clzo {
    static constexpr ZqOp Op{12, 12};
    uint32_t dwGold = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwGold); }
};
static_assert(WireSize<_exchange_gold_for_pvp_request_clzo> == 4);

/// The store at which the player binds their return, by index.
struct _regist_bind_request_clzo {
    static constexpr ZqOp Op{8, 3};
    uint16_t wStoreIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wStoreIndex); }
};
static_assert(WireSize<_regist_bind_request_clzo> == 2);
}  // namespace zq
