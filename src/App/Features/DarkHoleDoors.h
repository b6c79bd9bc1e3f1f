#pragma once

#include <vector>

#include "Game/Navigation/ZqPortals.h"

namespace zq {

class DungeonFeature;
class MapContext;
class PortalPrompts;

/// The dark hole's doors on one map: walking into a dungeon portal ("dp_bd...") asks to enter the hole that the
/// gate opened, and the gate NPC's cauldron passes through the map's cauldron portal. A feature of the map entry.
class DarkHoleDoors {
public:
    static constexpr std::string_view HolePrefix = "dp_bd";
    static constexpr std::string_view CauldronCode = "DPGOTO_CAULDRON01";

    DarkHoleDoors(MapContext& context, DungeonFeature& dungeon, PortalPrompts& portals);
    DarkHoleDoors(const DarkHoleDoors&) = delete;
    DarkHoleDoors& operator=(const DarkHoleDoors&) = delete;

    /// The first cauldron portal of the list that the race and sex may use, or -1.
    static int CauldronPortal(const std::vector<ZqPortal>& portals, uint8_t raceSex);
    /// Whether a character of `level` may pass through `portal`: the cauldron's wants its level, any other none.
    static bool LevelAllows(const ZqPortal& portal, int level);
    bool EnterCauldron();
    void TickDoors();

    /// The avatar stood in a dungeon portal at the last check.
    bool InHole = false;
    /// While she stands in the door, an entry that the server refused because it had not yet seen her there is asked
    /// for again this long after the refusal, this many times at most.
    static constexpr double RetryAfter = 1;
    static constexpr int MostRetries = 5;

private:
    MapContext& _context;
    DungeonFeature& _dungeon;
    PortalPrompts& _portals;
    int _retries = 0;
};

}  // namespace zq
