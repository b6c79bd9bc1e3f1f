#pragma once

#include "Protocol/Records/Record.h"

// The guild's requests: its members, its votes, its money, its rooms and its rankings.

namespace zq {

/// The name of the guild to found.
struct _guild_establish_request_clzo {
    static constexpr ZqOp Op{27, 1};
    TextField<17> wszGuildName{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wszGuildName); }
};
static_assert(WireSize<_guild_establish_request_clzo> == 17);

/// The guild's data asked for again, with one zero byte.
struct _guild_download_request_clzo {
    static constexpr ZqOp Op{27, 5};
    uint8_t byReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byReserved); }
};
static_assert(WireSize<_guild_download_request_clzo> == 1);

/// The player's application withdrawn, with one zero byte.
struct _guild_join_apply_cancel_request_clzo {
    static constexpr ZqOp Op{27, 10};
    uint8_t byReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byReserved); }
};
static_assert(WireSize<_guild_join_apply_cancel_request_clzo> == 1);

/// The player leaving the guild, with one zero byte.
struct _guild_self_leave_request_clzo {
    static constexpr ZqOp Op{27, 16};
    uint8_t byReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byReserved); }
};
static_assert(WireSize<_guild_self_leave_request_clzo> == 1);

/// The name of the guild applied to.
struct _guild_join_apply_request_clzo {
    static constexpr ZqOp Op{27, 6};
    TextField<17> wszGuildName{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wszGuildName); }
};
static_assert(WireSize<_guild_join_apply_request_clzo> == 17);
/// A senior's answer to an applicant: 1 accepts, 0 turns them away.
struct _guild_join_accept_request_clzo {
    static constexpr ZqOp Op{27, 13};
    uint8_t byAccept = 0;
    uint32_t dwApplierSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byAccept, r.dwApplierSerial); }
};
static_assert(WireSize<_guild_join_accept_request_clzo> == 5);

/// A proposal put to the guild's vote: what it is about, whom it names and up to three values.
struct _guild_offer_suggest_request_clzo {
    static constexpr ZqOp Op{27, 19};
    uint8_t byMatterType = 0;
    uint32_t dwMatterDst = 0;
    uint32_t dwMatterObj1 = 0;
    uint32_t dwMatterObj2 = 0;
    uint32_t dwMatterObj3 = 0;
    uint16_t wClosing = 0;  ///< Two zero bytes close the request; a body without them is taken too.

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byMatterType, r.dwMatterDst, r.dwMatterObj1, r.dwMatterObj2, r.dwMatterObj3, r.wClosing);
    }
};
static_assert(WireSize<_guild_offer_suggest_request_clzo> == 19);

struct _guild_cancel_suggest_request_clzo {
    static constexpr ZqOp Op{27, 21};
    uint32_t dwMatterVoteSynKey = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwMatterVoteSynKey); }
};
static_assert(WireSize<_guild_cancel_suggest_request_clzo> == 4);

/// A vote on the open proposal: 0 agrees, 1 is against.
struct _guild_vote_request_clzo {
    static constexpr ZqOp Op{27, 25};
    uint32_t dwMatterVoteSynKey = 0;
    uint8_t byVoteCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwMatterVoteSynKey, r.byVoteCode); }
};
static_assert(WireSize<_guild_vote_request_clzo> == 5);

struct _guild_push_money_request_clzo {
    static constexpr ZqOp Op{27, 35};
    uint32_t dwPushGold = 0;
    uint32_t dwPushDalant = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwPushGold, r.dwPushDalant); }
};
static_assert(WireSize<_guild_push_money_request_clzo> == 8);

struct _guild_query_info_request_clzo {
    static constexpr ZqOp Op{27, 33};
    uint32_t dwGuildSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwGuildSerial); }
};
static_assert(WireSize<_guild_query_info_request_clzo> == 4);

struct _guildroom_rent_request_clzo {
    static constexpr ZqOp Op{27, 102};
    uint32_t dwGuildSerial = 0;
    uint8_t byRoomType = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwGuildSerial, r.byRoomType); }
};
static_assert(WireSize<_guildroom_rent_request_clzo> == 5);

struct _guildroom_enter_request_clzo {
    static constexpr ZqOp Op{27, 104};
    uint32_t dwGuildSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwGuildSerial); }
};
static_assert(WireSize<_guildroom_enter_request_clzo> == 4);

/// Leaving the guild's room; the client builds it, but sends it nowhere.
struct _guildroom_out_request_clzo {
    static constexpr ZqOp Op{27, 106};
    uint32_t dwGuildSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwGuildSerial); }
};
static_assert(WireSize<_guildroom_out_request_clzo> == 4);

/// The battle being fought, asked for with one zero byte.
struct _guild_battle_current_battle_info_request_clzo {
    static constexpr ZqOp Op{27, 62};
    uint8_t byReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byReserved); }
};
static_assert(WireSize<_guild_battle_current_battle_info_request_clzo> == 1);

/// The ranking's version that the client holds, and the race whose guilds it asks for.
struct _total_guild_rank_request_clzo {
    static constexpr ZqOp Op{13, 37};
    uint32_t dwVer = 0;
    uint8_t byRace = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwVer, r.byRace); }
};
static_assert(WireSize<_total_guild_rank_request_clzo> == 5);

struct _weekly_guild_rank_request_clzo {
    static constexpr ZqOp Op{13, 39};
    uint32_t dwVer = 0;
    uint8_t byRace = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwVer, r.byRace); }
};
static_assert(WireSize<_weekly_guild_rank_request_clzo> == 5);

struct _guild_battle_rank_list_request_clzo {
    static constexpr ZqOp Op{27, 50};
    uint32_t dwReserved = 0;
    uint8_t byRace = 0;
    uint8_t byPage = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwReserved, r.byRace, r.byPage); }
};
static_assert(WireSize<_guild_battle_rank_list_request_clzo> == 6);

struct _guild_battle_reserved_schedule_request_clzo {
    static constexpr ZqOp Op{27, 58};
    uint32_t dwVer = 0;
    uint8_t byDay = 0;
    uint8_t byPage = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwVer, r.byDay, r.byPage); }
};
static_assert(WireSize<_guild_battle_reserved_schedule_request_clzo> == 6);

}  // namespace zq
