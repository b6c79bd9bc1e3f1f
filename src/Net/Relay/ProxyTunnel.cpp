/*
 * Asks an HTTP or SOCKS5 proxy, over a stream that is already connected, to open a tunnel to a
 * host and port. Both ways read exactly the proxy's answer and no byte more, so on return the
 * stream stands at the first byte from the far end. A proxy that cannot be used at all gives
 * `ProxyUnusableException`; a refused tunnel gives `IoError`.
 */
#include "Net/Relay/ProxyTunnel.h"

#include "Base/Format.h"
#include "Net/Relay/HttpHead.h"
#include "Platform/Network/IpAddress.h"

namespace zq::ProxyTunnel {
namespace {

constexpr size_t MaxHttpHead = 8192;
constexpr int ProxyAuthenticationRequired = 407;

constexpr uint8_t SocksVersion = 5;
constexpr uint8_t NoAuthentication = 0;
constexpr uint8_t NoAcceptableMethod = 255;
constexpr uint8_t ConnectCommand = 1;
constexpr uint8_t V4Address = 1;
constexpr uint8_t NamedAddress = 3;
constexpr uint8_t V6Address = 4;

/// By reply code, from 1.
constexpr std::string_view SocksErrors[] = {
    "general failure",       "not allowed by the rules",   "network unreachable",
    "host unreachable",      "connection refused",         "TTL expired",
    "command not supported", "address type not supported",
};

std::string SocksError(uint8_t code) {
    // `code` must not be 0, which would index before the table; `Socks5Connect` has ruled that
    // out. Code 5 gives "connection refused", code 9 "error 9".
    return code <= std::size(SocksErrors) ? std::string(SocksErrors[code - 1]) : Format("error {0}", code);
}

std::string ReadHttpHead(ByteStream& proxy) {
    std::string head;
    while (!head.ends_with("\r\n\r\n") && !head.ends_with("\n\n")) {
        if (head.size() >= MaxHttpHead) throw ProxyUnusableException("sent an answer head over 8 KB");
        // Single bytes, because the stream has no way to give back tunnel data read past the head.
        uint8_t byte = 0;
        if (proxy.Read({&byte, 1}) == 0) throw EndOfStreamError("the proxy closed the connection without an answer");
        head += static_cast<char>(byte);
    }
    return head;
}

// A read may deliver less than asked for, so it repeats until nothing is missing.
Bytes RecvExact(ByteStream& proxy, size_t count) {
    Bytes bytes(count);
    for (std::span<uint8_t> missing = bytes; !missing.empty();) {
        const size_t received = proxy.Read(missing);
        if (received == 0) throw EndOfStreamError("the proxy closed the connection");
        missing = missing.subspan(received);
    }
    return bytes;
}

void AgreeOnMethod(ByteStream& proxy) {
    // Offers a single method, no authentication, so any other choice in the answer is refused
    // below.
    proxy.Write(Bytes{SocksVersion, 1, NoAuthentication});
    const Bytes answer = RecvExact(proxy, 2);
    const uint8_t method = answer[1];
    if (answer[0] != SocksVersion) throw ProxyUnusableException("does not answer as a SOCKS5 proxy");
    if (method == NoAcceptableMethod) throw ProxyUnusableException("requires authentication (SOCKS5)");
    if (method != NoAuthentication)
        throw ProxyUnusableException(Format("chose an unsupported SOCKS5 method {0}", method));
}

Bytes ConnectRequest(const std::string& host, int port) {
    ByteWriter request;
    request.U8(SocksVersion).U8(ConnectCommand).U8(0);
    // A literal address is sent as 4 or 16 octets; any other host goes as a name for the proxy to
    // resolve. The name's length must fit in one byte.
    if (const std::optional<IpAddress> literal = IpAddress::Parse(host)) {
        request.U8(literal->IsV4() ? V4Address : V6Address).Append(literal->Octets);
    } else if (host.empty() || host.size() > UINT8_MAX) {
        throw IoError("host name too long for SOCKS5");
    } else {
        request.U8(NamedAddress).U8(static_cast<uint8_t>(host.size())).Append(AsBytes(host));
    }
    // The port goes high byte first: 443 becomes 1 and 187.
    return request.U8(static_cast<uint8_t>(port >> 8)).U8(static_cast<uint8_t>(port)).Take();
}

size_t BoundAddressLength(ByteStream& proxy, uint8_t type) {
    switch (type) {
        case V4Address: return 4;
        case V6Address: return 16;
        // A name carries its length in front, so this case consumes one byte from the stream.
        case NamedAddress: return RecvExact(proxy, 1).front();
        default: throw IoError(Format("bad SOCKS5 reply address type {0}", type));
    }
}

}  // namespace

void HttpConnect(ByteStream& proxy, const std::string& host, int port) {
    proxy.Write(AsBytes(Format("CONNECT {0} HTTP/1.1\r\nHost: {0}\r\n\r\n", JoinHostPort(host, port))));
    const std::optional<HttpHead> head = HttpHead::Parse(ReadHttpHead(proxy));
    if (!head) throw ProxyUnusableException("does not answer as an HTTP proxy");
    if (head->Status == ProxyAuthenticationRequired) throw ProxyUnusableException("requires authentication (HTTP 407)");
    // Any status from 200 to 299 opens the tunnel.
    if (head->Status / 100 != 2) throw IoError(Format("the proxy refused the tunnel (HTTP {0})", head->Status));
}

void Socks5Connect(ByteStream& proxy, const std::string& host, int port) {
    AgreeOnMethod(proxy);
    proxy.Write(ConnectRequest(host, port));

    const Bytes reply = RecvExact(proxy, 4);
    const uint8_t code = reply[1];
    if (reply[0] != SocksVersion) throw IoError("bad SOCKS5 reply");
    if (code != 0) throw IoError(Format("the proxy refused the tunnel (SOCKS5 {0})", SocksError(code)));
    // The bound address is not used but must be drained, with its 2 port bytes, or it would be
    // taken for tunnel data. For an IPv4 address that makes 6 bytes.
    RecvExact(proxy, BoundAddressLength(proxy, reply[3]) + sizeof(uint16_t));
}

}  // namespace zq::ProxyTunnel
