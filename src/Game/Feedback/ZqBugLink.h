#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/WebAddress.h"

namespace zq {

/// Where bug reports go, and the token that lets them in. The launcher provides both; the player is never asked.
class ZqBugLink {
public:
    static constexpr const char* TokenEnv = "ZQV_FEEDBACK_TOKEN";
    static constexpr const char* PortalEnv = "ZQV_PORTAL";
    static constexpr const char* LauncherEnv = "ZQV_LAUNCHER_VERSION";

    /// A malformed token or an unsafe address is left out.
    static ZqBugLink From(std::string_view token, std::string_view portal, std::string_view launcherVersion);
    /// The token may travel only over TLS, or to this machine. The address is given a final slash.
    static std::optional<WebAddress> PortalUri(std::string_view text);

    /// The link in use; main thread only.
    static const ZqBugLink& Current();
    static void SetCurrent(ZqBugLink link);
    /// Makes the desktop launcher's variables the current link, and removes them from the environment.
    static const ZqBugLink& TakeFromEnvironment();

    bool HasToken() const { return !_token.empty(); }
    bool CanSend() const { return HasToken() && Portal; }
    std::optional<WebAddress> Endpoint() const;
    const std::string& Token() const { return _token; }
    /// What must be masked out of attached logs.
    std::vector<std::string> Secrets() const;
    /// Whether reports can go out, in words for the log.
    std::string Describe() const;

    std::optional<WebAddress> Portal;
    std::string LauncherVersion;

private:
    std::string _token;
};

}  // namespace zq
