#pragma once

#include "Protocol/Records/NamedList.h"
#include "Protocol/Records/Record.h"

namespace zq {

// What the race office tells: a character's standing in the PvP ranking, the race's ranking, its election and its
// leaders, and the state flags that show a leader's rank to everyone. Names are zero-padded texts of 17 bytes, or
// in the ranking their length byte and their bytes.

/// A character's state flags, as everyone in sight sees them.
struct state_inform {
    static constexpr ZqOp Op{4, 25};
    uint32_t dwAvatorSerial = 0;
    uint64_t dwStateFlags = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwAvatorSerial, r.dwStateFlags); }
};
static_assert(WireSize<state_inform> == 12);

/// The player's PvP cash, and whether to tell the player of a gain.
struct alter_pvp_cash {
    static constexpr ZqOp Op{11, 11};
    double dPvpCash = 0;
    uint8_t byShowGain = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dPvpCash, r.byShowGain); }
};
static_assert(WireSize<alter_pvp_cash> == 9);

/// The player's class grade.
struct alter_grade_inform {
    static constexpr ZqOp Op{11, 17};
    uint8_t byGrade = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byGrade); }
};
static_assert(WireSize<alter_grade_inform> == 1);

/// The player's place in the race's PvP ranking.
struct alter_ranking_inform {
    static constexpr ZqOp Op{11, 18};
    uint8_t byReserved1 = 0;
    uint8_t byReserved2 = 0;
    uint32_t dwRank = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byReserved1, r.byReserved2, r.dwRank); }
};
static_assert(WireSize<alter_ranking_inform> == 6);

/// No page of the PvP ranking to send: the version is the client's own (0), or the page is past the end (1).
struct pvp_rank_list_result_nodata {
    static constexpr ZqOp Op{13, 19};
    uint8_t byRace = 0;
    uint8_t byPage = 0;
    uint8_t byPastEnd = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byPage, r.byPastEnd); }
};
static_assert(WireSize<pvp_rank_list_result_nodata> == 3);

/// The head of a page of the PvP ranking; `wDataSize` bytes of rows follow, whose names have their own lengths.
struct _pvp_rank_list_result_data_zocl {
    static constexpr ZqOp Op{13, 20};
    uint8_t byRace = 0;
    uint8_t byVersion = 0;
    uint8_t byPage = 0;
    uint16_t wDataSize = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byVersion, r.byPage, r.wDataSize); }
};
static_assert(WireSize<_pvp_rank_list_result_data_zocl> == 5);

/// What follows a character's name in a row of the PvP ranking.
struct PvpRankPlace {
    uint8_t byRank = 0;
    uint8_t byGrade = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRank, r.byGrade); }
};

/// What follows the guild's name ("*" for none) at the end of a row: the character's office, 255 for none.
struct PvpRankOffice {
    uint8_t byBoss = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byBoss); }
};

/// A row of the PvP ranking: the character's name and place, then the guild's name and the office.
struct PvpRankRow {
    using Character = NamedList<PvpRankPlace, 255>;
    using Guild = NamedList<PvpRankOffice, 255>;

    Character::Item Who;
    Guild::Item Of;

    static void Append(Bytes& out, const PvpRankRow& row) {
        Character::Append(out, row.Who);
        Guild::Append(out, row.Of);
    }

    /// The row at `at`, which moves behind it; nothing (and `at` unmoved) when a part of it lies past `data`.
    static std::optional<PvpRankRow> Read(ByteView data, size_t& at) {
        size_t next = at;
        auto who = Character::ReadItem(data, next);
        if (!who) return std::nullopt;
        auto of = Guild::ReadItem(data, next);
        if (!of) return std::nullopt;
        at = next;
        return PvpRankRow{.Who = std::move(*who), .Of = std::move(*of)};
    }
};

/// The version of the PvP ranking, which moves on whenever it changes.
struct _pvp_rank_list_version_up_zocl {
    static constexpr ZqOp Op{13, 24};
    uint8_t byVersion = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVersion); }
};
static_assert(WireSize<_pvp_rank_list_version_up_zocl> == 1);

