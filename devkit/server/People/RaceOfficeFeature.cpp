/*
 * Keeps PvP standings in memory, ranks the players in the world by race, sells PvP cash for gold
 * and runs the race leader's election. The constructor loads the stored standings and hooks the
 * feature into entry, the money desk, the router, the tick and the console; from then on the
 * in-memory map is what gets read, and Keep writes a changed standing back. The election moves
 * from registration to vote to decision, by the schedule or by command. Its outcome goes into the
 * leaders' list, from which both the state flags and the leaders' message are built, so that list
 * must be set before either is sent.
 */
#include "server/People/RaceOfficeFeature.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Base/Format.h"
#include "Base/Numbers.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/RaceOfficeRecords.h"
#include "Protocol/Records/WarRecords.h"
#include "Protocol/Records/WorkRequests.h"
#include "server/Admin/AdminCommands.h"
#include "server/People/MoneyDeskFeature.h"
#include "server/State/StateDatabase.h"
#include "server/Zone/EntryFeature.h"
#include "server/Zone/ZoneClients.h"

namespace zq {
namespace {

using Args = AdminArguments;

// The constructor reads these columns by position, 0 to 3, so their order here and the indexes
// there must change together.
constexpr SqlText SelectPvp = "SELECT character, points, cash, grade FROM character_pvp";
// The placeholders are filled in the order in which Keep passes its values. The conflict clause
// lets one statement serve both a first standing and a later change.
constexpr SqlText UpsertPvp =
    "INSERT INTO character_pvp (character, points, cash, grade) VALUES (?, ?, ?, ?) ON CONFLICT (character) DO "
    "UPDATE SET points = excluded.points, cash = excluded.cash, grade = excluded.grade";

int RaceOf(const CharacterRecord& character) {
    return RaceOfCode(character.RaceSex);
}

/// A stored or typed amount that is not a number counts as none.
double Sane(double value) {
    // NaN compares false with everything, so a NaN purse would pass the cost test of DrawGold, and
    // infinite points would hold first place for good.
    return std::isfinite(value) ? value : 0;
}

/// A name as the office's messages carry it: in the chat's code page, cut to a name's length and padded with zeros.
TextField<17> Field(std::string_view name) {
    TextField<17> field{};
    // The copy does not check the end of its destination, so the limit given to the conversion has
    // to be the field's own size.
    std::ranges::copy(ZqText::Cp1251(name, field.size()), field.begin());
    return field;
}

/// The bytes of an election's list that go on the wire: its head and its candidates' entries.
template <class List, class Entries>
Bytes Counted(const List& list, Entries List::* entries) {
    // The count is taken from the list itself, so callers set byCount before they call this;
    // entries beyond it are not meant to be sent.
    return EncodeCounted(list, entries, list.byCount);
}

}  // namespace

// The handlers registered below capture this object's address, so it must neither move nor be
// destroyed while the context, the desk or the entry feature can still call them.
RaceOfficeFeature::RaceOfficeFeature(ServerContext& context, MoneyDeskFeature& desk, EntryFeature& entry)
    : _context(context), _schedule(context.Options.ElectionEvery, context.Options.EventsAhead) {
    entry.RacePvp = [this](const CharacterRecord& character, _base_download_result_zocl& base) {
        FillBase(character, base);
    };
    for (SqlStatement& row = context.State.Read().Prepare(SelectPvp); row.Step();) {
        // The grade is clamped before it is narrowed to a byte: a stored 256 becomes 7, whereas
        // narrowing first would make it 0.
        _pvp[row.Get<uint32_t>(0)] = {.Points = Sane(row.Real(1)),
                                      .Cash = Sane(row.Real(2)),
                                      .Grade = static_cast<uint8_t>(std::clamp<int64_t>(row.Int(3), 0, 7))};
    }
    // DrawGold answers with the desk's own result codes as a plain byte, which keeps the desk's
    // type out of this feature's header; the cast turns the byte back.
    desk.Reward = [this](ZoneClient& client, uint32_t gold, bool near) {
        return static_cast<MoneyDeskFeature::Result>(DrawGold(client, gold, near));
    };
    Router& router = context.ZoneRouter;
    router.Take(Op::pvp_rank_list_request_clzo, [this](Peer& peer, ByteView body) { OnRankAsk(peer, body); });
    router.Take(Op::pt_request_fcandidacy_list_clzo, [this](Peer& peer, ByteView) { OnCandidates(peer); });
    router.Take(Op::pt_request_candidate_clzo, [this](Peer& peer, ByteView) { OnRegister(peer); });
    router.Take(Op::pt_request_vote_clzo, [this](Peer& peer, ByteView body) { OnVote(peer, body); });
    // The ranking's version goes out first, so a client can tell whether the pages it holds are
    // out of date. ShowRank then restores the flags of a leader who was away when the election was
    // decided.
    context.EnteredHandlers.push_back([this](ZoneClient& client) {
        client.Link.Send(_pvp_rank_list_version_up_zocl{.byVersion = _version});
        SendPvp(client, false);
        ShowRank(client);
        // Each player who comes in learns the race's leaders, an empty list while nobody leads.
        client.Link.Send(LeadersMessage(RaceOf(*client.Character)));
    });
    context.Ticks.push_back([this](int64_t nowMs) { OnTick(nowMs); });
    AddCommands();
}

// A character without a standing gets one of zeros on first access. References into a std::map
// survive later insertions, so callers may hold one while other characters are looked up.
RaceOfficeFeature::Pvp& RaceOfficeFeature::Of(const CharacterRecord& character) {
    return _pvp[character.Serial];
}

// Stores what the map holds at this moment, so call it after changing the standing, not before.
void RaceOfficeFeature::Keep(const CharacterRecord& character) {
    const Pvp& pvp = Of(character);
    _context.State.Write().Run(UpsertPvp, int64_t{character.Serial}, pvp.Points, pvp.Cash, int64_t{pvp.Grade});
    // A standing change reorders the ranking, so a client's cached pages are stale.
    _version = static_cast<uint8_t>(_version % 250 + 1);
}

// Counts the players ahead instead of sorting: with points 50, 30 and 30 for serials 7, 4 and 9,
// the places are 1, 2 and 3. The lower serial wins a tie, the same rule by which OnRankAsk sorts,
// so a player's own place agrees with the list. The character itself need not be in the world yet.
uint32_t RaceOfficeFeature::RankOf(const CharacterRecord& character) {
    const double own = Of(character).Points;
    if (own <= 0) return 0;
    uint32_t above = 0;
    _context.Clients->ForEach([&](ZoneClient& other) {
        if (!other.InWorld() || !other.Character || other.Character == &character) return;
        if (RaceOf(*other.Character) != RaceOf(character)) return;
        const double points = Of(*other.Character).Points;
        if (points > own || (points == own && other.Character->Serial < character.Serial)) ++above;
    });
    return above + 1;
}

void RaceOfficeFeature::FillBase(const CharacterRecord& character, _base_download_result_zocl& base) {
    const Pvp& pvp = Of(character);
    base.dPvpPoint = pvp.Points;
    base.dPvpCashBag = pvp.Cash;
    base.dwPvpRank = RankOf(character);
    base.byPvpClass = pvp.Grade;
}

std::string RaceOfficeFeature::GuildOf(uint32_t character) const {
    // Calling an unset std::function throws, hence the test.
    return GuildName ? GuildName(character) : std::string();
}

// Handlers call this first and then use client.Character without a further test. A request sent
// too early ends in the exception, before anything has changed.
ZoneClient& RaceOfficeFeature::InWorld(Peer& peer, const char* what) {
    ZoneClient& client = _context.Clients->Get(peer);
    if (!client.InWorld() || !client.Character) throw std::runtime_error(std::string(what) + " outside the world");
    return client;
}

void RaceOfficeFeature::SendPvp(ZoneClient& client, bool showGain) {
    const Pvp& pvp = Of(*client.Character);
    client.Link.Send(_alter_pvp_point_zocl{.dPvpPoint = pvp.Points});
    client.Link.Send(alter_pvp_cash{.dPvpCash = pvp.Cash, .byShowGain = static_cast<uint8_t>(showGain)});
    client.Link.Send(alter_grade_inform{.byGrade = pvp.Grade});
    client.Link.Send(alter_ranking_inform{.dwRank = RankOf(*client.Character)});
}

// The order of the tests decides which refusal a player sees when several apply. Nothing is
// changed until the last one has passed, so a refusal leaves purse and gold as they were.
uint8_t RaceOfficeFeature::DrawGold(ZoneClient& client, uint32_t gold, bool near) {
    CharacterRecord& character = *client.Character;
    Pvp& pvp = Of(character);
    // The product is formed as a double because 32 bits would overflow above 21,474,836 gold.
    // Drawing 3 gold costs 600 cash.
    const double cost = static_cast<double>(gold) * CashPerGold;
    if (gold < 1) return MoneyDeskFeature::Refused;
    if (cost > pvp.Cash) return MoneyDeskFeature::NoPvpCash;
    if (!near) return MoneyDeskFeature::TooFar;
    // The sum is widened to 64 bits so that it cannot wrap past the limit. Reaching exactly
    // 5,000,000 is allowed: 4,999,990 takes 10 more but not 11.
    if (int64_t{character.Gold} + gold > MaxGold) return MoneyDeskFeature::TooMuch;
    pvp.Cash -= cost;
    character.Gold += gold;
    ++Draws;
    // Must follow the deduction, since Keep stores the purse as it stands in the map.
    Keep(character);
    if (client.Login) _context.Accounts.Changed(*client.Login);
    _context.Log.Info("race", "{0} drew {1} gold for {2} PvP cash", character.Name, gold, cost);
    client.Link.Send(alter_pvp_cash{.dPvpCash = pvp.Cash});
    return MoneyDeskFeature::Ok;
}

void RaceOfficeFeature::OnRankAsk(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "a PvP ranking");
    const auto request = ZqWire::Read<_pvp_rank_list_request_clzo>(body);
    const uint8_t race = request.byRace, version = request.byVersion, page = request.byPage;
    // Both values are unsigned bytes, so an upper bound is enough. Pages run from 0 to 9.
    if (race > 2 || page >= RankPages) throw std::runtime_error("a PvP ranking page out of range");
    // An equal version means that the client's pages still hold, so the reply carries no rows and
    // leaves byPastEnd unset, unlike the reply for a page beyond the list.
    if (version == _version) {
        return client.Link.Send(pvp_rank_list_result_nodata{.byRace = race, .byPage = page});
    }
    // The rows point into the clients' own records and are good only within this call.
    struct Row {
        const CharacterRecord* Character;
        double Points;
    };
    std::vector<Row> rows;
    _context.Clients->ForEach([&](ZoneClient& other) {
        if (!other.InWorld() || !other.Character || RaceOf(*other.Character) != race) return;
        if (const double points = Of(*other.Character).Points; points > 0) rows.push_back({other.Character, points});
    });
    // Serials break ties so that the order is the same from one request to the next; otherwise a
    // player could show up on two pages or on none.
    std::ranges::sort(rows, [](const Row& a, const Row& b) {
        return a.Points != b.Points ? a.Points > b.Points : a.Character->Serial < b.Character->Serial;
    });
    // With 23 ranked players, page 2 starts at row 20 and shows three rows, while page 3 starts at
    // 30 and is answered as past the end. A race without ranked players gets that answer for page
    // 0 too.
    const size_t first = size_t{page} * RankRows;
    if (first >= rows.size()) {
        return client.Link.Send(pvp_rank_list_result_nodata{.byRace = race, .byPage = page, .byPastEnd = 1});
    }
    // The rows' names have their own lengths, so they follow the head.
    Bytes shown;
    for (size_t i = first; i < std::min(rows.size(), first + RankRows); ++i) {
        const CharacterRecord& c = *rows[i].Character;
        const std::string guild = GuildOf(c.Serial);
        // The office mark is none, for the ranking shows no offices; the race leaders' message names the leaders.
        PvpRankRow::Append(shown, {.Who = {.Name = ZqText::Cp1251(c.Name, ZqText::NameField),
                                           .Fields = {.byRank = static_cast<uint8_t>(i + 1), .byGrade = Of(c).Grade}},
                                   .Of = {.Name = ZqText::Cp1251(guild.empty() ? "*" : guild, ZqText::NameField),
                                          .Fields = {.byBoss = 255}}});
    }
    // The size can only be filled in once the rows are built, as their names vary in length.
    const _pvp_rank_list_result_data_zocl head{
        .byRace = race, .byVersion = _version, .byPage = page, .wDataSize = static_cast<uint16_t>(shown.size())};
    client.Link.Send(Op::pvp_rank_list_result_data_zocl, EncodeHeaded(head, ByteView(shown)));
}

