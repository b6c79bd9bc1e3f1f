#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Base/Bytes.h"

namespace zq {

/// One social gesture, the stance changes and the jump.
struct Gesture {
    int32_t Section = 0;  ///< the group in the action window; -1 for the jump
    int32_t Id = 0;
    std::string_view Name;
    std::string_view Clip;  ///< the clip word of the animation; empty for none

    int32_t Wire() const { return Id - 1; }
    bool IsStance() const { return Id == 1 || Id == 2; }
};

/// The fixed table of gestures with their wire codes and animation words, and the requests that play them.
namespace ZqGestures {

constexpr int32_t JumpWire = 17;
constexpr int JumpVariants = 2;
constexpr int32_t IconPage = 27;

constexpr std::array<Gesture, 17> All = {{
    {0, 1, "Stand", "STANDUP"},
    {0, 2, "Sit", "SITDOWN"},
    {0, 3, "Greet", "GREETINGS"},
    {0, 4, "Salute", "SALUTE"},
    {0, 5, "Wave1", "HI"},
    {0, 6, "Wave2", "CALLPERSON"},
    {0, 7, "Clap", "HANDCLAPPING"},
    {0, 8, "Cry", ""},
    {0, 9, "Laugh", "LAUGH"},
    {1, 10, "Cheer", "CHEERS"},
    {1, 11, "Provoke", "PROVOCATION"},
    {1, 12, "Help", "HELP"},
    {1, 13, "Stop", "STOP"},
    {1, 14, "Point", "INDICATION"},
    {1, 15, "Dash", "DASH"},
    {1, 16, "Boast", "SPIRIT"},
    {1, 17, "Battle_Cry", "BATTLECRY"},
}};
constexpr Gesture Jump{-1, 18, "Jump", "JUMP"};

std::optional<Gesture> ById(int32_t id);
inline std::optional<Gesture> ByWire(int32_t wire) {
    return ById(wire + 1);
}
/// Such as "DUDODIR_COMMON_GESTURE_GREETINGS_NONE_01_00"; none for a gesture without a clip.
std::optional<std::string> ClipName(std::string_view racePrefix, int32_t id, int variant = 0);
std::string SitLoopClip(std::string_view racePrefix);

/// The frame (13,22) of a gesture.
Bytes BuildRequest(int32_t id);
/// The frame (13,21) that sits down or stands up.
Bytes BuildStance(uint8_t combatMode, bool sit);
/// The request of a gesture clicked in the action window; empty for an unknown id.
Bytes BuildClick(int32_t id, uint8_t combatMode);

}  // namespace ZqGestures
}  // namespace zq
