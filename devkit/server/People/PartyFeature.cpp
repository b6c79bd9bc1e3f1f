/*
 * Runs the players' parties for the zone: invitations, joining, leaving, the leader's rights and
 * the gauge rows that members see of each other. Requests come in through the zone router, are
 * checked against the sender's party, change a Party in _parties and are then told to its members.
 * An invitation waits in _invitations until it is answered or one side disconnects, and a party is
 * founded only when one is accepted or the console adds members. Members are kept as serials: a
 * console member has a name in _bots but no ZoneClient, so sends to members look the client up and
 * skip a missing one.
 */
#include "server/People/PartyFeature.h"

#include <algorithm>

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/PartyRecords.h"
#include "Protocol/Records/PartyRequests.h"
#include "Protocol/Records/SocialRecords.h"
#include "server/Admin/AdminCommands.h"
#include "server/Zone/EntryFeature.h"

namespace zq {
namespace {

/// The boss that the succession answer names when no one took over.
constexpr uint32_t NoSuccessor = 0xFF;
/// The away invitation's answers to its sender, as the client's texts number them.
constexpr uint8_t AwaySent = 0, AwayNotOnline = 1, AwayInParty = 2, AwayFull = 3, AwayNotLeader = 4, AwayLocked = 8,
                  AwayRefused = 6, AwayNoInvitations = 10;
constexpr int FullRate = 10000;
// Valid modes are 0 up to this count less one, so 0, 1 and 2; OnLootMode refuses the rest.
constexpr uint8_t LootModes = 3;

/// A point as a share of its most, in ten-thousandths.
uint16_t Rate(int points, int most) {
    // The product is taken in 64 bits so that large points cannot overflow before the division. 37
    // of 150 points give 370000 / 150 = 2466; points above the most give 10000, and a most of zero
    // or less gives 0 instead of dividing by it.
    return static_cast<uint16_t>(
        most <= 0 ? 0 : std::clamp(points * int64_t{FullRate} / most, int64_t{0}, int64_t{FullRate}));
}

void WriteName(TextField<ZqText::NameField>& field, std::string_view name) {
    // The name is coded for the field's size, and the copy is bounded by it once more, so a long
    // name is cut and never runs past the record's field.
    const Bytes coded = ZqText::Cp1251(name, field.size());
    std::copy_n(coded.begin(), std::min(coded.size(), field.size()), field.begin());
}

// The notice that members already in the party get about a newcomer. A console member is announced
// with index 0, as it has no client to take an index from.
_party_join_member_result_zocl Joined(uint32_t serial, std::string_view name, uint8_t lootMode, uint16_t index) {
    _party_join_member_result_zocl joined{.dwJoinerSerial = serial, .byLootShareMode = lootMode, .wIndex = index};
    WriteName(joined.wszJoinerName, name);
    return joined;
}

}  // namespace

// Clients and Admin must be set in the context before this runs, as both are used here. The
// handlers keep a pointer to this object, so it must stay at its address for as long as they can
// be called.
PartyFeature::PartyFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    Router& router = context.ZoneRouter;
    router.Take(Op::party_join_invitation_clzo, [this](Peer& peer, ByteView body) { OnInvite(peer, body); });
    router.Take(Op::party_join_invitation_answer_clzo, [this](Peer& peer, ByteView body) { OnAnswer(peer, body); });
    router.Take(Op::party_req_block_report_clzo, [this](Peer& peer, ByteView body) {
        // The choice is kept on the client and read by both kinds of invitation. It stops new ones
        // only: an invitation already made can still be answered.
        InWorld(peer).PartyAsksBlocked = ZqWire::Read<_party_req_block_report_clzo>(body).bBlock != 0;
    });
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
        // Seven is MaxMembers less the player, so leaving out COUNT fills a party that has just
        // been founded.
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
        // A closed connection counts as leaving by oneself. Invitations go in both directions,
        // those the player got and those the player sent, so that nobody can later accept one from
        // a player who is gone.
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

// The pointer leads into the _parties vector, so founding or ending a party makes it invalid.
// Don't keep it across Join, AddBots or Leave. An avatar is in one party at most, which is why the
// first match is enough.
PartyFeature::Party* PartyFeature::PartyOf(uint32_t avatar) {
    for (Party& party : _parties) {
        if (std::ranges::find(party.Members, avatar) != party.Members.end()) return &party;
    }
    return nullptr;
}

// Returns a copy, so the caller may go on using the list while members come and go.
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

// Fills the party up to count or MaxMembers, whichever comes first. With 6 members and a count of
// 7, two are added and 2 is returned. A full party gives 0 and is no error.
int PartyFeature::AddBots(ZoneClient& player, int count) {
    Party* party = PartyOf(player.AvatarSerial);
    if (party && party->Boss != player.AvatarSerial) throw std::invalid_argument("the player does not lead the party");
    if (!party) party = &_parties.emplace_back(Party{.Boss = player.AvatarSerial, .Members = {player.AvatarSerial}});
    int added = 0;
    while (added < count && party->Members.size() < MaxMembers) {
        const uint32_t serial = _nextBot++;
        const std::string name = Format("Mate{0}", serial - 0x7E000000);
        // Sent before the serial is added to the members. Serials count up from 0x7E000001 and the
        // name is the distance from 0x7E000000, so the first is Mate1.
        ToAll(*party, ZqWire::Build(Joined(serial, name, party->LootMode, 0)));
        _bots[serial] = name;
        party->Members.push_back(serial);
        ++added;
    }
    // The names are in _bots by now, which SendList needs to fill the rows of the console's
    // members.
    for (const uint32_t member : party->Members) {
        if (ZoneClient* client = _clients.ByAvatar(member)) SendList(*party, *client);
    }
    return added;
}

void PartyFeature::OnInvite(Peer& peer, ByteView body) {
    Invite(InWorld(peer), ZqWire::Read<_party_join_invitation_clzo>(body).wDstIndex);
}

// Nothing is told to the inviter on a refusal; the caller learns it from the result alone. The
// search leaves the inviter out, so inviting oneself ends as nobody found. An inviter without a
// party passes, as the party is founded only when the answer comes.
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
    // The map may hold several inviters for one player, so a later invitation does not displace an
    // earlier one.
    _invitations.emplace(invited->AvatarSerial, inviter.AvatarSerial);
    invited->Link.Send(
        _party_join_invitation_question_zocl{.wSrcIndex = inviter.Index, .dwSrcSerial = inviter.AvatarSerial});
    return true;
}

