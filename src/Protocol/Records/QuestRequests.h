#pragma once

#include "Protocol/Records/Record.h"

// The quest giver's requests.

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

}  // namespace zq
