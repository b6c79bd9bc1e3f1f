#pragma once

#include "App/Shell/ClientMain.h"

namespace zq {

/// How the QA tools join a run of the client: through the controller's hooks, each only when its own option is on
/// the command line.
ClientHooks TourHooks();

}  // namespace zq
