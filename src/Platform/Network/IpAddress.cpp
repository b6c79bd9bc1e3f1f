/*
 * Parses, classifies and prints IP addresses, held as raw octets in network order. The number of
 * octets alone tells the families apart, so the methods rely on it being 4 or 16.
 */
#include "Platform/Network/IpAddress.h"

#include <algorithm>

#include <arpa/inet.h>
#include <fmt/format.h>

namespace zq {

std::optional<IpAddress> IpAddress::Parse(std::string_view literal) {
    // The C function would stop at a zero byte and accept whatever stands before it.
    if (literal.find('\0') != std::string_view::npos) return std::nullopt;
    const bool isV6 = literal.find(':') != std::string_view::npos;
    IpAddress address{Bytes(isV6 ? sizeof(in6_addr) : sizeof(in_addr))};
    if (inet_pton(isV6 ? AF_INET6 : AF_INET, std::string(literal).c_str(), address.Octets.data()) != 1) {
        return std::nullopt;
    }
    return address;
}

bool IpAddress::IsLoopback() const {
    constexpr uint8_t V4LoopbackNet = 127;
    constexpr uint8_t V4InV6Prefix[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, V4LoopbackNet};
    if (IsV4()) return Octets.front() == V4LoopbackNet;
    return std::ranges::equal(Octets, in6addr_loopback.s6_addr) ||
           std::ranges::mismatch(V4InV6Prefix, Octets).in1 == std::end(V4InV6Prefix);
}

bool IpAddress::IsPrivateV4() const {
    if (!IsV4()) return false;
    return Octets[0] == 10 || (Octets[0] == 172 && Octets[1] >= 16 && Octets[1] <= 31) ||
           (Octets[0] == 192 && Octets[1] == 168);
}

bool IsThisMachine(std::string_view host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // Nothing is looked up: a name other than "localhost" is not this machine, even if it would
    // resolve to it.
    const std::optional<IpAddress> literal = IpAddress::Parse(host);
    return literal ? literal->IsLoopback() : host == "localhost";
}

std::string IpAddress::ToString() const {
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(IsV4() ? AF_INET : AF_INET6, Octets.data(), text, sizeof text);
    return text;
}

std::string JoinHostPort(std::string_view host, int port) {
    // A colon marks an IPv6 literal, which must come without brackets: "::1" and 443 give
    // "[::1]:443".
    return host.find(':') != std::string_view::npos ? fmt::format("[{}]:{}", host, port)
                                                    : fmt::format("{}:{}", host, port);
}

}  // namespace zq