bool PartyFeature::TakeInvitation(Peer& peer, const ZoneClient& joiner, uint32_t inviterSerial) {
    // Only an invitation that was made may be answered, and only by the one invited.
    const auto [first, last] = _invitations.equal_range(joiner.AvatarSerial);
    // The search covers just this joiner's invitations, and the inviter's serial picks one. It is
    // erased by its iterator, so those from other inviters stay open.
    const auto invitation = std::find_if(first, last, [&](const auto& entry) { return entry.second == inviterSerial; });
    if (invitation == last) {
        _context.Violations.Report(peer, "answered a party invitation that it did not get");
        return false;
    }
    _invitations.erase(invitation);
    return true;
}

// This answer carries no yes or no that is read here: its arrival accepts the invitation.
// OnAwayAnswer, by contrast, has an answer byte.
void PartyFeature::OnAnswer(Peer& peer, ByteView body) {
    ZoneClient& joiner = InWorld(peer);
    const uint32_t inviterSerial = ZqWire::Read<_CLID>(body).dwSerial;
    if (TakeInvitation(peer, joiner, inviterSerial)) Join(joiner, inviterSerial);
}

void PartyFeature::OnAwayInvite(Peer& peer, ByteView body) {
    ZoneClient& inviter = InWorld(peer);
    ZoneClient* invited = _clients.ByName(ZqText::CStr(ZqWire::Read<away_party_invitation>(body).wszDstName));
    const Party* party = PartyOf(inviter.AvatarSerial);
    // The first check that fails decides the code, so the order matters: the invited player's own
    // state comes before the inviter's party. A player who blocks invitations and is also in a
    // party is reported as AwayNoInvitations, not AwayInParty.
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
    peer.Send(_away_party_invitation_result_zocl{.byRetCode = code});
    if (code != AwaySent) return;
    // Both kinds of invitation share one map, so TakeInvitation serves both answers.
    _invitations.emplace(invited->AvatarSerial, inviter.AvatarSerial);
    away_party_join_invitation_question question{.wBossIndex = inviter.Index, .dwBossSerial = inviter.AvatarSerial};
    WriteName(question.wszBossName, inviter.Character->Name);
    invited->Link.Send(question);
}

void PartyFeature::OnAwayAnswer(Peer& peer, ByteView body) {
    ZoneClient& joiner = InWorld(peer);
    const auto answer = ZqWire::Read<_away_party_join_invitation_answer_clzo>(body);
    const uint32_t inviterSerial = answer.dwBossSerial;
    if (!TakeInvitation(peer, joiner, inviterSerial)) return;
    // Zero accepts and any other value refuses. The invitation is used up either way, so a refusal
    // cannot be turned into a join later.
    if (answer.byAnswer == 0) {
        Join(joiner, inviterSerial);
    } else if (ZoneClient* inviter = _clients.ByAvatar(inviterSerial)) {
        inviter->Link.Send(_away_party_invitation_result_zocl{.byRetCode = AwayRefused});
    }
}

