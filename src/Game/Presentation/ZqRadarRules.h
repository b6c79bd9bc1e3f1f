#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Net/Feeds/Common/ObjectKinds.h"

// The figures of the radar: its zoom steps, where a character's dot lies, its colour, the coordinates text and how
// the map's name is fitted. Rules only; the radar draws.
namespace zq::ZqRadarRules {

/// The diameter shown at each zoom step, in server units.
constexpr std::array<float, 5> RadarRanges = {340, 510, 680, 1020, 1360};
constexpr int StartZoom = 2;
/// The picture's side inside the radar area and its centre, in UI units.
constexpr float PictureSide = 93, DotCentre = 47, DotScale = 97;

int ZoomIn(int zoom);
int ZoomOut(int zoom);

/// Where a dot goes inside the radar area (y down) for an offset from the avatar, with the compass turned by
/// `turnDegrees`; none outside the radius range / 2, and none for an offset that is not a finite number.
std::optional<glm::vec2> DotAt(float dx, float dz, float range, float turnDegrees);

/// The dot's colour (r, g, b) by kind and party membership.
glm::vec3 DotColour(ObjKind kind, bool partyMate);

/// "{0,3} {1,3}" of x / 10 and z / 10, truncated toward zero.
std::string CoordsText(glm::vec3 pos);

/// Where and how large the map's name is drawn: the box's x and width and the font size.
struct NameFit {
    float X = 31, W = 114;
    int Size = 12;
};
/// `widthAt(size)` gives the name's preferred width at a font size, in UI units.
template <class Width>
NameFit FitMapName(Width&& widthAt) {
    for (const auto [x, w] : {std::pair{31.0f, 114.0f}, std::pair{0.0f, 145.0f}}) {
        for (const int size : {12, 11, 10, 9}) {
            if (widthAt(size) <= w + 0.5f) return {x, w, size};
        }
    }
    return {0, 145, 9};
}

}  // namespace zq::ZqRadarRules
