/*
 * Runs the game controller without a server and checks start-up stages, login and map scopes, the
 * HUD canvas, the input hold and slow-frame reports. The fixture builds the app and moves time by
 * hand: a test calls Make, usually Start, then Frames, and nothing advances between those calls.
 * Log lines and exit codes are collected in the fixture, so a failure or a quit can be checked
 * afterwards. Some tests also change process-wide static settings, which they put back before they
 * end. A derived fixture adds a headless engine for checks on entity views.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Play/AvatarObstacles.h"
#include "App/Play/TargetMemory.h"
#include "App/Session/WorldEntry.h"
#include "App/Session/ZoneDispatch.h"
#include "App/Shell/FrameClock.h"
#include "App/Startup/AppStartup.h"
#include "App/Startup/LoadingGate.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Services/ZqProf.h"
#include "Protocol/ZqWire.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "UI/Hud/ZqHud.h"
#include "View/Assets/ZqLoading.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// A controller without engine or server, run frame by frame.
class ControllerTest : public ::testing::Test {
protected:
    // Deferred true leaves the stages to later Frame calls, while false runs them inside Start.
    // Quit is replaced so that an exit request is recorded and the test process goes on.
    ZqGameApp& Make(bool deferred) {
        _app = std::make_unique<ZqGameApp>(_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = deferred});
        _app->App.Quit = [this](int code) { _exitCodes.push_back(code); };
        return *_app;
    }
    // The clock moves before the frame runs, so the first frame sees 1/60 and not zero.
    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            _now += 1.0 / 60;
            _app->Frame(1.0 / 60, 1.0 / 60, _now);
        }
    }

    // Members are destroyed in reverse order, so the app goes before the log it was built with and
    // before the platform.
    ScopedPlatform _platform;
    MemoryLog _log;
    std::unique_ptr<ZqGameApp> _app;
    std::vector<int> _exitCodes;
    // Seconds handed to Frame as the current time. A test may add to it directly to jump ahead
    // without running the frames between.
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
    // Three frames have run stages 1 to 3, yet Started turns true only with the fourth.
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
        // The throw leaves a subscriber in the middle of Start. It is caught there: the stage
        // number and the exception text reach the log, and one quit with code 1 is asked for.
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
    // The second call must not emit Shutdown again, so the count stays at 1.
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
    // No frame has run since the replacement, so the first scope is still alive: its address can't
    // have been reused and its Generation can still be read.
    EXPECT_NE(app.Login(), first);
    EXPECT_GT(app.Login()->Generation, first->Generation);
    EXPECT_EQ(app.LoadedMap(), -1);
    Frames(1);  // the old scope goes here, after its emit has ended
    EXPECT_EQ(app.Session()->State, SessionState::Offline);
}

TEST(FeatureIndexTest, AListedFeatureIsFoundByItsTypeAndTheInterfacesItNamesAndNoOtherType) {
    struct Shown {
        virtual ~Shown() = default;
        virtual int Shows() const = 0;
    };
    struct Counter : Shown {
        explicit Counter(int start) : Value(start) {}
        int Shows() const override { return Value; }
        int Value;
    };
    struct Other {};
    struct Absent {};
    FeatureIndex index;
    Listed<Other> other{index};
    Listed<Counter, Shown> counter{index, 7};
    EXPECT_EQ(index.Find<Counter>(), &counter);
    EXPECT_EQ(index.Find<Counter>()->Value, 7) << "the feature is made from the arguments after the index";
    ASSERT_NE(index.Find<Shown>(), nullptr);
    EXPECT_EQ(index.Find<Shown>()->Shows(), 7) << "the interface that it names finds it too";
    EXPECT_EQ(index.Find<Other>(), &other);
    // An unlisted type gives null here, whereas FeatureOf, tested below, throws logic_error.
    EXPECT_EQ(index.Find<Absent>(), nullptr);
}

TEST_F(ControllerTest, TheListsAnswerForTheirOwnScopesByType) {
    ZqGameApp& app = Make(false);
    app.Start();
    app.Session()->Mover.emplace(0, [](Bytes) { return true; });
    app.ReplaceMap({0, 0, 0}, 0);
    EXPECT_EQ(&FeatureOf<WorldEntry>(app.OfRun()), &app.Entry);
    EXPECT_EQ(&FeatureOf<ZoneDispatch>(app.OfRun()), &app.Zone);
    TargetMemory& first = FeatureOf<TargetMemory>(*app.OfLogin());
    const AvatarObstacles& obstacles = FeatureOf<AvatarObstacles>(*app.OfMap());
    // A lookup stays in the list it is given and does not fall back to the list of a wider scope.
    EXPECT_THROW(FeatureOf<WorldEntry>(*app.OfLogin()), std::logic_error) << "a run topic is no feature of a login";
    EXPECT_THROW(FeatureOf<TargetMemory>(*app.OfMap()), std::logic_error) << "nor a login's of a map entry";

    app.Entry.NewSession();
    // The new login brings a new session, so the mover set on the old one has to be set again
    // before the map is replaced.
    app.Session()->Mover.emplace(0, [](Bytes) { return true; });
    app.ReplaceMap({0, 0, 0}, 0);
    // Comparing addresses works because the old login scope lives until the next frame and none
    // has run.
    EXPECT_NE(&FeatureOf<TargetMemory>(*app.OfLogin()), &first) << "each login's list holds its own";
    EXPECT_NE(&FeatureOf<AvatarObstacles>(*app.OfMap()), &obstacles);
}

TEST_F(ControllerTest, WithoutALoadingScreenTheHudStillGetsACanvasOnASkinOfItsOwn) {
    ZqGameApp& app = Make(true);
    CanvasSystem canvases;
    ASSERT_FALSE(app.Gate.Skin);
    app.CreateHud();
    ASSERT_TRUE(app.Hud);
    EXPECT_TRUE(app.HudSkin);
    EXPECT_NE(canvases.FindCanvas("ZQ UI"), nullptr);
    // The app is destroyed while canvases still stands, so the lookup below shows that the
    // teardown itself removed the canvas.
    _app.reset();
    EXPECT_EQ(canvases.FindCanvas("ZQ UI"), nullptr);
}

TEST_F(ControllerTest, WithPlainLoadingTheLoadingShownIsTheHudsOwnPicture) {
    ZqGameApp& app = Make(true);
    CanvasSystem canvases;
    app.CreateHud();
    ASSERT_TRUE(app.Hud);
    // Sets the gate's own flag and the static one together. The static outlives this test, so it
    // is cleared at the end; an ASSERT added in between could return early and leave it set for
    // later tests.
    app.Gate.Legacy = ZqLoading::Legacy = true;
    EXPECT_FALSE(app.Gate.Visible());
    HudLogin login;
    login.InWorld = [] { return false; };
    login.LoadingFacts = [] { return HudLoadingFacts{.State = 11, .MapInMode = 0, .LoadedMap = -1, .BaseMap = 0}; };
    app.Hud->Bind(std::move(login));
    // Thirty steps of 1/60 bring the HUD's time to 0.5 seconds.
    for (int frame = 1; frame <= 30; ++frame)
        app.Hud->Frame(1.0f / 60, frame / 60.0);
    EXPECT_TRUE(app.Hud->OldLoadingVisible());
    EXPECT_TRUE(app.Gate.Visible());
    ZqLoading::Legacy = false;
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

/// A controller with a headless engine, so that it has a world view.
class ControllerWithWorldTest : public ControllerTest {
protected:
    // Counts are compared only with each other, so a node left behind by an old login shows up as
    // a difference from the empty count.
    size_t ObjectNodes() {
        size_t count = 0;
        _app->World()->WorldRoot->FindChild("Objects")->Visit([&](Node&) { ++count; }, Search::All);
        return count;
    }

    HeadlessEngine _engine;
};

TEST_F(ControllerWithWorldTest, ANewLoginDropsTheViewsOfTheLastOneAndShowsItsOwnEntities) {
    ZqGameApp& app = Make(false);
    app.Start();
    ASSERT_TRUE(app.Started);
    ZqWorldView& world = *app.World();
    Frames(1);
    const size_t empty = ObjectNodes();
    // Each login sees the same herd, and the first also one monster that the next never hears of.
    const auto login = [&](float x, bool stray) {
        WorldModel& model = app.Login()->Model;
        // The serials 1 to 3 repeat in each login, so a view kept from the last login would clash
        // with the new entity of the same serial.
        for (uint32_t serial = 1; serial <= 3; ++serial)
            model.OnAppear({.Kind = ObjKind::Monster, .Serial = serial, .X = x, .Z = 10.0f * serial, .Arriving = true});
        if (stray) model.OnAppear({.Kind = ObjKind::Monster, .Serial = 99, .X = x, .Arriving = true});
        Frames(2);
    };
    login(100, true);
    ASSERT_EQ(world.Spawned(), 4);
    const size_t full = ObjectNodes();
    EXPECT_GT(full, empty);

    for (int round = 0; round < 2; ++round) {
        app.Session()->Close("the next round");
        app.Entry.NewSession();
        Frames(2);
        EXPECT_EQ(world.Spawned(), 0) << "round " << round;
        EXPECT_EQ(ObjectNodes(), empty) << "round " << round;
        // The rounds place the herd at x 200 and then 300, apart from the first login's 100.
        login(200 + 100.0f * round, false);
        EXPECT_EQ(world.Spawned(), 3) << "round " << round;
        EXPECT_LT(ObjectNodes(), full) << "round " << round;
    }
    // The view of a monster seen again follows the new login's entity, not the one the old login left behind.
    const EntityRef herd = app.Login()->Model.TryGet(ObjKind::Monster, 2);
    ASSERT_TRUE(herd);
    CharacterView* view = world.ViewOf(herd.get());
    ASSERT_NE(view, nullptr);
    // The position is written straight into the entity and no frame follows, so the view can
    // return 345 only by reading this very entity.
    herd->Pos.x = 345;
    EXPECT_EQ(view->ServerPos().x, 345);
}

TEST_F(ControllerTest, TheHoldCapReleasesInputAndSaysWhatIsMissingNow) {
    ZqGameApp& app = Make(false);
    app.Start();
    ZqSession& session = *app.Session();
    // The state is set by hand with one frame after each step, so that the gate sees the download
    // before the world.
    session.State = SessionState::Downloading;
    Frames(1);
    session.State = SessionState::InWorld;
    Frames(1);
    EXPECT_TRUE(app.Gate.HoldsInput()) << "the map never became ready";
    EXPECT_FALSE(app.Gate.WorldComplete);
    // Jumps past the cap at once; the next frame is the first to see the late time.
    _now += LoadingGate::HoldCapSeconds + 1;
    Frames(1);
    EXPECT_FALSE(app.Gate.HoldsInput());
    // Asked twice on purpose: the release is logged once, not at each query.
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
    // The totals are static, so whatever earlier tests added is cleared first.
    ZqProf::ResetTotals();
    const float slowBefore = ZqProf::SlowFrameMs;
    // With the limit at 50, the frames of 80 below count as slow and the one of 10 does not.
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
    // The frame of 10 reached the totals but wrote no report, so the single line comes from the
    // last frame of 80.
    EXPECT_EQ(_log.Count("Offline maps  glTF"), 1) << _log.Text();
    ZqProf::SlowFrameMs = slowBefore;
}

}  // namespace
}  // namespace zq
