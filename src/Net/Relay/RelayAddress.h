#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zq {

struct HostPort {
    std::string Host;  ///< Without brackets.
    int Port = 0;      ///< 0 when none was given.
};

/// Takes "host", "host:port", "[address]:port" and a bare IPv6 address; refuses a blank host and a bad port.
std::optional<HostPort> SplitHostPort(std::string_view value);

/// A "ws" or "wss" address.
struct RelayAddress {
    bool Secure = false;
    std::string Host;  ///< A name in its ASCII-compatible form, or a literal without brackets.
    int Port = 0;
    std::string Path;

    /// Refuses other schemes, user information, a query, and whatever could not stand in a request line.
    static std::optional<RelayAddress> Parse(std::string_view url);

    /// The address of a channel below this one.
    RelayAddress Channel(std::string_view kind) const;

    /// The host, with the port unless that is the scheme's own.
    std::string Authority() const;
    std::string ToString() const;
};

}  // namespace zq
