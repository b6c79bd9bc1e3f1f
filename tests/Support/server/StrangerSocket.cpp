/*
 * Connects to a local server from a source address of the test's choice and exchanges raw bytes
 * with it. Writing blocks until all is handed over, while reading happens only inside Closed,
 * which takes what has arrived without waiting.
 */
#include "Support/server/StrangerSocket.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zq {

StrangerSocket::StrangerSocket(int port, const std::string& from, int receiveBuffer)
    : _handle(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (_handle < 0) throw std::runtime_error("no socket");
    // Set before connecting, because the window scale is agreed on in the TCP handshake.
    if (receiveBuffer > 0) ::setsockopt(_handle, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // The source port stays 0, so the system picks a free one.
    sockaddr_in source{.sin_family = AF_INET};
    ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    sockaddr_in to{.sin_family = AF_INET, .sin_port = htons(static_cast<uint16_t>(port))};
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    // The destructor does not run when a constructor throws, so the handle is closed here by hand.
    if (::bind(_handle, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(_handle, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(_handle);
        throw std::runtime_error("cannot connect from " + from);
    }
}

StrangerSocket::~StrangerSocket() {
    ::close(_handle);
}

bool StrangerSocket::Write(ByteView bytes) {
    while (!bytes.empty()) {
        // Without this flag, writing to a closed connection would raise SIGPIPE and could end the
        // test process. One call may take only part of the bytes, hence the loop.
        const ssize_t sent = ::send(_handle, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(sent));
    }
    return true;
}

bool StrangerSocket::Closed() {
    if (_closed) return true;
    pollfd wait{.fd = _handle, .events = POLLIN};
    while (::poll(&wait, 1, 0) > 0) {
        char buffer[4096];
        const ssize_t got = ::recv(_handle, buffer, sizeof buffer, 0);
        // An error such as a reset counts as closed too, and the result is remembered.
        if (got <= 0) return _closed = true;
        Received += static_cast<size_t>(got);
        // The limit is tested before appending, so the text can reach 8191 bytes; Received goes on
        // counting beyond it.
        if (Text.size() < 4096) Text.append(buffer, static_cast<size_t>(got));
    }
    return false;
}

}  // namespace zq