void RaceOfficeFeature::SendCandidates(ZoneClient& client) {
    const std::vector<Candidate>& list = Candidates[RaceOf(*client.Character)];
    pt_result_fcandidacy_list shown{};
    // The message has a fixed number of places, so a longer list is cut rather than written past
    // the array.
    const size_t count = std::min(list.size(), shown.MaxEntries);
    shown.byCount = static_cast<uint8_t>(count);
    for (size_t i = 0; i < count; ++i) {
        const Candidate& c = list[i];
        shown.List[i] = {.byGrade = c.Grade,
                         .dPvpPoint = c.Points,
                         .dwWins = c.Wins,
                         .wszName = Field(c.Name),
                         .wszGuild = Field(c.Guild)};
    }
    client.Link.Send(Op::pt_result_fcandidacy_list, Counted(shown, &pt_result_fcandidacy_list::List));
}

void RaceOfficeFeature::OnCandidates(Peer& peer) {
    SendCandidates(InWorld(peer, "a candidate list"));
}

void RaceOfficeFeature::Answer(ZoneClient& client, uint8_t code) {
    client.Link.Send(_pt_result_code_zocl{.byRetCode = code});
}

void RaceOfficeFeature::OnRegister(Peer& peer) {
    ZoneClient& client = InWorld(peer, "a candidacy");
    const CharacterRecord& character = *client.Character;
    // A race seen for the first time gets an empty list here.
    std::vector<Candidate>& list = Candidates[RaceOf(character)];
    const Pvp& pvp = Of(character);
    if (Election != Phase::Registration) return Answer(client, RegistrationClosed);
    // Compared by serial, so a second request from the same character is refused and cannot take
    // another place.
    if (std::ranges::any_of(list, [&](const Candidate& c) { return c.Serial == character.Serial; }))
        return Answer(client, Standing);
    if (pvp.Grade < CandidateGrade) return Answer(client, GradeLow);
    // The currency must exceed the limit: 9,999,999 is refused and 10,000,000 is enough. It is
    // only tested, not taken.
    if (int64_t{character.Rizazi} <= CandidateCurrency) return Answer(client, NoStanding);
    if (std::ssize(list) >= MaxCandidates) return Answer(client, TooMany);
    // Grade, points and guild are copied as they are now, so later changes do not show in the
    // list. Appending keeps earlier candidates at their places, on which the ballot numbers rest.
    list.push_back({.Serial = character.Serial,
                    .Name = character.Name,
                    .Grade = pvp.Grade,
                    .Points = pvp.Points,
                    .Guild = GuildOf(character.Serial)});
    _context.Log.Info("race", "{0} stands for race leader", character.Name);
    Answer(client, Done);
    SendCandidates(client);
}

