#pragma once

#include <string>

#include "Engine/Core/Color.h"

namespace zq {

struct GroundItem;
struct ItemDef;

/// The glint of an item on the ground; alpha 0 for none.
Color GroundGlint(const ItemDef* def, bool sealed);
/// What an item on the ground is called over it, and in which colour ("#RRGGBB").
std::string GroundLabelName(const GroundItem& item, int race);
std::string GroundLabelHex(const GroundItem& item);

}  // namespace zq
