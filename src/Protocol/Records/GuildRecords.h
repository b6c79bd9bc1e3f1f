#pragma once

#include "Protocol/Records/NamedList.h"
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

// What the stand-in tells of a guild's members, applicants, cases, bank, rankings, battles and room. A guild name or
// a member's name is a zero-padded text of 17 bytes, or in the lists of variable length its length byte and its bytes.

/// A character who applied to join, told to the guild's seniors.
struct guild_add_join_applier_inform {
    static constexpr ZqOp Op{27, 8};
    uint32_t dwApplierSerial = 0;
    TextField<17> wszName{};
    uint8_t byLevel = 0;
    uint32_t dwPvpPoint = 0;
    uint32_t dwApplyTime = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwApplierSerial, r.wszName, r.byLevel, r.dwPvpPoint, r.dwApplyTime);
    }
};
static_assert(WireSize<guild_add_join_applier_inform> == 30);

/// An application that ended: taken into the guild (1) or not.
struct guild_del_join_applier_inform {
    static constexpr ZqOp Op{27, 9};
    uint32_t dwApplierSerial = 0;
    uint8_t byAccepted = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwApplierSerial, r.byAccepted); }
};
static_assert(WireSize<guild_del_join_applier_inform> == 5);

/// A senior's answer to an applicant refused, with the reason.
struct _guild_join_accept_fail_zocl {
    static constexpr ZqOp Op{27, 14};
    uint8_t byRetCode = 0;
    uint32_t dwApplierSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.dwApplierSerial); }
};
static_assert(WireSize<_guild_join_accept_fail_zocl> == 5);

/// A new member, told to the members: who accepted, the newcomer and where the roster ranks them.
struct _guild_join_accept_inform_zocl {
    static constexpr ZqOp Op{27, 15};
    uint32_t dwAccepterSerial = 0;
    uint32_t dwMemberSerial = 0;
    TextField<17> wszName{};
    uint8_t byClass = 0;
    uint8_t byLevel = 0;
    uint32_t dwPvpPoint = 0;
    uint8_t byRank = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwAccepterSerial, r.dwMemberSerial, r.wszName, r.byClass, r.byLevel, r.dwPvpPoint, r.byRank);
    }
};
static_assert(WireSize<_guild_join_accept_inform_zocl> == 32);

/// A member gone: by their own wish, or put out by a vote.
struct guild_leave_inform {
    static constexpr ZqOp Op{27, 18};
    uint8_t bySelf = 0;
    uint8_t byExpelled = 0;
    uint32_t dwMemberSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySelf, r.byExpelled, r.dwMemberSerial); }
};
static_assert(WireSize<guild_leave_inform> == 6);

/// The open case withdrawn by its proposer.
struct _guild_cancel_suggest_inform_zocl {
    static constexpr ZqOp Op{27, 23};
    uint32_t dwMatterVoteSynKey = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwMatterVoteSynKey); }
};
static_assert(WireSize<_guild_cancel_suggest_inform_zocl> == 4);

/// The open case as one member sees it: just opened (0) or running, what it is about, its counts, and the target's
/// name, grade and race where the case names a character. A list of one-byte entries may follow; the stand-in sends
/// none.
struct guild_vote_process_inform {
    static constexpr ZqOp Op{27, 24};
    uint8_t byRunning = 0;
    uint8_t byMatterType = 0;
    uint32_t dwMatterDst = 0;
    uint32_t dwMatterObj1 = 0;
    uint32_t dwMatterObj2 = 0;
    uint32_t dwMatterObj3 = 0;
    uint32_t dwMatterVoteSynKey = 0;
    uint32_t dwSuggesterSerial = 0;
    uint8_t byLogin = 0;
    uint8_t byTotal = 0;
    uint8_t byActed = 0;
    uint8_t byAppr = 0;
    uint8_t byOppo = 0;
    TextField<17> wszDestName{};
    uint8_t byDestGrade = 0;
    uint8_t byDestRace = 0;
    uint8_t byListCount = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRunning, r.byMatterType, r.dwMatterDst, r.dwMatterObj1, r.dwMatterObj2, r.dwMatterObj3,
                        r.dwMatterVoteSynKey, r.dwSuggesterSerial, r.byLogin, r.byTotal, r.byActed, r.byAppr, r.byOppo,
                        r.wszDestName, r.byDestGrade, r.byDestRace, r.byListCount);
    }
};
static_assert(WireSize<guild_vote_process_inform> == 51);

