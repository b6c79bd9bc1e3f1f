#pragma once

#include <string_view>
#include <vector>

#include "content/Maps/Theme.h"
#include "content/Toolkit/Grid.h"

namespace zq::content {

/// Something built into a map's chunks, where rays and the camera meet it. It faces +Z from the origin.
struct Building {
    Mesh Shape;
    std::vector<Area> Solids;  ///< In x and z, what nobody can walk into.
    Mesh Veil{};               ///< Shimmers, and lets rays through.
};

/// Throws for an unknown kind.
Building MakeBuilding(std::string_view kind, const Theme& theme);

}  // namespace zq::content
