#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Network/Socket.h"
#include "Protocol/ZqWire.h"

namespace zq {

/// A client that writes whatever frames a test gives it, right or wrong, and reads the server's frames.
class RawClient {
public:
    explicit RawClient(int port);

    void Write(ByteView bytes) { _socket->Write(bytes); }
    void Send(ZqOp op, ByteView body = {}) { Write(ZqWire::Build(op, body)); }

    struct Frame {
        ZqOp Op;
        Bytes Body;
    };
    /// The next frame of the server's; throws when none comes in time.
    Frame Next();
    /// Skips frames until one of `op` arrives.
    Frame NextOf(ZqOp op);
    /// Whether the server has closed the connection, waiting a little for it.
    bool Closed();
    /// Reads all that comes until the server closes, as text.
    std::string ReadToEnd();

private:
    std::unique_ptr<TcpSocket> _socket;
    Bytes _buffer;
};

}  // namespace zq
