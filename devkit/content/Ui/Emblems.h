#pragma once

#include "Base/Json.h"
#include "content/Toolkit/Image.h"

namespace zq::content {

/// A sheet of guild emblem layers in 64-unit cells, four to a row: "back" gives twelve shield shapes, "mark" twelve
/// symbols. Both are drawn in light greys, since the game tints each layer with the guild's colour.
Image EmblemSheet(const Json& entry);

}  // namespace zq::content
