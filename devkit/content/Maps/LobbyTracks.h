#pragma once

#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// Writes the camera tracks of the lobby, whose characters stand round the middle of an island in the sky and are
/// created on the meadow under it.
void GenerateLobbyTracks(Workshop& shop);

}  // namespace zq::content
