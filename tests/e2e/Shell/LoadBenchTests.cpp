#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Shell/ClientMain.h"
#include "ClientRun.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "Tours/Bench/ZqLoadBench.h"
#include "Tours/ZqTours.h"

namespace zq {
namespace {

/// The load-time bench measures only the local stack: with another login host the automatic login never starts,
/// the bench says why and ends the run with its own code, and no result line is written. Its run log is still made.
TEST(LoadBench, AnotherLoginHostEndsTheRunWithFourAndNoResult) {
    GameFolder game;
    TempDir home;
    TempDir out;
    const ScopedPlatform platform({"zqclient",
                                   "--headless",
                                   "--home",
                                   home.Root().string(),
                                   "--data",
                                   game.Root().string(),
                                   "-zqHost",
                                   "192.0.2.7",
                                   "-zqPort",
                                   "10791",
                                   "-zqAuto",
                                   "-zqAccount",
                                   "loadbench",
                                   "-zqPassword",
                                   "pw",
                                   "-zqChar",
                                   "LoadBench",
                                   "-zqLoadBench",
                                   out.Root().string(),
                                   "-zqLoadNoPortal"});
    MemoryLog log;
    ClientHooks hooks = TourHooks();
    hooks.ExtraLog = &log;
    hooks.EachFrame = [](ZqGameApp& app) {
        if (app.App.Clock.Real > 5 * TestPatience.count()) app.App.Quit(7);
    };
    EXPECT_EQ(RunClient(hooks), ZqLoadBench::NotLocalExit) << log.Text();
    EXPECT_FALSE(Files::IsFile(out.Root() / ZqLoadBench::ResultFile));
    EXPECT_NE(log.Text().find("refused: host 192.0.2.7 is not the local stack"), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("login: connected"), std::string::npos) << log.Text();
    const Path run = out.Root() / Format("run_{0}.log", ZqLoadBench::Current().Stamp);
    ASSERT_TRUE(Files::IsFile(run));
    EXPECT_NE(Files::ReadText(run).find("refused: host"), std::string::npos);
}

}  // namespace
}  // namespace zq
