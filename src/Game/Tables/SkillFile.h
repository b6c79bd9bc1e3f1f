#pragma once

#include <array>
#include <vector>

#include "Game/Tables/SfDef.h"

namespace zq {

/// The skills, forces and class skills, indexed by type.
using SkillLists = std::array<std::vector<SfDef>, 3>;

/// Reads "skills.json".
SkillLists ReadSkillFile();

}  // namespace zq
