#pragma once

#include <optional>
#include <string>

#include "Base/Signal.h"
#include "Base/Task.h"
#include "Engine/Core/Math.h"
#include "Game/Tables/TableRecords.h"
#include "Net/Session/SessionTypes.h"

namespace zq {

class ZqGameApp;

/// While the player looks at the select page, loads the map chunks and HD textures around where the highlighted
/// character last stood, so that entering with it finds much of the scene ready. The controller owns it.
class SelectPreload {
public:
    explicit SelectPreload(ZqGameApp& app);
    SelectPreload(const SelectPreload&) = delete;
    SelectPreload& operator=(const SelectPreload&) = delete;

    /// Every frame on the select page. A stored value that does not parse throws, once.
    void PreloadForSelect();
    /// The load itself for a character's remembered place; nobody waits for it.
    Task<> Preload(MapEntry entry, glm::vec3 position);

    /// Whether a running pre-load goes on to its next file in this session state.
    static bool StillWanted(SessionState state);
    /// The remembered value last pre-loaded; each value is pre-loaded once a run.
    const std::string& PreloadKey() const { return _preloadKey; }
    int Started = 0;
    int CellsLoaded = 0;

private:
    std::optional<CharacterSlot> Highlighted() const;

    ZqGameApp& _app;
    std::string _preloadKey;
    TaskScope _tasks;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
