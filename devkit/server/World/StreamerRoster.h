#pragma once

#include <vector>

#include "server/Core/ServerContext.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// The players who are streaming the game, as the operators name them, with the switches for their plate title and
/// chat tag. Every player hears the list on entering the world and whenever it changes; it lasts while the server
/// runs.
class StreamerRoster {
public:
    static constexpr size_t Max = 100;
    static constexpr uint8_t Title = 1, ChatTag = 2;

    explicit StreamerRoster(ServerContext& context);

    /// Replaces the list and tells everybody in the world; answers how many heard it.
    int Set(std::vector<uint32_t> serials, uint8_t switches);
    const std::vector<uint32_t>& Serials() const { return _serials; }
    uint8_t Switches() const { return _switches; }

private:
    Bytes List() const;
    void AddCommands(ServerContext& context);

    ZoneClients& _clients;
    std::vector<uint32_t> _serials;
    uint8_t _switches = Title | ChatTag;
};

}  // namespace zq
