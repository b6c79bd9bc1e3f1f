#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// One quest of the journal: its slot, its type and number, how far each of its three acts has come and how long it
/// has run.
struct _quest_download_result_zocl____list {
    uint8_t byQuestDBSlot = 0;
    uint8_t byQuestType = 0;
    uint16_t wQuestIndex = 0;
    uint16_t Num0 = 0;
    uint16_t Num1 = 0;
    uint16_t Num2 = 0;
    uint32_t dwPassSec = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byQuestDBSlot, r.byQuestType, r.wQuestIndex, r.Num0, r.Num1, r.Num2, r.dwPassSec);
    }
};
static_assert(WireSize<_quest_download_result_zocl____list> == 14);

/// The quest journal; a refusal is its result code alone.
struct _quest_download_result_zocl {
    static constexpr ZqOp Op{3, 12};
    static constexpr size_t MaxSlots = 15;
    uint8_t byRetCode = 0;
    uint8_t bySlotNum = 0;
    std::array<_quest_download_result_zocl____list, MaxSlots> SlotInfo{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.bySlotNum, r.SlotInfo); }
};
static_assert(WireSize<_quest_download_result_zocl> == 212);

/// A quest that the own character takes on.
struct _insert_new_quest_inform_zocl {
    static constexpr ZqOp Op{24, 1};
    _quest_download_result_zocl____list Slot;

    static constexpr auto Fields(auto& r) { return std::tie(r.Slot); }
};
static_assert(WireSize<_insert_new_quest_inform_zocl> == 14);

/// The next quest of a chain, taken on in the slot of the one before it.
struct _insert_next_quest_inform_zocl {
    static constexpr ZqOp Op{24, 111};
    _quest_download_result_zocl____list Slot;

    static constexpr auto Fields(auto& r) { return std::tie(r.Slot); }
};
static_assert(WireSize<_insert_next_quest_inform_zocl> == 14);

/// A quest event that waits for the player's choice.
struct select_waited_quest_command {
    static constexpr ZqOp Op{24, 2};
    uint8_t byQuestType = 0;
    uint32_t dwQuestIndex = 0;
    uint8_t byNode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byQuestType, r.dwQuestIndex, r.byNode); }
};
static_assert(WireSize<select_waited_quest_command> == 6);

/// Whether the player stands in a town (1) or in the field.
struct _town_or_field_inform_zocl {
    static constexpr ZqOp Op{4, 34};
    uint8_t byTownOrField = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byTownOrField); }
};
static_assert(WireSize<_town_or_field_inform_zocl> == 1);

/// The server could not add a quest to the journal. Nothing in it is read: the client only counts and logs it.
struct _insert_quest_failure_zocl {
    static constexpr ZqOp Op{24, 4};
    std::array<uint8_t, 6> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnread); }
};
static_assert(WireSize<_insert_quest_failure_zocl> == 6);

/// A quest of the journal was completed.
struct _quest_complete_inform_zocl {
    static constexpr ZqOp Op{24, 5};
    uint8_t byQuestDBSlot = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byQuestDBSlot); }
};
static_assert(WireSize<_quest_complete_inform_zocl> == 1);

/// A quest's step counted on: its slot, the step and the count it has reached.
struct quest_process_inform {
    static constexpr ZqOp Op{24, 6};
    uint8_t byQuestDBSlot = 0;
    uint8_t byActIndex = 0;
    uint16_t wCount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byQuestDBSlot, r.byActIndex, r.wCount); }
};
static_assert(WireSize<quest_process_inform> == 4);

/// A quest of the journal failed: why, and its slot.
struct quest_fail_inform {
    static constexpr ZqOp Op{24, 7};
    uint8_t byFailCode = 0;
    uint8_t byQuestDBSlot = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byFailCode, r.byQuestDBSlot); }
};
static_assert(WireSize<quest_fail_inform> == 2);

/// An item that a quest handed out: its table and index, its durability or amount, and its upgrade word.
struct _insert_quest_item_inform_zocl {
    static constexpr ZqOp Op{24, 15};
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;
    uint32_t dwDur = 0;
    uint32_t dwLv = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byTableCode, r.wItemIndex, r.dwDur, r.dwLv); }
};
static_assert(WireSize<_insert_quest_item_inform_zocl> == 11);

/// A completed quest asks the player to choose its reward.
struct _quest_select_reward_inform_zocl {
    static constexpr ZqOp Op{24, 8};
    uint8_t byQuestDBSlot = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byQuestDBSlot); }
};
static_assert(WireSize<_quest_select_reward_inform_zocl> == 1);

}  // namespace zq
