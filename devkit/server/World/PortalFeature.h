#pragma once

#include <functional>
#include <optional>

#include "server/Core/ServerContext.h"
#include "server/World/WorldPresence.h"

namespace zq {

/// Portals: a player who stands in a portal's box, and whose race may pass, is sent to the linked map.
class PortalFeature {
public:
    /// How far outside its box a portal still takes a player, for the client's rounding and late reports.
    static constexpr float Reach = 40;
    static constexpr uint8_t RefusedCode = 1;
    static constexpr uint8_t PortalMapOut = 1;
    static constexpr uint8_t TownReturnMode = 3;
    /// The answer to a town-return item that the character's level is too low for.
    static constexpr uint8_t TownLevelLowCode = 2;
    /// The answer to a portal that the character's level is too low for; the client reads it as such.
    static constexpr uint8_t PortalLevelLowCode = 2;
    /// The cauldron's portal takes only characters of at least this level.
    static constexpr int CauldronLevel = 40;
    /// The answer to a town return while the character is in battle, and how long after a blow that lasts.
    static constexpr uint8_t InBattleCode = 60;
    static constexpr int64_t BattleAfterBlowMs = 10'000;

    PortalFeature(ServerContext& context, WorldPresence& world);

    /// Moves a player in the world to a map and place, with the portal's answer; the console uses it too.
    void Send(ZoneClient& client, int map, const Point3& at);

    /// Whether a town-return item asks for its level; the console turns it off to show that the client's checks
    /// notice.
    bool TownLevels = true;
    /// Asked before a portal takes a player from one map to another: a refusal code, or none to let it pass.
    std::function<std::optional<uint8_t>(int from, int to)> Guard;

private:
    void OnPortal(Peer& peer, ByteView body);
    /// The least level a portal asks for: the cauldron's portal asks for one, the others none.
    static int LevelOf(const PortalPlace& portal);
    /// To the place of the town-return item that the request names (the headquarters without one, or for an item
    /// without a place), which is used up; refused, with nothing used, below the item's level.
    void OnTownReturn(Peer& peer, ByteView body);

    ServerContext& _context;
    ZoneClients& _clients;
    WorldPresence& _world;
};

}  // namespace zq
