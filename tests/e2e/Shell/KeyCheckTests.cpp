#include <cstdlib>

#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Play/KeyCheckRun.h"
#include "App/Shell/ClientMain.h"
#include "Base/Text.h"
#include "ClientRun.h"
#include "Support/LogCapture.h"
#include "Support/Net/ScriptedPeer.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "Tours/ZqTours.h"

namespace zq {
namespace {

/// A client whose login never comes through goes on waiting for the world: the check never runs, nothing of it is
/// logged and the client does not quit by itself (here the test ends it once ten seconds have passed).
TEST(KeyCheck, AClientThatNeverReachesTheWorldWaitsForItAndRunsNothing) {
    GameFolder game;
    TempDir home;
    TempDir out;
    const ClosedPort nobody;
    const ScopedPlatform platform({"zqclient", "--headless", "--home", home.Root().string(), "--data",
                                   game.Root().string(), "-zqHost", "127.0.0.1", "-zqPort",
                                   std::to_string(nobody.Port()), "-zqAuto", "-zqAccount", "nobody", "-zqPassword",
                                   "pw", "-zqKeyCheck", out.Root().string()});
    MemoryLog log;
    int ran = 0;
    ClientHooks hooks{.ExtraLog = &log};
    hooks.Attached = [&ran](ZqGameApp* app) {
        if (!app) return;
        app->KeyCheck.Check = [&ran](std::string) -> Task<KeyCheckTotals> {
            ++ran;
            co_return KeyCheckTotals{};
        };
    };
    hooks.EachFrame = [](ZqGameApp& app) {
        if (app.App.Clock.Real > 10) app.App.Quit(7);
    };
    EXPECT_EQ(RunClient(hooks), 7) << log.Text();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(log.Text().find("key check"), std::string::npos) << log.Text();
}

/// The whole check against the local server, by the client's real keys and pointer: it waits for the character in
/// the world, presses and clicks its way through, writes every line to its log with the totals, then logs out and
/// quits with 0. The console of this server is not the check's, so only what needs none is looked at; nor are the
/// checks that time a held chord or a press against fixed waits, which a busy machine can miss.
TEST(KeyCheck, TheCheckPressesItsKeysInTheWorldWritesItsLogAndQuits) {
    LocalServer server;
    GameFolder game;
    game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    TempDir home;
    TempDir out;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const ScopedPlatform platform({"zqclient",
                                   "--home",
                                   home.Root().string(),
                                   "--data",
                                   game.Root().string(),
                                   "--size",
                                   "1024x640",
                                   "-zqHost",
                                   "127.0.0.1",
                                   "-zqPort",
                                   std::to_string(server.Server->LoginPort()),
                                   "-zqAuto",
                                   "-zqAccount",
                                   "keys",
                                   "-zqPassword",
                                   "pw",
                                   "-zqChar",
                                   "Taras",
                                   "-zqKeyCheck",
                                   out.Root().string()});
    MemoryLog log;
    ClientHooks hooks = TourHooks();
    hooks.ExtraLog = &log;
    hooks.EachFrame = [](ZqGameApp& app) {
        // The check's own waits are fixed and it runs for minutes; on a loaded machine it takes longer still.
        if (app.App.Clock.Real > 9 * TestPatience.count()) app.App.Quit(7);
    };
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();

    const std::string text = Files::ReadText(out.Root() / "keycheck.log");
    const std::vector<std::string_view> lines = SplitLines(text);
    ASSERT_FALSE(lines.empty()) << log.Text();
    EXPECT_TRUE(lines.front().starts_with("start: 1024x640, key mode 0")) << lines.front();
    for (const char* line : {
             "PASS HUD visible in the world",
             "PASS INVENTORY: I opens - before False after True, last action Inventory",
             "PASS INVENTORY: I again closes - state False",
             "PASS MOVE_MODE: W flips and flips back - True -> False -> True",
             "PASS ENTER focuses the chat input",
             "PASS Alt+2 selects link page 2 - page 2",
             "screenshot keys_inventory.png",
         }) {
        EXPECT_NE(std::ranges::find(lines, line), lines.end()) << line << "\n" << text;
    }
    EXPECT_NE(text.find("\ndone: "), std::string::npos) << text;
    EXPECT_TRUE(Files::IsFile(out.Root() / "keys_inventory.png"));
    EXPECT_NE(log.Text().find("key check: "), std::string::npos);
}

}  // namespace
}  // namespace zq