/// The answer to the player's own vote.
struct guild_vote_result {
    static constexpr ZqOp Op{27, 26};
    uint32_t dwMatterVoteSynKey = 0;
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwMatterVoteSynKey, r.byRetCode); }
};
static_assert(WireSize<guild_vote_result> == 5);

/// The counts of the open case.
struct guild_vote_state {
    static constexpr ZqOp Op{27, 27};
    uint32_t dwMatterVoteSynKey = 0;
    uint8_t byAppr = 0;
    uint8_t byOppo = 0;
    uint8_t byLogin = 0;
    uint8_t byTotal = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwMatterVoteSynKey, r.byAppr, r.byOppo, r.byLogin, r.byTotal);
    }
};
static_assert(WireSize<guild_vote_state> == 8);

/// The open case ended without an outcome, as its proposer or target left.
struct _guild_vote_stop_zocl {
    static constexpr ZqOp Op{27, 28};
    uint32_t dwMatterVoteSynKey = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwMatterVoteSynKey); }
};
static_assert(WireSize<_guild_vote_stop_zocl> == 4);

/// The outcome of a case: passed (1) or not.
struct guild_vote_complete {
    static constexpr ZqOp Op{27, 29};
    uint32_t dwMatterVoteSynKey = 0;
    uint8_t byMatterType = 0;
    uint8_t byReserved = 0;
    uint8_t byPassed = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwMatterVoteSynKey, r.byMatterType, r.byReserved, r.byPassed);
    }
};
static_assert(WireSize<guild_vote_complete> == 7);

/// Every member's rank and class after a change of master; only the first `byCount` entries go on the wire.
struct _guild_alter_member_grade_inform_zocl {
    static constexpr ZqOp Op{27, 32};
    struct Entry {
        uint32_t dwMemberSerial = 0;
        uint8_t byRank = 0;
        uint8_t byClass = 0;

        static constexpr auto Fields(auto& r) { return std::tie(r.dwMemberSerial, r.byRank, r.byClass); }
    };
    static constexpr size_t MaxEntries = 50;
    uint8_t byCount = 0;
    std::array<Entry, MaxEntries> MemberList{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byCount, r.MemberList); }
};
static_assert(WireSize<_guild_alter_member_grade_inform_zocl> == 1 + 50 * 6);

/// The levels and PvP points of members that changed; only the first `byAlterMemberNum` entries go on the wire.
struct _guild_alter_member_state_inform_zocl {
    static constexpr ZqOp Op{27, 31};
    struct Entry {
        uint32_t dwMemberSerial = 0;
        uint8_t byLevel = 0;
        uint32_t dwPvpPoint = 0;

        static constexpr auto Fields(auto& r) { return std::tie(r.dwMemberSerial, r.byLevel, r.dwPvpPoint); }
    };
    static constexpr size_t MaxEntries = 50;
    uint8_t byAlterMemberNum = 0;
    std::array<Entry, MaxEntries> MemberList{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byAlterMemberNum, r.MemberList); }
};
static_assert(WireSize<_guild_alter_member_state_inform_zocl> == 1 + 50 * 9);

