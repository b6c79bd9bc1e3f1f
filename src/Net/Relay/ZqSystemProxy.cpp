#include "Net/Relay/ZqSystemProxy.h"

#include <algorithm>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Net/Relay/RelayAddress.h"
#include "Platform/Device.h"
#include "Platform/Launch.h"
#include "Platform/Network/IpAddress.h"

namespace zq {

std::string ZqProxy::Endpoint() const {
    return JoinHostPort(Host, Port);
}

std::string ZqProxy::ToString() const {
    return Format("{0} {1}", KindName(), Endpoint());
}

namespace ZqSystemProxy {
namespace {

constexpr auto NotFound = std::string_view::npos;
constexpr std::string_view InternetSettings = R"(Software\Microsoft\Windows\CurrentVersion\Internet Settings)";
constexpr std::string_view SchemeEnd = "://";
constexpr int DefaultHttpPort = 80;
constexpr int DefaultSocksPort = 1080;

struct NamedKind {
    std::string_view Name;
    ZqProxyKind Kind;
};

constexpr NamedKind Schemes[] = {
    {"http", ZqProxyKind::Http},      {"https", ZqProxyKind::Http},   {"socks5", ZqProxyKind::Socks5},
    {"socks5h", ZqProxyKind::Socks5}, {"socks", ZqProxyKind::Socks5},
};

/// The keys of the system's list, best first.
constexpr NamedKind ServerKeys[] = {
    {"https", ZqProxyKind::Http},
    {"http", ZqProxyKind::Http},
    {"socks", ZqProxyKind::Socks5},
};

std::string Env(std::string_view upperCaseName) {
    for (const std::string& name : {std::string(upperCaseName), ToLower(upperCaseName)}) {
        const std::string value = Launch::Current().Variable(name).value_or("");
        if (!IsBlank(value)) return value;
    }
    return {};
}

void ReadSystemSettings(ZqProxySettings& settings) {
    const auto read = [](std::string_view name) {
        const auto value = Device::Current().Registry(Device::RegistryRoot::CurrentUser, InternetSettings, name);
        return std::string(Trim(value.value_or("")));
    };
    try {
        settings.ProxyEnable = read("ProxyEnable") == "1";
        settings.ProxyServer = read("ProxyServer");
        settings.ProxyOverride = read("ProxyOverride");
        settings.AutoConfigUrl = read("AutoConfigURL");
    } catch (const std::exception&) {
        settings.ProxyEnable = false;
    }
}

std::string BareHost(std::string_view host) {
    return ToLower(Trim(host, "[]"));
}

/// Whether `matches` holds for an entry of a list of hosts, which it gets in lower case.
template <class Predicate>
bool AnyEntry(std::string_view list, Predicate matches) {
    return std::ranges::any_of(Split(list, ",; \t", EmptyParts::Skip),
                               [&](std::string_view entry) { return matches(ToLower(Trim(entry))); });
}

void ChooseFromSystem(const ZqProxySettings& settings, std::string_view host, int port, ProxyChoice& choice) {
    if (settings.ProxyEnable && !IsBlank(settings.ProxyServer)) {
        choice.Proxy = ParseServer(settings.ProxyServer, SystemSource);
        if (!choice.Proxy) choice.Note = "the system proxy setting is not usable: connecting directly";
        if (Bypassed(host, port, settings.ProxyOverride)) choice.Proxy.reset();
    } else if (!IsBlank(settings.AutoConfigUrl)) {
        choice.Note =
            "the system proxy uses an automatic configuration script (PAC): not supported, connecting directly";
    }
}

}  // namespace

ZqProxySettings Read() {
    ZqProxySettings settings{
        .HttpsProxyEnv = Env("HTTPS_PROXY"),
        .AllProxyEnv = Env("ALL_PROXY"),
        .NoProxyEnv = Env("NO_PROXY"),
    };
    ReadSystemSettings(settings);
    return settings;
}

ProxyChoice Choose(const ZqProxySettings& settings, std::string_view host, int port) {
    if (IsLoopback(host)) return {};

    ProxyChoice choice;
    const bool hasHttps = !settings.HttpsProxyEnv.empty();
    if (hasHttps || !settings.AllProxyEnv.empty()) {
        const std::string_view source = hasHttps ? "HTTPS_PROXY" : "ALL_PROXY";
        choice.Proxy = ParseOne(hasHttps ? settings.HttpsProxyEnv : settings.AllProxyEnv, ZqProxyKind::Http, source);
        if (choice.Proxy) return NoProxyMatch(host, settings.NoProxyEnv) ? ProxyChoice{} : choice;
        choice.Note = Format("{0} is set but not usable (http:// or socks5:// host:port expected): ignored", source);
    }
    ChooseFromSystem(settings, host, port, choice);
    return choice;
}

std::optional<ZqProxy> ParseOne(std::string_view value, ZqProxyKind kindWithoutScheme, std::string_view source) {
    value = Trim(value);
    ZqProxyKind kind = kindWithoutScheme;
    if (const size_t end = value.find(SchemeEnd); end != NotFound) {
        const auto scheme = std::ranges::find(Schemes, ToLower(value.substr(0, end)), &NamedKind::Name);
        if (scheme == std::end(Schemes)) return std::nullopt;
        kind = scheme->Kind;
        value.remove_prefix(end + SchemeEnd.size());
    }
    if (const size_t userEnd = value.rfind('@'); userEnd != NotFound) value.remove_prefix(userEnd + 1);

    const std::optional<HostPort> endpoint = SplitHostPort(value.substr(0, value.find('/')));
    if (!endpoint) return std::nullopt;
    const int defaultPort = kind == ZqProxyKind::Socks5 ? DefaultSocksPort : DefaultHttpPort;
    return ZqProxy{kind, endpoint->Host, endpoint->Port != 0 ? endpoint->Port : defaultPort, std::string(source)};
}

std::optional<ZqProxy> ParseServer(std::string_view server, std::string_view source) {
    TextMap<std::string_view> byKey;
    std::optional<std::string_view> forAll;
    for (const std::string_view entry : Split(server, "; \t", EmptyParts::Skip)) {
        const size_t equals = entry.find('=');
        if (equals == NotFound) {
            forAll = forAll.value_or(entry);
        } else if (const std::string_view value = Trim(entry.substr(equals + 1)); !value.empty()) {
            byKey[ToLower(Trim(entry.substr(0, equals)))] = value;
        }
    }
    for (const auto& [key, kind] : ServerKeys) {
        if (const auto found = byKey.find(key); found != byKey.end()) return ParseOne(found->second, kind, source);
    }
    return forAll ? ParseOne(*forAll, ZqProxyKind::Http, source) : std::nullopt;
}

bool IsLoopback(std::string_view host) {
    const std::string bare = BareHost(host);
    const std::optional<IpAddress> literal = IpAddress::Parse(bare);
    return literal ? literal->IsLoopback() : bare == "localhost" || bare.ends_with(".localhost");
}

bool NoProxyMatch(std::string_view host, std::string_view noProxy) {
    const std::string bare = BareHost(host);
    return !bare.empty() && AnyEntry(noProxy, [&](const std::string& entry) {
        if (entry == "*") return true;
        const std::string entryHost = SplitHostPort(entry).value_or(HostPort{entry}).Host;
        const std::string domain(TrimStart(TrimStart(entryHost, "*"), "."));
        return !domain.empty() && (bare == domain || bare.ends_with("." + domain));
    });
}

bool Bypassed(std::string_view host, int port, std::string_view overrideList) {
    const std::string bare = BareHost(host);
    return !bare.empty() && AnyEntry(overrideList, [&](std::string_view entry) {
        if (entry.starts_with('<')) return entry == "<local>" && !Contains(bare, ".") && !IpAddress::Parse(bare);
        if (const size_t end = entry.find(SchemeEnd); end != NotFound) entry.remove_prefix(end + SchemeEnd.size());
        return Wild(entry, bare) || Wild(entry, Format("{0}:{1}", bare, port));
    });
}

bool Wild(std::string_view pattern, std::string_view text) {
    const std::vector<std::string_view> pieces = Split(pattern, "*");
    if (pieces.size() < 2) return pattern == text;
    if (!text.starts_with(pieces.front())) return false;
    text.remove_prefix(pieces.front().size());
    for (const std::string_view piece : std::span(pieces).subspan(1, pieces.size() - 2)) {
        const size_t at = text.find(piece);
        if (at == NotFound) return false;
        text.remove_prefix(at + piece.size());
    }
    return text.ends_with(pieces.back());
}

}  // namespace ZqSystemProxy
}  // namespace zq
