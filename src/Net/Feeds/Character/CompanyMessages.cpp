#include <fmt/format.h>

#include "Net/Feeds/Character/Step3Topics.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Common/RequestWriter.h"
#include "Protocol/Records/GuildRecords.h"

namespace zq::ZqStep3Feed {
namespace {

enum Message : uint16_t {
    InvitationQuestion = ZqOp{16, 2}.Packed(),
    ApplicationQuestion = ZqOp{16, 5}.Packed(),
    JoinedParty = ZqOp{16, 7}.Packed(),
    MemberJoined = ZqOp{16, 8}.Packed(),
    MemberLeft = ZqOp{16, 10}.Packed(),
    MemberKicked = ZqOp{16, 12}.Packed(),
    PartyDisjoint = ZqOp{16, 14}.Packed(),
    PartySuccession = ZqOp{16, 16}.Packed(),
    MemberInfo = ZqOp{16, 19}.Packed(),
    MemberHp = ZqOp{16, 20}.Packed(),
    MemberFp = ZqOp{16, 21}.Packed(),
    MemberSp = ZqOp{16, 22}.Packed(),
    MemberLevel = ZqOp{16, 23}.Packed(),
    GuildMemberDownload = ZqOp{27, 3}.Packed(),
};

void ReportParty(BodyReader& in, IStep3Sink& sink) {
    constexpr size_t MemberSize = 23;

    const uint8_t lootMode = in.U8();
    const auto members = in.List(in.U8(), MemberSize, [](BodyReader& entry) {
        return PartyMember{.Index = entry.U16(), .Serial = entry.U32(), .Name = entry.Name()};
    });
    sink.OnPartyList(lootMode, members);
}

PartyMember ReadJoiner(BodyReader& in) {
    PartyMember member{.Serial = in.U32(), .Name = in.Name()};
    in.Skip(1);  // the loot mode
    member.Index = in.U16();
    return member;
}

void ReportGuild(ByteView body, IStep3Sink& sink) {
    if (body.size() < WireSize<_guild_member_download_zocl>) throw DataError("a guild download cut short");
    const auto head = DecodeRecord<_guild_member_download_zocl>(body);
    sink.OnGuild(head.dwGuildSerial, head.byGuildGrade, GuildNames(GuildRosterPart(body)));
}

}  // namespace

bool Topics::DispatchCompany(ZqOp op, ByteView body, IStep3Sink& sink) {
    BodyReader in(body);
    switch (op.Packed()) {
        case InvitationQuestion: sink.OnPartyQuestion(false, in.U16At(0), in.U32At(2)); break;
        case ApplicationQuestion: sink.OnPartyQuestion(true, in.U16At(0), in.U32At(2)); break;
        case JoinedParty: ReportParty(in, sink); break;
        case MemberJoined: sink.OnPartyJoined(ReadJoiner(in)); break;
        case MemberLeft: sink.OnPartyLeave(in.U32(), false); break;
        case MemberKicked: sink.OnPartyLeave(in.U32(), true); break;
        case PartyDisjoint:
            if (in.Bool()) sink.OnPartyDisjoint();
            break;
        case PartySuccession: sink.OnPartyBoss(in.U32()); break;
        case MemberInfo: sink.OnPartyMember(in.U32At(0), in.U16At(4), in.U16At(6), in.U16At(8), in.U8At(10)); break;
        case MemberHp: sink.OnPartyMember(in.U32At(0), in.U16At(4), Unchanged, Unchanged, Unchanged); break;
        case MemberFp: sink.OnPartyMember(in.U32At(0), Unchanged, in.U16At(4), Unchanged, Unchanged); break;
        case MemberSp: sink.OnPartyMember(in.U32At(0), Unchanged, Unchanged, in.U16At(4), Unchanged); break;
        case MemberLevel: sink.OnPartyMember(in.U32At(0), Unchanged, Unchanged, Unchanged, in.U8At(4)); break;
        case GuildMemberDownload: ReportGuild(body, sink); break;
        default: return false;
    }
    return true;
}

std::vector<std::string> GuildNames(ByteView data) {
    const GuildRosterRead roster = ReadGuildRoster(data);
    if (!roster.GuildName) return {};
    std::vector<std::string> names{ZqText::CStr(ByteView(*roster.GuildName))};
    for (const GuildRoster::Item& member : roster.Members)
        names.push_back(
            fmt::format("{}|{}|{}", ZqText::CStr(ByteView(member.Name)), member.Fields.byLevel, member.Fields.byClass));
    return names;
}

Bytes BuildPartyInvite(uint16_t dstIndex) {
    return RequestWriter({16, 1}).U16(dstIndex).Frame();
}

Bytes BuildPartyApply(uint16_t bossIndex) {
    return RequestWriter({16, 4}).U16(bossIndex).Frame();
}

Bytes BuildPartyAnswer(bool application, uint16_t index, uint32_t serial) {
    return RequestWriter(application ? ZqOp{16, 6} : ZqOp{16, 3}).U16(index).U32(serial).Frame();
}

Bytes BuildPartyLeave() {
    return RequestWriter({16, 9}).Frame();
}

Bytes BuildPartyKick(uint32_t serial) {
    return RequestWriter({16, 11}).U32(serial).Frame();
}

Bytes BuildGuildDownload() {
    return RequestWriter({27, 5}).Zeros(1).Frame();
}

}  // namespace zq::ZqStep3Feed
