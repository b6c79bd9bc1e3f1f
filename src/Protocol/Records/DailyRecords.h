#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// One task of the daily board.
struct daily_state___task {
    uint8_t Kind = 0;
    uint8_t State = 0;
    uint16_t Progress = 0;
    uint16_t Target = 0;
    uint16_t Quest = 0;
    uint8_t ArgTable = 0;
    uint16_t Arg = 0;
    uint16_t PassPoints = 0;
    uint16_t Exp = 0;  ///< in hundredths of a percent of the level
    uint32_t Rizazi = 0;
    uint8_t Flags = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Kind, r.State, r.Progress, r.Target, r.Quest, r.ArgTable, r.Arg, r.PassPoints, r.Exp,
                        r.Rizazi, r.Flags);
    }
};
static_assert(WireSize<daily_state___task> == 20);

/// The daily board: the answer to one of its requests, when it resets, its bonus and its five tasks.
struct daily_state {
    static constexpr ZqOp Op{90, 31};
    static constexpr size_t Tasks = 5;
    uint8_t Version = 0;
    uint8_t Event = 0;
    uint8_t Result = 0;
    uint8_t Task = 0;  ///< the slot that the event concerns
    uint8_t Enabled = 0;
    uint8_t Bonus = 0;
    uint32_t ResetIn = 0;  ///< seconds
    uint32_t BonusCredits = 0;
    uint32_t PassPoints = 0;
    uint8_t Scope = 0;
    uint8_t ReplacementsLeft = 0;
    uint8_t BoardLevel = 0;
    int8_t HuntBelow = 0;
    int8_t HuntAbove = 0;
    uint8_t Count = 0;
    std::array<daily_state___task, Tasks> Entries{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Version, r.Event, r.Result, r.Task, r.Enabled, r.Bonus, r.ResetIn, r.BonusCredits,
                        r.PassPoints, r.Scope, r.ReplacementsLeft, r.BoardLevel, r.HuntBelow, r.HuntAbove, r.Count,
                        r.Entries);
    }
};
static_assert(WireSize<daily_state> == 124);

/// One task of the daily board in its older, shorter form.
struct daily_state_v2___task {
    uint8_t Kind = 0;
    uint8_t State = 0;
    uint16_t Progress = 0;
    uint16_t Target = 0;
    uint8_t MinLevel = 0;
    uint16_t Exp = 0;  ///< in hundredths of a percent of the level
    uint32_t Rizazi = 0;
    uint8_t Flags = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Kind, r.State, r.Progress, r.Target, r.MinLevel, r.Exp, r.Rizazi, r.Flags);
    }
};
static_assert(WireSize<daily_state_v2___task> == 14);

/// The daily board as servers of version 2 send it: the short form of `daily_state`, without the pass points, the
/// scope, the replacements and the hunting range.
struct daily_state_v2 {
    uint8_t Version = 0;
    uint8_t Event = 0;
    uint8_t Result = 0;
    uint8_t Task = 0;
    uint8_t Enabled = 0;
    uint8_t Bonus = 0;
    uint32_t ResetIn = 0;
    uint32_t BonusCredits = 0;
    uint8_t Count = 0;
    std::array<daily_state_v2___task, daily_state::Tasks> Entries{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Version, r.Event, r.Result, r.Task, r.Enabled, r.Bonus, r.ResetIn, r.BonusCredits, r.Count,
                        r.Entries);
    }
};
static_assert(WireSize<daily_state_v2> == 85);

/// One stage of a chain of tasks.
struct chain_state___stage {
    uint8_t Kind = 0;
    uint8_t State = 0;
    uint32_t Progress = 0;
    uint32_t Target = 0;
    uint16_t PassPoints = 0;
    uint8_t ArgTable = 0;
    uint16_t Arg = 0;
    uint8_t PrizeTable = 0;
    uint16_t PrizeIndex = 0;
    uint16_t PrizeCount = 0;
    std::array<int16_t, 4> Npcs{};  ///< store indexes, -1 for none
    uint8_t NpcDone = 0;            ///< a bit for each of them
    uint16_t Text = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Kind, r.State, r.Progress, r.Target, r.PassPoints, r.ArgTable, r.Arg, r.PrizeTable,
                        r.PrizeIndex, r.PrizeCount, r.Npcs, r.NpcDone, r.Text);
    }
};
static_assert(WireSize<chain_state___stage> == 31);

/// One chain of tasks, with the answer to one of its requests; the message has its full length whatever its number
/// of stages.
struct chain_state {
    static constexpr ZqOp Op{90, 38};
    static constexpr size_t MaxStages = 10;
    uint8_t Version = 0;
    uint8_t Event = 0;
    uint8_t Result = 0;
    uint8_t Slot = 0;
    uint8_t SlotCount = 0;
    uint16_t ChainId = 0;
    uint8_t Period = 0;
    uint8_t Sequential = 0;
    uint8_t Enabled = 0;
    uint8_t Stage = 0;  ///< the stage that the event concerns, from 1
    uint8_t StageCount = 0;
    uint8_t Scope = 0;
    uint8_t Flags = 0;
    uint16_t Text = 0;
    uint32_t EndsIn = 0;  ///< seconds
    uint16_t Credits = 0;
    uint16_t Reserved = 0;
    std::array<chain_state___stage, MaxStages> Stages{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Version, r.Event, r.Result, r.Slot, r.SlotCount, r.ChainId, r.Period, r.Sequential, r.Enabled,
                        r.Stage, r.StageCount, r.Scope, r.Flags, r.Text, r.EndsIn, r.Credits, r.Reserved, r.Stages);
    }
};
static_assert(WireSize<chain_state> == 334);

}  // namespace zq
