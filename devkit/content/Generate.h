#pragma once

#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// Writes the whole sample game. The same sources always give the same bytes. Throws, naming the step that failed.
void GenerateGame(Workshop& shop);

}  // namespace zq::content
