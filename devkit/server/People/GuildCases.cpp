// The guild's cases: a senior's proposal, the seniors' votes, the outcome and what it carries out.

#include <algorithm>

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/GuildRequests.h"
#include "server/Admin/AdminCommands.h"
#include "server/People/GuildFeature.h"

namespace zq {
namespace {

// Codes for byRetCode, where 0 means accepted. TreasuryLow also answers a withdrawal of nothing.
constexpr uint8_t NotInGuild = 1, RequestRefused = 63, NotMember = 61, TreasuryLow = 25, VoteRunning = 81;

}  // namespace

// Counts seniors whether or not they are in the world. Settle takes its majority from this number,
// so absent seniors weigh on the outcome.
int GuildFeature::Seniors(const Guild& guild) const {
    return static_cast<int>(std::ranges::count_if(guild.Members, [](const Member& m) { return IsSenior(m); }));
}

// Goes out as byLogin for display only; the outcome of a vote does not depend on it.
int GuildFeature::SeniorsOnline(const Guild& guild) {
    return static_cast<int>(
        std::ranges::count_if(guild.Members, [this](const Member& m) { return IsSenior(m) && Online(m.Character); }));
}

// The message is personal: byActed tells whether the receiver, to, has voted already, so it has to
// be built anew for each member. byRunning is 0 for a case just opened and 1 for one under way.
guild_vote_process_inform GuildFeature::VoteProcess(const Guild& guild, bool opened, uint32_t to) {
    // Callers must make sure that a case is open, as the optional is read without a test.
    const Case& vote = *guild.Vote;
    return {.byRunning = static_cast<uint8_t>(!opened),
            .byMatterType = vote.Kind,
            .dwMatterDst = vote.Target,
            .dwMatterObj1 = vote.Value1,
            .dwMatterObj2 = vote.Value2,
            .dwMatterVoteSynKey = vote.Key,
            .dwSuggesterSerial = vote.Proposer,
            .byLogin = static_cast<uint8_t>(SeniorsOnline(guild)),
            .byTotal = static_cast<uint8_t>(Seniors(guild)),
            .byActed = static_cast<uint8_t>(vote.Agree.contains(to) || vote.Against.contains(to)),
            .byAppr = static_cast<uint8_t>(vote.Agree.size()),
            .byOppo = static_cast<uint8_t>(vote.Against.size())};
}

// Holds nothing personal, unlike VoteProcess, so one record serves all members. It needs an open
// case as well.
guild_vote_state GuildFeature::VoteState(const Guild& guild) {
    const Case& vote = *guild.Vote;
    return {.dwMatterVoteSynKey = vote.Key,
            .byAppr = static_cast<uint8_t>(vote.Agree.size()),
            .byOppo = static_cast<uint8_t>(vote.Against.size()),
            .byLogin = static_cast<uint8_t>(SeniorsOnline(guild)),
            .byTotal = static_cast<uint8_t>(Seniors(guild))};
}

// Checks and opens a case, and returns 0 or the refusal code; a refusal leaves the guild as it
// was. After a 0 the case may already be decided and gone, because Settle runs at the end.
uint8_t GuildFeature::Propose(Guild& guild, uint32_t proposer, uint8_t kind, uint32_t target, uint32_t value1,
                              uint32_t value2) {
    const Member* self = MemberOf(guild, proposer);
    if (!self || !IsSenior(*self)) return RequestRefused;
    // A guild has one open case at a time, whatever its kind.
    if (guild.Vote) return VoteRunning;
    // May be null. Only the expulsion and master cases need the target to be a member, so each of
    // them tests it.
    const Member* aim = MemberOf(guild, target);
    switch (kind) {
        case ExpelCase:
            if (!aim) return NotMember;
            if (aim->Character == proposer || aim->Class == Master) return RequestRefused;
            break;
        case WithdrawCase:
            // Refuses an empty withdrawal and one beyond either balance. Nothing is set aside
            // here, so Carry compares with the balances again when it pays.
            if ((value1 == 0 && value2 == 0) || value1 > guild.Rizazi || value2 > guild.Gold) return TreasuryLow;
            // The money goes to whoever proposes, so a target sent with the request is replaced.
            target = proposer;
            break;
        case MasterCase:
            // A missing target is told as NotMember even when the grade is too low; RequestRefused
            // for the grade comes only when the target is a member.
            if (guild.Grade < 2 || !aim) return aim ? RequestRefused : NotMember;
            if (aim->Class == Master) return RequestRefused;
            break;
        // The upper 16 bits of each value are the picture and are checked against EmblemPictures.
        // The lower 16 bits pass unchecked: 0x00020005 is picture 2 with tint 5.
        case EmblemCase:
            // A back and a mark of the sheets, each with any tint.
            if ((value1 >> 16) >= EmblemPictures || (value2 >> 16) >= EmblemPictures) return RequestRefused;
            target = 0;
            break;
        default: return RequestRefused;
    }
    // The other kinds have no use for the two values, so whatever the request held there is stored
    // as 0 and not passed on to the members.
    const bool valued = kind == WithdrawCase || kind == EmblemCase;
    // A key is used up only by a case that opens. Votes and cancellations must name it, which ties
    // them to this case and not to an earlier one.
    guild.Vote = Case{.Key = _nextCase++,
                      .Kind = kind,
                      .Proposer = proposer,
                      .Target = target,
                      .Value1 = valued ? value1 : 0,
                      .Value2 = valued ? value2 : 0};
    // The proposer counts as agreeing from the start. This comes before the messages, so they
    // already show one vote for the case.
    guild.Vote->Agree.insert(proposer);
    for (const Member& member : guild.Members) {
        if (ZoneClient* client = Online(member.Character))
            client->Link.Send(VoteProcess(guild, true, member.Character));
    }
    // The proposer's vote alone may be enough: with one senior, one vote is needed and the case
    // passes here. It runs after the loop so that members hear of the opening before the outcome.
    Settle(guild);
    return 0;
}

// Records a vote and tells the members, but does not decide the case; the caller has to run Settle
// after a 0.
uint8_t GuildFeature::Cast(Guild& guild, uint32_t voter, bool agree) {
    const Member* self = MemberOf(guild, voter);
    if (!self || !IsSenior(*self) || !guild.Vote) return RequestRefused;
    Case& vote = *guild.Vote;
    // Each senior votes once and cannot change the vote; a second try is refused and leaves the
    // counts alone.
    if (vote.Proposer == voter || vote.Agree.contains(voter) || vote.Against.contains(voter)) return RequestRefused;
    (agree ? vote.Agree : vote.Against).insert(voter);
    ToMembers(guild, VoteState(guild));
    return 0;
}

// Closes the case as soon as its outcome is certain, in either direction, and does nothing while
// it is still open to both. It must run after every change to the votes.
void GuildFeature::Settle(Guild& guild) {
    if (!guild.Vote) return;
    const Case& vote = *guild.Vote;
    const int total = Seniors(guild);
    // More than half of all seniors: 3 of 5, and also 3 of 4, so an even split does not pass.
    const int needed = total / 2 + 1;
    const int agree = static_cast<int>(vote.Agree.size());
    const int open = total - agree - static_cast<int>(vote.Against.size());
    const bool passed = agree >= needed;
    // Waits while the votes not yet cast could still reach the majority. With 5 seniors, 1 for and
    // 2 against leave 2 open, and 1 + 2 reaches 3; a third against leaves 1 open, 1 + 1 falls
    // short, and the case fails at once.
    if (!passed && agree + open >= needed) return;
    // vote refers into guild.Vote, which the next line empties, so the decision is copied out
    // first.
    const Case decided = vote;
    guild.Vote.reset();
    // The member whom an expulsion puts out hears of it by the expulsion itself.
    ToMembers(
        guild,
        guild_vote_complete{
            .dwMatterVoteSynKey = decided.Key, .byMatterType = decided.Kind, .byPassed = static_cast<uint8_t>(passed)},
        passed && decided.Kind == ExpelCase ? decided.Target : 0);
    // Runs last, when the members know the outcome and the guild has no open case any more.
    if (passed) Carry(guild, decided);
}

// Does what a passed case asks for. Any kind not handled by the branches above the end is treated
// as a withdrawal.
void GuildFeature::Carry(Guild& guild, const Case& vote) {
    if (vote.Kind == ExpelCase) return Remove(guild, vote.Target, true);
    if (vote.Kind == MasterCase) {
        for (Member& member : guild.Members) {
            // The old master steps down before the new one is named. With the two tests the other
            // way round, the new master would be made an officer again in the same pass.
            if (member.Class == Master) member.Class = Officer;
            if (member.Character == vote.Target) member.Class = Master;
        }
        _guild_alter_member_grade_inform_zocl grades{};
        // The record has room for MaxEntries members, so a larger guild is listed only up to that
        // number.
        const size_t count = std::min(guild.Members.size(), grades.MaxEntries);
        grades.byCount = static_cast<uint8_t>(count);
        for (size_t rank = 0; rank < count; ++rank)
            grades.MemberList[rank] = {.dwMemberSerial = guild.Members[rank].Character,
                                       .byRank = static_cast<uint8_t>(rank),
                                       .byClass = guild.Members[rank].Class};
        return ToMembers(guild, grades.Op,
                         EncodeCounted(grades, &_guild_alter_member_grade_inform_zocl::MemberList, grades.byCount));
    }
    if (vote.Kind == EmblemCase) {
        // Both fields are set before InfoUpdate and Info run, so that what they send shows the new
        // emblem.
        guild.EmblemBack = vote.Value1;
        guild.EmblemMark = vote.Value2;
        InfoUpdate(guild);
        // Whoever has the guild's name and emblem for a name plate hears them anew.
        const _guild_query_info_result_zocl info = Info(guild);
        // Goes to every client in the world, not just to members, as others see the guild's name
        // plate too.
        return _clients.ForEach([&info](ZoneClient& client) {
            if (client.InWorld()) client.Link.Send(info);
        });
    }
    // A withdrawal pays the proposer, who must be in the world to take it; otherwise the bank keeps its money.
    ZoneClient* proposer = Online(vote.Proposer);
    // The balances may have fallen since the proposal, for instance through "/guild bank": 500
    // asked from 800 pays nothing if 300 are left by now. The members have been told by then that
    // the case passed.
    if (!proposer || vote.Value1 > guild.Rizazi || vote.Value2 > guild.Gold) return;
    const Member* taker = MemberOf(guild, vote.Proposer);
    // The amounts are negative because the money leaves the bank. The name stays empty if the
    // proposer is no longer a member.
    Move(guild, vote.Proposer, MemberMoney, taker ? taker->Name : std::string(), -static_cast<double>(vote.Value1),
         -static_cast<double>(vote.Value2));
    _items.AddMoney(*proposer, vote.Value1, vote.Value2);
}

// Being in no guild is answered with a code, while a proposal from outside the world throws.
void GuildFeature::OnSuggest(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a guild proposal outside the world");
    Guild* guild = GuildOfMutable(client.Character->Serial);
    if (!guild) {
        peer.Send(_guild_offer_suggest_result_zocl{.byRetCode = NotInGuild});
        return;
    }
    const auto proposal = ZqWire::Read<_guild_offer_suggest_request_clzo>(body);
    const uint8_t code = Propose(*guild, client.Character->Serial, proposal.byMatterType, proposal.dwMatterDst,
                                 proposal.dwMatterObj1, proposal.dwMatterObj2);
    // Goes out after Propose has told the members, so the proposer is sent the opened case, and
    // perhaps its outcome, before this answer.
    peer.Send(_guild_offer_suggest_result_zocl{.byRetCode = code});
}

void GuildFeature::OnCancelSuggest(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a guild proposal withdrawn outside the world");
    Guild* guild = GuildOfMutable(client.Character->Serial);
    const uint32_t key = ZqWire::Read<_guild_cancel_suggest_request_clzo>(body).dwMatterVoteSynKey;
    // Only the proposer withdraws a proposal, and only the one that is open.
    if (!guild || !guild->Vote || guild->Vote->Key != key || guild->Vote->Proposer != client.Character->Serial) {
        peer.Send(_guild_cancel_suggest_result_zocl{.byRetCode = RequestRefused});
        return;
    }
    // The case is dropped without Settle or Carry, so the votes cast so far have no effect.
    guild->Vote.reset();
    peer.Send(_guild_cancel_suggest_result_zocl{.byRetCode = 0});
    // The proposer is left out, having just had an answer of his own.
    ToMembers(*guild, _guild_cancel_suggest_inform_zocl{.dwMatterVoteSynKey = key}, client.Character->Serial);
}

// A vote code of 0 agrees, and any other value is against.
void GuildFeature::OnVote(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a guild vote outside the world");
    const auto vote = ZqWire::Read<_guild_vote_request_clzo>(body);
    const uint32_t key = vote.dwMatterVoteSynKey;
    Guild* guild = GuildOfMutable(client.Character->Serial);
    // Stands for no guild, no open case and a key of another case. A late vote for a closed case
    // is thus refused and not counted towards the one that followed it.
    uint8_t code = RequestRefused;
    if (guild && guild->Vote && guild->Vote->Key == key)
        code = Cast(*guild, client.Character->Serial, vote.byVoteCode == 0);
    // The voter has his answer before Settle can announce the outcome. Code 0 comes only from
    // Cast, so guild is not null when Settle is called.
    peer.Send(guild_vote_result{.dwMatterVoteSynKey = key, .byRetCode = code});
    if (code == 0) Settle(*guild);
}

// The console acts in the name of a member and goes through the same Propose and Cast as a client,
// so rank, grade and balance are checked alike.
void GuildFeature::AddCaseCommands(AdminCommands& commands) {
    // Finds the guild and the member named by the first two words, and throws if either is
    // unknown, so the commands below need no test of their own.
    const auto guildAndMember = [this](auto words) {
        Guild* guild = Named(AdminArguments::Word(words, 0));
        if (!guild) throw std::invalid_argument("no such guild");
        const std::string& name = AdminArguments::Word(words, 1);
        const auto member = std::ranges::find(guild->Members, name, &Member::Name);
        if (member == guild->Members.end()) throw std::invalid_argument("no such member");
        return std::pair{guild, member->Character};
    };
    commands.Add(
        "/guild propose", "GUILD MEMBER expel|master TARGET | emblem BACK MARK", [this, guildAndMember](auto words) {
            const auto [guild, proposer] = guildAndMember(words);
            const std::string& kind = AdminArguments::Word(words, 2);
            // Handled first because its further words are two numbers and not the name of a
            // member.
            if (kind == "emblem") {
                const uint8_t code =
                    Propose(*guild, proposer, EmblemCase, 0, static_cast<uint32_t>(AdminArguments::Int(words, 3)),
                            static_cast<uint32_t>(AdminArguments::Int(words, 4)));
                if (code != 0) throw std::invalid_argument(Format("refused with code {0}", int{code}));
                return std::string("proposed");
            }
            const std::string& target = AdminArguments::Word(words, 3);
            const auto aim = std::ranges::find(guild->Members, target, &Member::Name);
            if (aim == guild->Members.end()) throw std::invalid_argument("no such member to propose");
            if (kind != "expel" && kind != "master") throw std::invalid_argument("a case is expel or master");
            const uint8_t code =
                Propose(*guild, proposer, kind == "expel" ? ExpelCase : MasterCase, aim->Character, 0, 0);
            if (code != 0) throw std::invalid_argument(Format("refused with code {0}", int{code}));
            return std::string("proposed");
        });
    commands.Add("/guild vote", "GUILD MEMBER agree|against", [this, guildAndMember](auto words) {
        const auto [guild, voter] = guildAndMember(words);
        const uint8_t code = Cast(*guild, voter, AdminArguments::Word(words, 2) == "agree");
        if (code != 0) throw std::invalid_argument(Format("refused with code {0}", int{code}));
        Settle(*guild);
        // Settle empties guild->Vote when it decides, so an open case here means that more votes
        // are awaited.
        return std::string(guild->Vote ? "voted" : "decided");
    });
    commands.Add("/guild bank", "GUILD RACE-CURRENCY GOLD", [this](auto words) {
        Guild* guild = Named(AdminArguments::Word(words, 0));
        if (!guild) throw std::invalid_argument("no such guild");
        // A negative amount is stored as 0. The command sets the balances and does not add to
        // them.
        guild->Rizazi = std::max(0, AdminArguments::Int(words, 1));
        guild->Gold = std::max(0, AdminArguments::Int(words, 2));
        return Format("{0} holds {1} and {2}", guild->Name, guild->Rizazi, guild->Gold);
    });
}

}  // namespace zq
