#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zq {

/// An absolute address with a host, taken apart and normalised.
struct WebAddress {
    std::string Scheme;       ///< lower case
    std::string UserInfo;     ///< with its "@"; empty if there is none
    std::string Host;         ///< lower case; an IPv6 literal keeps its brackets
    std::optional<int> Port;  ///< absent when it is the scheme's default
    std::string PathText = "/";
    std::string Query;     ///< with its "?"
    std::string Fragment;  ///< with its "#"

    /// Nothing for a relative or malformed address.
    static std::optional<WebAddress> Parse(std::string_view text);

    /// Follows a reference as a browser follows a link. Throws DataError for a malformed one.
    WebAddress Resolve(std::string_view reference) const;

    /// The host, and the port unless it is the default.
    std::string Authority() const;
    std::string ToString() const;

    bool operator==(const WebAddress&) const = default;

    /// The text with the user and password taken out of every address in it ("http://user:pw@host/" becomes
    /// "http://host/"), for a line that is logged; it need not be an address that parses.
    static std::string WithoutCredentials(std::string_view text);
};

}  // namespace zq
