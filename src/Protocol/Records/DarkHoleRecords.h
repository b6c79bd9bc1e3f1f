#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// A description code of the dark hole's quest, mission or job: a key into its text table.
using DarkHoleCode = TextField<17>;

/// A member joined the party in the dark hole.
struct _darkhole_new_member_inform_zocl {
    static constexpr ZqOp Op{35, 1};
    uint32_t dwSerial = 0;
    TextField<17> wszName{};
    uint8_t byUnread = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.wszName, r.byUnread); }
};
static_assert(WireSize<_darkhole_new_member_inform_zocl> == 22);

/// A member left the party in the dark hole.
struct _darkhole_outof_member_inform_zocl {
    static constexpr ZqOp Op{35, 2};
    uint32_t dwSerial = 0;
    uint8_t byUnread = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byUnread); }
};
static_assert(WireSize<_darkhole_outof_member_inform_zocl> == 5);

/// The party in the dark hole has a new leader.
struct _darkhole_leader_change_inform_zocl {
    static constexpr ZqOp Op{35, 3};
    uint32_t dwSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial); }
};
static_assert(WireSize<_darkhole_leader_change_inform_zocl> == 4);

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

/// One member of the party in the dark hole.
struct _darkhole_member_info_inform_zocl___member {
    TextField<17> wszName{};
    uint32_t dwSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wszName, r.dwSerial); }
};
static_assert(WireSize<_darkhole_member_info_inform_zocl___member> == 21);

/// The whole party in the dark hole and its leader; the server cuts the body after `wCount` members.
struct _darkhole_member_info_inform_zocl {
    static constexpr ZqOp Op{35, 5};
    static constexpr size_t MaxMembers = 32;
    uint32_t dwLeaderSerial = 0;
    uint16_t wCount = 0;
    std::array<_darkhole_member_info_inform_zocl___member, MaxMembers> List{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwLeaderSerial, r.wCount, r.List); }
};
static_assert(WireSize<_darkhole_member_info_inform_zocl> == 6 + 21 * 32);

/// How far one job of the mission has come.
struct _darkhole_job_count_inform_zocl {
    static constexpr ZqOp Op{35, 6};
    uint8_t Job = 0;  ///< its place in the mission's list
    uint16_t Cur = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Job, r.Cur); }
};
static_assert(WireSize<_darkhole_job_count_inform_zocl> == 3);

/// A portal of the mission opened, by its index.
struct _darkhole_open_portal_by_react_inform_zocl {
    static constexpr ZqOp Op{35, 7};
    uint16_t wPortal = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wPortal); }
};
static_assert(WireSize<_darkhole_open_portal_by_react_inform_zocl> == 2);

/// All portals of the mission opened; the server cuts the body after `byCount` portal indexes.
struct _darkhole_open_all_portal_by_result_inform_zocl {
    static constexpr ZqOp Op{35, 8};
    uint8_t byCount = 0;
    std::array<uint8_t, 128> byPortal{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byCount, r.byPortal); }
};
static_assert(WireSize<_darkhole_open_all_portal_by_result_inform_zocl> == 129);

/// One job of the mission passed.
struct darkhole_job_pass_inform {
    static constexpr ZqOp Op{35, 9};
    uint8_t Job = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Job); }
};
static_assert(WireSize<darkhole_job_pass_inform> == 1);

/// The mission passed, with the code of its completion message.
struct darkhole_mission_pass_inform {
    static constexpr ZqOp Op{35, 10};
    DarkHoleCode Desc{};

    static constexpr auto Fields(auto& r) { return std::tie(r.Desc); }
};
static_assert(WireSize<darkhole_mission_pass_inform> == 17);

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

/// One job of the mission under way, as a member who comes in late learns of it: a new mission's job, whether it
/// is passed and how far it has come.
struct darkhole_mission_info_inform___job {
    uint8_t Type = 0;
    uint8_t Table = 0;
    uint16_t Index = 0;
    int16_t Need = 0;
    DarkHoleCode Desc{};
    uint8_t Pass = 0;
    uint16_t Cur = 0;
    uint8_t Disabled = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Type, r.Table, r.Index, r.Need, r.Desc, r.Pass, r.Cur, r.Disabled);
    }
};
static_assert(WireSize<darkhole_mission_info_inform___job> == 27);

/// The mission under way, with the seconds already gone and its jobs.
struct darkhole_mission_info_inform {
    static constexpr ZqOp Op{35, 17};
    static constexpr size_t MaxJobs = 128;
    DarkHoleCode Desc{};
    uint32_t LimSec = 0;
    uint32_t PassSec = 0;
    uint8_t Order = 0;
    uint8_t JobCount = 0;
    std::array<darkhole_mission_info_inform___job, MaxJobs> Jobs{};

    static constexpr auto Fields(auto& r) { return std::tie(r.Desc, r.LimSec, r.PassSec, r.Order, r.JobCount, r.Jobs); }
};
static_assert(WireSize<darkhole_mission_info_inform> == 27 + 27 * 128);

/// A message of the dark hole for the party's log.
struct darkhole_real_msg_inform {
    static constexpr ZqOp Op{35, 18};
    TextField<17> wszMessage{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wszMessage); }
};
static_assert(WireSize<darkhole_real_msg_inform> == 17);

/// Seconds added to the mission's time, or taken from it when below 0; the rest of the body is not read.
struct _darkhole_real_add_time_inform_zocl {
    static constexpr ZqOp Op{35, 19};
    int32_t AddSec = 0;
    std::array<uint8_t, 21> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.AddSec, r.byUnread); }
};
static_assert(WireSize<_darkhole_real_add_time_inform_zocl> == 25);

/// A dark hole's gate that stands where it was opened: its index and serial.
struct darkhole_fixpositon {
    static constexpr ZqOp Op{35, 104};
    uint16_t wUnread = 0;
    uint16_t wGateIndex = 0;
    uint32_t dwGateSerial = 0;
    std::array<uint8_t, 28> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wUnread, r.wGateIndex, r.dwGateSerial, r.byUnread); }
};
static_assert(WireSize<darkhole_fixpositon> == 36);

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

/// The answer to giving up the dark hole.
struct _darkhole_giveup_out_result_zocl {
    static constexpr ZqOp Op{35, 206};
    uint8_t byRetCode = 0;
    std::array<uint8_t, 8> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.byUnread); }
};
static_assert(WireSize<_darkhole_giveup_out_result_zocl> == 9);

/// The answer to leaving the dark hole once its quest is done.
struct _darkhole_clear_out_result_zocl {
    static constexpr ZqOp Op{35, 208};
    uint8_t byRetCode = 0;
    std::array<uint8_t, 8> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.byUnread); }
};
static_assert(WireSize<_darkhole_clear_out_result_zocl> == 9);

/// The answer to going back into the dark hole.
struct _darkhole_answer_reenter_result_zocl {
    static constexpr ZqOp Op{35, 211};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_darkhole_answer_reenter_result_zocl> == 1);

/// What a member of the party won: `nRewarded` 0 for nothing, else the item's table and index.
struct darkhole_reward_message_inform {
    static constexpr ZqOp Op{35, 212};
    int32_t nRewarded = 0;
    uint32_t dwSerial = 0;
    uint8_t byTable = 0;
    uint16_t wIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.nRewarded, r.dwSerial, r.byTable, r.wIndex); }
};
static_assert(WireSize<darkhole_reward_message_inform> == 11);

}  // namespace zq