/// The race's leaders: the archon and the commanders first, then the two leading guilds with their masters, and the
/// race's tax rate in percent.
struct _notify_race_leader_s_owner_u_taxrate {
    static constexpr ZqOp Op{13, 101};
    static constexpr size_t Leaders = 9;
    std::array<TextField<17>, Leaders> wszLeaderName{};
    TextField<17> wszGuild1{};
    TextField<17> wszMaster1{};
    TextField<17> wszGuild2{};
    TextField<17> wszMaster2{};
    uint8_t byTaxRate = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wszLeaderName, r.wszGuild1, r.wszMaster1, r.wszGuild2, r.wszMaster2, r.byTaxRate);
    }
};
static_assert(WireSize<_notify_race_leader_s_owner_u_taxrate> == 222);

/// The candidates of the race's election; only the first `byCount` entries go on the wire.
struct pt_result_fcandidacy_list {
    static constexpr ZqOp Op{56, 2};
    struct Entry {
        uint8_t byGrade = 0;
        double dPvpPoint = 0;
        uint32_t dwWins = 0;
        TextField<17> wszName{};
        TextField<17> wszGuild{};

        static constexpr auto Fields(auto& r) {
            return std::tie(r.byGrade, r.dPvpPoint, r.dwWins, r.wszName, r.wszGuild);
        }
    };
    static constexpr size_t MaxEntries = 8;  ///< The most that the stand-in lists.
    static constexpr size_t Room = 255;      ///< The most that a count can name.
    uint8_t byCount = 0;
    std::array<Entry, Room> List{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byCount, r.List); }
};
static_assert(WireSize<pt_result_fcandidacy_list::Entry> == 47);

/// The ballot of the race's election: each candidate's number, name, guild and wins; only the first `byCount`
/// entries go on the wire.
struct _pt_trans_votepaper_zocl {
    static constexpr ZqOp Op{56, 5};
    struct Entry {
        uint8_t byNumber = 0;
        TextField<17> wszName{};
        TextField<17> wszGuild{};
        uint32_t dwWins = 0;

        static constexpr auto Fields(auto& r) { return std::tie(r.byNumber, r.wszName, r.wszGuild, r.dwWins); }
    };
    static constexpr size_t MaxEntries = 8;  ///< The most that the stand-in lists.
    static constexpr size_t Room = 255;      ///< The most that a count can name.
    uint8_t byCount = 0;
    std::array<Entry, Room> body{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byCount, r.body); }
};
static_assert(WireSize<_pt_trans_votepaper_zocl::Entry> == 39);

/// The election's count so far: the race, the share of the voters who voted and who did not, and each candidate's
/// share of the votes; only the first `byCount` entries go on the wire.
struct _pt_notify_vote_score_zocl {
    static constexpr ZqOp Op{56, 6};
    struct Entry {
        uint8_t byNumber = 0;
        TextField<17> wszName{};
        uint8_t byPercent = 0;

        static constexpr auto Fields(auto& r) { return std::tie(r.byNumber, r.wszName, r.byPercent); }
    };
    static constexpr size_t MaxEntries = 8;  ///< The most that the stand-in lists.
    static constexpr size_t Room = 255;      ///< The most that a count can name.
    uint8_t byRace = 0;
    uint8_t byVoted = 0;
    uint8_t byNotVoted = 0;
    uint8_t byCount = 0;
    std::array<Entry, Room> body{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byVoted, r.byNotVoted, r.byCount, r.body); }
};
static_assert(WireSize<_pt_notify_vote_score_zocl::Entry> == 19);

/// The election's winners, the archon first.
struct _pt_notify_final_decision {
    static constexpr ZqOp Op{56, 7};
    std::array<TextField<17>, 5> wszWinner{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wszWinner); }
};
static_assert(WireSize<_pt_notify_final_decision> == 85);

}  // namespace zq
