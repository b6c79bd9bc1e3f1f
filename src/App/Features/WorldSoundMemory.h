#pragma once

#include <optional>
#include <string>
#include <vector>

#include "View/Sound/AmbientEmitters.h"

namespace zq {

/// What the world's sound keeps from one map entry to the next, for the whole run: the music area last found and
/// the emitters of the last map's ambience, read once per map.
struct WorldSoundMemory {
    static constexpr int NoChoice = -2;

    std::optional<std::string> CurrentArea;
    /// The music group last chosen: `NoChoice` before any, -1 for silence.
    int CurrentBgmGroup = NoChoice;
    /// The map code whose ambience `Emitters` holds; empty for none.
    std::string AmbientMap;
    std::vector<AmbientEmitter> Emitters;
};

}  // namespace zq