void RaceOfficeFeature::OnVote(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "a ballot");
    const CharacterRecord& character = *client.Character;
    const auto ballot = ZqWire::Read<_pt_request_vote_clzo>(body);
    const uint8_t rank = ballot.byRank;
    const std::string name = ZqText::CStr(ballot.wszName);
    if (Election != Phase::Vote) return Answer(client, VoteClosed);
    if (character.Level < BallotLevel) return Answer(client, LevelLow);
    // An abstention is recorded in the same set, so it uses up the character's ballot too.
    if (Ballots.contains(character.Serial)) return Answer(client, Voted);
    const int race = RaceOf(character);
    std::vector<Candidate>& list = Candidates[race];
    if (rank == Abstain) {
        // Only the voter's own name abstains; a ballot in another's name is refused.
        if (name != character.Name) return Answer(client, NoVote);
        ++Abstained[race];
    } else {
        // Ranks count from 1, so rank 2 means list[1]. The range test must come before the index.
        // The name has to match as well, so a number and a name that disagree count for nobody.
        if (rank < 1 || rank > list.size() || list[rank - 1].Name != name) return Answer(client, NoSuchCandidate);
        ++list[rank - 1].Votes;
    }
    // Recorded only once the ballot is accepted, so a player whose ballot was refused may try
    // again.
    Ballots.insert(character.Serial);
    _context.Log.Info("race", "{0} cast a ballot for {1}", character.Name, rank == Abstain ? "nobody" : name);
    Answer(client, Done);
    SendScores(race);
}

