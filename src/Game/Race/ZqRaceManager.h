/*
 * Declares the session state behind the race manager's windows and the calls that fill it. The On
 * methods take message bodies and update the public fields, the Build methods return request bytes
 * without changing state, and Changed tells listeners to look again. Ranking requests depend on
 * RankVersion and PageVersion together, so the two must be changed with care.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Signal.h"

namespace zq {

/// The race manager NPC of one session: the PvP standing and gold drawing, the PvP ranking in pages, and the race
/// leader's election. It builds the requests and reads the answers; the controller guards them with time-outs.
class ZqRaceManager {
public:
    // RewardMax divides by this, so 199 cash draws nothing and 200 draws one gold.
    static constexpr int CashPerGold = 200;
    static constexpr int Races = 3;
    static constexpr int Pages = 10;
    static constexpr int Rows = 10;
    static constexpr int GradeIconSize = 24;
    static constexpr int GradeIconsPerRow = 8;
    static constexpr int64_t CandidateFee = 10000000;
    static constexpr int CandidateGrade = 3;
    static constexpr int64_t GoldCap = 5000000;

    struct RankEntry {
        int32_t Rank = 0;
        uint8_t Grade = 0;
        std::string Name;
        std::string Guild;
        // The default 255 is no title number, so Title answers with the class name for it.
        uint8_t Boss = 255;
    };
    struct Candidate {
        uint8_t Grade = 0;
        double Pvp = 0;
        uint32_t Wins = 0;
        std::string Name;
        std::string Guild;
    };
    struct Paper {
        uint8_t Rank = 0;
        std::string Name;
        std::string Guild;
        uint32_t Wins = 0;
    };
    struct Score {
        uint8_t Rank = 0;
        uint8_t Rate = 0;
        std::string Name;
    };
    // Either a text id or a finished name: UseText tells which of the two to show.
    struct TitleOf {
        int32_t Text = 0;
        std::string Name;
        bool UseText = true;
    };

    void OnBase(ByteView body);
    int64_t OnCash(ByteView body);
    void OnRanking(ByteView body);
    void OnGrade(ByteView body);
    int64_t RewardMax(int64_t gold) const;
    static Bytes BuildReward(uint32_t gold);

    std::optional<Bytes> RankRequestOrNull(int race, int page) const;
    void OnRankVersion(ByteView body);
    void OnRankNoData(ByteView body);
    bool OnRankData(ByteView body);

    static Bytes BuildCandidateList();
    static Bytes BuildRegister();
    static Bytes BuildVote(uint8_t rank, std::string_view name);
    bool OnCandidates(ByteView body);
    bool OnPaper(ByteView body);
    bool OnScore(ByteView body);
    bool OnFinal(ByteView body);
    static int32_t ResultTextId(int code);
    static std::optional<std::string> ResultText(int code);

    static TitleOf Title(uint8_t boss, uint8_t grade, int race);
    static std::optional<std::string> ClassName(int grade, int race);
    static int GradeIconCell(int grade, int race);
    // Emits Changed without altering state, for code that writes the public fields directly.
    void Touch() { Changed.Emit(); }

    double PvpPoint = 0;
    double PvpCash = 0;
    uint32_t PvpRank = 0;
    uint8_t PvpClass = 0;
    // Emitted after the fields are assigned, so listeners see the new values. OnRankVersion is the
    // exception: it stores the version without emitting.
    Signal<> Changed;
    bool RewardWaiting = false;
    // Starts at 255 while the page versions start at 0, so each page counts as outdated and can be
    // requested before any answer has come.
    uint8_t RankVersion = 255;
    std::array<std::array<uint8_t, Pages>, Races> PageVersion{};
    // Indexed by race, page and row. An empty optional is a place without an entry, so gaps in a
    // page are normal.
    std::array<std::array<std::array<std::optional<RankEntry>, Rows>, Pages>, Races> RankRows;
    int RankRace = 0;
    std::array<int, Races> RankPage{};
    // Cleared by both kinds of ranking answer, with data or without.
    bool RankWaiting = false;
    std::vector<Candidate> Candidates;
    std::vector<Paper> Papers;
    std::vector<Score> Scores;
    uint8_t VoteRate = 0;
    uint8_t NonVoteRate = 0;
    uint8_t ScoreRace = 0;
    std::array<std::string, 5> Winners;
};

}  // namespace zq
