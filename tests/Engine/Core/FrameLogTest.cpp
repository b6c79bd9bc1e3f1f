/*
 * Checks a histogram of frame times and the frame log that fills such histograms and writes slow
 * frames, minute summaries and totals to a file. The log runs without an engine: the test moves a
 * clock by hand, tells the log when the scripts are done and begins the next frame, which closes
 * the one before. Minutes of play thus pass at once and with exact numbers.
 */
#include <gtest/gtest.h>

#include "Base/Text.h"
#include "Engine/Core/FrameLog.h"
#include "Platform/Files.h"
#include "Support/TempDir.h"

namespace zq {
namespace {

TEST(FrameHistogram, PercentilesAnswerTheUpperEdgeOfTheBinThatHoldsTheTarget) {
    FrameHistogram even;
    // Bins are one millisecond wide, so 16.4 falls in the bin from 16 to 17 and each percentile
    // answers 17.
    for (int i = 0; i < 100; ++i)
        even.Add(16.4);
    EXPECT_EQ(even.Percentile(50), 17);
    EXPECT_EQ(even.Percentile(99), 17);
    EXPECT_EQ(even.Percentile(99.9), 17);
    EXPECT_EQ(even.Over(33), 0);

    FrameHistogram thousand;
    for (int i = 0; i < 999; ++i)
        thousand.Add(10.2);
    // The target for 99.9 is the 999th of 1000 frames, which is still one of the 10.2 ms frames;
    // only 100 reaches the slow one. Max keeps the real 1500, though the bins end earlier.
    thousand.Add(1500);
    EXPECT_EQ(thousand.Percentile(99.9), 11) << "the one slow frame in 1000 lies beyond p99.9";
    EXPECT_EQ(thousand.Percentile(100), 1001) << "1500 ms lies in the last bin";
    EXPECT_FLOAT_EQ(thousand.Max, 1500);

    FrameHistogram edges;
    edges.Add(33.0);
    edges.Add(32.99);
    edges.Add(0);
    // A negative time goes into bin 0, so it still counts among the four frames.
    edges.Add(-3);
    EXPECT_EQ(edges.Over(33), 1) << "33.0 counts, 32.99 does not";
    EXPECT_EQ(edges.Over(0), 4);
    EXPECT_EQ(edges.Over(-5), 4) << "clamped to bin 0";
    // An empty histogram answers 0 and a plain text instead of dividing by its count.
    EXPECT_EQ(FrameHistogram{}.Percentile(50), 0);
    EXPECT_EQ(FrameHistogram{}.Summary(), "no frames");
    // The percentiles are upper edges while max is the rounded time itself, so 17 can stand beside
    // a max of 16.
    EXPECT_EQ(even.Summary(),
              "frames 100 avg 16.4 ms p50 17 p99 17 p99.9 17 max 16 | >33 0 >50 0 >100 0 >200 0 >500 0");
    even.Clear();
    EXPECT_EQ(even.Count, 0);
    EXPECT_EQ(even.Percentile(50), 0);
}

/// A log without an engine, on clocks that the test moves.
struct Logged {
    // The callbacks read Session and Seconds through this at each call, so a test changes them
    // between frames and the log sees it at once; the object must therefore stay where it was
    // built. The closing Begin opens the first frame, so that the first Begin in Frames has a
    // frame to close.
    Logged() {
        Log = std::make_unique<FrameLog>(
            nullptr, [this] { return Session; },
            FrameLog::Clocks{.Seconds = [this] { return Seconds; },
                             .Ms = [this] { return Seconds * 1000; },
                             .Wall = [] { return std::string("12:00:00.000"); }});
        Log->Begin();
    }
    // Each frame takes ms in all, with scriptMs of it before ScriptsDone. Frames(700, 100, 30)
    // gives 30 ms of scripts and 70 ms of engine per frame.
    void Frames(int count, double ms, double scriptMs = 1) {
        for (int i = 0; i < count; ++i) {
            Seconds += scriptMs / 1000;
            Log->ScriptsDone();
            Seconds += (ms - scriptMs) / 1000;
            Log->Begin();
        }
    }
    std::vector<std::string> FileLines() {
        std::vector<std::string> lines;
        const std::string text = Files::ReadText(Folder.Root() / "sub" / "frames.log");
        for (std::string_view line : Split(text, "\n"))
            lines.emplace_back(line);
        return lines;
    }

