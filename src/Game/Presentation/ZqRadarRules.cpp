/*
 * Works out what the radar shows from plain numbers and keeps no state. A zoom step is an index
 * into RadarRanges, and the range found there goes to DotAt, which turns an offset from the avatar
 * into a pixel position.
 */
#include "Game/Presentation/ZqRadarRules.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "Base/Format.h"

namespace zq::ZqRadarRules {
namespace {

float RoundEven(float v) {
    return std::nearbyint(v);
}

}  // namespace

int ZoomIn(int zoom) {
    return std::max(0, zoom - 1);
}

int ZoomOut(int zoom) {
    return std::min(static_cast<int>(RadarRanges.size()) - 1, zoom + 1);
}

std::optional<glm::vec2> DotAt(float dx, float dz, float range, float turnDegrees) {
    // A position the server never gave (NaN or infinite) fails every comparison, so it is refused outright rather
    // than slipping past the radius test.
    if (!std::isfinite(dx) || !std::isfinite(dz) || !std::isfinite(turnDegrees) || !(range > 0)) return std::nullopt;
    // Comparing squares avoids a root; range * range / 4 is the square of the radius range / 2.
    if (dx * dx + dz * dz > range * range / 4) return std::nullopt;
    const float k = DotScale / range;
    const float a = glm::radians(turnDegrees);
    const float c = std::cos(a), s = std::sin(a);
    // Both axes are subtracted from the centre. With range 680, no turn and an offset of (0, 170),
    // y is 47 - 24.25 = 22.75, which rounds to 23.
    return glm::vec2(RoundEven(DotCentre - k * (c * dx - s * dz)), RoundEven(DotCentre - k * (s * dx + c * dz)));
}

glm::vec3 DotColour(ObjKind kind, bool partyMate) {
    if (kind == ObjKind::Monster) return {1, 0.2f, 0.15f};
    if (kind == ObjKind::Npc) return {1, 0.9f, 0.2f};
    if (kind == ObjKind::Player && partyMate) return {0.4f, 0.8f, 1};
    return {0.3f, 1, 0.3f};
}

std::string CoordsText(glm::vec3 pos) {
    const auto whole = [](float v) { return std::isfinite(v) ? static_cast<long long>(std::trunc(v / 10)) : 0LL; };
    return Format("{0,3} {1,3}", whole(pos.x), whole(pos.z));
}

}  // namespace zq::ZqRadarRules
