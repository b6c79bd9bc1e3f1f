#pragma once

#include "Base/Json.h"
#include "content/Toolkit/Image.h"

namespace zq::content {

/// The sheet of an NPC's portrait in 128-unit cells, four to a row: "idle" is eight pictures of a bust that breathes
/// and blinks, "gesture" sixteen of the same bust nodding with a raised hand. The entry gives the robe's and the
/// skin's colours and the zoom.
Image PortraitSheet(const Json& entry);

}  // namespace zq::content
