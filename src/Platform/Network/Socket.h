#pragma once

#include <atomic>
#include <optional>

#include "Platform/Network/ByteStream.h"
#include "Platform/Network/Interrupter.h"
#include "Platform/Network/IpAddress.h"

namespace zq {

/// A TCP connection without send delay. Failures, time-outs and interruptions are thrown as `SocketError`;
/// a peer that has gone raises no signal.
class TcpSocket final : public ByteStream {
public:
    /// Connects, and waits at most `timeoutMs` for that.
    TcpSocket(const IpAddress& address, int port, int timeoutMs, Interrupter interrupter);

    size_t Read(std::span<uint8_t> buffer) override;
    void Write(ByteView bytes) override;
    void SetReadTimeout(int milliseconds) override { _readTimeoutMs = milliseconds; }
    void SetWriteTimeout(int milliseconds) override { _writeTimeoutMs = milliseconds; }
    void Close() noexcept override;

private:
    void AwaitRetry(Interrupter::Readiness readiness, int timeoutMs) const;

    Descriptor _socket;
    Interrupter _interrupter;
    std::atomic<int> _readTimeoutMs = NoTimeout;
    std::atomic<int> _writeTimeoutMs = NoTimeout;
};

/// A UDP socket that talks to one peer. One thread may receive while others send; failures throw `SocketError`.
class UdpSocket {
public:
    UdpSocket(const IpAddress& address, int port, Interrupter interrupter);

    /// Never waits: false when the system had no room for the datagram.
    bool Send(ByteView datagram);

    /// The length of the next datagram, cut to the buffer; nothing when none came in time.
    std::optional<size_t> Receive(std::span<uint8_t> buffer, int timeoutMs = NoTimeout);

    /// Asks the system for a receive buffer of this many bytes; it may give less.
    void SetReceiveBuffer(int bytes);

private:
    Descriptor _socket;
    Interrupter _interrupter;
};

}  // namespace zq