/// The guild's grade, emblem and battle record, told to its members.
struct _guild_info_update_inform_zocl {
    static constexpr ZqOp Op{27, 40};
    uint32_t dwGuildSerial = 0;
    uint8_t byGrade = 0;
    uint32_t dwEmblemBack = 0;
    uint32_t dwEmblemMark = 0;
    uint32_t dwWin = 0;
    uint32_t dwDraw = 0;
    uint32_t dwLose = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwGuildSerial, r.byGrade, r.dwEmblemBack, r.dwEmblemMark, r.dwWin, r.dwDraw, r.dwLose);
    }
};
static_assert(WireSize<_guild_info_update_inform_zocl> == 25);

/// The guild that the player applied to was dissolved.
struct _guild_disjoint_inform_zocl {
    static constexpr ZqOp Op{27, 42};
    uint32_t dwGuildSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwGuildSerial); }
};
static_assert(WireSize<_guild_disjoint_inform_zocl> == 4);

/// Where a member stands: the map and its region.
struct GuildMemberPlace {
    uint32_t dwMemberSerial = 0;
    uint8_t byMap = 0;
    uint8_t byReserved = 0;
    uint8_t byRegion = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwMemberSerial, r.byMap, r.byReserved, r.byRegion); }
};
static_assert(WireSize<GuildMemberPlace> == 7);

/// A member came into the world.
struct guild_member_login_inform {
    static constexpr ZqOp Op{27, 44};
    GuildMemberPlace Place{};

    static constexpr auto Fields(auto& r) { return std::tie(r.Place); }
};
static_assert(WireSize<guild_member_login_inform> == 7);

/// A member left the world.
struct _guild_member_logoff_inform_zocl {
    static constexpr ZqOp Op{27, 45};
    uint32_t dwMemberSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwMemberSerial); }
};
static_assert(WireSize<_guild_member_logoff_inform_zocl> == 4);

/// A member moved to another map.
struct _guild_member_pos_inform_zocl {
    static constexpr ZqOp Op{27, 46};
    GuildMemberPlace Place{};

    static constexpr auto Fields(auto& r) { return std::tie(r.Place); }
};
static_assert(WireSize<_guild_member_pos_inform_zocl> == 7);

/// The members in the world with where they stand; the length counts the bytes after it, and only the first
/// `byCount` entries go on the wire.
struct _guild_member_buddy_download_zocl {
    static constexpr ZqOp Op{27, 43};
    static constexpr size_t MaxEntries = 50;
    uint16_t wDataSize = 0;
    uint8_t byCount = 0;
    std::array<GuildMemberPlace, MaxEntries> List{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wDataSize, r.byCount, r.List); }
};
static_assert(WireSize<_guild_member_buddy_download_zocl> == 3 + 50 * 7);

/// The head of the guild's data for a member; the roster follows it, `wDataSize` bytes of names of variable length.
struct _guild_member_download_zocl {
    static constexpr ZqOp Op{27, 3};
    uint8_t byKind = 0;
    uint32_t dwGuildSerial = 0;
    uint8_t byGuildGrade = 0;
    uint32_t dwEmblemBack = 0;
    uint32_t dwEmblemMark = 0;
    double dTotalDalant = 0;
    double dTotalGold = 0;
    uint8_t byRoomType = 0;
    int32_t nRoomRestSec = 0;
    uint8_t byTaxRate = 0;
    uint32_t dwWin = 0;
    uint32_t dwDraw = 0;
    uint32_t dwLose = 0;
    uint16_t wDataSize = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byKind, r.dwGuildSerial, r.byGuildGrade, r.dwEmblemBack, r.dwEmblemMark, r.dTotalDalant,
                        r.dTotalGold, r.byRoomType, r.nRoomRestSec, r.byTaxRate, r.dwWin, r.dwDraw, r.dwLose,
                        r.wDataSize);
    }
};
static_assert(WireSize<_guild_member_download_zocl> == 50);

/// What follows a member's name in the roster.
struct GuildRosterEntry {
    uint32_t dwSerial = 0;
    uint8_t byLevel = 0;
    uint32_t dwPvpPoint = 0;
    uint8_t byClass = 0;
    uint8_t byRank = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byLevel, r.dwPvpPoint, r.byClass, r.byRank); }
};
static_assert(WireSize<GuildRosterEntry> == 11);