    TempDir Folder;
    double Seconds = 1;
    FrameLogSession Session;
    // Declared last and so destroyed first, while the folder, the clock and the session it uses
    // are still there.
    std::unique_ptr<FrameLog> Log;
};

TEST(FrameLog, PlayFramesCountOnlyFromTwentySecondsInTheWorldAndEachMapChangeRestartsThem) {
    Logged run;
    run.Session = {.Present = true, .State = "InWorld", .InWorld = true, .MapChanges = 0};
    run.Frames(100, 100);  // 10 s in the world
    EXPECT_EQ(run.Log->Play.Count, 0);
    run.Frames(150, 100);  // to 25 s
    // Of the 25 seconds the last 5 count, which is about 50 frames. The bounds leave room for
    // where exactly the 20 seconds end.
    EXPECT_GT(run.Log->Play.Count, 40);
    EXPECT_LT(run.Log->Play.Count, 60);
    const int before = run.Log->Play.Count;
    run.Session.MapChanges = 1;
    // Ten seconds on the new map are less than the warm-up, so none of them are play.
    run.Frames(100, 100);
    EXPECT_EQ(run.Log->Play.Count, before) << "a map change starts the warm-up over";
    run.Session.State = "Closed";
    run.Session.InWorld = false;
    run.Frames(300, 100);
    EXPECT_EQ(run.Log->Play.Count, before) << "out of the world nothing is play";
    // All counts every frame whatever the session says: 100 + 150 + 100 + 300.
    EXPECT_EQ(run.Log->All.Count, 650);
}

TEST(FrameLog, WritesTheHeaderSlowFramesMinuteSummariesAndTotalsOnceIntoANewFolder) {
    Logged run;
    run.Log->SlowMs = 40;
    // The folder "sub" does not exist yet, so Open has to create it.
    ASSERT_TRUE(run.Log->Open(run.Folder.Root() / "sub" / "frames.log"));
    run.Session = {.Present = true, .State = "InWorld", .InWorld = true};
    // Seventy seconds pass one full minute, hence a single minute line of each kind. Play has one
    // too, as it begins after 20 seconds.
    run.Frames(700, 100, 30);  // 70 s of 100 ms frames
    // A frame under the limit of 40 ms: it brings the total to 701 and leaves the slow frames at
    // 700.
    run.Frames(1, 20);
    run.Log->Close();
    run.Log->Close();
    const std::vector<std::string> lines = run.FileLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].starts_with("=== frame log ")) << lines[0];
    EXPECT_NE(lines[0].find("slow >= 40 ms"), std::string::npos) << lines[0];
    int slow = 0, minutes = 0, playMinutes = 0, totals = 0;
    for (const std::string& line : lines) {
        // Each comparison adds 0 or 1, so the sums count the matching lines.
        slow += line.find(" SLOW 100 ms") != std::string::npos;
        minutes += line.find(" MIN t ") != std::string::npos && line.find(" all: frames ") != std::string::npos;
        playMinutes += line.find(" s play: frames ") != std::string::npos;
        totals += line.starts_with("12:00:00.000 TOTAL all: frames 701 ");
    }
    EXPECT_EQ(slow, 700);
    EXPECT_EQ(run.Log->SlowFrames, 700);
    EXPECT_EQ(minutes, 1);
    EXPECT_EQ(playMinutes, 1);
    EXPECT_EQ(totals, 1) << "quit and destruction both close, the totals come once";
    EXPECT_NE(Files::ReadText(run.Folder.Root() / "sub" / "frames.log").find("scripts 30.0 engine 70.0 | gc 0"),
              std::string::npos);
    EXPECT_NE(Files::ReadText(run.Folder.Root() / "sub" / "frames.log").find("slow frames logged: 700"),
              std::string::npos);
}

TEST(FrameLog, OptionsParseOrKeepTheirDefaults) {
    const struct {
        std::vector<std::string> Args;
        float Slow;
        int Vsync, Fps;
    } cases[] = {
        {{"zqclient"}, 50, -1, -2},
        {{"zqclient", "-zqFrameLogMs", "33.5", "-zqFrameLogVsync", "1", "-zqFrameLogFps", "-1"}, 33.5f, 1, -1},
        {{"zqclient", "-zqFrameLogMs", "0", "-zqFrameLogVsync", "x", "-zqFrameLogFps", "2.5"}, 50, -1, -2},
    };
    for (const auto& test : cases) {
        Logged run;
        run.Log->ApplyOptions(test.Args);
        EXPECT_FLOAT_EQ(run.Log->SlowMs, test.Slow);
        EXPECT_EQ(run.Log->ForceVsync, test.Vsync);
        EXPECT_EQ(run.Log->ForceFps, test.Fps);
    }
    EXPECT_EQ(FrameLog::FromArguments(std::vector<std::string>{"zqclient", "-zqFrameLog"}, nullptr, {}, "1"), nullptr);
}

}  // namespace
}  // namespace zq
