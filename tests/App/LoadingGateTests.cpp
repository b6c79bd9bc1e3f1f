/*
 * Checks the decisions around the loading screen: which session states keep the preload going,
 * which frames count as steady, when the scene behind the screen is hidden and when the gate opens
 * the world. Plain rules are read from tables; the others run a ZqGameApp whose time moves only by
 * the seconds handed to Frame. An entry into the world is staged by hand in a fixed order: the
 * MapLoading state, one frame, a mover, a map marked ready, then InWorld. ZqLoading's Holding and
 * Covered are static, so tests that run the gate put them back to true for whichever test comes
 * next.
 */
#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Startup/FrameSteadiness.h"
#include "App/Startup/LoadingGate.h"
#include "App/Startup/SelectPreload.h"
#include "App/Startup/WarmupLink.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Render/Graphics.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "UI/Kit/ZqUiSkin.h"
#include "View/Assets/ZqLoading.h"

namespace zq {
namespace {

TEST(SelectPreload, GoesOnThroughTheChoiceAndTheWorldLoadAndEndsInTheWorldOrBackAtTheWorldList) {
    struct Case {
        SessionState State;
        bool GoesOn;
    };
    // CharListWait is false although a choice of character follows it: the preload is wanted from
    // CharSelect on, not before.
    const Case cases[] = {
        {SessionState::CharSelect, true}, {SessionState::CharBusy, true},      {SessionState::Downloading, true},
        {SessionState::MapLoading, true}, {SessionState::InWorld, false},      {SessionState::WorldSelect, false},
        {SessionState::Offline, false},   {SessionState::CharListWait, false},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(SelectPreload::StillWanted(one.State), one.GoesOn) << static_cast<int>(one.State);
    }
}

// A frame is steady when it is shorter than the limit: 50 ms while the median is within that,
// otherwise a quarter above the median. Both bounds are exclusive. With a median of 45 the limit
// stays 50, so 55 fails although 45 plus a quarter is 56.25; with a median of 80 the limit is 100,
// so 100 fails and 99 passes.
TEST(FrameSteadiness, KeepsFiftyMillisecondsWhereTheDeviceReachesItAndTheMedianWhereItDoesNot) {
    struct Case {
        const char* What;
        std::vector<double> Frames;
        std::string Steady;  ///< Per frame, after it was noted: 's' steady, '-' not.
    };
    const Case cases[] = {
        {"a fast device", {16, 17, 16, 49.9, 50, 16}, "ssss-s"},
        {"a device just under the mark keeps it", {45, 45, 45, 55, 45}, "sss-s"},
        {"a device that cannot reach it", {70, 66, 83, 75, 68, 80}, "ssssss"},
        {"a hitch on that device", {70, 70, 70, 70, 120, 70}, "ssss-s"},
        {"a quarter above the median is too slow", {80, 80, 80, 100, 99}, "sss-s"},
    };
    for (const Case& one : cases) {
        FrameSteadiness steadiness;
        std::string steady;
        for (const double frame : one.Frames) {
            // The frame is noted before it is judged, so it already counts in its own median. That
            // is why the very first frame of 70 ms is steady on a slow device.
            steadiness.Note(frame);
            steady += steadiness.IsSteady(frame) ? 's' : '-';
        }
        EXPECT_EQ(steady, one.Steady) << one.What;
    }
}

TEST(FrameSteadiness, ForgetsTheOldestFramesAndTheLastLoad) {
    FrameSteadiness steadiness;
    // Long frames of a load, then the steady picture.
    for (int i = 0; i < 10; ++i)
        steadiness.Note(400);
    // As many frames as the window keeps push out the long ones of the load. If the 400 ms frames
    // stayed, they could lift the median and let a hitch such as 120 ms pass.
    for (size_t i = 0; i < FrameSteadiness::Kept; ++i)
        steadiness.Note(70);
    EXPECT_EQ(steadiness.MedianMs(), 70);
    EXPECT_FALSE(steadiness.IsSteady(120));
    steadiness.Clear();
    // With nothing noted the median is 0 and the limit falls back to the fast mark.
    EXPECT_EQ(steadiness.MedianMs(), 0);
    EXPECT_EQ(steadiness.LimitMs(), FrameSteadiness::FastFrameMs);
    steadiness.Note(60);
    steadiness.Note(90);
    EXPECT_EQ(steadiness.MedianMs(), 75) << "the middle of an even count";
}

TEST(LoadingGate, DrawsTheCoveringScreenAloneOverAMapLoadAndAnUnbuiltLobbyOnly) {
    struct Case {
        const char* What;
        bool Covered, Loading, InWorld, LobbyBuilt, Hidden;
    };
    // The scene is hidden only while the screen covers it, the player is not yet in the world, and
    // either a map loads or the lobby is unbuilt. The world row has an unbuilt lobby and is still
    // drawn, since the gate needs to measure real frames there.
    const Case cases[] = {
        {"a map loading behind the screen", true, true, false, true, true},
        {"the lobby's scene being built behind it", true, false, false, false, true},
        {"the built lobby's first frame", true, false, false, true, false},
        {"the gate's frames in the world", true, false, true, false, false},
        {"a screen fading in or out", false, true, false, false, false},
        {"play", false, false, true, true, false},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(LoadingGate::HidesScene(one.Covered, one.Loading, one.InWorld, one.LobbyBuilt), one.Hidden)
            << one.What;
    }
}

/// A controller without engine or server, entered into a world whose frames take as long as the test says.
class GateTest : public ::testing::Test {
protected:
    GateTest() {
        // With Deferred off the controller is driven right here by Frame.
        _app = std::make_unique<ZqGameApp>(_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false});
        _app->App.Quit = [](int) {};
        _app->Start();
        ZqSession& session = *_app->Session();
        session.State = SessionState::MapLoading;
        // This frame has to run while the state is still MapLoading: in it the controller brings
        // up the world's loading screen, which the gate then holds.
        Frame(0.1);
        session.Mover.emplace(0, [](Bytes) { return true; });
        _app->ReplaceMap({0, 0, 0}, 0);
        // No loader runs for this map, so it is declared ready by hand; the gate is then left with
        // its other conditions.
        _app->Map()->Ready = true;
        session.State = SessionState::InWorld;
    }