void RaceOfficeFeature::ToRace(int race, ZqOp op, ByteView body) {
    _context.Clients->ForEach([&](ZoneClient& client) {
        if (client.InWorld() && client.Character && RaceOf(*client.Character) == race) client.Link.Send(op, body);
    });
}

// Works out turnout and shares anew after a ballot. With votes of 3 and 1, one abstention and 8
// eligible players in the world, 5 ballots are cast: turnout is 62, not voted 38, and the shares
// are 75 and 25. Abstentions count towards turnout but not towards the shares.
void RaceOfficeFeature::SendScores(int race) {
    const std::vector<Candidate>& list = Candidates[race];
    uint32_t votes = 0, voters = 0;
    for (const Candidate& c : list)
        votes += c.Votes;
    _context.Clients->ForEach([&](ZoneClient& client) {
        if (client.InWorld() && client.Character && RaceOf(*client.Character) == race &&
            client.Character->Level >= BallotLevel)
            ++voters;
    });
    const uint32_t cast = votes + Abstained[race];
    const auto percent = [](uint32_t part, uint32_t whole) {
        // Division rounds down, so three equal shares show as 33 each. A whole of zero gives 0
        // instead of dividing by it.
        return static_cast<uint8_t>(whole == 0 ? 0 : std::min<uint32_t>(100, part * 100 / whole));
    };
    // Voters may have left the world since, so the whole is at least the number of ballots: 5 cast
    // with 2 voters still present gives 100, not 250.
    const uint8_t rate = percent(cast, std::max(voters, cast));
    _pt_notify_vote_score_zocl score{
        .byRace = static_cast<uint8_t>(race), .byVoted = rate, .byNotVoted = static_cast<uint8_t>(100 - rate)};
    const size_t count = std::min(list.size(), score.MaxEntries);
    score.byCount = static_cast<uint8_t>(count);
    for (size_t i = 0; i < count; ++i)
        score.body[i] = {.byNumber = static_cast<uint8_t>(i + 1),
                         .wszName = Field(list[i].Name),
                         .byPercent = percent(list[i].Votes, votes)};
    ToRace(race, Op::pt_notify_vote_score_zocl, Counted(score, &_pt_notify_vote_score_zocl::body));
}

