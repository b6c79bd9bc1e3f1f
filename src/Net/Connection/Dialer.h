#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Network/ByteStream.h"
#include "Platform/Network/Interrupter.h"

namespace zq {

/// A way to get a byte stream to a server.
struct Dialer {
    struct Link {
        std::unique_ptr<ByteStream> Stream;
        std::string LogLine;  ///< Says how it was reached.
    };

    std::string Attempt;  ///< Names the attempt in the line about its failure.
    bool ViaRelay = false;
    /// Runs on the network thread and throws on failure. Its waits and the stream's must heed the interrupter.
    std::function<Link(const Interrupter&)> Open;

    /// Plain TCP over IPv4, never through a proxy.
    static Dialer Direct(const std::string& host, int port, int timeoutMs);
    /// A channel of the web relay. `trace` may be empty.
    static Dialer Relay(const std::string& kind, int timeoutMs, std::function<void(const std::string&)> trace);
};

}  // namespace zq
