#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The named areas of each map and their music, from "bgm_areas.json". Maps go by their folder name, in any case.
namespace zq::ZqAreas {

struct Area {
    std::string Name;
    int32_t BgmGroup = -1;
};

bool HasMap(std::string_view folder);
/// The area at a point in server units, or null. Allocates nothing.
const Area* At(std::string_view folder, float x, float z);

}  // namespace zq::ZqAreas
