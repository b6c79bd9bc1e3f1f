#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Shell/FrameClock.h"
#include "Game/Services/ZqProf.h"
#include "Protocol/ZqWire.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

/// A controller without engine or server, run frame by frame.
class ControllerTest : public ::testing::Test {
protected:
    ZqGameApp& Make(bool deferred) {
        _app = std::make_unique<ZqGameApp>(_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = deferred});
        _app->App.Quit = [this](int code) { _exitCodes.push_back(code); };
        return *_app;
    }
    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            _now += 1.0 / 60;
            _app->Frame(1.0 / 60, 1.0 / 60, _now);
        }
    }

    ScopedPlatform _platform;
    MemoryLog _log;
    std::unique_ptr<ZqGameApp> _app;
    std::vector<int> _exitCodes;
    double _now = 0;
};

TEST_F(ControllerTest, TheStagesRunOneAFrameAfterTheStart) {
    ZqGameApp& app = Make(true);
    std::vector<int> stages;
    Subscription seen = app.App.Life.StartupStage.Connect([&](int stage) { stages.push_back(stage); });
    app.Start();
    EXPECT_TRUE(stages.empty()) << "the frame of the start runs no stage";
    Frames(3);
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(app.Started);
    Frames(1);
    EXPECT_TRUE(app.Started);
    ASSERT_NE(app.Session(), nullptr);
    EXPECT_EQ(app.Session()->State, SessionState::Offline);
    EXPECT_FALSE(app.Zone.SendFrame(ZqWire::Build({12, 8}))) << "there is no zone connection in the lobby";
    EXPECT_TRUE(_exitCodes.empty());
}

TEST_F(ControllerTest, AFailingStageEndsTheRunWithAnErrorAndTheShutdownStillRuns) {
    ZqGameApp& app = Make(false);
    Subscription failing = app.App.Life.StartupStage.Connect([](int stage) {
        if (stage == 2) throw std::runtime_error("no sprites");
    });
    int shutdowns = 0;
    Subscription down = app.App.Life.Shutdown.Connect([&] { ++shutdowns; });
    app.Start();
    EXPECT_FALSE(app.Started);
    EXPECT_TRUE(app.Startup.Failed());
    EXPECT_EQ(_exitCodes, (std::vector<int>{1}));
    EXPECT_TRUE(_log.Has("start-up stage 2 failed: no sprites")) << _log.Text();
    app.Shutdown();
    app.Shutdown();
    EXPECT_EQ(shutdowns, 1);
}

TEST_F(ControllerTest, ANewLoginReplacesTheScopesAndTheOldOnesLiveToTheNextFrame) {
    ZqGameApp& app = Make(false);
    app.Start();
    ASSERT_TRUE(app.Started);
    SessionScope* first = app.Login();
    int logins = 0;
    Subscription seen = app.App.Life.NewLogin.Connect([&] { ++logins; });
    // From inside the old session's own event, as the lobby's login does.
    Subscription replace = first->Session.StateChanged.Connect([&](SessionState) { app.Entry.NewSession(); });
    first->Session.Close("test");
    EXPECT_EQ(logins, 1);
    EXPECT_NE(app.Login(), first);
    EXPECT_GT(app.Login()->Generation, first->Generation);
    EXPECT_EQ(app.LoadedMap, -1);
    Frames(1);  // the old scope goes here, after its emit has ended
    EXPECT_EQ(app.Session()->State, SessionState::Offline);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(ControllerTest, TheHoldCapReleasesInputAndSaysWhatIsMissingNow) {
    ZqGameApp& app = Make(false);
    app.Start();
    ZqSession& session = *app.Session();
    session.State = SessionState::Downloading;
    Frames(1);
    session.State = SessionState::InWorld;
    Frames(1);
    EXPECT_TRUE(app.Gate.HoldsInput()) << "the map never became ready";
    EXPECT_FALSE(app.Gate.WorldComplete);
    _now += LoadingGate::HoldCapSeconds + 1;
    Frames(1);
    EXPECT_FALSE(app.Gate.HoldsInput());
    EXPECT_FALSE(app.Gate.HoldsInput());
    EXPECT_EQ(_log.Count("input released by the hold cap"), 1) << _log.Text();
    EXPECT_TRUE(_log.Has("the gate still waits for: the map")) << _log.Text();
    EXPECT_FALSE(_log.Has("waits for: cap")) << "an earlier report is not what is missing now";
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(ControllerTest, TheFrameClockClosesEachFrameAndReportsSlowOnesWithWhatWasLoading) {
    ZqGameApp& app = Make(false);
    FrameClock clock(app);
    ZqProf::ResetTotals();
    const float slowBefore = ZqProf::SlowFrameMs;
    ZqProf::SlowFrameMs = 50;
    Subscription slow = app.App.Frame.Add(TickRank::Loading, "slow tick", [] {});
    clock.EndFrame(80);
    EXPECT_FALSE(_log.Has("prof")) << "nothing is reported before the start-up is over";

    app.Start();
    Frames(1);
    clock.EndFrame(10);
    EXPECT_NE(ZqProf::Totals(20).find("slow tick"), std::string::npos) << "the frame's scopes reach the totals";
    EXPECT_EQ(clock.Context(), "Offline maps  glTF  clones  models  hd  ui ") << "no world view, no sprite store";
    clock.EndFrame(80);
    EXPECT_EQ(_log.Count("Offline maps  glTF"), 1) << _log.Text();
    ZqProf::SlowFrameMs = slowBefore;
}

}  // namespace
}  // namespace zq
