#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Base/NetLog.h"
#include "server/Core/Network.h"
#include "server/Core/ServerOptions.h"

namespace zq {

struct ServerContext;
struct ServerFeatures;

/// The stand-in for the login and zone servers, on the loopback address. Made from its options, which it checks
/// and whose content and state it reads; `Start` binds the ports and runs one thread until `Stop` or destruction.
class ZqServer {
public:
    /// Throws `std::runtime_error` with a reason for the operator: missing content, a state database or old state file
    /// that cannot be read.
    ZqServer(ServerOptions options, INetLog& log);
    ~ZqServer();

    /// Throws `std::runtime_error` naming a port that is taken.
    void Start();
    /// Ends every connection and commits what they changed; the server cannot start again.
    void Stop();

    int LoginPort() const;
    int ZonePort() const;
    int AdminPort() const;
    /// The voice relay's UDP port; its mock control listens on the next one.
    int VoicePort() const;
    /// "zqserver ready: login N zone N admin N voice N", printed when the ports are open.
    std::string ReadyLine() const;

    /// Runs work on the server's thread, with everything of the server at hand, and waits for it.
    void Call(const std::function<void(ServerContext&, ServerFeatures&)>& work);
    /// A console command, as the admin port would run it.
    std::string Command(const std::string& line);
    /// What the game connections hold now.
    Network::Held Holding();
    /// The secret that the console and the voice relay's mock control ask first (see `ConsoleSecret`).
    const std::string& ConsoleSecret() const;
    /// Where the web relay, given this, names the real peers of its channels to the game ports.
    RelayOrigins& Origins() { return _network->Origins(); }

private:
    std::unique_ptr<ServerContext> _context;
    std::unique_ptr<ServerFeatures> _features;
    std::unique_ptr<Network> _network;
    bool _stopped = false;
};

}  // namespace zq
