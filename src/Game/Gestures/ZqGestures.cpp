/*
 * Looks gestures up by id and turns them into clip names and request frames, without any state.
 * Ids start at 1 but the table and the wire at 0, so one is subtracted on the way.
 */
#include "Game/Gestures/ZqGestures.h"

#include "Base/Format.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqGestures {

std::optional<Gesture> ById(int32_t id) {
    // The jump, id 18, lies outside the table of 17 and would fail the range check.
    if (id == Jump.Id) return Jump;
    if (id < 1 || id > static_cast<int32_t>(All.size())) return std::nullopt;
    return All[id - 1];
}

std::optional<std::string> ClipName(std::string_view racePrefix, int32_t id, int variant) {
    const std::optional<Gesture> gesture = ById(id);
    if (!gesture || gesture->Clip.empty()) return std::nullopt;
    const int count = id == Jump.Id ? JumpVariants : 1;
    // An unknown variant falls back to 0; the jump's variant 1 ends in "_02_01".
    if (variant < 0 || variant >= count) variant = 0;
    return Format("{0}_COMMON_GESTURE_{1}_NONE_{2:00}_{3:00}", racePrefix, gesture->Clip, count, variant);
}

std::string SitLoopClip(std::string_view racePrefix) {
    return std::string(racePrefix) + "_COMMON_SIT_NONE_NONE_01_00";
}

Bytes BuildRequest(int32_t id) {
    return ZqWire::Build(_gesture_request_clzo{.byGesture = static_cast<uint8_t>(id - 1)});
}

Bytes BuildStance(uint8_t combatMode, bool sit) {
    return ZqWire::Build(
        _mode_change_request_clzo{.byCombatMode = combatMode, .bySit = static_cast<uint8_t>(sit ? 1 : 0)});
}

Bytes BuildClick(int32_t id, uint8_t combatMode) {
    const std::optional<Gesture> gesture = ById(id);
    if (!gesture) return {};
    // Stances travel as a mode change that also carries the combat mode.
    if (gesture->IsStance()) return BuildStance(combatMode, id == 2);
    return BuildRequest(id);
}

}  // namespace zq::ZqGestures
