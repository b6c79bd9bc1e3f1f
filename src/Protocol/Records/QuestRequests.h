#pragma once

#include "Protocol/Records/Record.h"

// The quest giver's requests and its step counts.

namespace zq {

/// The reward chosen for a completed quest; the last byte is always 255.
struct _quest_select_reward_repart_clzo {
    static constexpr ZqOp Op{24, 9};
    uint8_t byQuestDBSlot = 0;
    uint8_t bySelectItemIndex = 0;
    uint8_t byClosing = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byQuestDBSlot, r.bySelectItemIndex, r.byClosing); }
};
static_assert(WireSize<_quest_select_reward_repart_clzo> == 3);

/// The quest slot whose briefing the player has read.
struct _brief_pass_report_clzo {
    static constexpr ZqOp Op{24, 14};
    uint8_t byQuestDBSlot = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byQuestDBSlot); }
};
static_assert(WireSize<_brief_pass_report_clzo> == 1);

/// A quest's step counted on: its slot, the step and the count it has reached.
struct quest_process_inform {
    static constexpr ZqOp Op{24, 6};
    uint8_t byQuestDBSlot = 0;
    uint8_t byActIndex = 0;
    uint16_t wCount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byQuestDBSlot, r.byActIndex, r.wCount); }
};
static_assert(WireSize<quest_process_inform> == 4);
}  // namespace zq
