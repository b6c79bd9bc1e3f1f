#pragma once

#include "Platform/Files.h"

namespace zq {

/// Puts the game folder's protocol keys in force, and answers whether it has any. Call it at start-up.
/// A file that cannot be read throws and changes nothing.
bool LoadProtocolKeys(const Path& gameFolder);

}  // namespace zq
