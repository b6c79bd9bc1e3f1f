#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace zq {

/// The picture of a map's big map, and where the map's ground lies in it, in pixels.
struct MiniMapDef {
    int32_t Map = -1;
    std::string Sprite;
    int32_t W = 0;
    int32_t H = 0;
    int32_t Ox = 0;  ///< The corner of least X and greatest Z.
    int32_t Oy = 0;
};

/// The big-map pictures of "minimap.json".
namespace ZqMiniMaps {

const MiniMapDef* Get(int32_t map);
/// Has the file read again, which invalidates the definitions handed out.
void Reset();
/// Where a server position lies in the picture (y downwards), given the bounds of the map's ground.
std::optional<glm::vec2> ToPicture(const MiniMapDef* def, glm::vec3 pos, glm::vec3 bspMin, glm::vec3 bspMax);

}  // namespace ZqMiniMaps
}  // namespace zq