    void Frame(double seconds) {
        _now += seconds;
        _app->Frame(seconds, seconds, _now);
    }

    /// Seconds from the first frame in the world to the gate's pass, 30 at most.
    double SecondsToPass(const std::function<double(int)>& frameSeconds) {
        // The bound of 30 s lies above the gate's own cap of 20 s, so a run that ends by the cap
        // can be told from a gate that never opens, and the loop ends either way.
        const double start = _now;
        for (int frame = 0; !_app->Gate.WorldComplete && _now - start < 30; ++frame)
            Frame(frameSeconds(frame));
        return _now - start;
    }

    ~GateTest() override { ZqLoading::Holding = ZqLoading::Covered = true; }

    // Members are destroyed in reverse order, so the controller goes before the log, the canvases
    // and the platform that it uses.
    ScopedPlatform _platform;
    CanvasSystem _canvases;  // for the loading screen
    MemoryLog _log;
    std::unique_ptr<ZqGameApp> _app;
    double _now = 0;
};

TEST_F(GateTest, OpensOnADeviceThatNeverDrawsInFiftyMilliseconds) {
    // Frames as a software renderer draws the town behind the screen; before, every such load waited for the cap.
    const double frames[] = {0.055, 0.083, 0.066, 0.071, 0.05, 0.078, 0.062};
    // None of these frames is below 50 ms, as 0.05 only equals the mark, so a fixed mark would
    // never be met. Their median is 66 ms, which moves the limit to 82.5 ms.
    const double seconds = SecondsToPass([&](int frame) { return frames[frame % std::size(frames)]; });
    EXPECT_LT(seconds, 2);
    EXPECT_TRUE(_log.Has("world ready")) << _log.Text();
    EXPECT_FALSE(_log.Has("cap 20 s reached")) << _log.Text();
}

TEST_F(GateTest, OnAFastDeviceStillWaitsForThreeFastFramesOnceTheRestIsThere) {
    // Server objects settle after 0.6 s; after that one frame starts the count and three fast ones end it.
    const double fast = SecondsToPass([](int) { return 0.016; });
    // At 16 ms a frame, 0.6 s are over after 38 frames (0.608 s); four more make about 0.67 s,
    // just inside the upper bound.
    EXPECT_GT(fast, 0.6);
    EXPECT_LT(fast, 0.7);
}

TEST_F(GateTest, TheAssetLoaderTakesTheLargeBudgetOnlyWhileTheScreenHoldsTheWorld) {
    ASSERT_TRUE(_app->Gate.Screen);
    Frame(0.016);
    EXPECT_TRUE(ZqLoading::Holding) << "the gate has not passed";
    SecondsToPass([](int) { return 0.016; });
    // The flags are read after one further frame, once the pass has taken effect on the loader.
    Frame(0.016);
    EXPECT_FALSE(ZqLoading::Holding);
    EXPECT_FALSE(ZqLoading::Covered);
    EXPECT_EQ(ZqLoading::BudgetMs(), ZqLoading::PlayBudgetMs);
}

TEST(LoadingGate, LetsGoOfTheProgramsThatTheWorldsKeywordsRuleOutAsItOpens) {
    OffscreenEngine engine;
    Graphics& graphics = engine.GetGraphics();
    const ScopedPlatform platform;
    const CanvasSystem canvases;
    MemoryLog log;
    ZqGameApp app(log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false});
    app.App.Quit = [](int) {};
    app.Start();
    // The lobby drew a shader without a keyword that the world then turns on for every draw.
    ASSERT_TRUE(graphics.WarmUp(Shader::Get(BuiltinShader::Unlit), {}));
    // With the keyword on for every draw, the variant just warmed up can no longer be chosen,
    // which makes its program unreachable.
    graphics.GlobalKeywords.Set("_ALPHATEST_ON", true);
    ZqSession& session = *app.Session();
    session.State = SessionState::MapLoading;
    double now = 0.1;
    app.Frame(0.1, 0.1, now);
    session.Mover.emplace(0, [](Bytes) { return true; });
    app.ReplaceMap({0, 0, 0}, 0);
    app.Map()->Ready = true;
    session.State = SessionState::InWorld;
    // At most 200 frames of 16 ms, or 3.2 s, so a pass here comes from the gate's conditions and
    // not from its cap.
    for (int frame = 0; !app.Gate.WorldComplete && frame < 200; ++frame) {
        now += 0.016;
        app.Frame(0.016, 0.016, now);
    }
    ASSERT_TRUE(app.Gate.WorldComplete) << log.Text();
    // The call returns how many programs it released; 0 means that none was left over for it.
    EXPECT_EQ(graphics.ReleaseUnreachablePrograms(), 0) << "the gate let them go";
    ZqLoading::Holding = ZqLoading::Covered = true;
}

