#pragma once

#include <memory>
#include <optional>

#include "Support/Net/ChildProcess.h"
#include "Support/ScopedPlatform.h"
#include "Support/TempDir.h"
#include "Support/server/ServerEnd.h"
#include "server/World/ServerContent.h"

namespace zq {

/// A `zqserver` of the build as a program of its own, on free ports, with the sample game and the given state
/// folder, so that a test can kill it as an operator's machine might.
class ChildServer final : public ServerEnd {
public:
    /// Starts it with `extra` options and waits for its ready line; throws with its output when it does not come.
    ChildServer(const Path& state, uint64_t seed, std::vector<std::string> extra = {});
    ~ChildServer() override;

    /// Ends it at once with SIGKILL, with no chance to save anything.
    void Kill();

    int LoginPort() override { return _loginPort; }
    /// The web side's port, when `--web-port` was among the options; 0 otherwise.
    int WebPort() const { return _webPort; }
    /// The program's process, for a test that sets its limits.
    pid_t Id() const { return _process ? _process->Id() : 0; }
    std::string Command(const std::string& line) override;
    std::string LogText() override;
    std::string MapCode(int map) override;

private:
    ScopedPlatform _platform;
    TempDir _folder;
    Path _output;
    Path _state;
    std::unique_ptr<ChildProcess> _process;
    std::optional<ServerContent> _content;
    int _loginPort = 0;
    int _adminPort = 0;
    int _webPort = 0;
};

}  // namespace zq
