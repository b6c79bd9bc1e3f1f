#pragma once

#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// Writes the interface's art: the skin's sprite packs of "ui/skin.json" (with larger twins for sharp screens), the
/// icon pages of items and skills, the animated cursors, the loading pictures and the title logo.
void GenerateInterface(Workshop& shop);

}  // namespace zq::content
