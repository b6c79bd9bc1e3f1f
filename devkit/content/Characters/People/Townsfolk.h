#pragma once

#include <string>
#include <string_view>

#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// The model of the NPC who fills a role of "characters/townsfolk.json" for a race (0 to 2).
std::string TownsfolkPath(int race, std::string_view role);

void GenerateTownsfolk(Workshop& shop);

}  // namespace zq::content
