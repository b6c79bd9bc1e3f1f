// The guild's cases: a senior's proposal, the seniors' votes, the outcome and what it carries out.

#include <algorithm>

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/GuildRequests.h"
#include "server/Admin/AdminCommands.h"
#include "server/People/GuildFeature.h"

namespace zq {
namespace {

constexpr uint8_t NotInGuild = 1, RequestRefused = 63, NotMember = 61, TreasuryLow = 25, VoteRunning = 81;
constexpr size_t VoteProcessSize = 51;

}  // namespace

int GuildFeature::Seniors(const Guild& guild) const {
    return static_cast<int>(std::ranges::count_if(guild.Members, [](const Member& m) { return IsSenior(m); }));
}

int GuildFeature::SeniorsOnline(const Guild& guild) {
    return static_cast<int>(
        std::ranges::count_if(guild.Members, [this](const Member& m) { return IsSenior(m) && Online(m.Character); }));
}

Bytes GuildFeature::VoteProcess(const Guild& guild, bool opened, uint32_t to) {
    const Case& vote = *guild.Vote;
    ByteWriter out(VoteProcessSize);
    out.WriteAt<uint8_t>(0, opened ? 0 : 1)
        .WriteAt<uint8_t>(1, vote.Kind)
        .WriteAt<uint32_t>(2, vote.Target)
        .WriteAt<uint32_t>(6, vote.Value1)
        .WriteAt<uint32_t>(10, vote.Value2)
        .WriteAt<uint32_t>(18, vote.Key)
        .WriteAt<uint32_t>(22, vote.Proposer)
        .WriteAt<uint8_t>(26, static_cast<uint8_t>(SeniorsOnline(guild)))
        .WriteAt<uint8_t>(27, static_cast<uint8_t>(Seniors(guild)))
        .WriteAt<uint8_t>(28, vote.Agree.contains(to) || vote.Against.contains(to) ? 1 : 0)
        .WriteAt<uint8_t>(29, static_cast<uint8_t>(vote.Agree.size()))
        .WriteAt<uint8_t>(30, static_cast<uint8_t>(vote.Against.size()));
    return out.Take();
}

Bytes GuildFeature::VoteState(const Guild& guild) {
    const Case& vote = *guild.Vote;
    return ByteWriter()
        .U32(vote.Key)
        .U8(static_cast<uint8_t>(vote.Agree.size()))
        .U8(static_cast<uint8_t>(vote.Against.size()))
        .U8(static_cast<uint8_t>(SeniorsOnline(guild)))
        .U8(static_cast<uint8_t>(Seniors(guild)))
        .Take();
}

uint8_t GuildFeature::Propose(Guild& guild, uint32_t proposer, uint8_t kind, uint32_t target, uint32_t value1,
                              uint32_t value2) {
    const Member* self = MemberOf(guild, proposer);
    if (!self || !IsSenior(*self)) return RequestRefused;
    if (guild.Vote) return VoteRunning;
    const Member* aim = MemberOf(guild, target);
    switch (kind) {
        case ExpelCase:
            if (!aim) return NotMember;
            if (aim->Character == proposer || aim->Class == Master) return RequestRefused;
            break;
        case WithdrawCase:
            if ((value1 == 0 && value2 == 0) || value1 > guild.Rizazi || value2 > guild.Gold) return TreasuryLow;
            target = proposer;
            break;
        case MasterCase:
            if (guild.Grade < 2 || !aim) return aim ? RequestRefused : NotMember;
            if (aim->Class == Master) return RequestRefused;
            break;
        case EmblemCase:
            // A back and a mark of the sheets, each with any tint.
            if ((value1 >> 16) >= EmblemPictures || (value2 >> 16) >= EmblemPictures) return RequestRefused;
            target = 0;
            break;
        default: return RequestRefused;
    }
    const bool valued = kind == WithdrawCase || kind == EmblemCase;
    guild.Vote = Case{.Key = _nextCase++,
                      .Kind = kind,
                      .Proposer = proposer,
                      .Target = target,
                      .Value1 = valued ? value1 : 0,
                      .Value2 = valued ? value2 : 0};
    guild.Vote->Agree.insert(proposer);
    for (const Member& member : guild.Members) {
        if (ZoneClient* client = Online(member.Character))
            client->Link.Send(Op::guild_vote_process_inform, VoteProcess(guild, true, member.Character));
    }
    Settle(guild);
    return 0;
}

uint8_t GuildFeature::Cast(Guild& guild, uint32_t voter, bool agree) {
    const Member* self = MemberOf(guild, voter);
    if (!self || !IsSenior(*self) || !guild.Vote) return RequestRefused;
    Case& vote = *guild.Vote;
    if (vote.Proposer == voter || vote.Agree.contains(voter) || vote.Against.contains(voter)) return RequestRefused;
    (agree ? vote.Agree : vote.Against).insert(voter);
    ToMembers(guild, Op::guild_vote_state, VoteState(guild));
    return 0;
}

void GuildFeature::Settle(Guild& guild) {
    if (!guild.Vote) return;
    const Case& vote = *guild.Vote;
    const int total = Seniors(guild);
    const int needed = total / 2 + 1;
    const int agree = static_cast<int>(vote.Agree.size());
    const int open = total - agree - static_cast<int>(vote.Against.size());
    const bool passed = agree >= needed;
    if (!passed && agree + open >= needed) return;
    const Case decided = vote;
    guild.Vote.reset();
    const Bytes complete = ByteWriter().U32(decided.Key).U8(decided.Kind).U8(0).U8(passed ? 1 : 0).Take();
    // The member whom an expulsion puts out hears of it by the expulsion itself.
    ToMembers(guild, Op::guild_vote_complete, complete, passed && decided.Kind == ExpelCase ? decided.Target : 0);
    if (passed) Carry(guild, decided);
}

void GuildFeature::Carry(Guild& guild, const Case& vote) {
    if (vote.Kind == ExpelCase) return Remove(guild, vote.Target, true);
    if (vote.Kind == MasterCase) {
        ByteWriter grades;
        std::vector<std::pair<uint32_t, uint8_t>> changed;
        for (Member& member : guild.Members) {
            if (member.Class == Master) member.Class = Officer;
            if (member.Character == vote.Target) member.Class = Master;
        }
        grades.U8(static_cast<uint8_t>(guild.Members.size()));
        for (size_t rank = 0; rank < guild.Members.size(); ++rank)
            grades.U32(guild.Members[rank].Character).U8(static_cast<uint8_t>(rank)).U8(guild.Members[rank].Class);
        return ToMembers(guild, Op::guild_alter_member_grade_inform_zocl, grades.Take());
    }
    if (vote.Kind == EmblemCase) {
        guild.EmblemBack = vote.Value1;
        guild.EmblemMark = vote.Value2;
        InfoUpdate(guild);
        // Whoever has the guild's name and emblem for a name plate hears them anew.
        const Bytes info = Info(guild);
        return _clients.ForEach([&info](ZoneClient& client) {
            if (client.InWorld()) client.Link.Send(Op::guild_query_info_result_zocl, info);
        });
    }
    // A withdrawal pays the proposer, who must be in the world to take it; otherwise the bank keeps its money.
    ZoneClient* proposer = Online(vote.Proposer);
    if (!proposer || vote.Value1 > guild.Rizazi || vote.Value2 > guild.Gold) return;
    const Member* taker = MemberOf(guild, vote.Proposer);
    Move(guild, vote.Proposer, MemberMoney, taker ? taker->Name : std::string(), -static_cast<double>(vote.Value1),
         -static_cast<double>(vote.Value2));
    _items.AddMoney(*proposer, vote.Value1, vote.Value2);
}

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
    guild->Vote.reset();
    peer.Send(_guild_cancel_suggest_result_zocl{.byRetCode = 0});
    ToMembers(*guild, Op::guild_cancel_suggest_inform_zocl, ByteWriter().U32(key).Take(), client.Character->Serial);
}

