#pragma once

#include <functional>

#include "Base/Hook.h"
#include "Base/NetLog.h"
#include "Platform/Files.h"

namespace zq {

class ZqGameApp;

/// What a run of the client may be given from outside its command line, for tests that run it in their process.
struct ClientHooks {
    /// Also hears every line of the game's log.
    INetLog* ExtraLog = nullptr;
    /// The tours and the tests that run the client in their own process attach through these; a run with nothing
    /// attached leaves each unset.
    /// Called with the controller once it exists, and with null before it goes.
    OptionalHook<void(ZqGameApp*)> Attached;
    /// Runs every frame after the controller's own frame.
    OptionalHook<void(ZqGameApp&)> EachFrame;
    /// Once, when the engine starts the application, right after the controller's own start.
    OptionalHook<void(ZqGameApp&)> Started;
    /// The file that the game's log is written to, when the run asks for one; an empty path writes none.
    OptionalHook<Path()> LogFilePath;
};

/// The whole run of the client: the launch, the configuration, the engine and the controller, and the exit code.
/// `Launch::Current` must be set.
int RunClient(const ClientHooks& hooks = {});

}  // namespace zq
