/*
 * Handles the character menu's social side: guild lookups and join applications, group whispers
 * and away party invitations. Packets enter through OnCharMenuPacket, which fills caches of guilds
 * and honour ranks by serial, and the menu's actions send their requests through the stub sender.
 * Joining a guild may take two passes, since the application needs the guild's name and that may
 * first have to be queried. The frame tick lets an unanswered application run out and forgets the
 * players' guilds when the character changes.
 */
#include "App/Features/SocialFeature.h"

#include <algorithm>

#include "App/Core/LoginContext.h"
#include "App/Features/NpcStubSender.h"
#include "App/Session/ZoneDispatch.h"
#include "Base/Text.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Guild/ZqGuildNpc.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ChatRecords.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/GuildRecords.h"
#include "Protocol/Records/SocialRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

constexpr size_t MaxName = 16;
constexpr size_t MaxMessage = 200;
constexpr uint8_t GroupLineType = 2;
static_assert(ZqPendingMark::TimeoutMs == static_cast<int64_t>(SocialFeature::AnswerSeconds * 1000),
              "a join application is given up after the time of every other answer");
constexpr int32_t TextTooMany = 2138;
constexpr int32_t TextWhisperFailed = 2157;  // to 2159, by the failure's code
constexpr int32_t TextInviteSelf = 2694;
constexpr int32_t TextAwayQuestion = 2709;
constexpr int32_t TextAwayOther = 2793;
constexpr int32_t TextRejected = 1436;
constexpr int32_t AwayTexts[] = {2785, 2786, 2787, 2788, 422, 1962, 2789, 2790, 423, 2791, 2792, 3594};

// Two values mean no guild, 0 and NoGuild, so a serial is tested here before it is asked about or
// joined.
bool ValidGuild(uint32_t serial) {
    return serial != 0 && serial != SocialFeature::NoGuild;
}

// Besides being shown, the joined text serves as a key: GroupReply compares it with LastWhisperer,
// so the order of the names and the bare comma matter.
std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : ",") + name;
    return out;
}

template <size_t Width>
std::string FieldName(const TextField<Width>& field) {
    return ZqText::CStr(ByteView(field));
}

}  // namespace

SocialFeature::SocialFeature(LoginContext& context, ZoneDispatch& zone, NpcStubSender& stubs)
    : _context(context), _zone(zone), _stubs(stubs) {
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::Social, this, &SocialFeature::OnCharMenuPacket);
    context.Wiring += app.Frame.Add(TickRank::NpcStubs, "charmenu", [this] { TickCharMenu(Now()); });
    context.Wiring += app.Commands.Add(Command::CharMenuJoinGuild, [this](int serial) {
        // The command carries a serial, which is looked up at the time of the call; a player no
        // longer in the model gives false.
        const EntityRef player = _context.Model.TryGet(ObjKind::Player, static_cast<uint32_t>(serial));
        if (!player) return false;
        CharMenuJoinGuild(player);
        return true;
    });
}

double SocialFeature::Now() const {
    return _context.App.Clock.Real;
}

// The fraction of a millisecond is cut off: 12.3456 seconds give 12345.
int64_t SocialFeature::NowMs() const {
    return static_cast<int64_t>(Now() * 1000);
}

void SocialFeature::Say(const std::string& text) const {
    _context.Combat.Message(text);
}

std::string SocialFeature::OwnName() const {
    const ZqSession& session = _context.Session;
    return session.Selected ? session.Selected->Name : std::string();
}

bool SocialFeature::SendStub(const Bytes& frame, const std::string& what) {
    return _stubs.SendStub(frame, what);
}

// Ties a callback to the login's wiring. The same link goes into the wiring as a subscription and
// into the returned function, which does nothing once the link is no longer connected. Event
// answers need this because they capture this object and may be called much later.
std::function<void()> SocialFeature::Guarded(std::function<void()> action) {
    auto link = std::make_shared<Subscription::Link>();
    _context.Wiring += Subscription(link);
    return [link, action = std::move(action)] {
        if (link->Connected) action();
    };
}

// A player whose guild was never reported and a null entity both give NoGuild, so callers need
// only ValidGuild.
uint32_t SocialFeature::GuildOf(const WorldEntity* e) const {
    if (!e) return NoGuild;
    const auto found = _playerGuild.find(e->Serial);
    return found == _playerGuild.end() ? NoGuild : found->second;
}

