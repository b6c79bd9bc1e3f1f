#include "Game/Race/ZqRaceManager.h"

#include <algorithm>
#include <cmath>

#include "Base/Numbers.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Records/RaceOfficeRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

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

std::string Name17(ByteView body, size_t at) {
    return ZqText::CStr(ByteReader(body).ViewAt(at, 17));
}

}  // namespace

void ZqRaceManager::OnBase(ByteView body) {
    if (body.size() <= 37) return;
    const ByteReader in(body);
    PvpPoint = in.F64At(17);
    PvpCash = in.F64At(25);
    PvpRank = in.U32At(33);
    PvpClass = in.U8At(37);
    Changed.Emit();
}

int64_t ZqRaceManager::OnCash(ByteView body) {
    if (body.size() < 9) return 0;
    const double old = PvpCash;
    PvpCash = ByteReader(body).F64At(0);
    Changed.Emit();
    return body[8] != 0 ? Saturate<int64_t>(PvpCash - old) : 0;
}

void ZqRaceManager::OnRanking(ByteView body) {
    if (body.size() <= 5) return;
    PvpRank = ByteReader(body).U32At(2);
    Changed.Emit();
}

void ZqRaceManager::OnGrade(ByteView body) {
    if (body.empty()) return;
    PvpClass = body[0];
    Changed.Emit();
}

int64_t ZqRaceManager::RewardMax(int64_t gold) const {
    const int64_t drawable = Saturate<int64_t>(std::floor(std::max(0.0, PvpCash) / CashPerGold));
    return std::max<int64_t>(0, std::min(drawable, GoldCap - gold));
}

Bytes ZqRaceManager::BuildReward(uint32_t gold) {
    return ZqWire::Build({12, 12}, ByteWriter().U32(gold).Take());
}

std::optional<Bytes> ZqRaceManager::RankRequestOrNull(int race, int page) const {
    if (race < 0 || race >= Races || page < 0 || page >= Pages) return std::nullopt;
    if (PageVersion[race][page] == RankVersion) return std::nullopt;
    return ZqWire::Build({13, 18},
                         Bytes{static_cast<uint8_t>(race), PageVersion[race][page], static_cast<uint8_t>(page)});
}

void ZqRaceManager::OnRankVersion(ByteView body) {
    if (!body.empty()) RankVersion = body[0];
}

void ZqRaceManager::OnRankNoData(ByteView body) {
    RankWaiting = false;
    if (body.size() > 2 && body[0] <= 2 && body[1] <= 9 && body[2] == 1) RankRows[body[0]][body[1]] = {};
    Changed.Emit();
}

bool ZqRaceManager::OnRankData(ByteView body) {
    using Head = _pvp_rank_list_result_data_zocl;
    RankWaiting = false;
    if (body.size() <= 4) return false;
    const Head head = DecodeRecord<Head>(body);
    const uint8_t race = head.byRace;
    const uint8_t version = head.byVersion;
    const uint8_t page = head.byPage;
    const size_t end = WireSize<Head> + size_t{head.wDataSize};
    if (race > 2 || page > 9 || body.size() < end) return false;
    const ByteView data = body.first(end);
    std::vector<RankEntry> entries;
    // A row that runs past the rows' length refuses the whole page.
    for (size_t at = WireSize<Head>; at < end;) {
        const auto row = PvpRankRow::Read(data, at);
        if (!row) return false;
        RankEntry entry{.Rank = row->Who.Fields.byRank,
                        .Grade = row->Who.Fields.byGrade,
                        .Name = ZqText::CStr(ByteView(row->Who.Name)),
                        .Guild = ZqText::CStr(ByteView(row->Of.Name)),
                        .Boss = row->Of.Fields.byBoss};
        if (entry.Guild == "*") entry.Guild.clear();
        entries.push_back(std::move(entry));
    }
    RankRows[race][page] = {};
    for (RankEntry& entry : entries) {
        if (entry.Rank >= 1) RankRows[race][page][(entry.Rank - 1) % Rows] = std::move(entry);
    }
    RankVersion = version;
    PageVersion[race][page] = version;
    Changed.Emit();
    return true;
}

Bytes ZqRaceManager::BuildCandidateList() {
    return ZqWire::Build({56, 1});
}

Bytes ZqRaceManager::BuildRegister() {
    return ZqWire::Build({56, 3});
}

Bytes ZqRaceManager::BuildVote(uint8_t rank, std::string_view name) {
    ByteWriter body(18);
    body.WriteAt<uint8_t>(0, rank);
    body.BytesAt(1, ZqChat::Encode(name, 16));
    return ZqWire::Build({56, 4}, body.View());
}

bool ZqRaceManager::OnCandidates(ByteView body) {
    if (body.empty() || body.size() <= 47 * size_t{body[0]}) return false;
    const ByteReader in(body);
    std::vector<Candidate> list;
    for (size_t i = 0; i < body[0]; ++i) {
        const size_t at = 1 + 47 * i;
        if (body[at] > 7) return false;
        list.push_back({body[at], in.F64At(at + 1), in.U32At(at + 9), Name17(body, at + 13), Name17(body, at + 30)});
    }
    Candidates = std::move(list);
    Changed.Emit();
    return true;
}

bool ZqRaceManager::OnPaper(ByteView body) {
    if (body.empty() || body.size() <= 39 * size_t{body[0]}) return false;
    const ByteReader in(body);
    Papers.clear();
    for (size_t i = 0; i < body[0]; ++i) {
        const size_t at = 1 + 39 * i;
        Papers.push_back({body[at], Name17(body, at + 1), Name17(body, at + 18), in.U32At(at + 35)});
    }
    Changed.Emit();
    return true;
}

bool ZqRaceManager::OnScore(ByteView body) {
    if (body.size() <= 3 || body.size() < 4 + 19 * size_t{body[3]}) return false;
    ScoreRace = body[0];
    VoteRate = body[1];
    NonVoteRate = body[2];
    Scores.clear();
    for (size_t i = 0; i < body[3]; ++i) {
        const size_t at = 4 + 19 * i;
        Scores.push_back({body[at], body[at + 18], Name17(body, at + 1)});
    }
    Changed.Emit();
    return true;
}

bool ZqRaceManager::OnFinal(ByteView body) {
    if (body.size() < 85) return false;
    for (size_t i = 0; i < Winners.size(); ++i)
        Winners[i] = Name17(body, 17 * i);
    Scores.clear();
    Changed.Emit();
    return true;
}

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
    return id == 2931 ? ZqLang::Printf(text, code) : text;
}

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
        default: return {0, ClassName(grade, race).value_or(std::string()), false};
    }
}

std::optional<std::string> ZqRaceManager::ClassName(int grade, int race) {
    if (grade < 0 || grade > 7) return std::nullopt;
    return ZqLang::Data(ClassNames[grade][std::clamp(race, 0, 2)]);
}

int ZqRaceManager::GradeIconCell(int grade, int race) {
    if (grade < 0 || grade > 7) return -1;
    return std::clamp(race, 0, 2) * GradeIconsPerRow + grade + 1;
}

}  // namespace zq
