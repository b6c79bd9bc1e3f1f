#pragma once

#include <cstdint>
#include <optional>

#include "Base/Bytes.h"

namespace zq {

/// A UDP socket bound on the loopback address, as the far end of a datagram path in tests: it receives from anyone
/// and answers whoever spoke last.
class UdpPeer {
public:
    /// Port 0 takes a free one.
    explicit UdpPeer(int port = 0);
    ~UdpPeer();
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    int Port() const { return _port; }
    /// The next datagram within the time; nothing when none came.
    std::optional<Bytes> Receive(int timeoutMs = 5000);
    /// To the sender of the last datagram received.
    void Reply(ByteView datagram);
    /// To a port of the loopback address.
    void SendTo(int port, ByteView datagram);
    int LastSenderPort() const { return _lastPort; }

private:
    int _socket = -1;
    int _port = 0;
    int _lastPort = 0;
};

}  // namespace zq