// Drops the candidates and ballots of the last election but not its winners, who lead until
// CloseElection replaces them.
void RaceOfficeFeature::OpenElection() {
    Election = Phase::Registration;
    Candidates.clear();
    Ballots.clear();
    Abstained.clear();
    _context.Log.Info("race", "the race leader election is open for candidates");
}

void RaceOfficeFeature::TurnToVote() {
    Election = Phase::Vote;
    for (int race = 0; race < 3; ++race) {
        const std::vector<Candidate>& list = Candidates[race];
        _pt_trans_votepaper_zocl ballot{};
        const size_t count = std::min(list.size(), ballot.MaxEntries);
        ballot.byCount = static_cast<uint8_t>(count);
        // The number printed on the ballot is the place in the unsorted list plus one, which is
        // how OnVote reads it back. Reordering the list during the vote would credit the wrong
        // candidate.
        for (size_t i = 0; i < count; ++i)
            ballot.body[i] = {.byNumber = static_cast<uint8_t>(i + 1),
                              .wszName = Field(list[i].Name),
                              .wszGuild = Field(list[i].Guild),
                              .dwWins = list[i].Wins};
        ToRace(race, Op::pt_trans_votepaper_zocl, Counted(ballot, &_pt_trans_votepaper_zocl::body));
    }
}

