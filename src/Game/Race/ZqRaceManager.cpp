/*
 * Keeps the player's PvP standing, the paged ranking and the election state in step with the
 * server, and builds the matching requests. Handlers read a body, store its values in public
 * fields and emit Changed, on which a view can redraw. Ranking pages are cached by version: a page
 * is requested only while its stored version differs from the current one. The static helpers at
 * the end map result codes, boss numbers and grades to texts and icon cells.
 */
#include "Game/Race/ZqRaceManager.h"

#include <algorithm>
#include <cmath>

#include "Base/Numbers.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/RaceOfficeRecords.h"
#include "Protocol/Records/WorkRequests.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

// The row is the grade, 0 to 7, and the column the race, 0 to 2. ClassName relies on this order
// and on there being eight rows.
constexpr std::array<std::array<std::string_view, 3>, 8> ClassNames = {{
    {"Singles", "1Knot", "Hastati"},
    {"Doubles", "2Knot", "Principe"},
    {"Minor", "3Knot", "Triarii"},
    {"Major", "4Knot", "Centurio"},
    {"Caters", "5Knot", "Manipel"},
    {"Royal", "6Knot", "Phalanx"},
    {"Cinques", "7Knot", "Cohort"},
    {"Maximus", "8Knot", "Legion"},
}};

std::string Name17(const TextField<17>& field) {
    return ZqText::CStr(ByteView(field));
}

}  // namespace

void ZqRaceManager::OnBase(ByteView body) {
    const auto base = ZqMessages::TryRead<_base_download_result_zocl>(body);
    if (!base) return;
    PvpPoint = base->dPvpPoint;
    PvpCash = base->dPvpCashBag;
    PvpRank = base->dwPvpRank;
    PvpClass = base->byPvpClass;
    Changed.Emit();
}

// Returns the gain to announce, or 0 when the server asks for none or the body is unreadable. The
// old balance must be taken before it is overwritten: going from 500 to 800 returns 300, and a
// drop returns a negative number.
int64_t ZqRaceManager::OnCash(ByteView body) {
    const auto cash = ZqMessages::TryRead<alter_pvp_cash>(body);
    if (!cash) return 0;
    const double old = PvpCash;
    PvpCash = cash->dPvpCash;
    Changed.Emit();
    return cash->byShowGain != 0 ? Saturate<int64_t>(PvpCash - old) : 0;
}

void ZqRaceManager::OnRanking(ByteView body) {
    const auto ranking = ZqMessages::TryRead<alter_ranking_inform>(body);
    if (!ranking) return;
    PvpRank = ranking->dwRank;
    Changed.Emit();
}

void ZqRaceManager::OnGrade(ByteView body) {
    const auto grade = ZqMessages::TryRead<alter_grade_inform>(body);
    if (!grade) return;
    PvpClass = grade->byGrade;
    Changed.Emit();
}

// The smaller of what the cash buys and what still fits under the gold cap. With 1050 cash, 5 gold
// can be drawn; holding 4999998 gold lowers that to 2. Negative cash, or gold already above the
// cap, gives 0.
int64_t ZqRaceManager::RewardMax(int64_t gold) const {
    const int64_t drawable = Saturate<int64_t>(std::floor(std::max(0.0, PvpCash) / CashPerGold));
    return std::max<int64_t>(0, std::min(drawable, GoldCap - gold));
}

Bytes ZqRaceManager::BuildReward(uint32_t gold) {
    return ZqWire::Build(_exchange_gold_for_pvp_request_clzo{.dwGold = gold});
}

// Answers nullopt both for a place outside the table and for a page that is already current. The
// range check must come first, since it protects the array index and the narrowing casts below.
std::optional<Bytes> ZqRaceManager::RankRequestOrNull(int race, int page) const {
    if (race < 0 || race >= Races || page < 0 || page >= Pages) return std::nullopt;
    if (PageVersion[race][page] == RankVersion) return std::nullopt;
    return ZqWire::Build(_pvp_rank_list_request_clzo{.byRace = static_cast<uint8_t>(race),
                                                     .byVersion = PageVersion[race][page],
                                                     .byPage = static_cast<uint8_t>(page)});
}

