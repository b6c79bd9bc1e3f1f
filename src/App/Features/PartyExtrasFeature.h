#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Base/Bytes.h"
#include "Game/Party/ZqPartyExtras.h"
#include "Protocol/ZqOp.h"

namespace zq {

class AuraTicks;
class LoginContext;

/// The party beyond joining and leaving, for one login: the leader's lock, hand-over and loot-mode requests, and
/// the party messages that feed the party extras (lock, members' places and effects), the character model's loot
/// mode, the buff aura's member effects and the lines of shared loot and experience. The party window and the
/// chat's invitation ask it. A feature of the login.
class PartyExtrasFeature {
public:
    PartyExtrasFeature(LoginContext& context, AuraTicks& auras);
    PartyExtrasFeature(const PartyExtrasFeature&) = delete;
    PartyExtrasFeature& operator=(const PartyExtrasFeature&) = delete;

    bool IsPartyLeader() const;
    /// The name of the party member with that serial, none for anybody else.
    std::optional<std::string> PartyNameOf(uint32_t serial) const;
    /// A locked party takes nobody new: says so and answers true while the own character is in one.
    bool PartyLockRefusesInvite() const;
    /// Each answers whether its request was sent.
    bool PartyLockToggle();
    bool PartySuccession(uint32_t serial);
    bool PartyLootMode(int mode);
    /// Answers whether it consumed the message; most party messages go on to the character model.
    bool OnPartyExtraPacket(ZqOp op, ByteView body);

    ZqPartyExtras Extras;
    /// Requests sent, for the tours.
    int LockRequests = 0;
    int SuccessionRequests = 0;
    int LootRequests = 0;

private:
    bool SendLogged(const Bytes& frame, std::string_view what);
    void Say(const std::string& text) const;

    LoginContext& _context;
    AuraTicks& _auras;
};

}  // namespace zq
