/*
 * Runs one IPv4 datagram socket on the loopback address. The constructor binds it and records its
 * port, Receive waits for a datagram and keeps the sender's port, and Reply sends to that port by
 * way of SendTo. The destructor closes the socket.
 */
#include "Support/Net/UdpPeer.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zq {
namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

UdpPeer::UdpPeer(int port) {
    _socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(port);
    if (_socket < 0 || bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("udp peer: cannot bind");
    socklen_t size = sizeof address;
    // With port 0 the kernel picks the port at bind, so the real number has to be read back.
    getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &size);
    _port = ntohs(address.sin_port);
}

UdpPeer::~UdpPeer() {
    if (_socket >= 0) close(_socket);
}

// A timeout and a failed call both give nothing, while an empty datagram gives an empty Bytes. At
// most 4096 bytes of a datagram are kept.
std::optional<Bytes> UdpPeer::Receive(int timeoutMs) {
    pollfd wanted{_socket, POLLIN, 0};
    if (poll(&wanted, 1, timeoutMs) <= 0) return std::nullopt;
    Bytes buffer(4096);
    sockaddr_in from{};
    socklen_t size = sizeof from;
    const ssize_t count = recvfrom(_socket, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
    if (count < 0) return std::nullopt;
    _lastPort = ntohs(from.sin_port);
    buffer.resize(size_t(count));
    return buffer;
}

// Needs a successful Receive first: _lastPort is 0 until then.
void UdpPeer::Reply(ByteView datagram) {
    SendTo(_lastPort, datagram);
}

void UdpPeer::SendTo(int port, ByteView datagram) {
    const sockaddr_in to = Loopback(port);
    sendto(_socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

}  // namespace zq
