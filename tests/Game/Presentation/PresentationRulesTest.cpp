/*
 * Checks the event queue, the camera rules and the timing of effect icons without a window or a
 * real clock. Times are passed in as milliseconds, so each limit can be tested on both sides. The
 * queue tests also call back into the queue from its own handlers, which must find it already up
 * to date.
 */
#include <gtest/gtest.h>

#include "Game/Presentation/ZqCameraRules.h"
#include "Game/Presentation/ZqEffectQueue.h"
#include "Game/Presentation/ZqEventQueue.h"

namespace zq {
namespace {

// Adds an event that asks no question. With replace off, events of one kind pile up instead of
// taking each other's place.
GameEventPtr AddNotice(ZqEventQueue& queue, EventKind kind, int64_t nowMs = 0, bool replace = true) {
    return queue.Add(kind, false, {}, {}, {}, nowMs, replace);
}

TEST(EventQueue, ReplacesAKindAndRunsAnAnswerOnce) {
    ZqEventQueue queue;
    int accepted = 0;
    const GameEventPtr old = queue.Add(EventKind::Trade, true, {}, [&] { accepted += 10; }, {}, 0);
    // The handler adds 1 plus the queue's count, so a total of 1 proves the event was removed
    // before its handler ran. The replaced event would have added 10.
    queue.Add(EventKind::Trade, true, {}, [&] { accepted += 1 + queue.Count(); }, {}, 0);
    EXPECT_FALSE(queue.Accept(old));
    EXPECT_TRUE(queue.Accept(queue.Items().front()));
    EXPECT_FALSE(queue.Accept(queue.LastAdded()));
    EXPECT_EQ(accepted, 1);
    // The serial counts additions, so the replaced event is included.
    EXPECT_EQ(queue.AddSerial(), 2);
}

TEST(EventQueue, KeepsItsScrollInRangeEvenWhenAHandlerRemovesMore) {
    ZqEventQueue queue;
    const GameEventPtr oldest = AddNotice(queue, EventKind::Mail);
    for (int notice = 0; notice < 4; ++notice) {
        AddNotice(queue, EventKind::Guild, 0, false);
    }
    queue.Scroll(1);
    EXPECT_EQ(queue.SlotOf(oldest), -1);
    // Five events share three slots, newest first, so the scroll stops at 5 - 3 = 2 and the oldest
    // lands in the last slot.
    queue.Scroll(9);
    EXPECT_EQ(queue.SlotOf(oldest), 2);
    EXPECT_FALSE(queue.CanScrollDown());

    int removed = 0;
    const Subscription chain = queue.Removed.Connect([&](const GameEventPtr&) {
        ++removed;
        // Removes the same kind again while the first removal is still under way; each of the four
        // events must be reported once, and the scroll must fall back to show the mail.
        queue.RemoveKind(EventKind::Guild);
    });
    EXPECT_TRUE(queue.RemoveKind(EventKind::Guild));
    EXPECT_EQ(removed, 4);
    EXPECT_EQ(queue.AtSlot(0), oldest);
}

TEST(EventQueue, BlinksTheNewestEventForFiveSeconds) {
    ZqEventQueue queue;
    const GameEventPtr event = AddNotice(queue, EventKind::Mail, 1000);
    // The blink changes every 600 ms from the time of adding: off until 1600, on until 2200, then
    // off again.
    EXPECT_FALSE(ZqEventQueue::BlinkOn(event, 1599));
    EXPECT_TRUE(ZqEventQueue::BlinkOn(event, 1600));
    EXPECT_FALSE(ZqEventQueue::BlinkOn(event, 2200));
    queue.Tick(5999);
    EXPECT_TRUE(event->Blink);
    // Five seconds after 1000 the flag is cleared, so even a moment in an "on" phase no longer
    // blinks.
    queue.Tick(6000);
    EXPECT_FALSE(ZqEventQueue::BlinkOn(event, 1600));
}

TEST(CameraRules, ApplyEachModesPose) {
    const struct {
        int Mode;
        bool Entering;
        glm::vec3 YawPitchDistance;
    } cases[] = {{0, false, {1, 14, 3}},     {0, true, {1, 14, 54}},  {1, false, {1, 2, 3}},  {1, true, {180, 40, 60}},
                 {2, false, {1, 2, 0.001f}}, {3, false, {1, 18, 10}}, {4, true, {1, 24, 54}}, {9, true, {1, 2, 3}}};
    for (const auto& [mode, entering, expected] : cases) {
        // Yaw, pitch and distance start as 1, 2 and 3, which makes a value the mode leaves alone
        // easy to tell; the unknown mode 9 changes none.
        glm::vec3 pose(1, 2, 3);
        ZqCameraRules::ApplyMode(mode, entering, pose.x, pose.y, pose.z);
        EXPECT_EQ(pose, expected) << mode;
        EXPECT_EQ(ZqCameraRules::Zooms(mode), mode != 2 && mode != 3);
    }
}

TEST(CameraRules, StayWithinTheirLimits) {
    using namespace ZqCameraRules;
    EXPECT_EQ(MaxDistOf(4, true), 435);
    EXPECT_EQ(LookHeightOf(9, true), 28);
    // 28.5 is halfway between 50 and the floor of 7. A pitch already below the floor, like 1.5, is
    // not raised to it.
    EXPECT_EQ(PitchShortened(50, -10), 28.5f);
    EXPECT_EQ(PitchShortened(50, -60), 7);
    EXPECT_EQ(PitchShortened(1.5f, -60), 1.5f);
    EXPECT_EQ(SmoothK(0.2f), 1);
    EXPECT_EQ(SkyFovTarget(0.6f, -9000, 0.6f), 0.6f);
    EXPECT_EQ(SkyFovTarget(0.6f, WheelRaw(19), 0.6f), 0.05f);
    // Two steps of 1/120 s together close 30% of the gap. Each closes the same share of what is
    // left, about 16.3%, so the result does not hang on the frame rate.
    EXPECT_NEAR(SkyFovStep(SkyFovStep(0, 1, 1 / 120.0f), 1, 1 / 120.0f), 0.3f, 1e-5);
}

TEST(EffectIcons, FadeAndThenBlink) {
    using namespace ZqEffectQueue;
    // 999 ms are left and round up to 1; at the end itself there is no text rather than "0".
    EXPECT_EQ(TimeText(9001, 10000), "1");
    EXPECT_EQ(TimeText(10000, 10000), std::nullopt);
    EXPECT_TRUE(Blink(1000, 10000) && !Blink(1001, 10000));
    EXPECT_EQ(FadeAlpha(0, 500), 255);
    EXPECT_EQ(FadeAlpha(500, 500), 90);
    EXPECT_EQ(BlinkAlpha(0), 97);
    // The blink runs from 97 up to 255 at 400 ms and back by 800.
    EXPECT_EQ(BlinkAlpha(400), 255);
    EXPECT_EQ(BlinkAlpha(800), 97);
    EXPECT_EQ(Phase(1000, 200), 200);
    EXPECT_EQ(Phase(1000, 199), 1000);
}

}  // namespace
}  // namespace zq
