#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "server/Core/ServerContext.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// Parties: an invitation and its answer, which only the invited may give; joining, leaving, being put out by the
/// leader, the leader's hand-over (also when the leader leaves), the leader's lock against new members and choice of
/// loot mode, the members' gauge rows and the party's end when one member is left. An invitation by name reaches a
/// player anywhere, and its sender hears whether it went out.
class PartyFeature {
public:
    static constexpr size_t MaxMembers = 8;

    explicit PartyFeature(ServerContext& context);

    /// The avatars of the player's party, the player included; empty outside a party.
    std::vector<uint32_t> MembersOf(uint32_t avatar) const;
    /// The inviter asks the player of that zone index to join; false when the rules refuse it.
    bool Invite(ZoneClient& inviter, uint16_t index);
    /// Sends a frame to the other members of the player's party, if any.
    void ToMates(uint32_t avatar, const Bytes& frame);
    /// The leader of the player's party; 0 outside a party.
    uint32_t BossOf(uint32_t avatar) const;
    /// The name of a console member of a party; empty for a player.
    std::string BotName(uint32_t serial) const;
    /// Adds up to `count` console members to the player's party, founding one that the player leads when there is
    /// none; how many joined. Throws when the player is in a party that someone else leads.
    int AddBots(ZoneClient& player, int count);

    /// The lasting effects that a member carries, as code and level, for the rows; none until the effects tell.
    std::function<std::vector<std::pair<uint16_t, uint8_t>>(const ZoneClient&)> EffectsOf;

private:
    struct Party {
        uint32_t Boss = 0;
        std::vector<uint32_t> Members;
        bool Locked = false;
        uint8_t LootMode = 0;
    };

    void OnInvite(Peer& peer, ByteView body);
    void OnAnswer(Peer& peer, ByteView body);
    /// An invitation by name, which reaches a player anywhere in the world, and its answer.
    void OnAwayInvite(Peer& peer, ByteView body);
    void OnAwayAnswer(Peer& peer, ByteView body);
    /// The answer to an invitation that was made: false, and a violation, for one that was not.
    bool TakeInvitation(Peer& peer, const ZoneClient& joiner, uint32_t inviterSerial);
    /// The joiner enters the inviter's party, which is founded when there is none.
    void Join(ZoneClient& joiner, uint32_t inviterSerial);
    void OnLeave(Peer& peer);
    void OnKick(Peer& peer, ByteView body);
    void OnSuccession(Peer& peer, ByteView body);
    void OnLock(Peer& peer, ByteView body);
    void OnLootMode(Peer& peer, ByteView body);
    /// The party that this player leads; a violation for anybody else.
    Party* LedBy(Peer& peer, const ZoneClient& boss, std::string_view what);
    void ToAll(const Party& party, const Bytes& frame);
    /// Each member's gauges and level, to every other member.
    void SendRows(const Party& party);
    void Leave(uint32_t avatar, bool kicked);
    void SendList(const Party& party, ZoneClient& to);
    Party* PartyOf(uint32_t avatar);
    ZoneClient& InWorld(Peer& peer);

    ServerContext& _context;
    ZoneClients& _clients;
    std::vector<Party> _parties;
    /// Who has invited whom: by the invited avatar, the inviters.
    std::multimap<uint32_t, uint32_t> _invitations;
    /// The console's members, who have no connection: by serial, their names.
    std::map<uint32_t, std::string> _bots;
    uint32_t _nextBot = 0x7E000001;
};

}  // namespace zq
