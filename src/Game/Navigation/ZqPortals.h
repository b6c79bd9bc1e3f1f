#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "Base/Bytes.h"
#include "Platform/Files.h"

namespace zq {

/// A gate to another map, with the box that triggers it.
struct ZqPortal {
    int32_t Index = 0;
    int32_t Kind = 0;
    std::string Code;
    std::string LinkMap;  ///< Empty or "0" when the portal leads nowhere.
    std::string LinkPortal;
    std::string UseRace;  ///< One character per race-sex; '0' bars it.
    bool HasBox = false;
    bool Aabb = false;  ///< The box is in map coordinates, and not in the frame of `ToLocal`.
    glm::vec3 Min{};
    glm::vec3 Max{};
    glm::mat4 ToLocal{1};
    std::string Name;
    int32_t LinkMapIndex = -1;
    int32_t LinkPortalIndex = -1;

    bool Usable(uint8_t raceSex) const;
    /// Boxes count as somewhat taller than they are, for a player on uneven ground.
    bool Contains(glm::vec3 point) const;
    /// Within `reach` of the box across the ground, as tall as `Contains` counts it.
    bool Near(glm::vec3 point, float reach) const;
};

/// A named box of a map's scene description, in the frame of its glTF files.
struct PortalDummy {
    std::string Name;
    std::optional<glm::vec3> Min;
    std::optional<glm::vec3> Max;
    std::optional<glm::mat4> Matrix;
    glm::vec3 Centre{};  ///< Places the box when there is no matrix.
};

namespace ZqPortals {

/// The portals that "portals.json" lists for a map; null when it does not list the map.
const std::vector<ZqPortal>* FromTable(int32_t mapIndex);
/// The portals of a map's own binary file, boxed by the dummies of the same names. Throws when it cannot be read.
std::vector<ZqPortal> Load(const Path& clientRoot, std::string_view folder, std::span<const PortalDummy> dummies = {});
/// Bytes that are no portal file give no portals.
std::vector<ZqPortal> Parse(ByteView bytes, std::span<const PortalDummy> dummies = {});

/// The `Index` of the first portal that the race-sex may use at a point, or -1.
int32_t At(std::span<const ZqPortal> portals, glm::vec3 point, uint8_t raceSex);
std::vector<const ZqPortal*> AllAt(std::span<const ZqPortal> portals, glm::vec3 point, uint8_t raceSex);

}  // namespace ZqPortals
}  // namespace zq
