#pragma once

#include <map>
#include <vector>

#include "server/Core/ServerContext.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// Parties: an invitation and its answer, which only the invited may give; joining, leaving, being put out by the
/// leader, the leader's hand-over, the members' gauge rows and the party's end when one member is left.
class PartyFeature {
public:
    static constexpr size_t MaxMembers = 8;

    explicit PartyFeature(ServerContext& context);

    /// The avatars of the player's party, the player included; empty outside a party.
    std::vector<uint32_t> MembersOf(uint32_t avatar) const;
    /// The inviter asks the player of that zone index to join; false when the rules refuse it.
    bool Invite(ZoneClient& inviter, uint16_t index);

private:
    struct Party {
        uint32_t Boss = 0;
        std::vector<uint32_t> Members;
    };

    void OnInvite(Peer& peer, ByteView body);
    void OnAnswer(Peer& peer, ByteView body);
    void OnLeave(Peer& peer);
    void OnKick(Peer& peer, ByteView body);
    void OnSuccession(Peer& peer, ByteView body);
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
};

}  // namespace zq
