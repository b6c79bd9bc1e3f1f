#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Shell/ClientMain.h"
#include "ClientRun.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "Tours/Items/ZqItemQa.h"
#include "Tours/ZqTours.h"

namespace zq {
namespace {

/// The item tour plays only against this machine: with another login host it ends with its own code before any
/// login or console command, and leaves no log.
TEST(ItemTour, AnotherLoginHostEndsTheRunWithThreeAndNothingSent) {
    GameFolder game;
    TempDir home;
    TempDir out;
    const ScopedPlatform platform({"zqclient",       "--headless",
                                   "--home",         home.Root().string(),
                                   "--data",         game.Root().string(),
                                   "-zqHost",        "192.0.2.7",
                                   "-zqPort",        "10791",
                                   "-zqAccount",     "itemqa",
                                   "-zqPassword",    "pw",
                                   "-zqChar",        "ItemQa",
                                   "-zqItemQa",      out.Root().string(),
                                   "-zqItemQaAdmin", "1"});
    MemoryLog log;
    ClientHooks hooks = TourHooks();
    hooks.ExtraLog = &log;
    hooks.EachFrame = [](ZqGameApp& app) {
        if (app.App.Clock.Real > 5 * TestPatience.count()) app.App.Quit(7);
    };
    EXPECT_EQ(RunClient(hooks), ZqItemQa::NotLocalExit) << log.Text();
    EXPECT_FALSE(Files::IsFile(out.Root() / "itemqa_ItemQa.log"));
    EXPECT_EQ(log.Text().find("login: connected"), std::string::npos) << log.Text();
}

/// Without the console's port the tour can give nothing: it still plays through, but fails on the first gift and
/// says why, sends no console command, and ends with 1.
TEST(ItemTour, WithTheConsoleOffTheTourFailsAndSaysWhy) {
    LocalServer server;
    GameFolder game;
    game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    TempDir home;
    TempDir out;
    const ScopedPlatform platform({"zqclient", "--headless", "--home", home.Root().string(), "--data",
                                   game.Root().string(), "-zqHost", "127.0.0.1", "-zqPort",
                                   std::to_string(server.Server->LoginPort()), "-zqAccount", "itemoff", "-zqPassword",
                                   "pw", "-zqChar", "ItemOff", "-zqItemQa", out.Root().string()});
    MemoryLog log;
    ClientHooks hooks = TourHooks();
    hooks.ExtraLog = &log;
    hooks.EachFrame = [](ZqGameApp& app) {
        if (app.App.Clock.Real > 5 * TestPatience.count()) app.App.Quit(7);
    };
    EXPECT_EQ(RunClient(hooks), 1) << log.Text();
    const std::string text = Files::ReadText(out.Root() / "itemqa_ItemOff.log");
    EXPECT_NE(text.find("the test server's console is off: pass -zqItemQaAdmin PORT"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nGM "), std::string::npos) << "no console line: " << text;
    EXPECT_NE(text.find("=== totals: "), std::string::npos) << text;
}

}  // namespace
}  // namespace zq
