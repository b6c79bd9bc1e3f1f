#include "Net/Relay/RelayAddress.h"

#include <algorithm>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Platform/Network/IpAddress.h"

namespace zq {
namespace {

constexpr auto NotFound = std::string_view::npos;

int DefaultPort(bool secure) {
    return secure ? 443 : 80;
}

bool IsNameCharacter(char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '.' || c == '_';
}

std::optional<std::string> NormalHost(const std::string& host) {
    if (IpAddress::Parse(host)) return host;
    const std::optional<std::string> name = Dns::ToAsciiName(host);
    if (!name || name->empty() || !std::ranges::all_of(*name, IsNameCharacter)) return std::nullopt;
    return ToLower(*name);
}

std::string EscapePath(std::string_view path) {
    std::string escaped;
    for (const uint8_t byte : AsBytes(path)) {
        escaped += byte > ' ' && byte <= '~' ? std::string(1, static_cast<char>(byte)) : Format("%{0:X2}", byte);
    }
    return escaped;
}

}  // namespace

std::optional<HostPort> SplitHostPort(std::string_view value) {
    std::string_view host = value;
    std::string_view portSuffix;
    if (value.starts_with('[')) {
        const size_t close = value.find(']');
        if (close == NotFound) return std::nullopt;
        host = value.substr(1, close - 1);
        portSuffix = value.substr(close + 1);
    } else if (std::ranges::count(value, ':') == 1) {
        host = value.substr(0, value.find(':'));
        portSuffix = value.substr(host.size());
    }
    if (IsBlank(host)) return std::nullopt;
    if (portSuffix.empty()) return HostPort{std::string(host)};

    const uint16_t port = portSuffix.starts_with(':') ? ParseInt<uint16_t>(portSuffix.substr(1)).value_or(0) : 0;
    if (port == 0) return std::nullopt;
    return HostPort{std::string(host), port};
}

std::optional<RelayAddress> RelayAddress::Parse(std::string_view url) {
    url = Trim(url);
    const bool secure = StartsWithIgnoreCase(url, "wss://");
    if (!secure && !StartsWithIgnoreCase(url, "ws://")) return std::nullopt;
    url.remove_prefix(url.find("//") + 2);
    url = url.substr(0, url.find('#'));

    const std::string_view authority = url.substr(0, url.find('/'));
    if (Contains(authority, "@") || Contains(url, "?")) return std::nullopt;
    const std::optional<HostPort> endpoint = SplitHostPort(authority);
    const std::optional<std::string> host = endpoint ? NormalHost(endpoint->Host) : std::nullopt;
    if (!host) return std::nullopt;

    const std::string_view path = url.substr(authority.size());
    return RelayAddress{
        .Secure = secure,
        .Host = *host,
        .Port = endpoint->Port != 0 ? endpoint->Port : DefaultPort(secure),
        .Path = path.empty() ? "/" : EscapePath(path),
    };
}

RelayAddress RelayAddress::Channel(std::string_view kind) const {
    RelayAddress channel = *this;
    channel.Path = Path.substr(0, Path.rfind('/') + 1) + EscapePath(kind);
    return channel;
}

std::string RelayAddress::Authority() const {
    const std::string full = JoinHostPort(Host, Port);
    return Port == DefaultPort(Secure) ? full.substr(0, full.rfind(':')) : full;
}

std::string RelayAddress::ToString() const {
    return Format("{0}://{1}{2}", Secure ? "wss" : "ws", Authority(), Path);
}

}  // namespace zq
