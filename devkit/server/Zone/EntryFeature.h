#pragma once

#include <map>
#include <optional>
#include <string>

#include "server/Core/ServerContext.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

class WorldPresence;
struct _base_download_result_zocl;

/// The download chain with its optional steps, the map entry and the logout. Item serials are counted here as the
/// client counts them: worn items, embellishments, the bag, then the forces.
class EntryFeature {
public:
    EntryFeature(ServerContext& context, WorldPresence& world);

    /// The character's points at its level.
    static int MaxPoints(int level);

    /// The character's battle units for the special download; unset, a character has none.
    std::function<Bytes(const CharacterRecord&)> UnitDownload;
    /// The animus list; it numbers the animus stones after the forces, as the client counts.
    std::function<Bytes(ZoneClient&)> AnimusDownload;
    /// The personal miner's ore storage; without it the character has none.
    std::function<Bytes(ZoneClient&)> AutomineDownload;
    /// Writes the character's PvP standing into its base download.
    std::function<void(const CharacterRecord&, _base_download_result_zocl&)> RacePvp;
    /// Writes the character's earlier classes into its base download; unset, it has none.
    std::function<void(const CharacterRecord&, _base_download_result_zocl&)> ClassHistory;
    /// The serial and grade of the character's guild for the base download; unset, nobody is in a guild.
    std::function<std::pair<uint32_t, uint8_t>(const CharacterRecord&)> GuildOf;

    /// What a character of that name is given once, when it is made or else when it next enters the world: the
    /// console's seeding of a run before its client has made the character. A level reaches the client with the
    /// character list, so it is seen from the login after the one that made the character.
    struct Seed {
        std::optional<int> Map;
        Point3 At{};
        std::optional<int> Level;
        /// Use counts of skills, by skill index.
        std::map<int, uint32_t> Skills;
    };
    std::map<std::string, Seed, std::less<>> Seeds;
    /// Gives the character its seed; true when it had one.
    bool Plant(CharacterRecord& character);

private:
    void OnBase(Peer& peer);
    void OnInventory(Peer& peer);
    void OnForces(Peer& peer);
    void OnCum(Peer& peer);
    void OnStartPosition(Peer& peer, ByteView body);
    void OnExit(Peer& peer);
    /// The merchants of the map that the client has just entered.
    void SendStores(ZoneClient& client);
    /// Answers a download step with a fixed body.
    ZoneClient& Downloading(Peer& peer);

    ServerContext& _context;
    ZoneClients& _clients;
    WorldPresence& _world;
    uint32_t _serialEras = 0;
};

}  // namespace zq
