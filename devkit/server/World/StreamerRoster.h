#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/Core/ServerContext.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// The players who are streaming the game, as the operators name them, with the switches for their plate title and
/// chat tag, and the badges that the operators award. Every player hears the list on entering the world and whenever
/// it changes; it lasts while the server runs. The settings file names streamers and badges by character name:
/// `{"streamers": ["Marta"], "streamer_switches": 3, "badges": {"Marta": 5}}`; a named character joins the list, or
/// shows its badge bits to everyone, as it enters the world.
class StreamerRoster {
public:
    static constexpr size_t Max = 100;
    static constexpr uint8_t Title = 1, ChatTag = 2;

    explicit StreamerRoster(ServerContext& context);

    /// Replaces the list and tells everybody in the world; answers how many heard it.
    int Set(std::vector<uint32_t> serials, uint8_t switches);
    const std::vector<uint32_t>& Serials() const { return _serials; }
    uint8_t Switches() const { return _switches; }

    /// The badge bits of each character that the settings file names.
    std::map<std::string, uint8_t, std::less<>> Badges;
    std::set<std::string, std::less<>> Streaming;

private:
    Bytes List() const;
    void ReadSettings(const Path& file);
    void OnEntered(ZoneClient& client);
    static Bytes BadgeList(const std::vector<std::pair<uint32_t, uint8_t>>& worn);
    void AddCommands(ServerContext& context);

    ZoneClients& _clients;
    std::vector<uint32_t> _serials;
    uint8_t _switches = Title | ChatTag;
};

}  // namespace zq
