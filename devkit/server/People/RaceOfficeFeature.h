#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Protocol/Records/RaceOfficeRecords.h"
#include "Protocol/ZqOp.h"
#include "server/Core/PeriodClock.h"

namespace zq {

class EntryFeature;
class MoneyDeskFeature;
class Peer;
struct CharacterRecord;
struct ServerContext;
struct ZoneClient;
struct _base_download_result_zocl;

/// The race manager's side of the stand-in: each character's PvP points, cash and class grade (kept in the state
/// database and told in the base download), the PvP ranking by race in pages of ten, the PvP cash drawn as gold, and
/// the race leader's election, which runs on its own schedule (`--election-every`) and which the console can also open,
/// turn to the vote and close. Registering as a candidate needs class grade 3 and more than 9,999,999 race currency,
/// and a ballot needs level 30. The election's five winners lead the race until the next one: the first as its archon,
/// the others as its commanders, which their state flags show to everyone and the race leaders' message names.
class RaceOfficeFeature {
public:
    static constexpr int CashPerGold = 200;
    static constexpr int64_t MaxGold = 5000000;
    static constexpr int CandidateGrade = 3;
    static constexpr int64_t CandidateCurrency = 9999999;
    static constexpr int BallotLevel = 30;
    static constexpr uint8_t Abstain = 255;
    static constexpr int Winners = 5, RankPages = 10, RankRows = 10, MaxCandidates = 8;

    static constexpr int NameField = 17, LeaderNames = 9;
    static constexpr uint64_t ArchonFlag = uint64_t{1} << 16, ViceFlag = uint64_t{1} << 17;
    static constexpr int FirstRankBit = 33, RankBits = 8;

    /// The codes of an election answer, as the client words them.
    enum Code : uint8_t {
        Done = 0,
        NoVote = 1,
        Voted = 2,
        VoteClosed = 3,
        NoSuchCandidate = 4,
        NoStanding = 5,
        Standing = 6,
        RegistrationClosed = 7,
        LevelLow = 8,
        GradeLow = 9,
        TooMany = 10,
    };
    enum class Phase : uint8_t { Closed, Registration, Vote };

    struct Pvp {
        double Points = 0;
        double Cash = 0;
        uint8_t Grade = 0;
    };
    struct Candidate {
        uint32_t Serial = 0;
        std::string Name;
        uint8_t Grade = 0;
        double Points = 0;
        uint32_t Wins = 0;
        uint32_t Votes = 0;
        std::string Guild;
    };

    RaceOfficeFeature(ServerContext& context, MoneyDeskFeature& desk, EntryFeature& entry);

    Pvp& Of(const CharacterRecord& character);
    void Keep(const CharacterRecord& character);
    /// The ranking place of a character among the in-world players of its race with PvP points, from 1; 0 without.
    uint32_t RankOf(const CharacterRecord& character);
    void FillBase(const CharacterRecord& character, _base_download_result_zocl& base);
    /// A player who fells a player of another race wins PvP points and as much cash, both the fallen one's level.
    void Won(ZoneClient& winner, const ZoneClient& fallen);

    /// The election's steps, which the schedule and the console share.
    void OpenElection();
    void TurnToVote();
    void CloseElection();
    /// The leader ranks that the state flags give a character: the archon's flag for the first winner, the
    /// commander's with one rank bit for each other; none for anyone else.
    uint64_t LeaderFlags(uint32_t character) const;
    /// The race leaders' message (13,101) of a race: the winners' names, the two leading guilds and the tax rate.
    _notify_race_leader_s_owner_u_taxrate LeadersMessage(int race) const;
    /// The name of a character's guild, empty for none; unset, nobody has a guild here.
    std::function<std::string(uint32_t character)> GuildName;
    /// A leading guild of a race: its name and its master's.
    struct Leading {
        std::string Guild, Master;
    };
    /// The race's leading guilds, the one that levies its tax first, and that tax in percent; set by the server.
    std::function<std::vector<Leading>(int race)> LeadingGuilds;
    uint8_t TaxRate = 0;

    Phase Election = Phase::Closed;
    std::map<int, std::vector<Candidate>> Candidates;  ///< By race.
    std::set<uint32_t> Ballots;                        ///< Character serials that voted or abstained.
    std::map<int, uint32_t> Abstained;                 ///< By race.
    int Draws = 0;
    /// The last election's winners by race, first the archon; they lead while the server runs.
    std::map<int, std::vector<Candidate>> Leaders;

private:
    void OnRankAsk(Peer& peer, ByteView body);
    void OnCandidates(Peer& peer);
    void OnRegister(Peer& peer);
    void OnVote(Peer& peer, ByteView body);
    uint8_t DrawGold(ZoneClient& client, uint32_t gold, bool near);
    void SendPvp(ZoneClient& client, bool showGain);
    void SendCandidates(ZoneClient& client);
    void SendScores(int race);
    void Answer(ZoneClient& client, uint8_t code);
    void ToRace(int race, ZqOp op, ByteView body);
    void AddCommands();
    void OnTick(int64_t nowMs);
    /// Puts the leader ranks into the state flags of a player in the world and shows a change to everyone.
    void ShowRank(ZoneClient& client);
    ZoneClient& InWorld(Peer& peer, const char* what);
    std::string GuildOf(uint32_t character) const;

    ServerContext& _context;
    std::map<uint32_t, Pvp> _pvp;  ///< By character serial.
    uint8_t _version = 1;
    /// The election's own schedule (`--election-every`).
    PeriodClock _schedule;
    int _cycleStep = 0;  ///< 0 before the registration of this cycle, 1 registering, 2 voting
};

}  // namespace zq
