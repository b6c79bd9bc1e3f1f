#include "server/People/PartyFeature.h"

#include <algorithm>

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "server/Admin/AdminCommands.h"
#include "server/Zone/EntryFeature.h"

namespace zq {
namespace {

/// The away invitation's answers to its sender, as the client's texts number them.
constexpr uint8_t AwaySent = 0, AwayNotOnline = 1, AwayInParty = 2, AwayFull = 3, AwayNotLeader = 4, AwayLocked = 8,
                  AwayRefused = 6, AwayNoInvitations = 10;
constexpr int FullRate = 10000;
constexpr uint8_t LootModes = 3;
constexpr size_t MaxRowEffects = 16;

/// A point as a share of its most, in ten-thousandths.
uint16_t Rate(int points, int most) {
    return static_cast<uint16_t>(
        most <= 0 ? 0 : std::clamp(points * int64_t{FullRate} / most, int64_t{0}, int64_t{FullRate}));
}

void WriteName(ByteWriter& out, std::string_view name) {
    out.FixedText(AsText(ZqText::Cp1251(name, ZqText::NameField)), ZqText::NameField);
}

void WriteName(ByteWriter& out, const ZoneClient& client) {
    WriteName(out, client.Character->Name);
}

}  // namespace

PartyFeature::PartyFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    Router& router = context.ZoneRouter;
    router.Take(Op::party_join_invitation_clzo, [this](Peer& peer, ByteView body) { OnInvite(peer, body); });
    router.Take(Op::party_join_invitation_answer_clzo, [this](Peer& peer, ByteView body) { OnAnswer(peer, body); });
    router.Take(Op::party_req_block_report_clzo,
                [this](Peer& peer, ByteView body) { InWorld(peer).PartyAsksBlocked = body[0] != 0; });
    router.Take(Op::party_leave_self_request_clzo, [this](Peer& peer, ByteView) { OnLeave(peer); });
    router.Take(Op::party_leave_compulsion_request_clzo, [this](Peer& peer, ByteView body) { OnKick(peer, body); });
    router.Take(Op::party_succession_request_clzo, [this](Peer& peer, ByteView body) { OnSuccession(peer, body); });
    router.Take(Op::away_party_invitation, [this](Peer& peer, ByteView body) { OnAwayInvite(peer, body); });
    router.Take(Op::away_party_join_invitation_answer_clzo,
                [this](Peer& peer, ByteView body) { OnAwayAnswer(peer, body); });
    router.Take(Op::party_lock_request_clzo, [this](Peer& peer, ByteView body) { OnLock(peer, body); });
    router.Take(Op::alter_party_loot_share_request_clzo, [this](Peer& peer, ByteView body) { OnLootMode(peer, body); });
    context.Admin->Add("/party bots", "INDEX [COUNT]", [this](auto words) {
        const int index = AdminArguments::Int(words, 0);
        const int count = words.size() > 1 ? std::clamp(AdminArguments::Int(words, 1), 1, 7) : 7;
        ZoneClient* player = nullptr;
        _clients.ForEach([&](ZoneClient& client) {
            if (client.InWorld() && client.Index == index) player = &client;
        });
        if (!player) throw std::invalid_argument(Format("no player in the world with index {0}", index));
        const int added = AddBots(*player, count);
        return Format("{0} members join the party of {1}", added, player->Character->Name);
    });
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

uint32_t PartyFeature::BossOf(uint32_t avatar) const {
    for (const Party& party : _parties) {
        if (std::ranges::find(party.Members, avatar) != party.Members.end()) return party.Boss;
    }
    return 0;
}

std::string PartyFeature::BotName(uint32_t serial) const {
    const auto found = _bots.find(serial);
    return found == _bots.end() ? std::string() : found->second;
}

int PartyFeature::AddBots(ZoneClient& player, int count) {
    Party* party = PartyOf(player.AvatarSerial);
    if (party && party->Boss != player.AvatarSerial) throw std::invalid_argument("the player does not lead the party");
    if (!party) party = &_parties.emplace_back(Party{.Boss = player.AvatarSerial, .Members = {player.AvatarSerial}});
    int added = 0;
    while (added < count && party->Members.size() < MaxMembers) {
        const uint32_t serial = _nextBot++;
        const std::string name = Format("Mate{0}", serial - 0x7E000000);
        ByteWriter out;
        out.U32(serial);
        WriteName(out, name);
        out.U8(party->LootMode).U16(0);
        ToAll(*party, ZqWire::Build(Op::party_join_member_result_zocl, out.View()));
        _bots[serial] = name;
        party->Members.push_back(serial);
        ++added;
    }
    for (const uint32_t member : party->Members) {
        if (ZoneClient* client = _clients.ByAvatar(member)) SendList(*party, *client);
    }
    return added;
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
        (party && party->Boss != inviter.AvatarSerial) ||
        (party && (party->Locked || party->Members.size() >= MaxMembers))) {
        return false;
    }
    _invitations.emplace(invited->AvatarSerial, inviter.AvatarSerial);
    ByteWriter out;
    out.U16(inviter.Index).U32(inviter.AvatarSerial);
    invited->Link.Send(Op::party_join_invitation_question_zocl, out.View());
    return true;
}

