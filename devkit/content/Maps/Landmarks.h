#pragma once

#include "content/Maps/MapPlan.h"
#include "content/Toolkit/Image.h"

namespace zq::content {

/// What the big map's picture shows of the places a newcomer looks for. The colours are the legend that the
/// README gives; the townsfolk are the yellow of the radar's NPC dots.
namespace Landmark {
inline constexpr std::uint32_t Townsfolk = 0xFFE633;
inline constexpr std::uint32_t Exit = 0x4DA6FF;
inline constexpr std::uint32_t Quay = 0xFFFFFF;
inline constexpr std::uint32_t DungeonDoor = 0xC040FF;
inline constexpr std::uint32_t Herd = 0xFF3326;
inline constexpr std::uint32_t Mine = 0xFF9A1F;
inline constexpr std::uint32_t TrainingDummy = 0x40FFD0;
inline constexpr std::uint32_t Outline = 0x101010;
}  // namespace Landmark

/// Where the stand-in server sets up a map's training dummy: this far along both ground axes from the spawn, on
/// every map that is no race's home.
inline constexpr float TrainingDummyOffset = 45;

/// The pixel of a picture of the map's bounds, `size` pixels, that shows a ground point (north up).
vec2 PictureOf(const MapPlan& plan, glm::ivec2 size, vec2 point);

/// Paints the map's townsfolk, ways out, airship quay, dungeon doors, herds, mines and training dummy onto its
/// big map picture.
void PaintLandmarks(Image& picture, const MapPlan& plan);

}  // namespace zq::content
