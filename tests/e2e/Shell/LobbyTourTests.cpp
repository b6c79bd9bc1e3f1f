#include <filesystem>

#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Shell/ClientMain.h"
#include "ClientRun.h"
#include "Support/LogCapture.h"
#include "Support/Net/ScriptedPeer.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "Tours/Lobby/ZqLobbyTour.h"
#include "Tours/ZqTours.h"

namespace zq {
namespace {

/// A login that never comes through leaves the lobby tour waiting on the world list; its step's deadline ends the
/// run as a failure instead of leaving the client waiting for ever.
TEST(LobbyTour, AStepThatNeverComesTrueEndsTheRunWithOne) {
    GameFolder game;
    TempDir home;
    TempDir shots;
    const ClosedPort nobody;
    const ScopedPlatform platform({"zqclient", "--headless", "--home", home.Root().string(), "--data",
                                   game.Root().string(), "-zqHost", "127.0.0.1", "-zqPort",
                                   std::to_string(nobody.Port()), "-zqAccount", "nobody", "-zqPassword", "pw"});
    MemoryLog log;
    std::unique_ptr<ZqLobbyTour> tour;
    double endedAt = 0;
    int waitedAt = -1;
    ClientHooks hooks{.ExtraLog = &log};
    hooks.Started = [&](ZqGameApp& app) {
        tour = std::make_unique<ZqLobbyTour>(app, shots.Root(), std::vector<std::string>{});
        tour->StepDeadline = 8;
    };
    hooks.EachFrame = [&](ZqGameApp& app) {
        if (tour && !tour->Done()) waitedAt = tour->Step();
        if (tour && tour->Done() && endedAt == 0) endedAt = app.App.Clock.Real;
        if (app.App.Clock.Real > 5 * TestPatience.count()) app.App.Quit(7);
    };
    hooks.Attached = [&](ZqGameApp* app) {
        if (!app) tour.reset();
    };
    const int code = RunClient(hooks);
    EXPECT_EQ(code, 1) << log.Text();
    EXPECT_GT(endedAt, 0);
    EXPECT_LT(endedAt, 60);
    EXPECT_EQ(waitedAt, 1) << "the login was tried and the world list never came";
}

/// The tour deletes the configured character, so it runs only against this machine: with another login host it
/// ends with its own code before it logs in, and takes no shot.
TEST(LobbyTour, AnotherLoginHostEndsTheRunWithThreeAndNothingSent) {
    GameFolder game;
    TempDir home;
    TempDir shots;
    const ScopedPlatform platform({"zqclient", "--headless", "--home", home.Root().string(), "--data",
                                   game.Root().string(), "-zqHost", "192.0.2.7", "-zqPort", "10791", "-zqAccount",
                                   "lobbytour", "-zqPassword", "pw", "-zqChar", "Kept", "-zqLobbyShots",
                                   shots.Root().string()});
    MemoryLog log;
    ConsoleCapture console;
    ClientHooks hooks = TourHooks();
    hooks.ExtraLog = &log;
    hooks.EachFrame = [](ZqGameApp& app) {
        if (app.App.Clock.Real > 5 * TestPatience.count()) app.App.Quit(7);
    };
    EXPECT_EQ(RunClient(hooks), ZqLobbyTour::NotLocalExit) << log.Text();
    EXPECT_NE(console.Text().find("[zq] tour: local stack only"), std::string::npos) << console.Text();
    EXPECT_EQ(log.Text().find("login: connected"), std::string::npos) << log.Text();
    EXPECT_TRUE(std::filesystem::is_empty(shots.Root()));
}

}  // namespace
}  // namespace zq
