#pragma once

#include "Platform/Launch.h"

namespace zq {

/// The game folder that the release build writes (target sample_game). Every build's tests read it; none writes there.
inline Path SampleGameFolder() {
    return Launch::ProgramFolder().parent_path().parent_path() / "release" / "bin";
}

}  // namespace zq