std::optional<std::string> SocialFeature::GuildNameOf(uint32_t serial) const {
    const auto found = _guildNames.find(serial);
    if (found == _guildNames.end()) return std::nullopt;
    return found->second;
}

// The pair holds the back first and the mark second, as OnGuildInfo stores it; an unknown guild
// has NoGuild in both places.
std::pair<uint32_t, uint32_t> SocialFeature::GuildEmblemOf(uint32_t serial) const {
    const auto found = _guildEmblems.find(serial);
    return found == _guildEmblems.end() ? std::pair{NoGuild, NoGuild} : found->second;
}

std::optional<uint8_t> SocialFeature::GuildGradeOf(uint32_t serial) const {
    const auto found = _guildGrades.find(serial);
    if (found == _guildGrades.end()) return std::nullopt;
    return found->second;
}

uint8_t SocialFeature::HonorRankOf(const WorldEntity* e) const {
    if (!e) return NoRank;
    const auto found = _playerHonor.find(e->Serial);
    return found == _playerHonor.end() ? NoRank : found->second;
}

bool SocialFeature::InGuild() const {
    return ValidGuild(_context.Step3.Group.GuildSerial);
}

void SocialFeature::WantGuildInfo(uint32_t guild) {
    // A name already held ends the matter, so this may be called repeatedly for the same guild
    // without sending more queries.
    if (ValidGuild(guild) && !_guildNames.contains(guild)) AskGuild(guild);
}

void SocialFeature::AskGuild(uint32_t guild, std::string_view what) {
    if (!ValidGuild(guild)) return;
    // A question whose answer never came is asked again once its time is up, so that a lost answer does not leave
    // the guild nameless, and a join waiting for it hanging, for the rest of the login.
    const double now = Now();
    if (const auto asked = _guildAsked.find(guild); asked != _guildAsked.end() && now - asked->second < AnswerSeconds)
        return;
    // The time is noted before sending, and every further call for this guild within AnswerSeconds
    // then returns above.
    _guildAsked[guild] = now;
    if (SendStub(ZqGuildNpc::BuildQuery(guild),
                 Format("{0} guild query {1} {2}", Op::guild_query_info_request_clzo, guild, what)))
        ++GuildQueries;
}

// With the guild's name at hand the application goes out at once. Otherwise the call is stored,
// the guild is queried, and OnGuildInfo calls this method again when the name has come.
void SocialFeature::CharMenuJoinGuild(const EntityRef& e) {
    // These tests run again on the second pass, when the player may have joined a guild or another
    // application may be waiting.
    if (!e || InGuild() || JoinWaiting()) return;
    const uint32_t guild = GuildOf(e.get());
    if (!ValidGuild(guild)) return;
    if (const auto name = GuildNameOf(guild)) {
        if (SendStub(ZqGuildNpc::BuildJoinApply(*name),
                     Format("{0} join apply {1}", Op::guild_join_apply_request_clzo, *name))) {
            // Raises the pending mark, which keeps a second application from going out until the
            // answer comes or the time is up.
            JoinSent();
            ++JoinApplies;
        }
        return;
    }
    // There is room for one waiting join: choosing another player replaces it, and an answer for
    // the former guild then only fills the caches.
    _afterGuildSerial = guild;
    _afterGuildName = [this, e] { CharMenuJoinGuild(e); };
    const auto asked = _guildAsked.find(guild);
    // A query already on its way serves this join as well, because the continuation above is
    // stored before this return.
    if (asked != _guildAsked.end() && Now() - asked->second < AnswerSeconds) return;
    _guildAsked[guild] = Now();
    if (SendStub(ZqGuildNpc::BuildQuery(guild),
                 Format("{0} guild query {1}", Op::guild_query_info_request_clzo, guild)))
        ++GuildQueries;
}

// Cleans a list of receivers, keeping the order of first appearance. With the own name "A", the
// list "B ", "A", "B", "" leaves just "B".
std::vector<std::string> SocialFeature::GroupNames(const std::vector<std::string>& names, std::string_view own) {
    std::vector<std::string> kept;
    for (const std::string& name : names) {
        const std::string trimmed(Trim(name));
        if (trimmed.empty() || trimmed == own || std::ranges::find(kept, trimmed) != kept.end()) continue;
        kept.push_back(trimmed);
    }
    return kept;
}

