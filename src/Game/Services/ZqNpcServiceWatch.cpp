/*
 * Decides from horizontal distance, or from the NPC being gone, when a window opened at an NPC has
 * to close.
 */
#include "Game/Services/ZqNpcServiceWatch.h"

#include <algorithm>

#include "Game/Navigation/ZqCoords.h"

namespace zq {

ZqRangeRule ZqRangeRule::Shop(float blockRadius) {
    // A block radius up to 24 gives 30 units; a radius of 30 gives 36.
    return {.Range = std::max(30.0f, blockRadius + 6), .CloseWhenGone = false};
}

bool ZqRangeWatch::Beyond(glm::vec3 player, glm::vec3 npc, const ZqRangeRule& rule) {
    return ZqCoords::DistXZ(player, npc) >= rule.Range;
}

bool ZqRangeWatch::Tick(std::optional<glm::vec3> player, std::optional<glm::vec3> npc) {
    if (!Armed) return false;
    if (!npc) {
        if (!Rule.CloseWhenGone) return false;
        Armed = false;
        return true;
    }
    if (!player || !Beyond(*player, *npc, Rule)) return false;
    Armed = false;
    return true;
}

}  // namespace zq
