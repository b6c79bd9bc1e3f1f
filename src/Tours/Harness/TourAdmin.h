#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ServerSecret.h"

namespace zq {

class TcpSocket;

/// The client of a test server's console: one command line per connection to its address (the loopback address unless
/// told another), the reply read as lines until the end-of-reply line "." or the end of the stream. Blocks its thread;
/// never throws.
struct TourAdmin {
    static constexpr std::string_view Host = "127.0.0.1";
    static constexpr std::string_view EndOfReply = ".";
    static constexpr std::string_view Off = "admin off";

    int Port = 0;
    /// How long one read waits, and how long the connect may take.
    int ReadTimeoutMs = 5000;
    int ConnectTimeoutMs = 5000;
    /// Whether "." ends the reply; without it only the end of the stream does.
    bool StopAtDot = true;
    /// Where the console listens: a dotted IPv4 address.
    std::string Address = std::string(Host);
    /// What the console asks before the command: the one that whoever started the server handed on.
    std::string Secret = ServerSecret();

    /// The reply's lines ("." not among them). A console that is off answers "admin off"; a failure on the way ends
    /// the lines read so far with "admin error: " and its message.
    std::vector<std::string> Send(const std::string& command) const;
    /// How a reply is read when it is taken as it came: from one read of at most 4096 bytes, or from reads of at
    /// most 8192 bytes until the console closes the connection or a read fails.
    enum class Raw { Once, ToTheEnd };
    /// The reply as it came ("." and all); what was read before a read failed or timed out. A connect or send
    /// that fails throws.
    std::string RawReply(const std::string& command, Raw read) const;
    /// The line that tells of a raw exchange: the command, " -> " and the reply trimmed with its line feeds shown
    /// as " | ", or the command, " failed: " and why when it could not be sent.
    std::string RawLine(const std::string& command, Raw read) const;

private:
    /// A connection to the console that has been given the secret and the command.
    std::unique_ptr<TcpSocket> Open(const std::string& command) const;
};

}  // namespace zq