// Only the current version changes here. Cached rows stay, and pages with another version become
// due for a request again.
void ZqRaceManager::OnRankVersion(ByteView body) {
    if (const auto version = ZqMessages::TryRead<_pvp_rank_list_version_up_zocl>(body))
        RankVersion = version->byVersion;
}

void ZqRaceManager::OnRankNoData(ByteView body) {
    // The wait ends before the body is read, so even an unreadable answer doesn't leave the
    // ranking waiting.
    RankWaiting = false;
    const auto none = ZqMessages::TryRead<pvp_rank_list_result_nodata>(body);
    // A page past the end is shown empty.
    if (none && none->byRace < Races && none->byPage < Pages && none->byPastEnd == 1)
        RankRows[none->byRace][none->byPage] = {};
    Changed.Emit();
}

// Replaces one ranking page as a whole or not at all. False means that the body, the race, the
// page or a row was refused; the stored rows and versions are then unchanged.
bool ZqRaceManager::OnRankData(ByteView body) {
    using Head = _pvp_rank_list_result_data_zocl;
    RankWaiting = false;
    // The entry holds the body to the head and its rows' length.
    const auto head = ZqMessages::TryRead<Head>(body);
    if (!head || head->byRace >= Races || head->byPage >= Pages) return false;
    const uint8_t race = head->byRace;
    const uint8_t version = head->byVersion;
    const uint8_t page = head->byPage;
    // Rows are gathered here first, so that a bad row late in the body can't leave a half-filled
    // page behind.
    std::vector<RankEntry> entries;
    // A row that runs past the rows' length refuses the whole page.
    for (size_t at = WireSize<Head>; at < body.size();) {
        // The loop has no step of its own and relies on Read to move the position past the row.
        const auto row = PvpRankRow::Read(body, at);
        if (!row) return false;
        RankEntry entry{.Rank = row->Who.Fields.byRank,
                        .Grade = row->Who.Fields.byGrade,
                        .Name = ZqText::CStr(ByteView(row->Who.Name)),
                        .Guild = ZqText::CStr(ByteView(row->Of.Name)),
                        .Boss = row->Of.Fields.byBoss};
        // A lone asterisk stands for no guild and is stored as an empty name.
        if (entry.Guild == "*") entry.Guild.clear();
        entries.push_back(std::move(entry));
    }
    RankRows[race][page] = {};
    for (RankEntry& entry : entries) {
        // The slot follows from the rank, not from the order of arrival: rank 23 goes to slot (23
        // - 1) % 10 = 2. Ranks below 1 are left out, and of two rows for the same slot the later
        // one stays.
        if (entry.Rank >= 1) RankRows[race][page][(entry.Rank - 1) % Rows] = std::move(entry);
    }
    // Setting both versions alike marks this page as current, so RankRequestOrNull stays quiet
    // until the version moves. Other pages with a different version become due.
    RankVersion = version;
    PageVersion[race][page] = version;
    Changed.Emit();
    return true;
}

Bytes ZqRaceManager::BuildCandidateList() {
    return ZqWire::Build(Op::pt_request_fcandidacy_list_clzo);
}

Bytes ZqRaceManager::BuildRegister() {
    return ZqWire::Build(Op::pt_request_candidate_clzo);
}

// Encode is limited to one unit less than the field, so a long name is cut rather than filling it.
// The rest of the field stays zero from the initialisation.
Bytes ZqRaceManager::BuildVote(uint8_t rank, std::string_view name) {
    _pt_request_vote_clzo vote{.byRank = rank};
    // The name keeps at least one zero behind it.
    std::ranges::copy(ZqChat::Encode(name, vote.wszName.size() - 1), vote.wszName.begin());
    return ZqWire::Build(vote);
}

bool ZqRaceManager::OnCandidates(ByteView body) {
    const auto list = ZqMessages::TryRead<pt_result_fcandidacy_list>(body);
    if (!list) return false;
    std::vector<Candidate> candidates;
    for (const auto& entry : EntriesOf(list->List, list->byCount)) {
        // Grades index the eight class names, so one entry above 7 refuses the whole list. The
        // earlier candidates survive because the member is replaced only after the loop.
        if (entry.byGrade > 7) return false;
        candidates.push_back(
            {entry.byGrade, entry.dPvpPoint, entry.dwWins, Name17(entry.wszName), Name17(entry.wszGuild)});
    }
    Candidates = std::move(candidates);
    Changed.Emit();
    return true;
}