/// The applicants, told to a senior: the length of what follows and the count of the entries, each a name of
/// variable length and its `GuildApplicantEntry`.
struct _guild_applier_download_zocl {
    static constexpr ZqOp Op{27, 4};
    uint16_t wDataSize = 0;
    uint8_t byCount = 0;  ///< 255 reads as none.

    static constexpr auto Fields(auto& r) { return std::tie(r.wDataSize, r.byCount); }
};
static_assert(WireSize<_guild_applier_download_zocl> == 3);

/// The bank's ledger, laid out as the applicants are, each line a name of variable length and its
/// `GuildLedgerEntry`.
struct _guild_money_io_download_zocl {
    static constexpr ZqOp Op{27, 41};
    uint16_t wDataSize = 0;
    uint8_t byCount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wDataSize, r.byCount); }
};
static_assert(WireSize<_guild_money_io_download_zocl> == 3);

/// What follows an applicant's name.
struct GuildApplicantEntry {
    uint32_t dwSerial = 0;
    uint8_t byLevel = 0;
    uint32_t dwPvpPoint = 0;
    uint32_t dwApplyTime = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byLevel, r.dwPvpPoint, r.dwApplyTime); }
};
static_assert(WireSize<GuildApplicantEntry> == 13);

/// What follows the name of a line of the bank's ledger: the amounts (into the bank when positive), what the bank
/// held after it, and its date.
struct GuildLedgerEntry {
    double dRizazi = 0;
    double dGold = 0;
    double dLeftRizazi = 0;
    double dLeftGold = 0;
    std::array<uint8_t, 4> byDate{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dRizazi, r.dGold, r.dLeftRizazi, r.dLeftGold, r.byDate); }
};
static_assert(WireSize<GuildLedgerEntry> == 36);

/// The guild's name at the front of the roster, and the roster's, applicants' and ledger's entries behind their
/// names. Only an applicant's name has a bound of its own.
using GuildNameText = LengthLedText<255>;
using GuildRoster = NamedList<GuildRosterEntry, 255>;
using GuildApplicants = NamedList<GuildApplicantEntry, 32>;
using GuildLedger = NamedList<GuildLedgerEntry, 255>;

/// The roster behind a member download's head: as long as the head says, cut at the body's end.
inline ByteView GuildRosterPart(ByteView body) {
    constexpr size_t HeadSize = WireSize<_guild_member_download_zocl>;
    if (body.size() < HeadSize) return {};
    const size_t length = DecodeRecord<_guild_member_download_zocl>(body).wDataSize;
    return body.subspan(HeadSize, std::min(length, body.size() - HeadSize));
}

/// A roster read as far as it is whole: no guild name when its length runs past the roster, and the members up to
/// the count or the first one that does not fit.
struct GuildRosterRead {
    std::optional<Bytes> GuildName;
    std::vector<GuildRoster::Item> Members;
};

inline GuildRosterRead ReadGuildRoster(ByteView part) {
    GuildRosterRead read;
    size_t at = 0;
    read.GuildName = GuildNameText::Read(part, at);
    if (!read.GuildName || at >= part.size()) return read;
    const size_t count = part[at++];
    read.Members = GuildRoster::ReadLeading(part, at, count);
    return read;
}

/// One guild of a ranking by race: its rank, name and grade, and the master's name (total) or the week's points
/// (weekly).
struct GuildTotalRank {
    uint8_t byRank = 0;
    TextField<17> wszGuildName{};
    uint8_t byGrade = 0;
    TextField<17> wszMasterName{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRank, r.wszGuildName, r.byGrade, r.wszMasterName); }
};
static_assert(WireSize<GuildTotalRank> == 36);

