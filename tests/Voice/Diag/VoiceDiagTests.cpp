/*
 * Checks the periodic voice status line and the alarm for a silent microphone. The tests feed
 * microphone frames through Sample and running totals through Tick, which hands back a line only
 * when one is due. Times are plain millisecond arguments in rising order, so no real clock is
 * involved. Totals are cumulative, and the line shows their growth since an earlier Tick.
 */
#include <gmock/gmock.h>

#include "Voice/Diag/VoiceDiag.h"

namespace zq {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;
using Totals = VoiceDiag::Totals;

TEST(VoiceDiag, ReportsEachBusyWindowAndAnIdleOneOnceAMinute) {
    VoiceDiag diag;
    EXPECT_FALSE(diag.Tick(0, "Connected", "Nearby", {}));
    // Two presses; the first frame of each hold does not count as held.
    for (int64_t t = 0; t <= 1000; t += 100)
        diag.Sample(t, true, t < 500 ? -42.5f : -41.5f, t != 500);
    EXPECT_FALSE(diag.Tick(9999, "Connected", "Nearby", {}));
    const auto line = diag.Tick(10000, "Connected", "Nearby", {.FramesIn = 11, .FramesSent = 9, .PacketsOut = 9});
    ASSERT_TRUE(line);
    EXPECT_THAT(*line,
                StartsWith("status 10 s: Connected; talk Nearby; ptt 2x held 0.8 s; mic level max -42 avg -42 dB, "
                           "11 frames; frames encoded 0 sent 9 refused 0; packets out 9 (hello 0, keepalive 0) in "
                           "0 (voice 0)"));
    // Idle with the same state: nothing until a minute after the last line.
    const Totals same{.FramesIn = 11, .FramesSent = 9, .PacketsOut = 9};
    EXPECT_FALSE(diag.Tick(20000, "Connected", "Nearby", same));
    EXPECT_FALSE(diag.Tick(60000, "Connected", "Nearby", same));
    EXPECT_THAT(diag.Tick(70000, "Connected", "Nearby", same).value_or(""), HasSubstr("; mic off;"));
    EXPECT_TRUE(diag.Tick(80000, "Connecting", "Nearby", same));
}

TEST(VoiceDiag, TellsAMicrophoneThatDeliversNothingFromOneThatGivesSilence) {
    struct Case {
        float Level;
        int64_t Frames;
        const char* Ends;
    };
    for (const Case& c : {Case{-95, 5, " (digital silence)"}, Case{-100, 0, " (the device delivers NO data)"}}) {
        VoiceDiag diag;
        diag.Tick(0, "Connected", "Nearby", {});
        diag.Sample(100, true, c.Level, false);
        const auto line = diag.Tick(10000, "Connected", "Nearby", {.FramesIn = c.Frames});
        // Cuts the line before its encoder part, so the verdict must close the microphone part. An
        // absent line becomes empty text and fails the match instead of being dereferenced.
        EXPECT_THAT(line.value_or("").substr(0, line.value_or("").find("; frames")), EndsWith(c.Ends));
    }
}

TEST(VoiceDiag, RaisesTheSilenceAlarmOnceAfterThreeHeldSeconds) {
    VoiceDiag diag;
    int64_t t = 0;
    diag.Sample(t, true, -100, true);
    // A stalled frame counts one second at most.
    diag.Sample(t += 5000, true, -100, true);
    diag.Sample(t += 1000, true, -100, true);
    // Held silence is 0 + 1 + 1 = 2 s here, one second short of the alarm.
    EXPECT_FALSE(diag.TakeSilenceAlarm());
    diag.Sample(t += 500, true, -20, true);  // a sound restarts the count
    for (int i = 0; i < 3; ++i)
        diag.Sample(t += 1000, true, -100, true);
    EXPECT_TRUE(diag.TakeSilenceAlarm());
    EXPECT_FALSE(diag.TakeSilenceAlarm());
    for (int i = 0; i < 5; ++i)
        diag.Sample(t += 1000, true, -100, true);
    EXPECT_FALSE(diag.TakeSilenceAlarm());
    diag.Sample(t += 100, false, -100, true);  // the microphone off and on again may alarm again
    for (int i = 0; i < 5; ++i)
        diag.Sample(t += 1000, true, -100, true);
    EXPECT_TRUE(diag.TakeSilenceAlarm());
}

TEST(VoiceDiag, ANewSessionsCountersNeverShowAsNegative) {
    VoiceDiag diag;
    diag.Tick(0, "Connected", "Nearby", {.Hellos = 40, .FramesSent = 900, .PacketsOut = 1000});
    // The next session's objects count from zero again.
    EXPECT_FALSE(diag.Tick(10000, "Connecting", "Nearby", {.Hellos = 1, .PacketsOut = 1}));
    // Growth counts from the Tick at 10000, whose smaller totals replaced the old base: hellos 2 -
    // 1 = 1, packets 8 - 1 = 7.
    const auto line = diag.Tick(20000, "Connected", "Nearby", {.Hellos = 2, .FramesSent = 5, .PacketsOut = 8});
    ASSERT_TRUE(line);
    EXPECT_THAT(*line, HasSubstr("sent 5 refused 0; packets out 7 (hello 1,"));
    // No sample was fed here, so no level in dB brings a minus sign of its own.
    EXPECT_THAT(*line, testing::Not(HasSubstr("-")));
    diag.NewSession();
    EXPECT_FALSE(diag.Tick(30000, "Connecting", "Nearby", {}));
}

}  // namespace
}  // namespace zq
