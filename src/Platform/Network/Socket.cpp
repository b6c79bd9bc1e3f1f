/*
 * Opens non-blocking TCP and UDP sockets, each connected to one peer, and leaves all waiting to
 * the interrupter. TCP calls try the transfer first and wait only when the system is not ready,
 * then try again; UDP receiving waits first, and UDP sending never waits. After a failed call
 * `errno` decides between another try and an exception, so nothing that may change it can come
 * between the call and that check.
 */
#include "Platform/Network/Socket.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "Platform/Network/NetworkError.h"

namespace zq {
namespace {

using Readiness = Interrupter::Readiness;

/// Never blocking, so that all waiting happens where an interrupter can end it.
int OpenSocket(const IpAddress& address, int type) {
    return socket(address.IsV4() ? AF_INET : AF_INET6, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

void StartConnecting(const Descriptor& socket, const IpAddress& address, int port) {
    // Checked before the cast to 16 bits, which would turn 65537 into port 1.
    if (port < 0 || port > UINT16_MAX) throw SocketError(EINVAL);
    const auto connectTo = [&](const auto& peer) {
        const int result = connect(socket.Number(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
        // EINPROGRESS is how a non-blocking TCP connect normally begins; the caller then has to
        // wait for the outcome. For UDP the call only sets the peer and has nothing to wait for.
        if (result != 0 && errno != EINPROGRESS) throw SocketError(errno);
    };
    if (address.IsV4()) {
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(static_cast<uint16_t>(port));
        std::memcpy(&peer.sin_addr, address.Octets.data(), sizeof peer.sin_addr);
        connectTo(peer);
    } else {
        sockaddr_in6 peer{};
        peer.sin6_family = AF_INET6;
        peer.sin6_port = htons(static_cast<uint16_t>(port));
        std::ranges::copy(address.Octets, peer.sin6_addr.s6_addr);
        connectTo(peer);
    }
}

void ThrowUnlessRetryable() {
    if (errno != EAGAIN && errno != EINTR) throw SocketError(errno);
}

}  // namespace

TcpSocket::TcpSocket(const IpAddress& address, int port, int timeoutMs, Interrupter interrupter)
    : _socket(OpenSocket(address, SOCK_STREAM)), _interrupter(std::move(interrupter)) {
    // An interruption that came earlier ends the construction before anything is sent to the peer.
    _interrupter.ThrowIfTriggered();
    const int on = 1;
    setsockopt(_socket.Number(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

    StartConnecting(_socket, address, port);
    if (!_interrupter.Wait(_socket, Readiness::Writable, timeoutMs)) {
        throw SocketError(ETIMEDOUT, fmt::format("connect {}:{} timed out", address.ToString(), port));
    }
    int error = 0;
    socklen_t size = sizeof error;
    // Writable only means that the attempt is over, not that it succeeded. The outcome, such as
    // ECONNREFUSED, is kept in SO_ERROR.
    getsockopt(_socket.Number(), SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0) throw SocketError(error);
}

size_t TcpSocket::Read(std::span<uint8_t> buffer) {
    // Asked first, because a peer that keeps sending would never let the reader come to a wait.
    _interrupter.ThrowIfTriggered();
    while (true) {
        const ssize_t count = recv(_socket.Number(), buffer.data(), buffer.size(), 0);
        // For a buffer that is not empty, 0 means that the peer has ended its side.
        if (count >= 0) return static_cast<size_t>(count);
        // Each wait gets the full time-out again, so it limits the silence between bytes and not
        // the whole call.
        AwaitRetry(Readiness::Readable, _readTimeoutMs);
    }
}

void TcpSocket::Write(ByteView bytes) {
    while (!bytes.empty()) {
        const ssize_t count = send(_socket.Number(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // A send that takes nothing of a non-empty buffer would loop for ever.
        if (count == 0) throw IoError("socket send returned 0");
        if (count > 0) {
            // The system may take only a part: of 1000 bytes with 600 taken, the last 400 go round
            // again.
            bytes = bytes.subspan(static_cast<size_t>(count));
        } else {
            AwaitRetry(Readiness::Writable, _writeTimeoutMs);
        }
    }
}

void TcpSocket::Close() noexcept {
    // The descriptor stays ours until the destructor, so that its number cannot be reused under a running call.
    shutdown(_socket.Number(), SHUT_RDWR);
}

void TcpSocket::AwaitRetry(Readiness readiness, int timeoutMs) const {
    // Has to come first, while `errno` still belongs to the caller's failed recv or send.
    ThrowUnlessRetryable();
    if (!_interrupter.Wait(_socket, readiness, timeoutMs)) throw SocketError(ETIMEDOUT);
}

UdpSocket::UdpSocket(const IpAddress& address, int port, Interrupter interrupter)
    : _socket(OpenSocket(address, SOCK_DGRAM)), _interrupter(std::move(interrupter)) {
    // Connecting a UDP socket lets send and recv do without an address, and makes the system drop
    // datagrams from other senders.
    StartConnecting(_socket, address, port);
}

bool UdpSocket::Send(ByteView datagram) {
    if (send(_socket.Number(), datagram.data(), datagram.size(), MSG_NOSIGNAL) >= 0) return true;
    ThrowUnlessRetryable();
    return false;
}

void UdpSocket::SetReceiveBuffer(int bytes) {
    setsockopt(_socket.Number(), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

std::optional<size_t> UdpSocket::Receive(std::span<uint8_t> buffer, int timeoutMs) {
    // Readiness can prove false, for instance when the system discards a damaged datagram. The
    // loop then waits again, with the full time-out.
    while (_interrupter.Wait(_socket, Readiness::Readable, timeoutMs)) {
        const ssize_t count = recv(_socket.Number(), buffer.data(), buffer.size(), 0);
        // A count of 0 is a valid empty datagram here, not an end, and so differs from nullopt.
        if (count >= 0) return static_cast<size_t>(count);
        ThrowUnlessRetryable();
    }
    return std::nullopt;
}

}  // namespace zq
