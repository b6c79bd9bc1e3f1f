#pragma once

#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// Writes "Effect/skill_effects.json", from which the client learns at which frames attacks land.
void GenerateEffectTable(Workshop& shop);

}  // namespace zq::content
