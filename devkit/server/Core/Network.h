#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zq {

struct ServerContext;
class RelayOrigins;

/// The server's sockets: the login, zone and console ports on the loopback address and their connections, served
/// with the ticks by one thread. Its owner makes it, binds it, runs it, and stops it before the context dies.
class Network {
public:
    /// Answers one console line; the reply goes out with its closing "." in one write.
    using ConsoleHandler = std::function<std::string(const std::string& line)>;

    Network(ServerContext& context, ConsoleHandler console);
    ~Network();

    /// Port 0 takes a free one; an admin port below 0 opens no console. Throws `std::runtime_error` naming a port that
    /// is taken.
    void Bind(int loginPort, int zonePort, int adminPort);
    void Start();
    /// Closes every connection and joins the thread; the close handlers run first, on that thread.
    void Stop();

    int LoginPort() const;
    int ZonePort() const;
    int AdminPort() const;  ///< 0 without a console

    /// What the game connections hold, for the tests of the limits that keep hostile ones from piling up.
    struct Held {
        size_t Connections = 0;
        size_t Addresses = 0;  ///< Addresses with a connection open.
        size_t BufferedBytes = 0;
    };
    Held Holding();
    /// Where the web relay names the real peers of its channels.
    RelayOrigins& Origins();

    /// Runs work on the server thread, as one request whose changes commit before its answers leave, and waits for
    /// it. Rethrows what it throws, and throws `SqlError` when its changes could not be committed.
    void Call(const std::function<void()>& work);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace zq