// The same Lobby screen is judged twice. What differs is LoginScreenAt: negative while no login
// screen has been there yet, a time once it has.
TEST(WarmupLink, WarmsBehindTheWorldsLoadingScreenButNotBehindTheFirstOne) {
    const ScopedPlatform platform;
    const CanvasSystem canvases;
    MemoryLog log;
    ZqGameApp app(log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false});
    app.Start();
    ASSERT_TRUE(app.Gate.Screen);
    // As at a start whose lobby scene is still loading.
    app.Gate.LoginScreenAt = -1;
    app.Gate.Screen->Begin(ZqLoadingScreen::Kind::Lobby);
    app.Gate.Screen->Update(0.1f);
    EXPECT_FALSE(app.Warmup.Warming()) << "the first screen waits for the lobby";
    app.Session()->State = SessionState::MapLoading;
    // The frame sees the MapLoading state and switches the screen from Lobby to EnterWorld, as the
    // next check requires.
    app.Frame(0.1, 0.1, 1);
    ASSERT_EQ(app.Gate.Screen->Current, ZqLoadingScreen::Kind::EnterWorld);
    EXPECT_TRUE(app.Warmup.Warming());
    app.Session()->State = SessionState::Offline;
    app.Gate.LoginScreenAt = 3;
    app.Gate.Screen->Begin(ZqLoadingScreen::Kind::Lobby);
    app.Gate.Screen->Update(0.1f);
    EXPECT_TRUE(app.Warmup.Warming()) << "a later lobby screen, after the login screen was there";
    ZqLoading::Holding = ZqLoading::Covered = true;
}

TEST(StartUp, PutsTheLoadBudgetOnEveryModelLoadAndTheTextFreeLoginFramesInTheSkin) {
    // The budget only applies inside a running engine, as in the client.
    const HeadlessEngine engine;
    const ScopedPlatform platform;
    const CanvasSystem canvases;
    // Static as well, so it is emptied first; otherwise a value left by another test would pass
    // for the work of Start.
    ZqUiSkin::TextFree = nullptr;
    MemoryLog log;
    ZqGameApp app(log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false});
    app.Start();
    EXPECT_TRUE(ZqLoading::Installed()) << "model loads in play would never wait for the next frame";
    EXPECT_TRUE(ZqUiSkin::TextFree) << "the login frames would keep their painted English words";
}

TEST_F(GateTest, OnASlowDeviceThatHitchesEveryFewFramesTheCapStillOpensIt) {
    // Two frames of 70 ms and one of 300 ms in turn: the median stays at 70 and the limit at 87.5,
    // so the long frame breaks the count before three steady ones are reached.
    const double seconds = SecondsToPass([](int frame) { return frame % 3 == 2 ? 0.3 : 0.07; });
    EXPECT_GT(seconds, LoadingGate::GateCapSeconds);
    // The log names the condition that was still unmet when the cap opened the gate.
    EXPECT_TRUE(_log.Has("cap 20 s reached, opened with: stable frames")) << _log.Text();
}

}  // namespace
}  // namespace zq