struct GuildWeeklyRank {
    uint8_t byRank = 0;
    TextField<17> wszGuildName{};
    uint8_t byGrade = 0;
    uint32_t dwWeekScore = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRank, r.wszGuildName, r.byGrade, r.dwWeekScore); }
};
static_assert(WireSize<GuildWeeklyRank> == 23);

/// A ranking by race: ten rows and then the asker's own guild, with the version that the client keeps.
template <class Row, uint8_t Sub>
struct GuildRankResult {
    static constexpr ZqOp Op{13, Sub};
    static constexpr size_t Rows = 10;
    uint32_t dwVer = 0;
    uint8_t byRace = 0;
    uint8_t byOwn = 0;
    uint8_t byCount = 0;
    std::array<Row, Rows + 1> List{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwVer, r.byRace, r.byOwn, r.byCount, r.List); }
};
using _total_guild_rank_result_zocl = GuildRankResult<GuildTotalRank, 38>;
using _weekly_guild_rank_result_zocl = GuildRankResult<GuildWeeklyRank, 40>;
static_assert(WireSize<_total_guild_rank_result_zocl> == 403);
static_assert(WireSize<_weekly_guild_rank_result_zocl> == 260);

/// A weekly ranking of a race in which no guild has points.
struct weekly_guild_rank_result_no_data {
    static constexpr ZqOp Op{13, 41};
    uint32_t dwVer = 0;
    uint8_t byRace = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwVer, r.byRace); }
};
static_assert(WireSize<weekly_guild_rank_result_no_data> == 5);

/// One guild of the battle ranking.
struct GuildBattleRank {
    int32_t nRank = 0;
    uint8_t byGrade = 0;
    TextField<17> wszGuildName{};
    uint32_t dwWin = 0;
    uint32_t dwLose = 0;
    uint32_t dwDraw = 0;
    uint32_t dwScore = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.nRank, r.byGrade, r.wszGuildName, r.dwWin, r.dwLose, r.dwDraw, r.dwScore);
    }
};
static_assert(WireSize<GuildBattleRank> == 38);

/// A page of ten of the battle ranking of a race, and the asker's own guild.
struct guild_battle_rank_list_result {
    static constexpr ZqOp Op{27, 52};
    static constexpr size_t Rows = 10;
    uint32_t dwVer = 0;
    uint8_t byRace = 0;
    uint8_t byPage = 0;
    uint8_t byMaxPage = 0;
    uint8_t byOwn = 0;
    uint8_t byCount = 0;
    std::array<GuildBattleRank, Rows + 1> List{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwVer, r.byRace, r.byPage, r.byMaxPage, r.byOwn, r.byCount, r.List);
    }
};
static_assert(WireSize<guild_battle_rank_list_result> == 427);

/// A battle ranking of a race in which no guild has fought.
struct guild_battle_rank_list_no_data {
    static constexpr ZqOp Op{27, 90};
    uint8_t byRace = 0;
    uint8_t byPage = 0;
    uint8_t byMaxPage = 0;
    uint16_t wReserved = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byPage, r.byMaxPage, r.wReserved); }
};
static_assert(WireSize<guild_battle_rank_list_no_data> == 5);

/// The schedule has not changed since the version that the client holds.
struct _guild_battle_reserved_schedule_same_result_zocl {
    static constexpr ZqOp Op{27, 59};
    uint32_t dwVer = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwVer); }
};
static_assert(WireSize<_guild_battle_reserved_schedule_same_result_zocl> == 4);

/// No battle is booked for the day asked: the days of the month of today and tomorrow, and the day asked.
struct guild_battle_reserved_schedule_no_data {
    static constexpr ZqOp Op{27, 60};
    uint8_t byToday = 0;
    uint8_t byTomorrow = 0;
    uint8_t byDay = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byToday, r.byTomorrow, r.byDay); }
};
static_assert(WireSize<guild_battle_reserved_schedule_no_data> == 3);

