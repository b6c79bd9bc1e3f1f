/*
 * Drives the clip clock by hand, without any scene, and checks which events it reports and where
 * it stands. Start sets the end tick, looping, blending, the event ticks and the speed; Step then
 * advances by wall time and passes event indices to a handler. At speed 1 a wall second is 5000
 * ticks, while a clip second is 4800. Hit stops, blending and handlers that restart the clock all
 * change how a step is spent.
 */
#include <vector>

#include <gtest/gtest.h>

#include "View/Characters/ZqMotionClock.h"

namespace zq {
namespace {

// Collects the reported indices in order. The handler captures this, so the recorder must outlive
// it and stay where it is.
struct Recorder {
    std::vector<int> Seen;
    std::function<void(int)> Handler() {
        return [this](int index) { Seen.push_back(index); };
    }
};

TEST(ZqMotionClockTest, ReportsEventsInOrderAndTheRestWhenAOneShotEnds) {
    ZqMotionClock clock;
    // One second clip, events at frames 0, 15 and 60 (the last lies beyond the end).
    clock.Start(ZqMotionClock::EndTickOf(1), false, false,
                {ZqMotionClock::EventTick(0), ZqMotionClock::EventTick(15), ZqMotionClock::EventTick(60)}, 1);
    Recorder events;
    // The clock starts at tick 160, where event 0 lies, so even a short step reports it. The steps
    // then lead to 210, 2510 and 2610, and the last of these passes event 1 at 2560.
    clock.Step(0.01f, events.Handler());
    EXPECT_EQ(events.Seen, (std::vector<int>{0}));
    // Frame 15 is tick 2560: (2560 - 160) / 5000 = 0.48 s of wall time at speed 1.
    clock.Step(0.46f, events.Handler());
    EXPECT_EQ(events.Seen, (std::vector<int>{0}));
    clock.Step(0.02f, events.Handler());
    EXPECT_EQ(events.Seen, (std::vector<int>{0, 1}));
    clock.Step(1, events.Handler());
    EXPECT_EQ(events.Seen, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(clock.Done);
    EXPECT_FLOAT_EQ(clock.Tick, clock.EndTick);
    clock.Step(1, events.Handler());
    EXPECT_EQ(events.Seen.size(), 3u) << "a finished one-shot reports nothing again";
}

TEST(ZqMotionClockTest, LoopsReportTheirEventsInEveryCycleAndZeroLengthClipsEndAtOnce) {
    ZqMotionClock loop;
    loop.Start(ZqMotionClock::EndTickOf(0.5f), true, false, {ZqMotionClock::EventTick(3)}, 1);
    Recorder looped;
    for (int i = 0; i < 10; ++i)
        loop.Step(0.1f, looped.Handler());
    // 1 s of wall time is 5000 ticks: cycles of 2400 pass the event at 640 and 3040, not yet at 5440.
    EXPECT_EQ(looped.Seen, (std::vector<int>{0, 0}));
    EXPECT_FALSE(loop.Done);

    ZqMotionClock empty;
    empty.Start(ZqMotionClock::EndTickOf(0), false, false, {ZqMotionClock::EventTick(0), ZqMotionClock::EventTick(9)},
                1);
    Recorder ended;
    // A step of no time is enough to finish a clip without length, and both events are still
    // delivered, though the second lies past the end.
    empty.Step(0, ended.Handler());
    EXPECT_EQ(ended.Seen, (std::vector<int>{0, 1}));
    EXPECT_TRUE(empty.Done);
}

TEST(ZqMotionClockTest, HitStopsFreezeOrSlowAndResumeWithinTheStep) {
    struct Case {
        size_t Events;
        float Fps;
        float Stop;
        bool Decel;
    };
    // One event at 60 frames a second gives a slow-down to half speed, 1.3 to 0.65. The other two
    // cases freeze the clip, and two events shorten the stop to 0.13 s.
    for (const Case c : {Case{1, 30, 0.23f, false}, Case{1, 60, 0.23f, true}, Case{2, 60, 0.13f, false}}) {
        ZqMotionClock clock;
        // The events sit at tick 10000, far beyond what the 0.24 s or less of stepping can reach,
        // so the empty handlers have nothing to report.
        clock.Start(ZqMotionClock::EndTickOf(2), false, false, std::vector<int32_t>(c.Events, 10000), 1.3f);
        // Differs from the starting speed of 1.3, so the check at the end can tell a resumed speed
        // from a merely restored one.
        clock.ResumeSpeed = [](const ZqMotionClock&) { return 1.7f; };
        clock.HitStop(c.Fps);
        EXPECT_FLOAT_EQ(clock.StopLeft, c.Stop);
        EXPECT_EQ(clock.StopDecel, c.Decel);
        const float before = clock.Tick;
        clock.Step(0.01f, {});
        if (c.Decel) {
            EXPECT_FLOAT_EQ(clock.Speed, 0.65f);
            EXPECT_GT(clock.Tick, before);
        } else {
            EXPECT_FLOAT_EQ(clock.Tick, before) << "a hard stop freezes the clip";
        }
        // The stop ends inside this step, and the clip moves on at the resumed speed in the same step.
        clock.Step(c.Stop, {});
        EXPECT_FLOAT_EQ(clock.Speed, 1.7f);
        EXPECT_FALSE(clock.Stopped());
    }
}

TEST(ZqMotionClockTest, SecondsUntilCountsTheBlendAndTheStopButNotThePast) {
    ZqMotionClock clock;
    clock.Start(ZqMotionClock::EndTickOf(2), false, true, {}, 1);
    // 1000 blend ticks at 5000 a second, then 0.5 clip seconds of 4800 ticks.
    EXPECT_NEAR(clock.SecondsUntil(0.5f), 0.2f + 2400.0f / 5000, 1e-5f);
    clock.Blending = false;
    clock.Tick = ZqMotionClock::EndTickOf(1);
    clock.StopLeft = 0.1f;
    // The clip already stands at 1 s, past the 0.5 s asked for, so the way there counts as zero
    // and just the stop remains.
    EXPECT_NEAR(clock.SecondsUntil(0.5f), 0.1f, 1e-6f);
    clock.StopLeft = 0;
    clock.Speed = 0;
    EXPECT_NEAR(clock.SecondsUntil(1.5f), 2400.0f / (0.05f * 5000), 1e-3f) << "a stopped clip counts as speed 0.05";
}

TEST(ZqMotionClockTest, AHandlerThatStartsAnotherClipEndsTheStep) {
    ZqMotionClock clock;
    clock.Start(ZqMotionClock::EndTickOf(0), false, false, {160, 160}, 1);
    int calls = 0;
    // Both events are due in this step, but the restart replaces the clip they belong to. Carrying
    // on would call the handler a second time or mark the new clip as done.
    clock.Step(0.1f, [&](int) {
        ++calls;
        clock.Start(ZqMotionClock::EndTickOf(1), false, false, {}, 1);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(clock.Done) << "the new clip has only begun";
}

}  // namespace
}  // namespace zq
