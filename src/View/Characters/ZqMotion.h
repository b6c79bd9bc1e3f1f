#pragma once

#include <cstdint>

namespace zq {

/// The motions a character rig can show. The numbers are stable: tours and logs print them.
enum class ZqMotion : int32_t {
    Stand = 0,
    Walk = 1,
    Run = 2,
    CombatStand = 3,
    Attack = 4,
    Damage = 5,
    Die = 6,
    Corpse = 7,
    CombatWalk = 8,
    CombatRun = 9,
    Sit = 10,
};

/// The four moving motions.
constexpr bool IsMove(ZqMotion motion) {
    const auto value = int32_t(motion);
    return value >= 0 && value < 10 && ((0x306 >> value) & 1) != 0;
}

/// The jobs that run late in every frame, after animation, in the order they must run. Each late component takes
/// its place from here, so the order reads in one spot: placement first, then what bends the placed pose, then the
/// camera that looks at it, then what draws over the result.
enum class LateOrder : int {
    ViewPlacement = 0,
    FootPlacement = 10,
    Flinch = 20,
    Springs = 30,
    SiegeKit = 40,
    Camera = 50,
    Shake = 60,
    Trails = 70,
    RaysAndDecals = 80,
    HolsterAndStealth = 90,
};

}  // namespace zq
