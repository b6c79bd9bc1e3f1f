#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Base/Bytes.h"
#include "Platform/Network/Interrupter.h"
#include "Protocol/ZqOp.h"

namespace zq {

/// `count` zero bytes in hexadecimal.
inline std::string Zeros(size_t count) {
    return std::string(2 * count, '0');
}

/// A text in hexadecimal, padded with zeros to `width` bytes.
inline std::string Field(std::string_view text, size_t width) {
    return ToHex(AsBytes(text)) + Zeros(width - text.size());
}

/// The server's end of a connection, played by the test's own thread. Bodies are written in hexadecimal, and nothing
/// of the client's framing is used. Whatever does not arrive in time throws.
class ScriptedPeer {
public:
    virtual ~ScriptedPeer() = default;

    virtual void Write(ByteView bytes) = 0;
    /// 0 at the end of the stream.
    virtual size_t ReadSome(std::span<uint8_t> buffer) = 0;

    Bytes Read(size_t count);
    /// Reads up to the empty line of an HTTP request.
    std::string ReadHttpHead();
    bool AtEnd();

    static Bytes Frame(ZqOp op, std::string_view hexBody = {});
    void Send(ZqOp op, std::string_view hexBody = {});
    /// Throws unless this is the next frame.
    void Expect(ZqOp op, std::string_view hexBody = {});

    /// Sends frames in pieces of one to three bytes.
    bool Dribble = false;
    bool SkipKeepAlives = true;
};

/// A peer on a plain TCP socket.
class SocketPeer final : public ScriptedPeer {
public:
    explicit SocketPeer(int socket) : _socket(socket) {}

    void Write(ByteView bytes) override;
    size_t ReadSome(std::span<uint8_t> buffer) override;

private:
    Descriptor _socket;
};

/// A listening socket on the loopback address.
class Listener {
public:
    /// Port 0 takes a free one.
    explicit Listener(int port = 0, int backlog = 16);

    int Port() const { return _port; }

    /// The descriptor of the next connection, which the caller owns.
    int AcceptSocket();
    std::unique_ptr<ScriptedPeer> Accept() { return std::make_unique<SocketPeer>(AcceptSocket()); }

private:
    Descriptor _socket;
    int _port = 0;
};

/// A port that refuses connections for as long as this lives.
class ClosedPort {
public:
    explicit ClosedPort(int port = 0);

    int Port() const { return _port; }

private:
    Descriptor _socket;
    int _port = 0;
};

/// A port at which connecting neither succeeds nor fails, because its queue is full.
class StalledPort {
public:
    StalledPort();

    int Port() const { return _listener.Port(); }

private:
    Listener _listener{0, 0};
    std::vector<std::shared_ptr<void>> _queued;
};

}  // namespace zq