void RaceOfficeFeature::CloseElection() {
    Election = Phase::Closed;
    for (int race = 0; race < 3; ++race) {
        // A copy is sorted and cut, so the candidates' own list keeps its order.
        std::vector<Candidate> list = Candidates[race];
        // Votes of 5, 7 and 5 for serials 12, 30 and 8 put 30 first, then 8, then 12. Candidates
        // without votes can still win a place when there are few.
        std::ranges::sort(list, [](const Candidate& a, const Candidate& b) {
            return a.Votes != b.Votes ? a.Votes > b.Votes : a.Serial < b.Serial;
        });
        if (std::ssize(list) > Winners) list.resize(Winners);
        // A race that nobody stood for is led by its player in the world with the most PvP points, the character
        // made first on a tie, so that a race is never left without a leader while anyone of it plays.
        if (list.empty()) {
            const CharacterRecord* best = nullptr;
            _context.Clients->ForEach([&](ZoneClient& client) {
                if (!client.InWorld() || !client.Character || RaceOf(*client.Character) != race) return;
                const CharacterRecord& c = *client.Character;
                // The first player found is taken whatever the points, so someone with none can
                // lead.
                const double points = Of(c).Points, bestPoints = best ? Of(*best).Points : 0;
                if (!best || points > bestPoints || (points == bestPoints && c.Serial < best->Serial)) best = &c;
            });
            if (best)
                list.push_back({.Serial = best->Serial,
                                .Name = best->Name,
                                .Grade = Of(*best).Grade,
                                .Points = Of(*best).Points,
                                .Guild = GuildOf(best->Serial)});
        }
        // Stored before the messages go out, because LeadersMessage and ShowRank read it. It stays
        // empty if nobody stood and nobody of the race is in the world.
        Leaders[race] = list;
        _pt_notify_final_decision decided{};
        for (size_t i = 0; i < std::min(list.size(), decided.wszWinner.size()); ++i)
            decided.wszWinner[i] = Field(list[i].Name);
        ToRace(race, decided.Op, EncodeRecord(decided));
        ToRace(race, _notify_race_leader_s_owner_u_taxrate::Op, EncodeRecord(LeadersMessage(race)));
        _context.Log.Info("race", "race {0} is led by {1}", race, list.empty() ? std::string("nobody") : list[0].Name);
    }
    // Runs after the three races are settled and visits former leaders as well, so those who lost
    // their place lose their flags.
    _context.Clients->ForEach([&](ZoneClient& client) {
        if (client.InWorld() && client.Character) ShowRank(client);
    });
}

void RaceOfficeFeature::OnTick(int64_t nowMs) {
    if (!_schedule.Runs()) return;
    const int64_t period = _schedule.PeriodMs();
    // Each period is quiet for its first half, takes candidates for a quarter, votes for the last quarter, and the
    // election is decided as the period ends.
    const int64_t at = _schedule.Into(nowMs);
    // The step counter makes each stage run once per period. In a period of 60 minutes
    // registration opens at 30, the vote starts at 45 and the decision falls at 60. The tests are
    // separate rather than chained, so a late tick goes through the overdue stages in order.
    if (_cycleStep == 0 && at >= period / 2) {
        OpenElection();
        _cycleStep = 1;
    }
    if (_cycleStep == 1 && at >= period * 3 / 4) {
        TurnToVote();
        _cycleStep = 2;
    }
    if (_cycleStep == 2 && at >= period) {
        CloseElection();
        _cycleStep = 0;
        _schedule.Turn(nowMs);
    }
}

uint64_t RaceOfficeFeature::LeaderFlags(uint32_t character) const {
    for (const auto& [race, list] : Leaders) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].Serial != character) continue;
            if (i == 0) return ArchonFlag;
            // The second winner gets bit 17 with bit 33, the fifth bit 17 with bit 36. The shifted
            // one must be 64 bits wide, as these bits lie above 31.
            return ViceFlag | uint64_t{1} << (FirstRankBit + std::min<int>(static_cast<int>(i) - 1, RankBits - 1));
        }
    }
    return 0;
}

void RaceOfficeFeature::ShowRank(ZoneClient& client) {
    // Gathers the bits a leader can carry, so that an old rank is cleared before the new one is
    // set while the other state flags stay untouched.
    uint64_t ranks = ArchonFlag | ViceFlag;
    for (int bit = 0; bit < RankBits; ++bit)
        ranks |= uint64_t{1} << (FirstRankBit + bit);
    const uint64_t flags = (client.StateFlags & ~ranks) | LeaderFlags(client.Character->Serial);
    // Without a change nothing is sent, so most entries and a re-election to the same place cause
    // no broadcast.
    if (flags == client.StateFlags) return;
    client.StateFlags = flags;
    const state_inform state{.dwAvatorSerial = client.AvatarSerial, .dwStateFlags = flags};
    _context.Clients->ForEach([&](ZoneClient& other) {
        if (other.InWorld()) other.Link.Send(state);
    });
}

