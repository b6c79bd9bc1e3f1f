#pragma once

#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// Writes "Effect/skill_effects.json", from which the client learns at which frames attacks land and how hits look.
void GenerateEffectTable(Workshop& shop);

}  // namespace zq::content
