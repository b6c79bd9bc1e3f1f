#pragma once

#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// Writes the sample game's spell effects: their meshes and pictures, particle definitions, scripts and the magic
/// list that numbers them.
void GenerateEffectFiles(Workshop& shop);

}  // namespace zq::content
