#pragma once

#include <vector>

#include "content/Maps/MapPlan.h"
#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// The files of "maps/" by map index; the lobby, which has none, comes last.
std::vector<MapPlan> ReadMapPlans(const Workshop& shop);

/// Writes every map with its walls, the tables that list them, and their places for the stand-in server.
void GenerateMaps(Workshop& shop);

}  // namespace zq::content
