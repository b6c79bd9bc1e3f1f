#include "server/People/PartyFeature.h"

#include <algorithm>

#include "Net/Feeds/Chat/ZqText.h"
#include "server/Zone/EntryFeature.h"

namespace zq {
namespace {

constexpr ZqOp InviteRequest{16, 1};
constexpr ZqOp InviteQuestion{16, 2};
constexpr ZqOp InviteAnswer{16, 3};
constexpr ZqOp PartyBlockReport{13, 30};
constexpr ZqOp JoinedList{16, 7};
constexpr ZqOp MemberJoined{16, 8};
constexpr ZqOp LeaveRequest{16, 9};
constexpr ZqOp MemberLeft{16, 10};
constexpr ZqOp KickRequest{16, 11};
constexpr ZqOp MemberKicked{16, 12};
constexpr ZqOp Disjoint{16, 14};
constexpr ZqOp SuccessionRequest{16, 15};
constexpr ZqOp Succession{16, 16};
constexpr ZqOp MemberRow{16, 19};
constexpr int FullRate = 10000;
constexpr uint8_t LootMode = 0;

/// A point as a share of its most, in ten-thousandths.
uint16_t Rate(int points, int most) {
    return static_cast<uint16_t>(
        most <= 0 ? 0 : std::clamp(points * int64_t{FullRate} / most, int64_t{0}, int64_t{FullRate}));
}

void WriteName(ByteWriter& out, const ZoneClient& client) {
    out.FixedText(AsText(ZqText::Cp1251(client.Character->Name, ZqText::NameField)), ZqText::NameField);
}

}  // namespace

PartyFeature::PartyFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    Router& router = context.ZoneRouter;
    router.Exact(InviteRequest, 2, [this](Peer& peer, ByteView body) { OnInvite(peer, body); });
    router.Exact(InviteAnswer, 6, [this](Peer& peer, ByteView body) { OnAnswer(peer, body); });
    router.Exact(PartyBlockReport, 1,
                 [this](Peer& peer, ByteView body) { InWorld(peer).PartyAsksBlocked = body[0] != 0; });
    router.Exact(LeaveRequest, 0, [this](Peer& peer, ByteView) { OnLeave(peer); });
    router.Exact(KickRequest, 4, [this](Peer& peer, ByteView body) { OnKick(peer, body); });
    router.Exact(SuccessionRequest, 4, [this](Peer& peer, ByteView body) { OnSuccession(peer, body); });
    context.ClosedHandlers.push_back([this](Peer& peer) {
        if (const ZoneClient* client = _clients.Find(peer); client && client->Character) {
            Leave(client->AvatarSerial, false);
            std::erase_if(_invitations, [&](const auto& entry) {
                return entry.first == client->AvatarSerial || entry.second == client->AvatarSerial;
            });
        }
    });
}

ZoneClient& PartyFeature::InWorld(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a party request outside the world");
    return client;
}

PartyFeature::Party* PartyFeature::PartyOf(uint32_t avatar) {
    for (Party& party : _parties) {
        if (std::ranges::find(party.Members, avatar) != party.Members.end()) return &party;
    }
    return nullptr;
}

std::vector<uint32_t> PartyFeature::MembersOf(uint32_t avatar) const {
    for (const Party& party : _parties) {
        if (std::ranges::find(party.Members, avatar) != party.Members.end()) return party.Members;
    }
    return {};
}

void PartyFeature::OnInvite(Peer& peer, ByteView body) {
    Invite(InWorld(peer), ByteReader(body).U16());
}

bool PartyFeature::Invite(ZoneClient& inviter, uint16_t index) {
    ZoneClient* invited = nullptr;
    _clients.ForEach([&](ZoneClient& client) {
        if (client.InWorld() && client.Index == index && &client != &inviter) invited = &client;
    });
    const Party* party = PartyOf(inviter.AvatarSerial);
    if (!invited || invited->PartyAsksBlocked || PartyOf(invited->AvatarSerial) ||
        (party && party->Boss != inviter.AvatarSerial) || (party && party->Members.size() >= MaxMembers)) {
        return false;
    }
    _invitations.emplace(invited->AvatarSerial, inviter.AvatarSerial);
    ByteWriter out;
    out.U16(inviter.Index).U32(inviter.AvatarSerial);
    invited->Link.Send(InviteQuestion, out.View());
    return true;
}

