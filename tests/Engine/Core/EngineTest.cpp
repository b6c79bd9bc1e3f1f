/*
 * Runs engines for a handful of frames and checks the order of callbacks, the time keeping, the
 * ways of quitting and the failure without a graphics driver. An Update callback steers each run
 * by the frame number: it throws, moves the clock, raises a signal or quits. The checks follow
 * once Run has returned.
 */
#include <csignal>
#include <cstdlib>

#include <gmock/gmock.h>

#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(Engine, RunsItsCallbacksInOrderAndCarriesOnPastAFailure) {
    HeadlessEngine engine;
    const ConsoleCapture log;
    std::vector<std::string> calls;
    // Gives back a callback that owns a copy of its text but refers to calls, which therefore has
    // to outlive the engine's run.
    const auto note = [&](std::string what) { return [&calls, what] { calls.push_back(what); }; };
    Subscriptions subscriptions;
    // Registered almost in reverse, so the order found below comes from the phases. Within Update
    // it is the order of registration that counts.
    subscriptions += engine.OnQuit(note("quit"));
    subscriptions += engine.On(FramePhase::EndOfFrame, note("end"));
    subscriptions += engine.On(FramePhase::LateUpdate, note("late"));
    subscriptions += engine.On(FramePhase::Update, [&] {
        calls.push_back("update " + std::to_string(engine.Time().Frame));
        // The exception ends only this callback: the second Update and the later phases of frame 1
        // still run, and frame 2 follows. Quit(3) likewise lets its frame finish, and 3 becomes
        // the result of Run.
        if (engine.Time().Frame == 1) throw std::runtime_error("broken feature");
        if (engine.Time().Frame == 2) engine.Quit(3);
    });
    subscriptions += engine.On(FramePhase::Update, note("second update"));
    subscriptions += engine.OnStart(note("start"));

    EXPECT_EQ(engine.Run(), 3);
    EXPECT_THAT(calls, ElementsAre("start", "update 1", "second update", "late", "end", "update 2", "second update",
                                   "late", "end", "quit"));
    EXPECT_EQ(log.Count("broken feature"), 1) << log.Text();
}

TEST(Engine, KeepsGameTimeRealTimeAndTheFrameCap) {
    // The clock moves only when a callback or Sleep moves it, so the times are exact. It starts at
    // 100 to show that the engine counts from its own start.
    double now = 100;
    std::vector<double> sleeps;
    EngineOptions options{.Headless = true,
                          .Clock = [&] { return now; },
                          .Sleep =
                              [&](double seconds) {
                                  sleeps.push_back(seconds);
                                  now += seconds;
                              }};
    Engine engine(std::move(options));
    const Subscription work = engine.On(FramePhase::Update, [&] {
        now += 0.004;
        if (engine.Time().Frame == 2) engine.Time().Scale = 0.5f;
        if (engine.Time().Frame == 4) now += 2;  // a stall
        if (engine.Time().Frame == 6) engine.Quit();
    });
    EXPECT_EQ(engine.Run(), 0);

    // Headless, frames begin 1/60 s apart, but none waits after the stall. The first frame takes no time, and the
    // stall moves game time by no more than a third of a second.
    EXPECT_EQ(engine.Time().Frame, 6);
    // Frames 1, 2, 3 and 5 sleep. Frame 4 has overrun its time and frame 6 quits.
    EXPECT_EQ(sleeps.size(), 4u);
    EXPECT_NEAR(sleeps.front(), 1.0 / 60 - 0.004, 1e-9);
    EXPECT_NEAR(engine.Time().Unscaled, 4 / 60.0 + 2.004, 1e-6);
    // Frame 2 still steps at full scale, as the scale changes during it. Frames 3, 4 and 6 add
    // half of 1/60 each, and frame 5 adds half of the longest step.
    EXPECT_NEAR(engine.Time().Now, 1 / 60.0 + 0.5 * (3 / 60.0 + FrameTime::LongestStep), 1e-6);
    EXPECT_NEAR(engine.RealTime(), now - 100, 1e-9);

    // Where the time went, newest first.
    const std::vector<FrameTiming> frames = engine.RecentFrames();
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0].Frame, 6);
    EXPECT_NEAR(frames[0].Work, 4, 1e-6);
    EXPECT_NEAR(frames[2].Work, 2004, 1e-6) << "the stall";
    // Work belongs to the frame that did it, but Total runs from the start of the frame before, so
    // the stall of frame 4 shows up in the Total of frame 5.
    EXPECT_NEAR(frames[1].Total, 2004, 1e-6);
    EXPECT_NEAR(frames[3].Total, 1000.0 / 60, 1e-6);
    EXPECT_EQ(engine.LastFrame().Frame, 6);
}

TEST(Engine, QuitsInOrderOnATerminationSignal) {
    HeadlessEngine engine;
    bool quitCalled = false;
    const Subscription quit = engine.OnQuit([&] { quitCalled = engine.IsQuitting(); });
    const Subscription raise = engine.On(FramePhase::Update, [&] {
        // The signal neither kills the process nor cuts the frame short: Run returns 0 with the
        // frame count still at 3.
        if (engine.Time().Frame == 3) std::raise(SIGTERM);
    });
    EXPECT_EQ(engine.Run(), 0);
    EXPECT_EQ(engine.Time().Frame, 3);
    EXPECT_TRUE(quitCalled);
}

TEST(Engine, WithoutAGraphicsDriverSaysWhatItNeeds) {
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // Copied at once, because setenv may invalidate the pointer that getenv gave.
    const std::string kept = previous ? previous : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    try {
        Engine engine(EngineOptions{});
        ADD_FAILURE() << "an engine without a device";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("OpenGL ES 3.0; --headless runs it without"));
    }
    // The environment belongs to the whole process, so later tests need it as it was, and a
    // variable that was not set must be unset again rather than left empty.
    previous ? setenv("SDL_VIDEODRIVER", kept.c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
    // A constructor that throws must not leave an engine registered.
    EXPECT_FALSE(Engine::Exists());
}

}  // namespace
}  // namespace zq