/// One booked battle: the two guilds with their races, and its start and end.
struct GuildBooking {
    TextField<17> wszRedName{};
    uint8_t byRedRace = 0;
    TextField<17> wszBlueName{};
    uint8_t byBlueRace = 0;
    uint8_t byStartHour = 0;
    uint8_t byStartMin = 0;
    uint8_t byEndHour = 0;
    uint8_t byEndMin = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wszRedName, r.byRedRace, r.wszBlueName, r.byBlueRace, r.byStartHour, r.byStartMin,
                        r.byEndHour, r.byEndMin);
    }
};
static_assert(WireSize<GuildBooking> == 40);

/// A page of four of the day's bookings, and the asker's own guild's booking.
struct _guild_battle_reserved_schedule_result_zocl {
    static constexpr ZqOp Op{27, 61};
    static constexpr size_t Rows = 4;
    uint32_t dwVer = 0;
    uint8_t byToday = 0;
    uint8_t byTomorrow = 0;
    uint8_t byDay = 0;
    uint8_t byPage = 0;
    uint8_t byMaxPage = 0;
    uint8_t byOwn = 0;
    uint8_t byCount = 0;
    std::array<GuildBooking, Rows + 1> List{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwVer, r.byToday, r.byTomorrow, r.byDay, r.byPage, r.byMaxPage, r.byOwn, r.byCount, r.List);
    }
};
static_assert(WireSize<_guild_battle_reserved_schedule_result_zocl> == 211);

/// The battle being fought: the two guilds, their points and goals, and the time left.
struct guild_battle_current_battle_info_result {
    static constexpr ZqOp Op{27, 64};
    TextField<17> wszRedName{};
    TextField<17> wszBlueName{};
    uint32_t dwRedScore = 0;
    uint32_t dwBlueScore = 0;
    uint32_t dwRedGoals = 0;
    uint32_t dwBlueGoals = 0;
    uint8_t byLeftHour = 0;
    uint8_t byLeftMin = 0;
    uint8_t byLeftSec = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wszRedName, r.wszBlueName, r.dwRedScore, r.dwBlueScore, r.dwRedGoals, r.dwBlueGoals,
                        r.byLeftHour, r.byLeftMin, r.byLeftSec);
    }
};
static_assert(WireSize<guild_battle_current_battle_info_result> == 53);

/// The answer to a room's rental: its result, and the room type.
struct _guildroom_rent_result_zocl {
    static constexpr ZqOp Op{27, 103};
    uint8_t byRetCode = 0;
    uint8_t byReserved = 0;
    uint8_t byRoomType = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.byReserved, r.byRoomType); }
};
static_assert(WireSize<_guildroom_rent_result_zocl> == 3);

/// The answer to going into the room: its result, the room's map and where the guest stands, and the rental's time
/// left in seconds.
struct _guildroom_enter_result_zocl {
    static constexpr ZqOp Op{27, 105};
    uint8_t byRetCode = 0;
    uint8_t byReserved = 0;
    uint8_t byMap = 0;
    uint16_t wReserved = 0;
    std::array<int16_t, 3> zPos{};
    int32_t nRestSec = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.byReserved, r.byMap, r.wReserved, r.zPos, r.nRestSec);
    }
};
static_assert(WireSize<_guildroom_enter_result_zocl> == 15);

/// A guest taken out of the room: the result, and the map and place where the guest stands.
struct _guildroom_out_result_zocl {
    static constexpr ZqOp Op{27, 107};
    uint8_t byRetCode = 0;
    uint8_t byMap = 0;
    uint16_t wReserved = 0;
    std::array<int16_t, 3> zPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.byMap, r.wReserved, r.zPos); }
};
static_assert(WireSize<_guildroom_out_result_zocl> == 10);

/// The guild's room, rented (its type) or given up (2).
struct _guildroom_rented_inform_zocl {
    static constexpr ZqOp Op{27, 110};
    uint8_t byRoomType = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRoomType); }
};
static_assert(WireSize<_guildroom_rented_inform_zocl> == 1);

}  // namespace zq