bool PartyFeature::TakeInvitation(Peer& peer, const ZoneClient& joiner, uint32_t inviterSerial) {
    // Only an invitation that was made may be answered, and only by the one invited.
    const auto [first, last] = _invitations.equal_range(joiner.AvatarSerial);
    const auto invitation = std::find_if(first, last, [&](const auto& entry) { return entry.second == inviterSerial; });
    if (invitation == last) {
        _context.Violations.Report(peer, "answered a party invitation that it did not get");
        return false;
    }
    _invitations.erase(invitation);
    return true;
}

void PartyFeature::OnAnswer(Peer& peer, ByteView body) {
    ZoneClient& joiner = InWorld(peer);
    ByteReader in(body);
    in.Skip(2);
    const uint32_t inviterSerial = in.U32();
    if (TakeInvitation(peer, joiner, inviterSerial)) Join(joiner, inviterSerial);
}

void PartyFeature::OnAwayInvite(Peer& peer, ByteView body) {
    ZoneClient& inviter = InWorld(peer);
    ZoneClient* invited = _clients.ByName(ZqText::CStr(body));
    const Party* party = PartyOf(inviter.AvatarSerial);
    uint8_t code = AwaySent;
    if (!invited || !invited->InWorld() || invited == &inviter) {
        code = AwayNotOnline;
    } else if (invited->PartyAsksBlocked) {
        code = AwayNoInvitations;
    } else if (PartyOf(invited->AvatarSerial)) {
        code = AwayInParty;
    } else if (party && party->Boss != inviter.AvatarSerial) {
        code = AwayNotLeader;
    } else if (party && party->Locked) {
        code = AwayLocked;
    } else if (party && party->Members.size() >= MaxMembers) {
        code = AwayFull;
    }
    peer.Send(Op::away_party_invitation_result_zocl, Bytes{code});
    if (code != AwaySent) return;
    _invitations.emplace(invited->AvatarSerial, inviter.AvatarSerial);
    ByteWriter out;
    out.U16(inviter.Index).U32(inviter.AvatarSerial);
    WriteName(out, inviter);
    invited->Link.Send(Op::away_party_join_invitation_question, out.View());
}

void PartyFeature::OnAwayAnswer(Peer& peer, ByteView body) {
    ZoneClient& joiner = InWorld(peer);
    const ByteReader in(body);
    const uint32_t inviterSerial = in.U32At(3);
    if (!TakeInvitation(peer, joiner, inviterSerial)) return;
    if (in.U8At(0) == 0) {
        Join(joiner, inviterSerial);
    } else if (ZoneClient* inviter = _clients.ByAvatar(inviterSerial)) {
        inviter->Link.Send(Op::away_party_invitation_result_zocl, Bytes{AwayRefused});
    }
}

void PartyFeature::Join(ZoneClient& joiner, uint32_t inviterSerial) {
    ZoneClient* inviter = _clients.ByAvatar(inviterSerial);
    if (!inviter || !inviter->InWorld() || PartyOf(joiner.AvatarSerial)) return;

    Party* party = PartyOf(inviterSerial);
    const bool founded = party == nullptr;
    if (founded) party = &_parties.emplace_back(Party{.Boss = inviterSerial, .Members = {inviterSerial}});
    if (party->Locked || party->Members.size() >= MaxMembers) return;
    for (const uint32_t member : party->Members) {
        ZoneClient* other = _clients.ByAvatar(member);
        if (!other || founded) continue;
        ByteWriter out;
        out.U32(joiner.AvatarSerial);
        WriteName(out, joiner);
        out.U8(party->LootMode).U16(joiner.Index);
        other->Link.Send(Op::party_join_member_result_zocl, out.View());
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
        const auto effects = EffectsOf ? EffectsOf(*client) : std::vector<std::pair<uint16_t, uint8_t>>{};
        const size_t count = std::min<size_t>(effects.size(), MaxRowEffects);
        out.U8(static_cast<uint8_t>(count));
        for (size_t i = 0; i < count; ++i)
            out.U16(effects[i].first).U8(effects[i].second);
        const Bytes frame = ZqWire::Build(Op::party_member_info_upd, out.View());
        for (const uint32_t member : party.Members) {
            if (member == about) continue;
            if (ZoneClient* other = _clients.ByAvatar(member)) other->Link.Send(frame);
        }
    }
}

