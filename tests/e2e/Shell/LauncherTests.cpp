#include <cstdlib>

#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LauncherHold.h"
#include "ClientRun.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Game/Launcher/ZqBootstrap.h"
#include "Game/Launcher/ZqBootstrapArgs.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

// Asked for on the command line, the launcher takes the screen first and the game's start-up waits for Play.
TEST(LauncherHoldTest, TheLauncherHoldsTheStartUpUntilPlay) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameFolder game;
    TempDir home;
    ScopedPlatform platform({"--home", home.Root().string(), "--data", game.Root().string(), "--size", "1024x640",
                             "-zqBootstrap", "-zqNoSignIn", "-zqDistUrl", "http://127.0.0.1:9/"});
    // The launcher gathers its options once per process; this run's must not reach the next one.
    ZqBootstrapArgs::Reset();
    struct Forget {
        ~Forget() { ZqBootstrapArgs::Reset(); }
    } forget;
    MemoryLog log;
    ClientHooks hooks{.ExtraLog = &log};
    int frames = 0;
    bool held = false, stagesWaited = false;
    hooks.EachFrame = [&](ZqGameApp& app) {
        ++frames;
        if (frames == 1) held = app.Launcher.Launcher() && !app.Enabled;
        if (frames < 30) return;
        stagesWaited = !app.Started && !app.Enabled;
        if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
            Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / "launcher.png");
        EXPECT_NE(app.Launcher.Launcher()->CurrentStep(), ZqBootstrapStep::Hidden);
        app.App.Quit(0);
    };
    EXPECT_EQ(RunClient(hooks), 0);
    EXPECT_TRUE(held);
    EXPECT_TRUE(stagesWaited) << log.Text();
}

// A timed run ends also when the launcher holds it and the world is never reached.
TEST(LauncherHoldTest, ATimedRunHeldAtTheLauncherEndsOnTime) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameFolder game;
    TempDir home;
    ScopedPlatform platform({"--home", home.Root().string(), "--data", game.Root().string(), "--size", "640x400",
                             "-zqBootstrap", "-zqNoSignIn", "-zqDistUrl", "http://127.0.0.1:9/", "-zqQuitAfter",
                             "0.5"});
    ZqBootstrapArgs::Reset();
    struct Forget {
        ~Forget() { ZqBootstrapArgs::Reset(); }
    } forget;
    MemoryLog log;
    ClientHooks hooks{.ExtraLog = &log};
    bool held = true;
    double last = 0;
    hooks.EachFrame = [&](ZqGameApp& app) {
        held = held && !app.Started;
        last = app.App.Clock.Real - app.App.StartedAt;
        // A run that the hold does not end is stopped here, and fails.
        if (last > 30) app.App.Quit(3);
    };
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    EXPECT_TRUE(held);
    EXPECT_LT(last, 30);
    EXPECT_NE(log.Text().find("held at the launcher"), std::string::npos) << log.Text();
}

}  // namespace
}  // namespace zq