// Checks again what held when the invitation went out, as the inviter may have left or the party
// may have filled or been locked since. The party is looked up now too: if one player without a
// party invites two, the first answer founds it and the second finds it.
void PartyFeature::Join(ZoneClient& joiner, uint32_t inviterSerial) {
    ZoneClient* inviter = _clients.ByAvatar(inviterSerial);
    if (!inviter || !inviter->InWorld() || PartyOf(joiner.AvatarSerial)) return;

    Party* party = PartyOf(inviterSerial);
    const bool founded = party == nullptr;
    if (founded) party = &_parties.emplace_back(Party{.Boss = inviterSerial, .Members = {inviterSerial}});
    if (party->Locked || party->Members.size() >= MaxMembers) return;
    // Runs before the joiner is a member, so the joiner gets no notice about itself. A founder is
    // skipped here because the full list sent below tells it about both members.
    for (const uint32_t member : party->Members) {
        ZoneClient* other = _clients.ByAvatar(member);
        if (!other || founded) continue;
        other->Link.Send(Joined(joiner.AvatarSerial, joiner.Character->Name, party->LootMode, joiner.Index));
    }
    // The joiner must be in Members before the lists and rows go out, or they would leave it out.
    party->Members.push_back(joiner.AvatarSerial);
    SendList(*party, joiner);
    if (founded) SendList(*party, *inviter);
    SendRows(*party);
}

// Builds one frame for each member with a client and sends it to the others, so three players
// cause six sends. Console members have no gauges: they are skipped both as subject and as
// receiver.
void PartyFeature::SendRows(const Party& party) {
    for (const uint32_t about : party.Members) {
        const ZoneClient* client = _clients.ByAvatar(about);
        if (!client || !client->Character) continue;
        const CharacterRecord& character = *client->Character;
        // One maximum, worked out from the level, serves all three gauges.
        const int most = EntryFeature::MaxPoints(character.Level);
        _party_member_info_upd row{
            .dwMemSerial = about,
            .wHPRate = Rate(character.Hp, most),
            .wFPRate = Rate(character.Fp, most),
            .wSPRate = Rate(character.Sp, most),
            .byLv = static_cast<uint8_t>(std::clamp(character.Level, 0, 255)),
            .byMapCode = static_cast<uint8_t>(character.Map),
            .zX = static_cast<int16_t>(character.Pos[0]),
            .zZ = static_cast<int16_t>(character.Pos[2]),
        };
        const auto effects = EffectsOf ? EffectsOf(*client) : std::vector<std::pair<uint16_t, uint8_t>>{};
        // The count is cut to what the record holds, and the frame is built with that count;
        // effects past it are dropped.
        row.byEffectNum = static_cast<uint8_t>(std::min(effects.size(), row.Effect.size()));
        for (size_t i = 0; i < row.byEffectNum; ++i)
            row.Effect[i] = {.wEffectCode = effects[i].first, .byEffectLv = effects[i].second};
        const Bytes frame = ZqWire::BuildCounted(row, &_party_member_info_upd::Effect, row.byEffectNum);
        for (const uint32_t member : party.Members) {
            if (member == about) continue;
            if (ZoneClient* other = _clients.ByAvatar(member)) other->Link.Send(frame);
        }
    }
}

// The shared gate for requests that only the leader may make. The text is the start of the
// violation's sentence, so it must be a verb phrase that reads on into "of a party that it does
// not lead".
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

// Only the lead changes hands: the former leader stays a member and keeps its place in Members,
// which matters for who follows in Leave.
void PartyFeature::OnSuccession(Peer& peer, ByteView body) {
    const ZoneClient& boss = InWorld(peer);
    const uint32_t heir = ZqWire::Read<_party_succession_request_clzo>(body).dwSuccessorSerial;
    Party* party = LedBy(peer, boss, "handed on the lead");
    if (!party) return;
    if (heir == boss.AvatarSerial || std::ranges::find(party->Members, heir) == party->Members.end()) {
        // The leader's own client asks this only of its members; the answer says that nothing changed.
        boss.Link.Send(_party_succession_result_zocl{.dwSuccessorSerial = NoSuccessor});
        return;
    }
    party->Boss = heir;
    ToAll(*party, ZqWire::Build(_party_succession_result_zocl{.dwSuccessorSerial = heir}));
}

// The lock stops new invitations and also the joining of players who were invited before it.
void PartyFeature::OnLock(Peer& peer, ByteView body) {
    Party* party = LedBy(peer, InWorld(peer), "locked");
    if (!party) return;
    party->Locked = ZqWire::Read<_party_lock_request_clzo>(body).bLock != 0;
    ToAll(*party, ZqWire::Build(_party_lock_result_zocl{.byRetCode = static_cast<uint8_t>(party->Locked ? 1 : 0)}));
}

