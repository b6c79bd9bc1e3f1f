#pragma once

#include "content/Toolkit/Image.h"
#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// The animated mouse cursors, one file a pointer state, in "System/mouse" of the client data.
void WriteCursors(Workshop& shop);

/// An animated cursor file of PNG frames, each shown for `jiffies` sixtieths of a second.
Bytes EncodeCursor(const std::vector<Image>& frames, glm::ivec2 hotspot, int jiffies);

}  // namespace zq::content
