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

/// A quest of the journal was completed.
struct _quest_complete_inform_zocl {
    static constexpr ZqOp Op{24, 5};
    uint8_t byQuestDBSlot = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byQuestDBSlot); }
};
static_assert(WireSize<_quest_complete_inform_zocl> == 1);

/// A completed quest asks the player to choose its reward.
struct _quest_select_reward_inform_zocl {
    static constexpr ZqOp Op{24, 8};
    uint8_t byQuestDBSlot = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byQuestDBSlot); }
};
static_assert(WireSize<_quest_select_reward_inform_zocl> == 1);

}  // namespace zq
