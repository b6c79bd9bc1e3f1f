#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The holy war is running; the last field is the time left on its clock.
struct holystone_inform_1 {
    static constexpr ZqOp Op{25, 1};
    std::array<uint8_t, 7> byUnread{};
    uint16_t wRunTime = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnread, r.wRunTime); }
};
static_assert(WireSize<holystone_inform_1> == 9);

/// The stone's war is over; the race that holds it now, or none.
struct _stone_exit_inform_zocl {
    static constexpr ZqOp Op{25, 2};
    uint8_t byHolyMasterRace = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byHolyMasterRace); }
};
static_assert(WireSize<_stone_exit_inform_zocl> == 1);

/// The war's end, with the race that holds the stone.
struct holystone_inform_3 {
    static constexpr ZqOp Op{25, 3};
    std::array<uint8_t, 7> byUnread{};
    uint8_t byHolyMasterRace = 0;
    uint8_t byKeeperLost = 0;
    uint8_t byNoMaster = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byUnread, r.byHolyMasterRace, r.byKeeperLost, r.byNoMaster);
    }
};
static_assert(WireSize<holystone_inform_3> == 10);

/// The holy quest that the player's race was given.
struct holystone_inform_10 {
    static constexpr ZqOp Op{25, 10};
    uint8_t byQuest = 0;
    std::array<uint8_t, 7> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byQuest, r.byUnread); }
};
static_assert(WireSize<holystone_inform_10> == 8);

/// A race took the stone: who broke it, and who carries its chip.
struct _create_holy_master_zocl {
    static constexpr ZqOp Op{25, 11};
    uint8_t byHolyMasterRace = 0;
    uint8_t byDestroyerRace = 0;
    uint8_t byUnread = 0;
    TextField<17> wszDestroyerName{};
    std::array<uint8_t, 4> byReserved{};
    uint32_t dwChipCarrierSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byHolyMasterRace, r.byDestroyerRace, r.byUnread, r.wszDestroyerName, r.byReserved,
                        r.dwChipCarrierSerial);
    }
};
static_assert(WireSize<_create_holy_master_zocl> == 28);

/// The race whose keeper stands, or none.
struct holystone_inform_15 {
    static constexpr ZqOp Op{25, 15};
    std::array<uint8_t, 4> byUnread{};
    uint8_t byKeeperRace = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnread, r.byKeeperRace); }
};
static_assert(WireSize<holystone_inform_15> == 5);

/// The time to the war's start, and whether the holy quest begins with it.
struct holystone_inform_16 {
    static constexpr ZqOp Op{25, 16};
    uint16_t wSeconds = 0;
    uint8_t byQuestEvent = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wSeconds, r.byQuestEvent); }
};
static_assert(WireSize<holystone_inform_16> == 3);

/// The chip was taken from its carrier.
struct holystone_inform_17 {
    static constexpr ZqOp Op{25, 17};
    uint8_t byCode = 0;
    uint8_t byRace = 0;
    TextField<17> wszName{};
    std::array<uint8_t, 4> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byCode, r.byRace, r.wszName, r.byUnread); }
};
static_assert(WireSize<holystone_inform_17> == 23);

/// The war's outcome by race: the winner first, then the loser.
struct holystone_inform_19 {
    static constexpr ZqOp Op{25, 19};
    uint8_t byWinRace = 0;
    uint8_t byLoseRace = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byWinRace, r.byLoseRace); }
};
static_assert(WireSize<holystone_inform_19> == 2);

/// A move to the race's own stone map asked for; the body is one byte, 1.
struct _move_to_own_stonemap_request_clzo {
    static constexpr ZqOp Op{25, 24};
    uint8_t byRequest = 1;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRequest); }
};
static_assert(WireSize<_move_to_own_stonemap_request_clzo> == 1);

/// The answer to a move to the race's own stone map.
struct _move_to_own_stonemap_result_zocl {
    static constexpr ZqOp Op{25, 25};
    uint8_t byRet = 0;
    uint8_t byMapCode = 0;
    std::array<int16_t, 3> zPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRet, r.byMapCode, r.zPos); }
};
static_assert(WireSize<_move_to_own_stonemap_result_zocl> == 8);

/// Whether the holy quest's event begins.
struct _move_to_own_stonemap_inform_zocl {
    static constexpr ZqOp Op{25, 26};
    uint8_t byQuestEvent = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byQuestEvent); }
};
static_assert(WireSize<_move_to_own_stonemap_inform_zocl> == 1);

/// The keeper's time is over; 1 says so aloud.
struct holystone_inform_44 {
    static constexpr ZqOp Op{25, 44};
    uint8_t byResult = 0;
    uint8_t byUnread = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byResult, r.byUnread); }
};
static_assert(WireSize<holystone_inform_44> == 2);

/// The own character's new PvP points.
struct _alter_pvp_point_zocl {
    static constexpr ZqOp Op{11, 10};
    double dPvpPoint = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dPvpPoint); }
};
static_assert(WireSize<_alter_pvp_point_zocl> == 8);

/// The result code of a race leader election request.
struct _pt_result_code_zocl {
    static constexpr ZqOp Op{56, 255};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_pt_result_code_zocl> == 1);

/// The headquarters' defence against the mutants, as the defending race sees it.
struct mutant_state {
    static constexpr ZqOp Op{90, 48};
    uint8_t byVersion = 1;
    uint8_t byPhase = 0;
    uint8_t byRace = 0;
    uint8_t byWave = 0;
    uint8_t byWaves = 0;
    uint8_t byTerminalPercent = 0;
    uint8_t byMap = 0;
    uint16_t wTerminalIndex = 0;
    uint32_t dwTerminalSerial = 0;
    int32_t nLeftSec = 0;
    uint32_t dwEvent = 0;
    uint32_t dwRewardCredits = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byVersion, r.byPhase, r.byRace, r.byWave, r.byWaves, r.byTerminalPercent, r.byMap,
                        r.wTerminalIndex, r.dwTerminalSerial, r.nLeftSec, r.dwEvent, r.dwRewardCredits);
    }
};
static_assert(WireSize<mutant_state> == 25);

/// The weakness of a race whose terminal fell, in thousandths of attack and defence.
struct mutant_debuff {
    static constexpr ZqOp Op{90, 49};
    uint8_t byVersion = 1;
    uint8_t byOn = 0;
    uint16_t wAttackPermille = 0;
    uint16_t wDefencePermille = 0;
    uint32_t dwLeftSec = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byVersion, r.byOn, r.wAttackPermille, r.wDefencePermille, r.dwLeftSec);
    }
};
static_assert(WireSize<mutant_debuff> == 10);

}  // namespace zq
