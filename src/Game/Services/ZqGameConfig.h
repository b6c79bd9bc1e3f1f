#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Files.h"

namespace zq {

/// What a run is told at its start: where to log in, as whom, and where the content lies. The controller loads it
/// once and keeps it. An empty text or path is "not given".
struct ZqGameConfig {
    static constexpr std::string_view PrefKey = "zq.config";

    std::string Host = "127.0.0.1";
    int32_t Port = 10791;
    std::string Account;
    std::string Password;  ///< Never saved.
    std::string CharName;  ///< The character that the automatic login selects, or creates.
    bool Auto = false;     ///< Enter the world without the player.
    bool FromLauncher = false;
    std::optional<std::string> RelayUrl;
    /// The game's web site, under which the daily vote task's page lies; empty for none.
    std::string SiteUrl;
    uint8_t CreateRaceSex = 0;
    std::string CreateClass;

    float QuitAfter = 0;  ///< Seconds in the world after which to quit; 0 or less is never.
    Path ShotPath;        ///< A screenshot to take before that.
    Path LobbyShots;      ///< The output folder of the lobby tour, which this starts.

    Path AssetsRoot;
    Path ClientDataRoot;
    Path AssetsExplicit;
    Path ClientExplicit;
    Path AssetsSaved;
    bool AssetsNoFallback = false;
    bool LoadEntities = true;
    bool LoadSky = true;

    bool NetTrace = false;
    bool LoginFromArgs = false;    ///< Host, port or account came from the command line.
    bool AccountFromArgs = false;  ///< The account did.

    /// Layers the defaults, the saved settings, the environment, "zqclient.ini" and the command line, each over the
    /// one before; then sets up the relay, the feedback link and the content roots. What cannot be read is skipped.
    static ZqGameConfig Load();
    /// The vote page under the game's web site; empty for no site.
    static std::string VotePage(std::string_view site);

    /// Remembers the login for the next run, if `SavesLogin`.
    void Save() const;
    /// Automatic and scripted runs leave the player's saved login alone.
    bool SavesLogin() const;
    bool AssetsAvailable() const;
};

}  // namespace zq