std::optional<Bytes> SocialFeature::BuildGroupWhisper(const std::vector<std::string>& names, std::string_view text) {
    // A single receiver takes the ordinary whisper instead, so fewer than two names make no frame
    // here, nor do more than MaxGroup.
    if (names.size() < 2 || names.size() > MaxGroup) return std::nullopt;
    Bytes rest;
    for (const std::string& name : names)
        GroupWhisperNames::Name::Append(rest, ZqChat::Encode(name, MaxName));
    // The text goes with its terminating zero.
    Bytes message = ZqChat::Encode(text, MaxMessage);
    message.push_back(0);
    GroupWhisperText::Append(rest, message);
    // The size counts the name count's own byte and all that follows it: 40 bytes of names and
    // text give 41.
    const _chat_multi_far_request_clzo head{.wDataSize = static_cast<uint16_t>(1 + rest.size()),
                                            .byCount = static_cast<uint8_t>(names.size())};
    Bytes body = EncodeHeaded(head, ByteView(rest));
    if (!ZqMessages::Fits(head.Op, true, body)) return std::nullopt;
    return ZqWire::Build(head.Op, body);
}

// The number of names left after cleaning picks the way: none sends nothing, one goes as an
// ordinary whisper, and two up to MaxGroup go as one group message.
void SocialFeature::GroupWhisper(const std::vector<std::string>& to, std::string_view text) {
    const std::vector<std::string> names = GroupNames(to, OwnName());
    if (names.empty()) return;
    if (names.size() == 1) {
        const auto frame = ZqChat::Build(ChatChannel::Whisper, text, names.front());
        if (frame && _context.Send(*frame)) ++_zone.ChatSent;
        if (ZqChatCommands::History* whispered = _zone.WhisperNames()) whispered->Add(names.front());
        return;
    }
    // BuildGroupWhisper would refuse this too, but without a word; the test here lets the player
    // see why nothing was sent.
    if (names.size() > MaxGroup) {
        Say(ZqStep3Data::Text(TextTooMany));
        return;
    }
    const auto frame = BuildGroupWhisper(names, text);
    if (!frame || !SendStub(*frame, Format("{0} group whisper to {1}", Op::chat_multi_far_request_clzo, Joined(names))))
        return;
    // The group is replaced after a successful send, so a failed one leaves the former group in
    // place for replies.
    Group = names;
    ++GroupWhispers;
}

bool SocialFeature::GroupReply(std::string_view text) {
    // A reply goes to the group only if the last whisper came from these same names in the same
    // order. Sending to another group changes Group but not LastWhisperer, and the two then
    // differ.
    if (Group.empty() || LastWhisperer != Joined(Group)) return false;
    if (const auto frame = BuildGroupWhisper(Group, text))
        SendStub(*frame, Format("{0} group reply", Op::chat_multi_far_request_clzo));
    return true;
}

void SocialFeature::AwayPartyInvite(std::string_view name) {
    const std::string trimmed(Trim(name));
    if (trimmed.empty()) return;
    // The own name is turned away with a line before any request is built.
    if (trimmed == OwnName()) {
        Say(ZqStep3Data::Text(TextInviteSelf));
        return;
    }
    away_party_invitation invite;
    const Bytes encoded = ZqChat::Encode(trimmed, MaxName);
    std::ranges::copy(encoded, invite.wszDstName.begin());
    if (SendStub(ZqWire::Build(invite), Format("{0} away party invitation {1}", Op::away_party_invitation, trimmed)))
        ++AwayInvites;
}

std::string SocialFeature::AwayPartyText(int code) {
    // The code is the index into the table: 0 gives text 2785 and 11 gives 3594. A code of 12 or
    // more, or a negative one, falls to the general text, which shows the number.
    if (code >= 0 && code < static_cast<int>(std::size(AwayTexts))) return ZqStep3Data::Text(AwayTexts[code]);
    return ZqLang::Printf(ZqStep3Data::Text(TextAwayOther), code);
}

