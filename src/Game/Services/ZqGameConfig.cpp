/*
 * Builds the settings of a run by letting several sources write into one ZqGameConfig in turn, the
 * later ones winning. Load then passes the finished values on to the connection, the relay, the
 * daily vote and the asset paths, so those steps have to follow the last source. Save writes part
 * of the login back under the key that the next Load reads first.
 */
#include "Game/Services/ZqGameConfig.h"

#include "Base/Console.h"
#include "Base/Json.h"
#include "Game/Daily/ZqDaily.h"
#include "Game/Feedback/ZqBugLink.h"
#include "Game/Services/ConfigSources.h"
#include "Game/Services/ZqAssetPaths.h"
#include "Game/Services/ZqFs.h"
#include "Game/Text/ZqLang.h"
#include "Net/Connection/ZqConnection.h"
#include "Net/Relay/ZqRelay.h"
#include "Platform/Settings.h"

namespace zq {
namespace {

std::string ReadIni(const Launch& launch) {
    const Path file = launch.GameFolder() / "zqclient.ini";
    try {
        return ZqFs::Exists(file) ? ZqFs::ReadAllText(file) : "";
    } catch (const FileError&) {
        // A file that exists but cannot be read counts as an empty one, so it cannot stop the
        // start.
        return {};
    }
}

void SetUpRelay(std::string_view url) {
    ZqRelay::SetExpiredText([] {
        // Given as a function, so the text is looked up in the language tables only when the relay
        // asks for it.
        return ZqLang::T(900215, "Your game session has ended. Please start the game again from the launcher.");
    });
    ZqRelay::Notes().SetSink([](const std::string& line) { Console::Write(Severity::Info, line); });
    if (ZqRelay::TakeFromEnvironment(url)) {
        Console::Info("[zq net] connection to the servers: web connection {0}", ZqRelay::Base().value().Host);
    } else {
        Console::Warning("[zq net] -zqRelay given without a usable address / play ticket: direct connection");
    }
}

void ResolveAssets(ZqGameConfig& config) {
    const ZqAssetPaths::Roots roots = ZqAssetPaths::Configure(config.AssetsExplicit, config.AssetsSaved,
                                                              config.ClientExplicit, config.AssetsNoFallback);
    config.AssetsRoot = roots.Assets;
    config.ClientDataRoot = roots.Client;
}

}  // namespace

// Cuts all slashes at the end before adding the page, so "site" and "site//" both give
// "site/vote.html".
std::string ZqGameConfig::VotePage(std::string_view site) {
    if (site.empty()) return {};
    std::string page(site);
    while (!page.empty() && page.back() == '/')
        page.pop_back();
    return page + "/vote.html";
}

ZqGameConfig ZqGameConfig::Load() {
    const Launch& launch = Launch::Current();
    ZqGameConfig config;
    ApplySaved(config, Settings::Current().GetString(PrefKey));
    // Has to come before ZQ_PASSWORD is taken away below, as nothing would find it afterwards.
    ApplyEnvironment(config, launch);
    // Read once: no program that the client starts later, such as a browser, inherits the password.
    Launch::Current().TakeVariable("ZQ_PASSWORD");
    ApplyIni(config, ReadIni(launch));
    ApplyArgs(config, launch.Arguments);

    ZqConnection::Trace = config.NetTrace;
    if (config.RelayUrl) SetUpRelay(*config.RelayUrl);
    ZqDaily::VoteUrl = VotePage(config.SiteUrl);
    // Said once the launcher, which may sign the player in first, has let the game start.
    ZqBugLink::TakeFromEnvironment();
    // Replaces both roots with what ZqAssetPaths settles on, from the explicit and saved folders
    // that the layers above filled in.
    ResolveAssets(config);
    return config;
}

void ZqGameConfig::Save() const {
    if (!SavesLogin()) return;
    // The password is left out, and the assets entry is written empty whatever folder this run
    // uses.
    const Json saved = Json::Object({{"host", Host}, {"port", Port}, {"account", Account}, {"assets", ""}});
    Settings::Current().SetString(PrefKey, MiniJson::Write(saved));
    Settings::Current().Flush();
}

bool ZqGameConfig::SavesLogin() const {
    if (Auto || !LobbyShots.empty() || QuitAfter > 0) return false;
    // The launcher always names the server, and that is still the player's own login.
    return !LoginFromArgs || (FromLauncher && !AccountFromArgs);
}

bool ZqGameConfig::AssetsAvailable() const {
    return ZqFs::FolderExists(AssetsRoot);
}

}  // namespace zq