bool ZqRaceManager::OnPaper(ByteView body) {
    const auto list = ZqMessages::TryRead<_pt_trans_votepaper_zocl>(body);
    if (!list) return false;
    // Cleared only after a successful read, so an unreadable body keeps the earlier papers.
    Papers.clear();
    for (const auto& entry : EntriesOf(list->body, list->byCount))
        Papers.push_back({entry.byNumber, Name17(entry.wszName), Name17(entry.wszGuild), entry.dwWins});
    Changed.Emit();
    return true;
}

bool ZqRaceManager::OnScore(ByteView body) {
    const auto score = ZqMessages::TryRead<_pt_notify_vote_score_zocl>(body);
    if (!score) return false;
    ScoreRace = score->byRace;
    VoteRate = score->byVoted;
    NonVoteRate = score->byNotVoted;
    Scores.clear();
    for (const auto& entry : EntriesOf(score->body, score->byCount))
        Scores.push_back({entry.byNumber, entry.byPercent, Name17(entry.wszName)});
    Changed.Emit();
    return true;
}

// The final decision ends the count: the winners are filled in and the running scores dropped.
bool ZqRaceManager::OnFinal(ByteView body) {
    const auto decision = ZqMessages::TryRead<_pt_notify_final_decision>(body);
    if (!decision) return false;
    for (size_t i = 0; i < Winners.size(); ++i)
        Winners[i] = Name17(decision->wszWinner[i]);
    Scores.clear();
    Changed.Emit();
    return true;
}

// Maps a result code to a text id, with 0 for no message. Code 1 gives 2360 and code 11 gives
// 2370. Code 12 shares 2365 with code 6, which shifts the next run by one: 13 gives 2371. Codes 18
// to 24 give 3289 to 3295, and the other positive codes share 2931.
int32_t ZqRaceManager::ResultTextId(int code) {
    if (code <= 0) return 0;
    if (code <= 11) return code + 2359;
    if (code == 12) return 2365;
    if (code <= 15) return code + 2358;
    if (code <= 17) return 2931;
    if (code <= 24) return code + 3271;
    return 2931;
}

std::optional<std::string> ZqRaceManager::ResultText(int code) {
    const int32_t id = ResultTextId(code);
    if (id == 0) return std::nullopt;
    const std::string text = ZqStep3Data::Text(id);
    // Text 2931 serves several codes, so the code itself is passed in as its format argument.
    return id == 2931 ? ZqLang::Printf(text, code) : text;
}

// Boss numbers 1 to 4 and 5 to 8 share four titles, so 2 and 6 both give 3043.
ZqRaceManager::TitleOf ZqRaceManager::Title(uint8_t boss, uint8_t grade, int race) {
    switch (boss) {
        case 0: return {2059};
        case 1:
        case 5: return {2456};
        case 2:
        case 6: return {3043};
        case 3:
        case 7: return {3044};
        case 4:
        case 8: return {3045};
        // Any other boss number falls back to the class name, with UseText off so the caller takes
        // Name. A grade above 7 leaves that name empty.
        default: return {0, ClassName(grade, race).value_or(std::string()), false};
    }
}

// A grade out of range gives no name, while a race out of range is pulled to the nearest column.
std::optional<std::string> ZqRaceManager::ClassName(int grade, int race) {
    if (grade < 0 || grade > 7) return std::nullopt;
    return ZqLang::Data(ClassNames[grade][std::clamp(race, 0, 2)]);
}

// Cells count from 1, with eight grades per race: race 1 with grade 3 gives 1 * 8 + 3 + 1 = 12.
// The result -1 means no icon.
int ZqRaceManager::GradeIconCell(int grade, int race) {
    if (grade < 0 || grade > 7) return -1;
    return std::clamp(race, 0, 2) * GradeIconsPerRow + grade + 1;
}

}  // namespace zq
