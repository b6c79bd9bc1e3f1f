#pragma once

#include "Base/Json.h"
#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// Writes the upgrade glow of the sample game's body armour: a shimmer over the worn parts, pale at the first tier,
/// golden at the second and violet at the third, and adds their items to the glow list's entries.
void GenerateArmourGlow(Workshop& shop, Json& entries);

}  // namespace zq::content
