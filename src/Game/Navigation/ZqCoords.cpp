/*
 * Turns the ground-plane direction between two points into a facing, as a 16-bit server yaw or as
 * scene degrees, ignoring heights.
 */
#include "Game/Navigation/ZqCoords.h"

#include <algorithm>
#include <numbers>

namespace zq::ZqCoords {

float ServerYaw(glm::vec3 from, glm::vec3 to) {
    const double dx = to.x - from.x;
    const double dz = to.z - from.z;
    const double length = std::sqrt(dx * dx + dz * dz);
    if (length == 0) return 0;

    const double angle = std::acos(std::clamp(dz / length, -1.0, 1.0));
    // The arc cosine loses the side, so dx restores it: +Z gives 32768, +X about 49152, -X about
    // 16384.
    const double signedAngle = dx <= 0 ? -angle : angle;
    return static_cast<float>(signedAngle * 65535 / (2 * std::numbers::pi) + 32768);
}

float FacingVantor(glm::vec3 from, glm::vec3 to) {
    constexpr float DegreesPerRadian = 57.29578f;
    const glm::vec3 direction = DirToVantor(to - from);
    return std::atan2(direction.x, direction.z) * DegreesPerRadian;
}

}  // namespace zq::ZqCoords
