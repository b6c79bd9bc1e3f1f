#pragma once

#include <array>
#include <span>

#include "Engine/Core/Math.h"

namespace zq {

/// The bodies that push foliage aside, for the foliage shaders: up to 16 positions and radii in scene units, in
/// the globals "_ZqInteractors" and "_ZqInteractorCount". Process-wide, main thread.
namespace ZqInteractors {

inline constexpr int Max = 16;
void Set(std::span<const Vec3> positions, std::span<const float> radii, int count);
void Clear();

}  // namespace ZqInteractors

/// The shadow constants of the map and of other characters.
namespace ZqShadows {

/// The strength of the sun's shadow in the Low and Original looks.
inline constexpr float Strength = 0.75f;
/// Server units from the avatar beyond which other characters cast no shadow.
inline constexpr float OthersRange = 230;
/// Whether placed map objects cast shadows outside the Improved look, where they always do.
inline bool MapEntitiesCast = false;

/// Whether placed map objects cast the sun's shadow in a look.
inline bool EntitiesCast(bool improved) {
    return improved || MapEntitiesCast;
}

/// How many other characters may cast shadows at a value of the shadow option; -1 for no limit.
constexpr int OthersOf(int slider) {
    return slider < 1 ? 0 : slider == 1 ? 1 : slider == 2 ? 10 : -1;
}

}  // namespace ZqShadows
}  // namespace zq
