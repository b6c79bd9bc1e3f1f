#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// A description code of the dark hole's quest, mission or job: a key into its text table.
using DarkHoleCode = TextField<17>;

/// The quest that the party plays in the dark hole, with its time and rewards.
struct darkhole_quest_info_inform {
    static constexpr ZqOp Op{35, 4};
    DarkHoleCode QuestDesc{};
    uint32_t LimSec = 0;   ///< 0xFFFFFFFF for no limit
    uint32_t PassSec = 0;  ///< seconds already gone
    double Exp = 0;
    uint32_t PvpPoints = 0;
    uint32_t Rizazi = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.QuestDesc, r.LimSec, r.PassSec, r.Exp, r.PvpPoints, r.Rizazi);
    }
};
static_assert(WireSize<darkhole_quest_info_inform> == 41);

/// How far one job of the mission has come.
struct _darkhole_job_count_inform_zocl {
    static constexpr ZqOp Op{35, 6};
    uint8_t Job = 0;  ///< its place in the mission's list
    uint16_t Cur = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Job, r.Cur); }
};
static_assert(WireSize<_darkhole_job_count_inform_zocl> == 3);

/// One job of the mission passed.
struct darkhole_job_pass_inform {
    static constexpr ZqOp Op{35, 9};
    uint8_t Job = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Job); }
};
static_assert(WireSize<darkhole_job_pass_inform> == 1);

/// The quest is done; the body's one byte says nothing.
struct darkhole_mission_quest_inform {
    static constexpr ZqOp Op{35, 11};
    uint8_t byReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byReserved); }
};
static_assert(WireSize<darkhole_mission_quest_inform> == 1);

/// The dark hole has closed behind the party; the body's one byte says nothing.
struct darkhole_channel_close_inform {
    static constexpr ZqOp Op{35, 12};
    uint8_t byReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byReserved); }
};
static_assert(WireSize<darkhole_channel_close_inform> == 1);

/// One job of a new mission: gather items (`Type` 0) or kill monsters (1). `Index` 0xFFFF names no particular item
/// or monster, and a `Need` below 0 counts nothing.
struct darkhole_new_mission_inform___job {
    uint8_t Type = 0;
    uint8_t Table = 0;
    uint16_t Index = 0;
    int16_t Need = 0;
    DarkHoleCode Desc{};
    uint8_t Disabled = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Type, r.Table, r.Index, r.Need, r.Desc, r.Disabled); }
};
static_assert(WireSize<darkhole_new_mission_inform___job> == 24);

/// A new mission of the quest, with its time limit and its jobs.
struct darkhole_new_mission_inform {
    static constexpr ZqOp Op{35, 13};
    static constexpr size_t MaxJobs = 128;
    DarkHoleCode Desc{};
    uint32_t LimSec = 0;
    uint8_t Order = 0;
    uint8_t JobCount = 0;
    std::array<darkhole_new_mission_inform___job, MaxJobs> Jobs{};

    static constexpr auto Fields(auto& r) { return std::tie(r.Desc, r.LimSec, r.Order, r.JobCount, r.Jobs); }
};
static_assert(WireSize<darkhole_new_mission_inform> == 23 + 24 * 128);

/// Seconds added to the mission's time, or taken from it when below 0; the rest of the body is not read.
struct _darkhole_real_add_time_inform_zocl {
    static constexpr ZqOp Op{35, 19};
    int32_t AddSec = 0;
    std::array<uint8_t, 21> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.AddSec, r.byUnread); }
};
static_assert(WireSize<_darkhole_real_add_time_inform_zocl> == 25);

/// The answer to opening a dark hole with a key at the gate: the hole that the player may now enter.
struct _darkhole_open_result_zocl {
    static constexpr ZqOp Op{35, 202};
    uint8_t byRetCode = 0;
    uint16_t wHoleIndex = 0;
    uint32_t dwHoleSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.wHoleIndex, r.dwHoleSerial); }
};
static_assert(WireSize<_darkhole_open_result_zocl> == 7);

/// The answer to entering the dark hole: on success the map and place where the player comes out, in whole units.
struct _darkhole_enter_result_zocl {
    static constexpr ZqOp Op{35, 204};
    uint8_t byRetCode = 0;
    uint32_t dwHoleSerial = 0;
    uint8_t byMapCode = 0;
    std::array<int16_t, 3> zPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.dwHoleSerial, r.byMapCode, r.zPos); }
};
static_assert(WireSize<_darkhole_enter_result_zocl> == 12);

}  // namespace zq
