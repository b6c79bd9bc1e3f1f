#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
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
        if (app.App.Clock.Real > TestPatience.count()) app.App.Quit(7);
    };
    EXPECT_EQ(RunClient(hooks), ZqItemQa::NotLocalExit) << log.Text();
    EXPECT_FALSE(Files::IsFile(out.Root() / "itemqa_ItemQa.log"));
    EXPECT_EQ(log.Text().find("login: connected"), std::string::npos) << log.Text();
}

}  // namespace
}  // namespace zq
