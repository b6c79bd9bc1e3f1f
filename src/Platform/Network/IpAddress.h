#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Bytes.h"
#include "Platform/Network/Interrupter.h"

namespace zq {

/// An IPv4 or IPv6 address.
struct IpAddress {
    Bytes Octets;  ///< 4 or 16, in the order of the wire.

    /// Takes a literal without brackets.
    static std::optional<IpAddress> Parse(std::string_view literal);

    bool IsV4() const { return Octets.size() == 4; }
    bool IsLoopback() const;
    /// An IPv4 address of a private network: 10.0.0.0/8, 172.16.0.0/12 or 192.168.0.0/16.
    bool IsPrivateV4() const;
    std::string ToString() const;

    bool operator==(const IpAddress&) const = default;
};

/// Whether a host names this machine: "localhost", or a loopback literal (an IPv6 one with or without brackets).
bool IsThisMachine(std::string_view host);

/// "host:port", with an IPv6 literal in brackets.
std::string JoinHostPort(std::string_view host, int port);

namespace Dns {

using Lookup = std::function<std::vector<IpAddress>(const std::string& name)>;

/// Asks the system, and blocks for as long as that takes.
std::vector<IpAddress> SystemLookup(const std::string& name);

/// A literal's own address, or those of a name, IPv4 first; none for an unknown name.
/// The system's lookup cannot be cancelled, so an interrupted one is left to finish on a thread of its own.
std::vector<IpAddress> Resolve(std::string_view host, const Interrupter& interrupter, Lookup lookup = SystemLookup);

/// The ASCII-compatible form of an international name; nothing for a name that has none.
std::optional<std::string> ToAsciiName(std::string_view name);

}  // namespace Dns
}  // namespace zq
