#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "server/Core/ServerContext.h"
#include "server/People/LooksFeature.h"
#include "server/World/WorldPresence.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// Guilds as other players see them: each guild's name, grade and emblem, answered to a guild query, the guild a
/// player's looks carry, and the application to join a guild by its name. Guilds are founded and joined from the
/// console; they last while the server runs.
class GuildFeature {
public:
    struct Guild {
        uint32_t Serial = 0;
        std::string Name;
        uint8_t Grade = 1;
        uint32_t EmblemBack = 0;
        uint32_t EmblemMark = 0;
    };
    /// The answers of a join application.
    static constexpr uint8_t Applied = 0, AlreadyInOne = 2, NotFound = 23;

    GuildFeature(ServerContext& context, WorldPresence& world, LooksFeature& looks);

    /// Founds a guild; throws when the name is taken, empty or too long.
    const Guild& Found(std::string_view name, uint8_t grade);
    /// Puts the player into the guild and shows it to those who see the player.
    void Join(ZoneClient& player, const Guild& guild);
    const Guild* Named(std::string_view name) const;
    const Guild* GuildOf(uint32_t character) const;

private:
    void OnQuery(Peer& peer, ByteView body);
    void OnJoinApply(Peer& peer, ByteView body);
    void AddCommands(ServerContext& context);

    ZoneClients& _clients;
    WorldPresence& _world;
    LooksFeature& _looks;
    std::map<uint32_t, Guild> _guilds;
    /// By character serial, the guild serial.
    std::map<uint32_t, uint32_t> _members;
    uint32_t _next = 1;
};

}  // namespace zq
