/*
 * Checks how the game's settings are put together, which of them are saved, and where the asset
 * folders are looked for. Load applies saved values, then the environment, the ini file and the
 * command line, each overriding the one before. Save keeps the account only if the run was started
 * like a player's own. Launch data, saved settings and the chosen asset paths are shared state, so
 * the tests set up a scoped platform or GameData first and read the results afterwards.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "Game/Services/ConfigSources.h"
#include "Game/Services/ZqAssetPaths.h"
#include "Net/Relay/ZqRelay.h"
#include "Platform/Settings.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

using Args = std::vector<std::string>;

ZqGameConfig FromArgs(const Args& args) {
    ZqGameConfig config;
    ApplyArgs(config, args);
    return config;
}

TEST(Config, LayersItsSourcesInOrderOnAMixedCaseTree) {
    // Each key is given to a different set of sources, so the winner shows the order. Host is in
    // all four and ends as "option"; port is 1, 2, then 3 from the ini file; the empty account
    // variable does not hide the saved one.
    const GameData game({"-zqHost", "option"}, {{"ZQ_HOST", "env"},
                                                {"ZQ_PORT", "2"},
                                                {"ZQ_CHAR", "env"},
                                                {"ZQ_AUTO", "1"},
                                                {"ZQ_ACCOUNT", ""},
                                                {"ZQ_ASSETS_NO_FALLBACK", "1"}});
    Settings::Current().SetString("zq.config", R"({"host": "saved", "port": 1, "account": "saved"})");
    // Keys ignore case and surrounding blanks, and quotes around a value are removed. The line
    // starting with a semicolon is a comment, so CharName keeps the value from the environment;
    // the lines without a key or an equals sign are passed over.
    game.Data.Write("ZqClient.INI",
                    "[main]\n;char=comment\nhost=ini\n PORT = \"3\" \nauto=0\nassets_fallback=1\n=x\nrace");
    game.Data.Write("assets/OUT/Map/.keep", "");
    game.Data.Write("assets/Client/.keep", "");

    const ZqGameConfig config = ZqGameConfig::Load();
    EXPECT_EQ(config.Account, "saved");
    EXPECT_EQ(config.CharName, "env");
    EXPECT_EQ(config.Port, 3);
    EXPECT_EQ(config.Host, "option");
    EXPECT_FALSE(config.Auto);
    // The ini file states the opposite of the variable: assets_fallback=1 undoes
    // ZQ_ASSETS_NO_FALLBACK=1.
    EXPECT_FALSE(config.AssetsNoFallback);
    EXPECT_EQ(config.AssetsRoot, game.Data / "assets/OUT");
    EXPECT_EQ(config.ClientDataRoot, game.Data / "assets/Client");
    EXPECT_EQ(ZqAssetPaths::AssetsSource, "package");
    // Appending an empty name leaves a slash at the end. Sibling must still step up from OUT
    // itself and not answer with a folder inside it.
    EXPECT_EQ(ZqAssetPaths::Sibling(config.AssetsRoot / "", "out_hd"), game.Data / "assets/out_hd");
    EXPECT_TRUE(config.AssetsAvailable());
}

TEST(Config, SkipsValuesThatDoNotParse) {
    // A value counts only if all of it parses: "9x" is no port and "1,5" no number of seconds.
    // Option names are case-sensitive, so "-zqhost" is ignored, and the final "-zqHost" has no
    // value to take.
    ZqGameConfig config = FromArgs({"-zqPort", "9x", "-zqRace", "5", "-zqQuitAfter", "1,5", "-zqhost", "a", "-zqHost"});
    ApplySaved(config, "{");
    ApplyEnvironment(config, Launch({}, {{"ZQ_CREATE_CLASS", "BWB"}, {"ZQ_CREATE_RACE", "-1"}}));
    EXPECT_EQ(config.Host, "127.0.0.1");
    EXPECT_EQ(config.Port, 10791);
    EXPECT_EQ(config.CreateRaceSex, 0);
    EXPECT_EQ(config.CreateClass, "");
    EXPECT_EQ(config.QuitAfter, 0);
    // A following option is not swallowed as the value of -zqHost.
    EXPECT_TRUE(FromArgs({"-zqHost", "-zqAuto"}).Auto);
}

TEST(Config, SavesOnlyAPlayersOwnLogin) {
    // The flag tells whether Save writes. Under -zqLauncher a given host is normal and still
    // saves, but a given account does not.
    const std::pair<Args, bool> cases[] = {
        {{}, true},
        {{"-zqLauncher", "-zqHost", "h"}, true},
        {{"-zqHost", "h"}, false},
        {{"-zqLauncher", "-zqAccount", "a"}, false},
        {{"-zqAuto"}, false},
        {{"-zqLobbyShots", "d"}, false},
        {{"-zqQuitAfter", "0.5"}, false},
    };
    for (const auto& [args, saves] : cases) {
        // Every case needs its own settings, or the key written by the first one would still be
        // there for the cases that must not save.
        const ScopedPlatform platform;
        FromArgs(args).Save();
        EXPECT_EQ(Settings::Current().HasKey("zq.config"), saves) << testing::PrintToString(args);
    }
}

TEST(Config, RemembersTheAccountButNeitherServerNorPassword) {
    const GameData game;
    ZqGameConfig{.Host = "elsewhere", .Account = "kim", .Password = "hunter22"}.Save();
    EXPECT_EQ(Settings::Current().GetString("zq.config").find("hunter22"), std::string::npos);
    EXPECT_EQ(ZqGameConfig::Load().Account, "kim");
    EXPECT_EQ(ZqGameConfig::Load().Host, "127.0.0.1");
}

TEST(Config, TakesThePasswordOutOfTheEnvironmentOnceItIsRead) {
    const GameData game({}, {{"ZQ_PASSWORD", "hunter22"}});
    ::setenv("ZQ_PASSWORD", "hunter22", 1);
    // The variable was set twice, in the launch data and in the real process environment. Load has
    // to clear both, and without the real one the getenv check would pass for no reason.
    EXPECT_EQ(ZqGameConfig::Load().Password, "hunter22");
    EXPECT_EQ(Launch::Current().Variable("ZQ_PASSWORD"), std::nullopt);
    EXPECT_EQ(std::getenv("ZQ_PASSWORD"), nullptr) << "a program started later inherits nothing";
}

TEST(Config, RemembersTheLobbysAccountWhenTheEnvironmentNamesTheServer) {
    // The local play script names its server so; on the command line it would mark a developer's run.
    for (const bool onCommandLine : {false, true}) {
        const GameData game(
            onCommandLine ? Args{"-zqHost", "127.0.0.1", "-zqPort", "34851"} : Args{},
            onCommandLine ? Launch::Variables{} : Launch::Variables{{"ZQ_HOST", "127.0.0.1"}, {"ZQ_PORT", "34851"}});
        ZqGameConfig config = ZqGameConfig::Load();
        EXPECT_EQ(config.Port, 34851);
        config.Account = "remy";  // typed into the login page
        config.Save();
        EXPECT_EQ(ZqGameConfig::Load().Account, onCommandLine ? "" : "remy") << onCommandLine;
    }
}

TEST(Config, TurnsTheRelayOnOnlyWithATicket) {
    const GameData game({"-zqRelay", "wss://relay.example/play/v1"}, {{"ZQ_PLAY_TICKET", "v1.t1cket"}});
    const ConsoleCapture console;
    ZqGameConfig::Load();
    EXPECT_TRUE(console.Has("web connection relay.example"));
    EXPECT_FALSE(console.Has("t1cket"));

    // The relay option is still on the command line, so only the used-up ticket can turn this load
    // to a direct connection.
    ZqGameConfig::Load();
    EXPECT_TRUE(console.Has("direct connection")) << "the ticket was taken by the first load";
    EXPECT_FALSE(ZqRelay::Enabled());
}

TEST(AssetPaths, FallBackOnlyOnTheDesktop) {
    const TempDir saved;
    saved.Write("out/.keep", "");
    {
        // Configure leaves its findings in static members, so Base and ClientSource describe the
        // latest call. The inner block ends the desktop platform before the phone one is set up.
        const ScopedPlatform desktop;
        EXPECT_EQ(ZqAssetPaths::Configure({}, saved.Root(), {}, false).Assets, saved / "out");
        EXPECT_EQ(ZqAssetPaths::Base, saved.Root());
        EXPECT_EQ(ZqAssetPaths::ClientSource, "workspace");
        EXPECT_EQ(ZqAssetPaths::Configure({}, saved.Root(), {}, true).Assets, desktop.Data / "Assets/out");

        saved.Write("Map/.keep", "");
        // A folder that itself holds Map is taken as the asset root, and its trailing slash is
        // dropped.
        EXPECT_EQ(ZqAssetPaths::Configure(saved.Root() / "", {}, {}, true).Assets, saved.Root());
    }
    const ScopedPlatform phone({"--phone"});
    // The last argument would allow the fallback, and saved/out exists, but on a phone the
    // persistent folder is used all the same.
    EXPECT_EQ(ZqAssetPaths::Configure({}, saved.Root(), {}, false).Client,
              Launch::Current().PersistentFolder() / "zq/Assets/client");
    EXPECT_EQ(ZqAssetPaths::AssetsSource, "none (no fallback)");
}

}  // namespace
}  // namespace zq
