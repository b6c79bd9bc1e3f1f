#pragma once

#include <string>

#include "Base/Bytes.h"

namespace zq {

/// A raw connection from another loopback address than the real clients', so that the limits of one address fall
/// on it alone. A small receive buffer makes one that never reads fill up soon.
class StrangerSocket {
public:
    explicit StrangerSocket(int port, const std::string& from = "127.0.0.2", int receiveBuffer = 0);
    ~StrangerSocket();
    StrangerSocket(const StrangerSocket&) = delete;
    StrangerSocket& operator=(const StrangerSocket&) = delete;

    /// False once the server has closed the connection.
    bool Write(ByteView bytes);

    /// Whether the server has ended the connection, without waiting; what it sent before is read and kept.
    bool Closed();

    size_t Received = 0;
    std::string Text;  ///< the first bytes received, for the answers of the web side

private:
    int _handle;
    bool _closed = false;
};

}  // namespace zq