bool SocialFeature::ParseGroupWhisper(ByteView body, std::string& sender, std::vector<std::string>& names,
                                      std::string& text) {
    using Head = _chat_multi_far_trans_zocl;
    // The entry lets through only a body as long as its head says, so the names and the text lie within it.
    if (!ZqMessages::TryRead<Head>(body)) return false;
    const ByteView data = body;
    size_t at = WireSize<Head>;
    // The position moves through the body in order: sender, count, that many names, length, text.
    // Each single byte is read only after a test that the data reaches it.
    const auto from = GroupWhisperNames::Name::Read(data, at);
    if (!from || at >= data.size()) return false;
    const size_t count = data[at++];
    const auto listed = GroupWhisperNames::Read(data, at, count);
    if (!listed || at >= data.size()) return false;
    sender = ZqText::CStr(ByteView(*from));
    names.clear();
    for (const GroupWhisperNames::Item& name : *listed)
        names.push_back(ZqText::CStr(ByteView(name.Name)));
    // The text alone may be cut at the end of the data.
    const size_t length = data[at++];
    // A length of 50 with 20 bytes left reads 20. If the length is the last byte, the text is
    // empty.
    text = ZqText::CStr(data.subspan(at, std::min(length, data.size() - at)));
    return true;
}

void SocialFeature::OnGroupWhisper(ByteView body) {
    std::string sender, text;
    std::vector<std::string> names;
    if (!ParseGroupWhisper(body, sender, names, text)) return;
    // The sender comes first and is not repeated if the list names it too. From sender "B" with
    // the names "A", "B", "C" the line shows "B,A,C"; for the player "A" the group becomes "B",
    // "C".
    std::vector<std::string> everyone{sender};
    for (const std::string& name : names)
        if (name != sender) everyone.push_back(name);
    const std::string own = OwnName();
    Group.clear();
    for (const std::string& name : everyone)
        if (name != own) Group.push_back(name);
    // Making the two equal is what lets GroupReply answer this group.
    LastWhisperer = Joined(Group);
    _context.Combat.OnChat(ChatLine{.Type = GroupLineType, .Sender = Joined(everyone), .Text = text});
}

void SocialFeature::OnGuildInfo(ByteView body) {
    using Info = _guild_query_info_result_zocl;
    // A body that ends before the name is dropped whole. The emblem and the grade come later and
    // are each tested on their own, so a shorter answer still gives the name.
    if (!Holds(body, &Info::wszGuildName)) return;
    const auto info = ZqWire::Read<Info>(body);
    const uint32_t serial = info.dwGuildSerial;
    _guildNames[serial] = FieldName(info.wszGuildName);
    if (Holds(body, &Info::dwEmblemMark)) _guildEmblems[serial] = {info.dwEmblemBack, info.dwEmblemMark};
    // A grade of 0 is stored as 1, so a known grade is at least 1.
    if (Holds(body, &Info::byGrade)) _guildGrades[serial] = std::max<uint8_t>(info.byGrade, 1);
    // The name must be stored by now, since the waiting join looks it up again at once.
    if (_afterGuildName && serial == _afterGuildSerial) {
        // The continuation is taken out and cleared before it runs, because it may store a new
        // one: if the player has changed guild meanwhile, the join waits for that guild's name.
        // Clearing afterwards would lose it.
        const std::function<void()> join = std::move(_afterGuildName);
        _afterGuildName = nullptr;
        join();
    }
}

void SocialFeature::JoinSent() {
    _join.Raise(NowMs());
}

void SocialFeature::OnJoinResult(ByteView body) {
    // Every result ends the waiting, a refusal too, so that the player can apply again.
    _join.Lower();
    const auto result = ZqWire::Read<_guild_join_apply_result_zocl>(body);
    const uint8_t code = result.byRetCode;
    if (code != 0) {
        if (const auto text = ZqGuildNpc::ErrorText(code)) Say(*text);
        return;
    }
    // The name is kept for a later rejection, whose handler fills its text from this field.
    if (Holds(body, &_guild_join_apply_result_zocl::wszGuildName)) _appliedGuild = FieldName(result.wszGuildName);
    // The guild board reads only a whole answer, so the guild NPC's state is set from here for every lodged one.
    JoinLodged.Emit();
}

void SocialFeature::OnAwayQuestion(ByteView body) {
    const auto question = ZqMessages::TryRead<away_party_join_invitation_question>(body);
    if (!question) return;
    _awayBossIndex = question->wBossIndex;
    _awayBossSerial = question->dwBossSerial;
    const std::string name = FieldName(question->wszBossName);
    // The index and serial are copied into the answer, so a second question that overwrites the
    // fields does not redirect the reply to the first.
    const auto answer = [this, index = _awayBossIndex, serial = _awayBossSerial](uint8_t value) {
        const _away_party_join_invitation_answer_clzo reply{
            .byAnswer = value, .wBossIndex = index, .dwBossSerial = serial};
        SendStub(ZqWire::Build(reply),
                 Format("{0} away party answer {1}", Op::away_party_join_invitation_answer_clzo, value));
    };
    // The first callback answers 0 and the second 1. Both are guarded, since the event can still
    // be waiting when the login's wiring has ended.
    _context.App.Events.Add(
        EventKind::Party, true, [name] { return ZqLang::Printf(ZqStep3Data::Text(TextAwayQuestion), name); },
        Guarded([answer] { answer(0); }), Guarded([answer] { answer(1); }), static_cast<int64_t>(Now() * 1000));
}

