#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zq {

enum class ZqProxyKind { Http, Socks5 };

struct ZqProxy {
    ZqProxyKind Kind = ZqProxyKind::Http;
    std::string Host;  ///< Without brackets.
    int Port = 0;
    std::string Source;  ///< "HTTPS_PROXY", "ALL_PROXY" or "system".

    std::string_view KindName() const { return Kind == ZqProxyKind::Socks5 ? "socks5" : "http"; }
    std::string Endpoint() const;
    std::string ToString() const;
};

/// What the environment and the system say about proxies. An empty text is an unset one.
struct ZqProxySettings {
    bool ProxyEnable = false;
    std::string ProxyServer;
    std::string ProxyOverride;
    std::string AutoConfigUrl;
    std::string HttpsProxyEnv;
    std::string AllProxyEnv;
    std::string NoProxyEnv;
};

struct ProxyChoice {
    std::optional<ZqProxy> Proxy;  ///< Nothing for a direct connection.
    std::string Note;              ///< Explains a setting that was there but could not be used.
};

/// Decides whether a relay channel goes through a proxy. Nothing is cached, and no setting can fail a connection.
namespace ZqSystemProxy {

constexpr std::string_view SystemSource = "system";

ZqProxySettings Read();
/// The environment goes before the system's settings; this machine is never reached through a proxy.
ProxyChoice Choose(const ZqProxySettings& settings, std::string_view host, int port);

inline ProxyChoice For(std::string_view host, int port) {
    return Choose(Read(), host, port);
}

/// One "[scheme://][user@]host[:port][/path]".
std::optional<ZqProxy> ParseOne(std::string_view value, ZqProxyKind kindWithoutScheme, std::string_view source);
/// The system's list: one value for everything, or "https=...;http=...;socks=...".
std::optional<ZqProxy> ParseServer(std::string_view server, std::string_view source);

bool IsLoopback(std::string_view host);
/// The list of the variable NO_PROXY: names that also cover the names below them.
bool NoProxyMatch(std::string_view host, std::string_view noProxy);
/// The system's list of exceptions: patterns and "<local>".
bool Bypassed(std::string_view host, int port, std::string_view overrideList);
/// Whether the pattern, in which a star stands for any run of characters, covers the whole text.
bool Wild(std::string_view pattern, std::string_view text);

}  // namespace ZqSystemProxy
}  // namespace zq
