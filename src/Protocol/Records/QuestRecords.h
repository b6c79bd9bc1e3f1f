#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The head of the quest download; the quest feed reads the slots behind it.
struct _quest_download_result_zocl {
    static constexpr ZqOp Op{3, 12};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};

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
