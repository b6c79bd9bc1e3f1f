/*
 * Provides the server side of a connection, with blocking reads and writes, and ports that accept,
 * refuse or stall. Reads wait for input for a limited time and throw when none comes, so a silent
 * client fails a test instead of hanging it. Send and Expect share Frame, which builds the bytes
 * for both directions.
 */
#include "Support/Net/ScriptedPeer.h"

#include <cerrno>
#include <stdexcept>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include "Platform/Network/NetworkError.h"
#include "Platform/Network/Socket.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

constexpr ZqOp KeepAlive{101, 1};

void AwaitInput(const Descriptor& socket) {
    pollfd watched{socket.Number(), POLLIN, 0};
    // A hang-up also ends the wait with 1, and the following read then reports the end. A timeout
    // gives 0 and an error -1, and both throw.
    if (poll(&watched, 1, static_cast<int>(std::chrono::milliseconds(TestPatience).count())) != 1) {
        throw std::runtime_error("the client stayed silent");
    }
}

int BindToLoopback(const Descriptor& socket, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t size = sizeof address;
    if (bind(socket.Number(), reinterpret_cast<sockaddr*>(&address), size) != 0) throw SocketError(errno);
    // For port 0 the system picks a free port, which is known only after bind, so it is read back
    // here.
    getsockname(socket.Number(), reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

int NewSocket() {
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

}  // namespace

Bytes ScriptedPeer::Read(size_t count) {
    Bytes bytes(count);
    for (size_t filled = 0; filled < count;) {
        const size_t received = ReadSome(std::span(bytes).subspan(filled));
        if (received == 0) throw std::runtime_error("the client hung up");
        filled += received;
    }
    return bytes;
}

std::string ScriptedPeer::ReadHttpHead() {
    std::string head;
    // Reading byte by byte leaves whatever follows the blank line in the stream for the next read.
    while (!head.ends_with("\r\n\r\n")) {
        head += AsText(Read(1));
    }
    return head;
}

// A byte that does arrive is consumed, so this belongs where nothing more is expected.
bool ScriptedPeer::AtEnd() {
    uint8_t byte = 0;
    return ReadSome({&byte, 1}) == 0;
}

Bytes ScriptedPeer::Frame(ZqOp op, std::string_view hexBody) {
    const Bytes body = FromHex(hexBody);
    // The length counts itself and the op: a body of 3 bytes gives 7.
    return ByteWriter().U16(static_cast<uint16_t>(body.size() + 4)).U8(op.Type).U8(op.Sub).Append(body).Take();
}

void ScriptedPeer::Send(ZqOp op, std::string_view hexBody) {
    const Bytes frame = Frame(op, hexBody);
    // The op decides where the cuts fall, so they are the same in each run: a frame of 7 bytes
    // with Sub 13 goes out as 2, 3, 1 and 1.
    size_t pieces = op.Sub;
    for (ByteView rest = frame; !rest.empty();) {
        const size_t size = Dribble ? std::min(rest.size(), 1 + pieces++ % 3) : rest.size();
        Write(rest.first(size));
        rest = rest.subspan(size);
    }
}

void ScriptedPeer::Expect(ZqOp op, std::string_view hexBody) {
    Bytes frame;
    do {
        frame = Read(2);
        // The length includes the two bytes already read.
        const Bytes rest = Read(ByteReader(frame).U16() - frame.size());
        frame.insert(frame.end(), rest.begin(), rest.end());
    } while (SkipKeepAlives && frame == Frame(KeepAlive, "00"));

    if (const Bytes wanted = Frame(op, hexBody); frame != wanted) {
        throw std::runtime_error(fmt::format("expected {} as {} but got {}", op, ToHex(wanted), ToHex(frame)));
    }
}

void SocketPeer::Write(ByteView bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would end the
    // test program.
    if (send(_socket.Number(), bytes.data(), bytes.size(), MSG_NOSIGNAL) != std::ssize(bytes)) throw SocketError(errno);
}

size_t SocketPeer::ReadSome(std::span<uint8_t> buffer) {
    AwaitInput(_socket);
    // A failed receive becomes 0, so a reset connection looks like an orderly end.
    return static_cast<size_t>(std::max<ssize_t>(0, recv(_socket.Number(), buffer.data(), buffer.size(), 0)));
}

Listener::Listener(int port, int backlog) : _socket(NewSocket()), _port(BindToLoopback(_socket, port)) {
    listen(_socket.Number(), backlog);
}

int Listener::AcceptSocket() {
    AwaitInput(_socket);
    const int socket = accept4(_socket.Number(), nullptr, nullptr, SOCK_CLOEXEC);
    const int on = 1;
    // Without this, the system could hold back small writes and join them, which would undo the
    // cuts made by Send.
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return socket;
}

// The port is bound but never listens, so connections are refused while no other program can take
// it.
ClosedPort::ClosedPort(int port) : _socket(NewSocket()), _port(BindToLoopback(_socket, port)) {}

StalledPort::StalledPort() {
    constexpr int WaitMs = 100;
    try {
        while (true) {
            // Connections are kept open to fill the accept queue, until one gets no answer within
            // 100 ms. That timeout is the only normal way out of the loop; other errors are passed
            // on.
            _queued.push_back(
                std::make_shared<TcpSocket>(*IpAddress::Parse("127.0.0.1"), Port(), WaitMs, Interrupter()));
        }
    } catch (const SocketError& error) {
        if (!error.TimedOut()) throw;
    }
}

}  // namespace zq