void GuildFeature::OnVote(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a guild vote outside the world");
    const auto vote = ZqWire::Read<_guild_vote_request_clzo>(body);
    const uint32_t key = vote.dwMatterVoteSynKey;
    Guild* guild = GuildOfMutable(client.Character->Serial);
    uint8_t code = RequestRefused;
    if (guild && guild->Vote && guild->Vote->Key == key)
        code = Cast(*guild, client.Character->Serial, vote.byVoteCode == 0);
    peer.Send(Op::guild_vote_result, ByteWriter().U32(key).U8(code).Take());
    if (code == 0) Settle(*guild);
}

void GuildFeature::AddCaseCommands(AdminCommands& commands) {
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
        return std::string(guild->Vote ? "voted" : "decided");
    });
    commands.Add("/guild bank", "GUILD RACE-CURRENCY GOLD", [this](auto words) {
        Guild* guild = Named(AdminArguments::Word(words, 0));
        if (!guild) throw std::invalid_argument("no such guild");
        guild->Rizazi = std::max(0, AdminArguments::Int(words, 1));
        guild->Gold = std::max(0, AdminArguments::Int(words, 2));
        return Format("{0} holds {1} and {2}", guild->Name, guild->Rizazi, guild->Gold);
    });
}

}  // namespace zq
