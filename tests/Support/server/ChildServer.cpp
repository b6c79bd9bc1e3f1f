/*
 * Starts the server program as a child process and learns its ports by polling the text it prints
 * to a file in a temporary folder. The constructor returns only once the ready line, and the web
 * line if asked for, has been read, so the ports are known to the other methods. Console commands
 * go over a new connection to the admin port, with a secret loaded from the state folder. Map
 * codes come from the sample game's content, not from the running server.
 */
#include "Support/server/ChildServer.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "Platform/Files.h"
#include "Platform/Launch.h"
#include "Support/SampleGame.h"
#include "Support/Waiting.h"
#include "Support/server/RawClient.h"
#include "server/Core/ConsoleSecret.h"

namespace zq {

ChildServer::ChildServer(const Path& state, uint64_t seed, std::vector<std::string> extra)
    : _platform({"--data", SampleGameFolder().string()}), _output(_folder / "zqserver.out"), _state(state) {
    std::vector<std::string> command{(Launch::ProgramFolder() / "zqserver").string(),
                                     "--data",
                                     SampleGameFolder().string(),
                                     "--state",
                                     state.string(),
                                     "--port",
                                     "0",
                                     "--admin-port",
                                     "0",
                                     "--seed",
                                     std::to_string(seed)};
    command.insert(command.end(), extra.begin(), extra.end());
    _process = std::make_unique<ChildProcess>(command, _output.string());
    const bool ready = Eventually([&] {
        const std::string text = LogText();
        const size_t at = text.find("zqserver ready: ");
        int zone = 0;
        // The line must have its end before it is parsed, or a half-written "admin 70" of "admin
        // 7012" would pass for a port.
        return at != std::string::npos && text.find('\n', at) != std::string::npos &&
               std::sscanf(text.c_str() + at, "zqserver ready: login %d zone %d admin %d", &_loginPort, &zone,
                           &_adminPort) == 3;
    });
    if (!ready) throw std::runtime_error("zqserver did not start:\n" + LogText());
    // The web side starts after the game side's ready line.
    if (std::ranges::find(extra, "--web-port") != extra.end()) {
        const bool web = Eventually([&] {
            const std::string text = LogText();
            const size_t at = text.find("zqserver web: http://127.0.0.1:");
            return at != std::string::npos &&
                   std::sscanf(text.c_str() + at, "zqserver web: http://127.0.0.1:%d/", &_webPort) == 1;
        });
        if (!web) throw std::runtime_error("zqserver did not open its web side:\n" + LogText());
    }
}

// Members go in reverse order of declaration, so the process handle is destroyed before the folder
// that holds its output.
ChildServer::~ChildServer() = default;

// The log file and the ports outlive the process, so LogText still works afterwards, while Id
// gives 0.
void ChildServer::Kill() {
    _process.reset();
}

std::string ChildServer::Command(const std::string& line) {
    RawClient console(_adminPort);
    console.Write(AsBytes(ConsoleSecret::Request(ConsoleSecret::Load(_state), line)));
    std::string reply = console.ReadToEnd();
    // A line with a lone dot ends the reply: "ok\n.\n" becomes "ok\n" here and "ok" below.
    if (reply.ends_with(".\n")) reply.resize(reply.size() - 2);
    if (reply.ends_with('\n')) reply.pop_back();
    return reply;
}

std::string ChildServer::LogText() {
    // Polling may begin before the output file exists, which reads as an empty log.
    return Files::IsFile(_output) ? Files::ReadText(_output) : std::string();
}

std::string ChildServer::MapCode(int map) {
    // Loaded on the first call and kept, so tests that never ask for a map skip the cost. An
    // unknown map gives an empty string.
    if (!_content) _content = ServerContent::Load(SampleGameFolder());
    const MapPlace* place = _content->Map(map);
    return place ? place->Code : std::string();
}

}  // namespace zq
