#include "Net/Connection/Dialer.h"

#include "Base/Format.h"
#include "Net/Relay/ZqWsStream.h"
#include "Platform/Network/NetworkError.h"
#include "Platform/Network/Socket.h"

namespace zq {
namespace {

std::unique_ptr<ByteStream> OpenSocket(const std::string& host, int port, int timeoutMs,
                                       const Interrupter& interrupter) {
    const std::vector<IpAddress> addresses = Dns::Resolve(host, interrupter);
    if (addresses.empty() || !addresses.front().IsV4()) throw SocketError(SocketError::HostNotFound);
    try {
        auto socket = std::make_unique<TcpSocket>(addresses.front(), port, timeoutMs, interrupter);
        socket->SetWriteTimeout(ZqWsStream::WriteTimeoutMs);
        return socket;
    } catch (const SocketError& error) {
        if (!error.TimedOut()) throw;
        // The player knows the server by the name, not by the address behind it.
        throw SocketError(error.Code, Format("connect {0}:{1} timed out", host, port));
    }
}

}  // namespace

Dialer Dialer::Direct(const std::string& host, int port, int timeoutMs) {
    const auto open = [=](const Interrupter& interrupter) {
        return Link{OpenSocket(host, port, timeoutMs, interrupter), Format("connected to {0}:{1}", host, port)};
    };
    return {.Attempt = Format("connect {0}:{1}", host, port), .Open = open};
}

Dialer Dialer::Relay(const std::string& kind, int timeoutMs, std::function<void(const std::string&)> trace) {
    const auto open = [=](const Interrupter& interrupter) {
        std::unique_ptr<ZqWsStream> stream = ZqWsStream::Open(kind, timeoutMs, trace, interrupter);
        std::string line = Format("connected ({0}, web connection: {1})", kind, stream->OpenInfo);
        return Link{std::move(stream), std::move(line)};
    };
    return {.Attempt = Format("web connection ({0})", kind), .ViaRelay = true, .Open = open};
}

}  // namespace zq