_notify_race_leader_s_owner_u_taxrate RaceOfficeFeature::LeadersMessage(int race) const {
    // Looked up with find because the method is const and must not add an entry. The empty list
    // beside it has to outlive the reference that may be bound to it.
    const auto found = Leaders.find(race);
    const std::vector<Candidate> none;
    const std::vector<Candidate>& list = found == Leaders.end() ? none : found->second;
    // The archon first, then the commanders; the further officer places stay empty, for the stand-in appoints no
    // officers. The two leading guilds follow, the first levying the race's tax.
    _notify_race_leader_s_owner_u_taxrate leaders{};
    for (size_t i = 0; i < std::min(list.size(), leaders.wszLeaderName.size()); ++i)
        leaders.wszLeaderName[i] = Field(list[i].Name);
    const std::vector<Leading> guilds = LeadingGuilds ? LeadingGuilds(race) : std::vector<Leading>{};
    // Without a leading guild the tax rate stays 0 in the message, whatever TaxRate holds.
    if (!guilds.empty()) {
        leaders.wszGuild1 = Field(guilds[0].Guild);
        leaders.wszMaster1 = Field(guilds[0].Master);
        leaders.byTaxRate = TaxRate;
    }
    if (guilds.size() > 1) {
        leaders.wszGuild2 = Field(guilds[1].Guild);
        leaders.wszMaster2 = Field(guilds[1].Master);
    }
    return leaders;
}

void RaceOfficeFeature::AddCommands() {
    AdminCommands& commands = *_context.Admin;
    commands.Add("/pvp", "INDEX POINTS CASH GRADE", [this](AdminCommands::Words words) {
        ZoneClient* found = nullptr;
        const int index = Args::Int(words, 0);
        _context.Clients->ForEach([&](ZoneClient& client) {
            if (client.InWorld() && client.Character && client.Index == index) found = &client;
        });
        if (!found) throw std::invalid_argument(Format("no player in the world with index {0}", index));
        const float points = Args::Float(words, 1), cash = Args::Float(words, 2);
        const int grade = Args::Int(words, 3);
        // The finite test is needed beside the comparisons, since NaN is not less than 0 and would
        // get through.
        if (!std::isfinite(points) || !std::isfinite(cash) || points < 0 || cash < 0)
            throw std::invalid_argument("points and cash are numbers of 0 or more");
        if (grade < 0 || grade > 7) throw std::invalid_argument("a class grade is 0 to 7");
        // Compared before the next line overwrites the old purse; afterwards it would always be
        // false.
        const bool gain = cash > Of(*found->Character).Cash;
        Of(*found->Character) = {.Points = points, .Cash = cash, .Grade = static_cast<uint8_t>(grade)};
        Keep(*found->Character);
        SendPvp(*found, gain);
        return Format("pvp of {0}: {1} points, {2} cash, grade {3}", found->Character->Name, points, cash, grade);
    });
    // Runs a stage at once, whatever the current phase, and leaves the schedule's step counter
    // alone, so the scheduled stages still come at their own times.
    commands.Add("/election", "open | vote | close", [this](AdminCommands::Words words) {
        const std::string_view step = Args::Word(words, 0);
        if (step == "open") {
            OpenElection();
            return std::string("election open for candidates");
        }
        if (step == "vote") {
            TurnToVote();
            return std::string("ballots sent");
        }
        if (step == "close") {
            CloseElection();
            return std::string("election decided");
        }
        throw std::invalid_argument("open, vote or close");
    });
}

void RaceOfficeFeature::Won(ZoneClient& winner, const ZoneClient& fallen) {
    Pvp& pvp = Of(*winner.Character);
    // A fallen player of level 0 still yields 1. The races are not compared here, so that is up to
    // the caller.
    const double gain = std::max(fallen.Character->Level, 1);
    pvp.Points += gain;
    pvp.Cash += gain;
    Keep(*winner.Character);
    SendPvp(winner, true);
}

}  // namespace zq