PartyFeature::Party* PartyFeature::LedBy(Peer& peer, const ZoneClient& boss, std::string_view what) {
    Party* party = PartyOf(boss.AvatarSerial);
    if (party && party->Boss == boss.AvatarSerial) return party;
    _context.Violations.Report(peer, std::string(what) + " of a party that it does not lead");
    return nullptr;
}

void PartyFeature::ToMates(uint32_t avatar, const Bytes& frame) {
    const Party* party = PartyOf(avatar);
    if (!party) return;
    for (const uint32_t member : party->Members) {
        if (member == avatar) continue;
        if (ZoneClient* client = _clients.ByAvatar(member)) client->Link.Send(frame);
    }
}

void PartyFeature::ToAll(const Party& party, const Bytes& frame) {
    for (const uint32_t member : party.Members) {
        if (ZoneClient* client = _clients.ByAvatar(member)) client->Link.Send(frame);
    }
}

void PartyFeature::OnSuccession(Peer& peer, ByteView body) {
    const ZoneClient& boss = InWorld(peer);
    const uint32_t heir = ByteReader(body).U32();
    Party* party = LedBy(peer, boss, "handed on the lead");
    if (!party) return;
    if (heir == boss.AvatarSerial || std::ranges::find(party->Members, heir) == party->Members.end()) {
        // The leader's own client asks this only of its members; the answer says that nothing changed.
        boss.Link.Send(Op::party_succession_result_zocl, ByteWriter().U32(0xFF).View());
        return;
    }
    party->Boss = heir;
    ToAll(*party, ZqWire::Build(Op::party_succession_result_zocl, ByteWriter().U32(heir).Take()));
}

void PartyFeature::OnLock(Peer& peer, ByteView body) {
    Party* party = LedBy(peer, InWorld(peer), "locked");
    if (!party) return;
    party->Locked = body[0] != 0;
    ToAll(*party, ZqWire::Build(Op::party_lock_result_zocl, Bytes{static_cast<uint8_t>(party->Locked ? 1 : 0)}));
}

void PartyFeature::OnLootMode(Peer& peer, ByteView body) {
    Party* party = LedBy(peer, InWorld(peer), "changed the loot mode");
    if (!party) return;
    if (body[0] >= LootModes) {
        _context.Violations.Report(peer, "asked for a loot mode that there is not");
        return;
    }
    party->LootMode = body[0];
    ToAll(*party, ZqWire::Build(Op::alter_party_loot_share_result_zocl, Bytes{party->LootMode}));
}

void PartyFeature::SendList(const Party& party, ZoneClient& to) {
    ByteWriter out;
    out.U8(party.LootMode).U8(static_cast<uint8_t>(party.Members.size()));
    for (const uint32_t member : party.Members) {
        const ZoneClient* client = _clients.ByAvatar(member);
        out.U16(client ? client->Index : 0).U32(member);
        if (client) {
            WriteName(out, *client);
        } else if (const auto bot = _bots.find(member); bot != _bots.end()) {
            WriteName(out, bot->second);
        } else {
            out.Fill(ZqText::NameField);
        }
    }
    to.Link.Send(Op::party_join_joiner_result_zocl, out.View());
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
    const Bytes frame =
        ZqWire::Build(kicked ? Op::party_leave_compulsion_result_zocl : Op::party_leave_self_result_zocl, out.View());
    for (const uint32_t member : party->Members) {
        if (ZoneClient* client = _clients.ByAvatar(member)) client->Link.Send(frame);
    }
    std::erase(party->Members, avatar);
    if (party->Boss == avatar && !party->Members.empty()) {
        party->Boss = party->Members.front();
        if (party->Members.size() > 1)
            ToAll(*party, ZqWire::Build(Op::party_succession_result_zocl, ByteWriter().U32(party->Boss).Take()));
    }
    // A party of the console's members alone has nobody to play it.
    const bool played = std::ranges::any_of(party->Members, [&](uint32_t m) { return !_bots.contains(m); });
    if (party->Members.size() > 1 && played) return;
    for (const uint32_t member : party->Members) {
        if (ZoneClient* client = _clients.ByAvatar(member)) client->Link.Send(Op::party_disjoint_result_zocl, Bytes{1});
    }
    std::erase_if(_parties, [&](const Party& each) { return &each == party; });
}

}  // namespace zq
