#pragma once

#include <string>

#include "Platform/Network/ByteStream.h"
#include "Platform/Network/NetworkError.h"

namespace zq {

/// The proxy cannot serve this client at all (it wants a password, or is no such proxy), so it is passed by.
/// Any other error of a handshake fails the connection.
class ProxyUnusableException : public IoError {
public:
    using IoError::IoError;
};

/// The handshakes that turn a connection to a proxy into one to `host`. The proxy resolves the name.
/// Neither reads a byte beyond the proxy's answer.
namespace ProxyTunnel {

void HttpConnect(ByteStream& proxy, const std::string& host, int port);
void Socks5Connect(ByteStream& proxy, const std::string& host, int port);

}  // namespace ProxyTunnel
}  // namespace zq
