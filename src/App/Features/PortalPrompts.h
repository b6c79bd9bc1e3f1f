#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "Base/Signal.h"
#include "Game/Navigation/ZqPortals.h"

namespace zq {

class MapContext;
class ShipNotices;
struct MapEntry;

/// The portals of one map entry: the map's list, loaded once its scene is there, and the map-move prompt that
/// standing in one offers. The prompt is drawn by the in-world screen, which follows `PromptChanged` and answers
/// with `SendPortal`. Right after arriving the avatar stands in the arrival portal, so no prompt comes until it has
/// stepped out of every portal. A feature of the map entry.
class PortalPrompts {
public:
    /// How far beyond the box of its portal the prompt stays open: walking through a thin box, or standing on its
    /// rim, steps in and out of it from one frame to the next, and only a player clearly gone has left it.
    static constexpr float LeaveReach = 20;

    struct Choice {
        int Index = 0;
        std::string Name;
        std::string LinkMap;
    };

    PortalPrompts(MapContext& context, ShipNotices& ship);
    PortalPrompts(const PortalPrompts&) = delete;
    PortalPrompts& operator=(const PortalPrompts&) = delete;

    void LoadPortals(const MapEntry* map);
    /// The centre of a portal's box, for tours and benches.
    std::optional<glm::vec3> PortalCentre(int index) const;
    void PortalGrace() { _portalGrace = true; }
    bool InGrace() const { return _portalGrace; }
    /// Part of the Step3 tick: the prompt of the portal the avatar stands in.
    void TickPortals();
    /// Asks the server to pass through a portal; false for an index outside the list or when nothing was sent.
    bool SendPortal(int index);
    void CloseMapMove();

    std::vector<ZqPortal> Portals;
    /// The prompt's destinations; empty while it is closed.
    std::vector<Choice> Prompt;
    Signal<> PromptChanged;
    int PortalRequests = 0;
    int Prompts = 0;

private:
    std::string DisplayName(const ZqPortal& portal) const;
    void ShowMapMove();
    void ShowPrompt(glm::vec3 at, int index);
    /// Still by the portal whose prompt is open, though out of its box.
    bool StillAt(glm::vec3 at) const;

    MapContext& _context;
    ShipNotices& _ship;
    int _inPortal = -1;
    bool _portalGrace = true;
    /// The character walks to a point that the player pressed on the ground.
    bool _clickWalk = false;
};

}  // namespace zq
