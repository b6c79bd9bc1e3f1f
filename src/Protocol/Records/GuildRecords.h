#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The answer to an application to join a guild.
struct _guild_join_apply_result_zocl {
    static constexpr ZqOp Op{27, 7};
    uint8_t byRetCode = 0;
    uint32_t dwGuildSerial = 0;
    TextField<17> wszGuildName{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.dwGuildSerial, r.wszGuildName); }
};
static_assert(WireSize<_guild_join_apply_result_zocl> == 22);

/// What the client learns of a guild it asked about.
struct _guild_query_info_result_zocl {
    static constexpr ZqOp Op{27, 34};
    uint32_t dwGuildSerial = 0;
    TextField<17> wszGuildName{};
    uint8_t byGrade = 0;
    uint32_t dwEmblemBack = 0;
    uint32_t dwEmblemMark = 0;
    std::array<uint8_t, 13> byReserved{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwGuildSerial, r.wszGuildName, r.byGrade, r.dwEmblemBack, r.dwEmblemMark, r.byReserved);
    }
};
static_assert(WireSize<_guild_query_info_result_zocl> == 43);

/// The answer to a deposit into the guild's purse, with the depositor's own money after it.
struct _guild_push_money_result_zocl {
    static constexpr ZqOp Op{27, 36};
    uint8_t byRetCode = 0;
    uint32_t dwLeftDalant = 0;  ///< The race currency.
    uint32_t dwLeftGold = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.dwLeftDalant, r.dwLeftGold); }
};
static_assert(WireSize<_guild_push_money_result_zocl> == 9);

/// A movement of the guild's bank, told to its members: who or what moved the money, the amounts (whose sign the
/// client ignores) and what the bank holds after it, with the date as year, month, day and hour.
struct guild_io_money_inform {
    static constexpr ZqOp Op{27, 37};
    uint32_t dwMemberSerial = 0;
    uint8_t byKind = 0;
    uint8_t byIntoBank = 0;
    double dRizazi = 0;
    double dGold = 0;
    double dLeftRizazi = 0;
    double dLeftGold = 0;
    std::array<uint8_t, 4> byDate{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwMemberSerial, r.byKind, r.byIntoBank, r.dRizazi, r.dGold, r.dLeftRizazi, r.dLeftGold,
                        r.byDate);
    }
};
static_assert(WireSize<guild_io_money_inform> == 42);

/// Which guild a player around is in.
struct player_guild {
    static constexpr ZqOp Op{27, 39};
    uint32_t dwPlayerSerial = 0;
    uint32_t dwGuildSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwPlayerSerial, r.dwGuildSerial); }
};
static_assert(WireSize<player_guild> == 8);

/// The refusal of a guild's founding, with its reason.
struct _guild_establish_fail_zocl {
    static constexpr ZqOp Op{27, 2};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode); }
};
static_assert(WireSize<_guild_establish_fail_zocl> == 1);

}  // namespace zq
