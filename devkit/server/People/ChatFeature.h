#pragma once

#include "server/People/GuildFeature.h"
#include "server/People/PartyFeature.h"
#include "server/World/WorldPresence.h"

namespace zq {

/// Chat: each channel's request checked for its layout, and its line handed to those who are to hear it, the
/// speaker included; the speaker's copy of a whisper names its receiver. A whisper to nobody fails back to the speaker.
/// A group whisper goes to each of its two to four names, with all of them, and fails back for each name that is not in
/// the world.
class ChatFeature {
public:
    static constexpr size_t MaxText = 254;

    ChatFeature(ServerContext& context, WorldPresence& world, PartyFeature& party, const GuildFeature& guilds);

    /// A line of any chat type from anyone, such as the console's, to one player.
    void Tell(ZoneClient& to, uint8_t type, uint32_t serial, std::string_view from, std::string_view text);

    int Lines = 0;

private:
    void OnChat(Peer& peer, uint8_t channel, uint8_t type, size_t head, ByteView body);
    void OnGroupWhisper(Peer& peer, ByteView body);
    /// The line that a receipt carries.
    static Bytes Receipt(uint8_t type, const ZoneClient& speaker, ByteView text);
    /// A heard line of chat from that sender, its text in the client's code page.
    static Bytes Line(uint8_t type, uint32_t serial, std::string_view from, uint8_t race, ByteView text);

    ServerContext& _context;
    ZoneClients& _clients;
    WorldPresence& _world;
    PartyFeature& _party;
    const GuildFeature& _guilds;
};

}  // namespace zq