// False marks messages that are merely read along, such as looks and downloads, so other handlers
// still get them. True ends the handling here, even when the body could not be read.
bool SocialFeature::OnCharMenuPacket(ZqOp op, ByteView body) {
    if (op == Op::base_download_result_zocl) {
        if (const auto base = ZqMessages::TryRead<_base_download_result_zocl>(body))
            OwnHonorRank = base->byHonorGuildRank;
        return false;
    }
    // The looks name the guild and the honour rank only as far as they came.
    if (op == Op::other_shape_all_zocl) {
        using Looks = _other_shape_all_zocl;
        const auto looks = ZqWire::Read<Looks>(body);
        // A field the body does not reach leaves the value known before in place instead of
        // overwriting it with a default.
        if (Holds(body, &Looks::dwGuildSerial)) _playerGuild[looks.dwSerial] = looks.dwGuildSerial;
        if (Holds(body, &Looks::byHonorGuildRank)) _playerHonor[looks.dwSerial] = looks.byHonorGuildRank;
        return false;
    }
    if (op == Op::other_shape_part_zocl) {
        using Looks = _other_shape_part_zocl;
        const auto looks = ZqWire::Read<Looks>(body);
        if (Holds(body, &Looks::byHonorGuildRank)) _playerHonor[looks.dwSerial] = looks.byHonorGuildRank;
        return false;
    }
    if (op == Op::player_guild) {
        if (Holds(body, &player_guild::dwGuildSerial)) {
            const auto guild = ZqWire::Read<player_guild>(body);
            _playerGuild[guild.dwPlayerSerial] = guild.dwGuildSerial;
        }
        return false;
    }
    if (op == Op::chat_multi_far_trans_zocl) {
        OnGroupWhisper(body);
        return true;
    }
    if (op == Op::chat_multi_far_failure) {
        const auto failed = ZqMessages::TryRead<chat_multi_far_failure>(body);
        // Codes 1 to 3 map to neighbouring texts: 1 gives 2157 and 3 gives 2159. Any other code
        // says nothing.
        if (failed && failed->byErrCode >= 1 && failed->byErrCode <= 3)
            Say(ZqLang::Printf(ZqStep3Data::Text(TextWhisperFailed + failed->byErrCode - 1),
                               FieldName(failed->wszName)));
        return true;
    }
    if (op == Op::away_party_invitation_result_zocl) {
        if (const auto result = ZqMessages::TryRead<_away_party_invitation_result_zocl>(body))
            Say(AwayPartyText(result->byRetCode));
        return true;
    }
    if (op == Op::away_party_join_invitation_question) {
        OnAwayQuestion(body);
        return true;
    }
    if (op == Op::guild_join_apply_result_zocl) {
        OnJoinResult(body);
        return true;
    }
    if (op == Op::guild_join_apply_reject_inform_zocl) {
        // The name is copied for the event's text function, which may run after the field is
        // cleared below.
        const std::string guild = _appliedGuild;
        _context.App.Events.Add(
            EventKind::Guild, false, [guild] { return ZqLang::Printf(ZqStep3Data::Text(TextRejected), guild); },
            nullptr, nullptr, static_cast<int64_t>(Now() * 1000));
        _appliedGuild.clear();
        return true;
    }
    if (op == Op::guild_query_info_result_zocl) {
        OnGuildInfo(body);
        return true;
    }
    return false;
}

void SocialFeature::TickCharMenu(double now) {
    // Another character of the same login learns again which guild each player around it is in.
    if (const uint32_t self = _context.Step3.SelfSerial; self != 0 && self != _character) {
        // The first character clears nothing, so guilds reported before its serial was known are
        // kept. Guild names, emblems and grades stay as well, being stored by guild and not by
        // player.
        if (_character != 0) _playerGuild.clear();
        _character = self;
    }
    // Runs each frame so that an application without an answer gives up its mark when its time is
    // over.
    _join.Tick(static_cast<int64_t>(now * 1000));
}

}  // namespace zq
