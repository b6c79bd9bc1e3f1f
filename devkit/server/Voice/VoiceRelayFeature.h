#pragma once

#include <memory>

#include "server/Core/ServerContext.h"
#include "server/People/GuildFeature.h"
#include "server/People/PartyFeature.h"
#include "server/People/RaceOfficeFeature.h"
#include "server/Voice/VoiceDirectory.h"
#include "server/Voice/VoiceRelay.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// The zone's side of voice chat: each player who enters the world gets a relay token and the (90,1) that
/// announces the relay, and the relay learns where everybody stands, his party, guild and rank, and on which channels
/// he may speak. Owns the relay; the console restarts it, makes its path lossy and passes it mock commands.
class VoiceRelayFeature {
public:
    /// The Sette Desert, the mine that the races dispute, where their leaders may speak to the race as at home.
    static constexpr int MineMap = 11;

    VoiceRelayFeature(ServerContext& context, PartyFeature& party, GuildFeature& guilds, RaceOfficeFeature& race);
    ~VoiceRelayFeature();

    void Start();
    void Stop();
    int Port() const { return _relay.Port(); }
    VoiceRelay& Relay() { return _relay; }
    VoiceDirectory& Directory() { return _directory; }

private:
    void Announce(ZoneClient& client);
    VoicePlayer Describe(const ZoneClient& client) const;
    void Tick(int64_t nowMs);

    ServerContext& _context;
    PartyFeature& _party;
    GuildFeature& _guilds;
    RaceOfficeFeature& _race;
    VoiceDirectory _directory;
    VoiceRelay _relay;
    int64_t _lastTickMs = 0;
};

}  // namespace zq
