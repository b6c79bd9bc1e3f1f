/*
 * Turns the server's party and guild messages into calls on an IStep3Sink, and builds the party
 * and guild requests that go the other way. Topics::DispatchCompany has Run look the opcode up in
 * Handlers; the function found there reads a record from the body and passes its fields to the
 * sink. Nothing is kept between messages. The Build functions do not use the table; they return
 * the request's bytes and leave sending to the caller.
 */
#include <fmt/format.h>

#include "Net/Feeds/Character/Step3Topics.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/GuildRecords.h"
#include "Protocol/Records/GuildRequests.h"
#include "Protocol/Records/PartyRecords.h"
#include "Protocol/Records/PartyRequests.h"

namespace zq::ZqStep3Feed {
namespace {

using namespace Topics;

std::string NameOf(const TextField<17>& field) {
    return ZqText::CStr(ByteView(field));
}

// HeldEntries goes by what the body holds, not by the count alone: if byListNum says 8 but three
// entries came whole, the sink gets three members. An empty list is still reported, with the loot
// mode.
void ReportParty(ByteView body, IStep3Sink& sink) {
    using Joiner = _party_join_joiner_result_zocl;
    const auto party = ReadThrough(body, &Joiner::byListNum);
    std::vector<PartyMember> members;
    for (const auto& member : HeldEntries(body, party, &Joiner::List, party.byListNum))
        members.push_back({.Index = member.wIndex, .Serial = member.dwSerial, .Name = NameOf(member.wszAvatorName)});
    sink.OnPartyList(party.byLootShareMode, members);
}

PartyMember ReadJoiner(ByteView body) {
    const auto joiner = WholeRecord<_party_join_member_result_zocl>(body);
    return {.Index = joiner.wIndex, .Serial = joiner.dwJoinerSerial, .Name = NameOf(joiner.wszJoinerName)};
}

// The roster behind the head goes to GuildNames as raw bytes. If no guild name is found there, the
// sink still hears the serial and grade, with an empty list.
void ReportGuild(ByteView body, IStep3Sink& sink) {
    const auto head = ReadThrough(body, &_guild_member_download_zocl::wDataSize);
    sink.OnGuild(head.dwGuildSerial, head.byGuildGrade, GuildNames(GuildRosterPart(body)));
}

void ReportQuestion(bool application, const _CLID& asker, IStep3Sink& sink) {
    sink.OnPartyQuestion(application, asker.wIndex, asker.dwSerial);
}

// Run takes the first entry that matches, so a second one for the same opcode would not be
// reached. The lambdas must capture nothing, or they could not convert to Handler's plain function
// pointer.
constexpr Handler Handlers[] = {
    {Op::party_join_invitation_question_zocl,
     [](ByteView body, IStep3Sink& sink) {
         const auto question = WholeRecord<_party_join_invitation_question_zocl>(body);
         // An invitation carries the asker's index and serial as two fields, an application as a
         // ready _CLID; packing them here lets both share ReportQuestion.
         ReportQuestion(false, {.wIndex = question.wSrcIndex, .dwSerial = question.dwSrcSerial}, sink);
     }},
    {Op::party_join_application_question_zocl,
     [](ByteView body, IStep3Sink& sink) {
         ReportQuestion(true, WholeRecord<_party_join_application_question_zocl>(body).idApplicant, sink);
     }},
    {Op::party_join_joiner_result_zocl, ReportParty},
    {Op::party_join_member_result_zocl, [](ByteView body, IStep3Sink& sink) { sink.OnPartyJoined(ReadJoiner(body)); }},
    {Op::party_leave_self_result_zocl,
     [](ByteView body, IStep3Sink& sink) {
         sink.OnPartyLeave(WholeRecord<_party_leave_self_result_zocl>(body).dwExiterSerial, false);
     }},
    {Op::party_leave_compulsion_result_zocl,
     [](ByteView body, IStep3Sink& sink) {
         sink.OnPartyLeave(WholeRecord<_party_leave_compulsion_result_zocl>(body).dwExiterSerial, true);
     }},
    {Op::party_disjoint_result_zocl,
     [](ByteView body, IStep3Sink& sink) {
         // A zero flag makes no call on the sink, yet Run still returns true because the opcode
         // was found.
         if (WholeRecord<_party_disjoint_result_zocl>(body).bDisjointed) sink.OnPartyDisjoint();
     }},
    {Op::party_succession_result_zocl,
     [](ByteView body, IStep3Sink& sink) {
         sink.OnPartyBoss(WholeRecord<_party_succession_result_zocl>(body).dwSuccessorSerial);
     }},
    {Op::party_member_info_upd,
     [](ByteView body, IStep3Sink& sink) {
         // The map, the place and the effects behind the level are not shown.
         const auto info = ReadThrough(body, &_party_member_info_upd::byLv);
         sink.OnPartyMember(info.dwMemSerial, info.wHPRate, info.wFPRate, info.wSPRate, info.byLv);
     }},
    {Op::party_member_hp_upd,
     [](ByteView body, IStep3Sink& sink) {
         const auto hp = WholeRecord<party_member_hp_upd>(body);
         // Unchanged is -1, so a rate of 0 still reaches the sink as a real value, distinct from
         // the three figures that this message lacks.
         sink.OnPartyMember(hp.dwMemSerial, hp.wHPRate, Unchanged, Unchanged, Unchanged);
     }},
    {Op::party_member_fp_upd,
     [](ByteView body, IStep3Sink& sink) {
         const auto fp = WholeRecord<party_member_fp_upd>(body);
         sink.OnPartyMember(fp.dwMemSerial, Unchanged, fp.wFPRate, Unchanged, Unchanged);
     }},
    {Op::party_member_sp_upd,
     [](ByteView body, IStep3Sink& sink) {
         const auto sp = WholeRecord<party_member_sp_upd>(body);
         sink.OnPartyMember(sp.dwMemSerial, Unchanged, Unchanged, sp.wSPRate, Unchanged);
     }},
    {Op::party_member_lv_upd,
     [](ByteView body, IStep3Sink& sink) {
         const auto level = WholeRecord<party_member_lv_upd>(body);
         sink.OnPartyMember(level.dwMemSerial, Unchanged, Unchanged, Unchanged, level.byLv);
     }},
    {Op::guild_member_download_zocl, ReportGuild},
};

}  // namespace

bool Topics::DispatchCompany(ZqOp op, ByteView body, IStep3Sink& sink) {
    return Run(Handlers, op, body, sink);
}

// Gives the guild's name first, then one string per member in roster order: a member Rook of level
// 50 and class 3 becomes Rook|50|3.
std::vector<std::string> GuildNames(ByteView data) {
    const GuildRosterRead roster = ReadGuildRoster(data);
    // Without a guild name the members are left out too, so a non-empty result has the name at
    // index 0 and members from index 1.
    if (!roster.GuildName) return {};
    std::vector<std::string> names{ZqText::CStr(ByteView(*roster.GuildName))};
    for (const GuildRoster::Item& member : roster.Members)
        names.push_back(
            fmt::format("{}|{}|{}", ZqText::CStr(ByteView(member.Name)), member.Fields.byLevel, member.Fields.byClass));
    return names;
}

Bytes BuildPartyInvite(uint16_t dstIndex) {
    return ZqWire::Build(_party_join_invitation_clzo{.wDstIndex = dstIndex});
}

Bytes BuildPartyApply(uint16_t bossIndex) {
    return ZqWire::Build(_party_join_application_clzo{.wBossIndex = bossIndex});
}

Bytes BuildPartyAnswer(bool application, uint16_t index, uint32_t serial) {
    // Both answers have the same _CLID body, so the opcode must be chosen here. The flag means
    // what it does in OnPartyQuestion: true for an application, false for an invitation.
    const ZqOp op = application ? Op::party_join_application_answer_clzo : Op::party_join_invitation_answer_clzo;
    return ZqWire::Build(op, _CLID{.wIndex = index, .dwSerial = serial});
}

Bytes BuildPartyLeave() {
    return ZqWire::Build(Op::party_leave_self_request_clzo);
}

Bytes BuildPartyKick(uint32_t serial) {
    return ZqWire::Build(_party_leave_compulsion_request_clzo{.dwExiterSerial = serial});
}

Bytes BuildGuildDownload() {
    return ZqWire::Build(_guild_download_request_clzo{});
}

}  // namespace zq::ZqStep3Feed