void PartyFeature::OnAnswer(Peer& peer, ByteView body) {
    ZoneClient& joiner = InWorld(peer);
    ByteReader in(body);
    in.Skip(2);
    const uint32_t inviterSerial = in.U32();
    // Only an invitation that was made may be answered, and only by the one invited.
    const auto [first, last] = _invitations.equal_range(joiner.AvatarSerial);
    const auto invitation = std::find_if(first, last, [&](const auto& entry) { return entry.second == inviterSerial; });
    if (invitation == last) {
        _context.Violations.Report(peer, "answered a party invitation that it did not get");
        return;
    }
    _invitations.erase(invitation);
    ZoneClient* inviter = _clients.ByAvatar(inviterSerial);
    if (!inviter || !inviter->InWorld() || PartyOf(joiner.AvatarSerial)) return;

    Party* party = PartyOf(inviterSerial);
    const bool founded = party == nullptr;
    if (founded) party = &_parties.emplace_back(Party{.Boss = inviterSerial, .Members = {inviterSerial}});
    if (party->Members.size() >= MaxMembers) return;
    for (const uint32_t member : party->Members) {
        ZoneClient* other = _clients.ByAvatar(member);
        if (!other || founded) continue;
        ByteWriter out;
        out.U32(joiner.AvatarSerial);
        WriteName(out, joiner);
        out.U8(LootMode).U16(joiner.Index);
        other->Link.Send(MemberJoined, out.View());
    }
    party->Members.push_back(joiner.AvatarSerial);
    SendList(*party, joiner);
    if (founded) SendList(*party, *inviter);
    SendRows(*party);
}

void PartyFeature::SendRows(const Party& party) {
    for (const uint32_t about : party.Members) {
        const ZoneClient* client = _clients.ByAvatar(about);
        if (!client || !client->Character) continue;
        const CharacterRecord& character = *client->Character;
        const int most = EntryFeature::MaxPoints(character.Level);
        ByteWriter out;
        out.U32(about).U16(Rate(character.Hp, most)).U16(Rate(character.Fp, most)).U16(Rate(character.Sp, most));
        out.U8(static_cast<uint8_t>(std::clamp(character.Level, 0, 255))).U8(static_cast<uint8_t>(character.Map));
        out.I16(static_cast<int16_t>(character.Pos[0])).I16(static_cast<int16_t>(character.Pos[2]));
        out.U8(0);  // no lasting effects are kept here
        const Bytes frame = ZqWire::Build(MemberRow, out.View());
        for (const uint32_t member : party.Members) {
            if (member == about) continue;
            if (ZoneClient* other = _clients.ByAvatar(member)) other->Link.Send(frame);
        }
    }
}

void PartyFeature::OnSuccession(Peer& peer, ByteView body) {
    const ZoneClient& boss = InWorld(peer);
    const uint32_t heir = ByteReader(body).U32();
    Party* party = PartyOf(boss.AvatarSerial);
    if (!party || party->Boss != boss.AvatarSerial || heir == boss.AvatarSerial ||
        std::ranges::find(party->Members, heir) == party->Members.end()) {
        _context.Violations.Report(peer, "handed on the lead of a party that it does not lead");
        return;
    }
    party->Boss = heir;
    const Bytes frame = ZqWire::Build(Succession, ByteWriter().U32(heir).Take());
    for (const uint32_t member : party->Members) {
        if (ZoneClient* client = _clients.ByAvatar(member)) client->Link.Send(frame);
    }
}

void PartyFeature::SendList(const Party& party, ZoneClient& to) {
    ByteWriter out;
    out.U8(LootMode).U8(static_cast<uint8_t>(party.Members.size()));
    for (const uint32_t member : party.Members) {
        const ZoneClient* client = _clients.ByAvatar(member);
        out.U16(client ? client->Index : 0).U32(member);
        if (client) {
            WriteName(out, *client);
        } else {
            out.Fill(ZqText::NameField);
        }
    }
    to.Link.Send(JoinedList, out.View());
}

void PartyFeature::OnLeave(Peer& peer) {
    const ZoneClient& client = InWorld(peer);
    if (!PartyOf(client.AvatarSerial)) throw std::runtime_error("left a party that it is not in");
    Leave(client.AvatarSerial, false);
}

void PartyFeature::OnKick(Peer& peer, ByteView body) {
    const ZoneClient& boss = InWorld(peer);
    const uint32_t kicked = ByteReader(body).U32();
    const Party* party = PartyOf(boss.AvatarSerial);
    if (!party || party->Boss != boss.AvatarSerial || kicked == boss.AvatarSerial ||
        std::ranges::find(party->Members, kicked) == party->Members.end()) {
        _context.Violations.Report(peer, "put out of a party by someone who does not lead it");
        return;
    }
    Leave(kicked, true);
}

void PartyFeature::Leave(uint32_t avatar, bool kicked) {
    Party* party = PartyOf(avatar);
    if (!party) return;
    ByteWriter out;
    out.U32(avatar);
    if (!kicked) out.U8(0);
    const Bytes frame = ZqWire::Build(kicked ? MemberKicked : MemberLeft, out.View());
    for (const uint32_t member : party->Members) {
        if (ZoneClient* client = _clients.ByAvatar(member)) client->Link.Send(frame);
    }
    std::erase(party->Members, avatar);
    if (party->Boss == avatar && !party->Members.empty()) party->Boss = party->Members.front();
    if (party->Members.size() > 1) return;
    for (const uint32_t member : party->Members) {
        if (ZoneClient* client = _clients.ByAvatar(member)) client->Link.Send(Disjoint, Bytes{1});
    }
    std::erase_if(_parties, [&](const Party& each) { return &each == party; });
}

}  // namespace zq
