#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Base/NetLog.h"

namespace zq {

class ZqGameApp;

/// Runs the whole client in this process and on this thread, from its launch to its quit, with a hook after every
/// frame. The hook drives it as a player or a tour would and calls `App.Quit` when it is done.
struct InProcessClient {
    /// The launch's arguments, as on the command line.
    std::vector<std::string> Arguments;
    std::function<void(ZqGameApp&)> EachFrame;
    /// Hears the game's log besides the log file; none when null.
    INetLog* Log = nullptr;

    /// The client's exit code.
    int Run();
};

/// The launch of a headless client with an automatic login to the local server on `port`.
std::vector<std::string> AutoLoginArguments(int port, const std::string& home, const std::string& data,
                                            const std::string& account, const std::string& character);

}  // namespace zq