void PartyFeature::OnLootMode(Peer& peer, ByteView body) {
    Party* party = LedBy(peer, InWorld(peer), "changed the loot mode");
    if (!party) return;
    const uint8_t mode = ZqWire::Read<_alter_party_loot_share_request_clzo>(body).byLootShareMode;
    // Checked before it is stored, as the mode is sent on to newcomers in Joined and SendList.
    if (mode >= LootModes) {
        _context.Violations.Report(peer, "asked for a loot mode that there is not");
        return;
    }
    party->LootMode = mode;
    ToAll(*party, ZqWire::Build(_alter_party_loot_share_result_zocl{.byLootShareMode = party->LootMode}));
}

// The whole party as one counted record, the receiver's own row included, in the order of joining.
void PartyFeature::SendList(const Party& party, ZoneClient& to) {
    _party_join_joiner_result_zocl list{.byLootShareMode = party.LootMode};
    for (const uint32_t member : party.Members) {
        // Stops at the record's capacity, so the rows can never be written past the array.
        if (list.byListNum == list.List.size()) break;
        auto& row = list.List[list.byListNum++];
        const ZoneClient* client = _clients.ByAvatar(member);
        row.wIndex = client ? client->Index : 0;
        row.dwSerial = member;
        if (client) {
            WriteName(row.wszAvatorName, client->Character->Name);
        } else if (const auto bot = _bots.find(member); bot != _bots.end()) {
            WriteName(row.wszAvatorName, bot->second);
        }
    }
    to.Link.Send(ZqWire::BuildCounted(list, &_party_join_joiner_result_zocl::List, list.byListNum));
}

// Leaving without a party throws, while Leave itself passes over it quietly, as the closing of a
// connection calls it for players with or without one.
void PartyFeature::OnLeave(Peer& peer) {
    const ZoneClient& client = InWorld(peer);
    if (!PartyOf(client.AvatarSerial)) throw std::runtime_error("left a party that it is not in");
    Leave(client.AvatarSerial, false);
}

void PartyFeature::OnKick(Peer& peer, ByteView body) {
    const ZoneClient& boss = InWorld(peer);
    const uint32_t kicked = ZqWire::Read<_party_leave_compulsion_request_clzo>(body).dwExiterSerial;
    const Party* party = PartyOf(boss.AvatarSerial);
    // The leader cannot put itself out; it goes by OnLeave, which sends the other kind of notice.
    // The serial must belong to this very party, or a leader could put out members of another.
    if (!party || party->Boss != boss.AvatarSerial || kicked == boss.AvatarSerial ||
        std::ranges::find(party->Members, kicked) == party->Members.end()) {
        _context.Violations.Report(peer, "put out of a party by someone who does not lead it");
        return;
    }
    Leave(kicked, true);
}

// The one way out of a party, for leaving, being put out and losing the connection; the flag only
// picks which notice is sent.
void PartyFeature::Leave(uint32_t avatar, bool kicked) {
    Party* party = PartyOf(avatar);
    if (!party) return;
    const Bytes frame = kicked ? ZqWire::Build(_party_leave_compulsion_result_zocl{.dwExiterSerial = avatar})
                               : ZqWire::Build(_party_leave_self_result_zocl{.dwExiterSerial = avatar});
    // Sent before the avatar is erased, so the one who goes hears it too.
    for (const uint32_t member : party->Members) {
        if (ZoneClient* client = _clients.ByAvatar(member)) client->Link.Send(frame);
    }
    std::erase(party->Members, avatar);
    // The lead falls to the first in Members, who joined earliest of those left. If A leads B and
    // C and goes, B takes over and both are told. If A leads only B, nothing is said of the lead,
    // as the party ends just below.
    if (party->Boss == avatar && !party->Members.empty()) {
        party->Boss = party->Members.front();
        if (party->Members.size() > 1) {
            ToAll(*party, ZqWire::Build(_party_succession_result_zocl{.dwSuccessorSerial = party->Boss}));
        }
    }
    // A party of the console's members alone has nobody to play it.
    const bool played = std::ranges::any_of(party->Members, [&](uint32_t m) { return !_bots.contains(m); });
    // A party goes on with two or more members of whom at least one is a player. A player who
    // leaves two console members behind therefore ends it, though two remain.
    if (party->Members.size() > 1 && played) return;
    for (const uint32_t member : party->Members) {
        if (ZoneClient* client = _clients.ByAvatar(member))
            client->Link.Send(_party_disjoint_result_zocl{.bDisjointed = 1});
    }
    // Finds the party by its address, which works because each element is tested before it is
    // moved. The pointer is dead after this line.
    std::erase_if(_parties, [&](const Party& each) { return &each == party; });
}

}  // namespace zq
