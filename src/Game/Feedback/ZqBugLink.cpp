/*
 * Checks what the launcher passes in and keeps the result as one link for the whole process.
 * TakeFromEnvironment reads the variables, From drops the values that do not fit, and the sender
 * then asks the link for its endpoint and token. The shared link has no lock, which is why it
 * stays on the main thread.
 */
#include "Game/Feedback/ZqBugLink.h"

#include "Base/Text.h"
#include "Game/Feedback/ZqBugReport.h"
#include "Platform/Launch.h"
#include "Platform/Network/IpAddress.h"
#include "Platform/Pattern.h"

namespace zq {
namespace {

ZqBugLink CurrentLink;

}  // namespace

ZqBugLink ZqBugLink::From(std::string_view token, std::string_view portal, std::string_view launcherVersion) {
    static const Pattern tokenShape("^[A-Za-z0-9_-]{43}$");
    ZqBugLink link;
    // A token of another shape leaves the link without one, but its portal and launcher version
    // are still filled in.
    if (tokenShape.IsMatch(Trim(token))) link._token = Trim(token);
    link.Portal = PortalUri(portal);
    link.LauncherVersion = ZqBugReport::Line(launcherVersion, ZqBugReport::VersionMax);
    return link;
}

std::optional<WebAddress> ZqBugLink::PortalUri(std::string_view text) {
    std::optional<WebAddress> address = WebAddress::Parse(Trim(text));
    if (!address || !address->UserInfo.empty() || !address->Query.empty() || !address->Fragment.empty()) return {};
    if (address->Scheme != "https" && !(address->Scheme == "http" && IsThisMachine(address->Host))) return {};
    if (!address->PathText.ends_with('/')) address->PathText += '/';
    return address;
}

const ZqBugLink& ZqBugLink::Current() {
    return CurrentLink;
}

void ZqBugLink::SetCurrent(ZqBugLink link) {
    CurrentLink = std::move(link);
}

const ZqBugLink& ZqBugLink::TakeFromEnvironment() {
    Launch& launch = Launch::Current();
    const auto token = launch.TakeVariable(TokenEnv);
    const auto portal = launch.TakeVariable(PortalEnv);
    const auto version = launch.TakeVariable(LauncherEnv);
    const bool currentIsEmpty = !CurrentLink.HasToken() && !CurrentLink.Portal;
    // The variables are gone after the first call, so a later one finds nothing and must keep the
    // link it has. A single variable is enough to replace the whole link, the token included.
    if (token || portal || version || currentIsEmpty) {
        CurrentLink = From(token.value_or(""), portal.value_or(""), version.value_or(""));
    }
    return CurrentLink;
}

std::optional<WebAddress> ZqBugLink::Endpoint() const {
    return Portal ? std::optional(Portal->Resolve("api/feedback")) : std::nullopt;
}

std::vector<std::string> ZqBugLink::Secrets() const {
    return HasToken() ? std::vector{_token} : std::vector<std::string>();
}

std::string ZqBugLink::Describe() const {
    // CanSend has established that Portal is set, which the dereference needs.
    if (CanSend()) return "on (" + Portal->Host + ")";
    if (HasToken()) return "no portal address";
    return "no tester token (started without the launcher, or not signed in there)";
}

}  // namespace zq
