#pragma once

#include <string_view>

#include "Base/Json.h"
#include "content/Ui/Sketch.h"

namespace zq::content {

/// One tab of a strip: a tile with its icon at `at` (x, y, width, height), lit when it is the chosen one.
void TabTile(Sketch& s, vec4 at, std::string_view glyph, bool chosen, float z);

/// The row of tabs under a window's title: a dark band with a dim tile for each tab, centred on a window 228 units
/// wide of which the band starts 4 units in; the chosen tab's own picture is laid over its tile.
Image TabStrip(const Json& frame);

/// A class badge: its icon on a tile, dim until it is chosen, when the tile lights and takes a brass rim.
Image Badge(const Json& frame, std::string_view state);

/// An event icon: a glyph on a round dark tile, lit with a brass halo in its "on" state so that it blinks.
Image EventIcon(const Json& frame, std::string_view state);

}  // namespace zq::content
