#pragma once

#include <vector>

#include "content/Maps/Theme.h"
#include "content/Toolkit/Grid.h"

namespace zq::content {

/// The transport ship, with its bow towards +Z and the middle of its deck at the origin.
Mesh SculptAirship(const Theme& theme);

/// What keeps passengers on the deck and out of the cabin, in x and z.
std::vector<Area> AirshipSolids();

}  // namespace zq::content
