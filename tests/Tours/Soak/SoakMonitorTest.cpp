/*
 * Drives the soak run's monitor and log by hand, so that hours of frames, hitches and memory
 * samples pass in moments. Most monitor tests go through Watched, which moves a clock of its own
 * and then reports a frame; the monitor answers through its counters and through lines in the log,
 * and the tests read both. What the monitor would ask of the engine, such as frame timings, the
 * object list or whether the player is in the world, is supplied as callbacks. The log tests then
 * check how errors are counted, cut, summed up and appended to a file.
 */
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Render/Census.h"
#include "Engine/Render/Texture.h"
#include "Platform/Files.h"
#include "Support/TempDir.h"
#include "Tours/Soak/SoakLog.h"
#include "Tours/Soak/SoakMonitor.h"

namespace zq {
namespace {

// Counts matches that do not overlap. The part must not be empty, or the search would stay at the
// same place for ever.
size_t Occurrences(const std::string& text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

/// A monitor on a clock that the test moves, writing into a log that keeps its lines.
struct Watched {
    Watched() {
        Monitor.LastSample = 1e9;  // no samples unless a test asks
        Monitor.DumpEvery = 0;
    }
    /// One frame of `ms`, the clock moved on by it.
    void Frame(float ms) {
        // The clock moves first, so the monitor sees the time at which the frame ended.
        Clock += ms / 1000;
        Monitor.Frame(ms);
    }
    // The lines kept in memory begin with the message itself; the time and the tag stand only in
    // the log's file.
    int Count(std::string_view start) const {
        int count = 0;
        for (const std::string& line : Log.Lines())
            count += line.starts_with(start);
        return count;
    }

    // The order of these members matters: Monitor is built from the three above it and has to come
    // last. Its clock reads this very object, so a copied Watched would still follow the
    // original's time.
    SoakLog Log{"soak"};
    double Clock = 10;
    std::string Phase = "world";
    SoakMonitor Monitor{Log, [this] { return Clock; }, Phase};
};

TEST(SoakMonitor, HitchesAreFramesOverTwoHundredMillisecondsOutsideTheBlindWindows) {
    Watched watch;
    // Both limits are exclusive: 200 and 500 exactly do not pass them. A frame of 500.5 counts in
    // both totals, so Hitches includes the big ones.
    const struct {
        float Ms;
        int Hitches, Big;
    } frames[] = {{200, 0, 0}, {200.5f, 1, 0}, {500, 2, 0}, {500.5f, 3, 1}, {16, 3, 1}};
    for (const auto& frame : frames) {
        watch.Frame(frame.Ms);
        EXPECT_EQ(watch.Monitor.Hitches, frame.Hitches) << frame.Ms;
        EXPECT_EQ(watch.Monitor.Hitches500, frame.Big) << frame.Ms;
    }
    // The 200.5 ms frame is written as 201, the half rounded up.
    EXPECT_EQ(watch.Count("HITCH 201 ms phase 'world' state "), 1);
    EXPECT_FLOAT_EQ(watch.Monitor.Worst, 500.5f);
    EXPECT_EQ(watch.Monitor.WorstAt, "world");

    // A census's own frames are no hitches, though they count as frames.
    watch.Monitor.SkipHitchUntil = watch.Clock + 1.5;
    const int frames0 = watch.Monitor.Frames;
    watch.Frame(400);
    EXPECT_EQ(watch.Monitor.Hitches, 3);
    EXPECT_EQ(watch.Monitor.Frames, frames0 + 1);
    watch.Clock += 2;
    watch.Phase = "fight";
    watch.Frame(300);
    EXPECT_EQ(watch.Monitor.Hitches, 4) << "an injected 300 ms stall is a hitch";
    EXPECT_EQ(watch.Count("HITCH 300 ms phase 'fight'"), 1);
}

TEST(SoakMonitor, TheHitchListStopsAtFourHundredButEveryHitchIsLogged) {
    Watched watch;
    for (int i = 0; i < 401; ++i)
        watch.Frame(250);
    EXPECT_EQ(watch.Monitor.Hitches, 401);
    EXPECT_EQ(watch.Monitor.HitchList.size(), 400u);
    EXPECT_EQ(watch.Monitor.HitchList.front(), "250 ms in 'world'");
    EXPECT_EQ(watch.Count("HITCH 250 ms"), 401);
}

TEST(SoakMonitor, TheBreakdownTakesTheFirstRecordWithinTenPercentAndGivesUpAfterTwelveFrames) {
    Watched watch;
    std::vector<FrameTiming> records;
    int asked = 0;
    // The records are captured by reference, so replacing them below changes what the monitor gets
    // at its next question.
    watch.Monitor.Timings = [&] {
        ++asked;
        return std::optional(records);
    };
    records = {{.Total = 224, .Work = 1}, {.Total = 276, .Work = 2}};
    watch.Frame(250);
    EXPECT_GT(watch.Monitor.PendingHitch, 0) << "224 and 276 lie outside 250 +- 25";
    // Both 226 and 250 lie within 225 to 275, and the earlier record wins although the later one
    // fits exactly. Its work of 3 ms against a present wait of 300 ms is what puts the blame
    // outside the client.
    records = {{.Total = 16}, {.Total = 226, .Work = 3, .PresentWait = 300}, {.Total = 250, .Work = 250}};
    // A short frame is no hitch itself, but it makes the monitor ask again for the one still
    // pending.
    watch.Frame(16);
    EXPECT_EQ(watch.Monitor.PendingHitch, 0);
    EXPECT_EQ(watch.Count("HITCH ^ 250 ms: main thread work 3.0 ms, present wait 300.0 ms, render thread 0.0 ms, "
                          "gpu 0.0 ms -> waiting for the display / another GPU user (external)"),
              1);

    // 900 is exactly ten percent below 1000, so the bound is included. The match comes on the
    // hitch's own frame, with no further frame needed.
    records = {{.Total = 900, .Work = 800, .PresentWait = 10}};
    watch.Frame(1000);
    EXPECT_EQ(watch.Count("HITCH ^ 1000 ms: main thread work 800.0 ms, present wait 10.0 ms, render thread 0.0 ms, "
                          "gpu 0.0 ms"),
              1)
        << "900 lies within 1000 - 10 %, and no external wait";

    // No record comes near 300, so the monitor keeps asking until it gives up; the last nine of
    // the twenty short frames ask nothing.
    records = {{.Total = 16}};
    asked = 0;
    watch.Frame(300);
    for (int i = 0; i < 20; ++i)
        watch.Frame(16);
    EXPECT_EQ(asked, 12) << "the hitch's own frame and eleven more";
    EXPECT_EQ(watch.Monitor.PendingHitch, 0);
    EXPECT_EQ(watch.Count("HITCH ^ 300"), 0);
}

TEST(SoakMonitor, SamplesComeEveryThirtySecondsWithTheFrameRateSinceTheLast) {
    Watched watch;
    // The clock starts at 10, so the last sample seems 110 s old and one is due at once.
    watch.Monitor.LastSample = -100;
    watch.Monitor.Facts = [] { return SoakFacts{.State = "InWorld", .Map = "NeutralB", .View = "7", .Focus = true}; };
    watch.Frame(20);
    ASSERT_EQ(watch.Count("MEM t "), 1) << "the first frame samples";
    // One frame in 0.02 s gives the rate of 50.
    const std::string first = watch.Log.Lines().back();
    EXPECT_NE(first.find("fps 50.0 frames 1 hitches>200 0 >500 0 | state InWorld map NeutralB view 7 phase 'world' "
                         "focus 1 throttle -1"),
              std::string::npos)
        << first;
    // The extra frame is needed: 0.02 as a float is slightly too small, so 1500 frames add up to
    // just under 30 s.
    for (int i = 0; i < 1501; ++i)  // 30 s and a frame
        watch.Frame(20);
    EXPECT_EQ(watch.Count("MEM t "), 2);
    // Neither time nor frames have passed since the last sample, so the rate has to come out as 0
    // without a division by zero.
    watch.Monitor.Sample();
    EXPECT_NE(watch.Log.Lines().back().find("fps 0.0 frames 0 "), std::string::npos) << "no frames since the last";
    // Process figures, from the system where it tells them.
    const auto [privateBytes, workingSet] = SoakMonitor::ProcessMemory();
    EXPECT_GT(workingSet, 0u);
    EXPECT_LE(privateBytes, workingSet);
}

/// The sample's graphics figure is what the live textures and meshes hold; textures left behind at every sample
/// fail the verdict, where the same figure held steady, or one that rises and falls back as maps change, passes.
TEST(SoakMonitor, GraphicsMemoryIsMeasuredAndASteadyTextureLeakFails) {
    struct Case {
        std::string_view Name;
        bool Leak;
        bool Passes;
    };
    for (const Case& c : {Case{"no leak", false, true}, Case{"a leak of 4 MB at every sample", true, false}}) {
        Watched watch;
        watch.Monitor.InWorld = [] { return true; };
        watch.Monitor.GraphicsBytes = [] { return uint64_t{Census::DeviceBytes()}; };
        std::vector<TexturePtr> kept;
        // A map's pictures, loaded and let go again: a rise that falls back is no leak.
        TexturePtr map = Texture::CreateTarget("map", 2048, 2048);
        for (int i = 0; i < 10; ++i) {
            // The map holds 16 MB during the first two samples. With the leak the pictures come to
            // 20, 24, then 12 MB and from there up by 4 to 40, so the drop at the third sample
            // must not hide the growth. Without it they go from 16 to 0 and stay there.
            if (i == 2) map.reset();
            if (c.Leak) kept.push_back(Texture::CreateTarget(Format("leak{0}", i), 1024, 1024));
            watch.Monitor.Sample();
        }
        const std::string verdict = watch.Monitor.GraphicsVerdict();
        EXPECT_EQ(verdict.ends_with("-> PASS"), c.Passes) << c.Name << ": " << verdict;
        EXPECT_EQ(watch.Monitor.GfxSeen.size(), 10u) << c.Name;
        const std::string last = watch.Log.Lines().back();
        EXPECT_NE(last.find(Format(" gfx {0} MB ", watch.Monitor.GfxSeen.back())), std::string::npos) << last;
        if (c.Leak) EXPECT_GE(watch.Monitor.GfxSeen.back(), watch.Monitor.GfxSeen.front() + 12) << verdict;
    }
    // The figure itself: a picture of 1024 by 1024 in RGBA takes 4 MB, and a picture that nothing drew yet none.
    const uint64_t before = Census::DeviceBytes();
    // Both textures are kept in variables, as the figure covers live ones and a dropped pointer
    // would take its texture out of the count.
    const TexturePtr target = Texture::CreateTarget("target", 1024, 1024);
    const TextureData shape{1024, 1024, TextureFormat::Rgba8, false, 1, {}};
    const TexturePtr later = Texture::CreateDeferred("later", shape, [shape] {
        TextureData made = shape;
        made.Levels.resize(made.ExpectedBytes());
        return made;
    });
    // That is 1024 x 1024 x 4 = 4194304 bytes, all from the target; the deferred picture is alive
    // but its maker has not run.
    EXPECT_EQ(Census::DeviceBytes() - before, 4u << 20);
}

TEST(SoakMonitor, TheCensusReportsGrowthAboveTwoSinceTheFirstInTheWorld) {
    TempDir folder;
    Watched watch;
    std::vector<SoakObject> objects;
    const auto add = [&objects](SoakObject object, int count) {
        for (int i = 0; i < count; ++i)
            objects.push_back(object);
    };
    const SoakObject leaf{.Label = "Material", .Name = "Leaf", .Detail = " {lit}", .Owner = "Map/Trees/.."};
    const SoakObject bark{.Label = "Material", .Name = "Bark"};
    const SoakObject node{.Label = "SceneObject", .Name = "Mob", .Scene = true};
    const SoakObject longName{.Label = "Texture2D", .Name = std::string(100, 'x')};
    bool inWorld = false;
    // The list and the flag are captured by reference, so objects added later and the entry into
    // the world reach the next census.
    watch.Monitor.Objects = [&objects] { return objects; };
    watch.Monitor.InWorld = [&inWorld] { return inWorld; };
    watch.Monitor.DumpFile = folder.Root() / "objects.log";
    add(leaf, 1);
    add(bark, 1);
    add(node, 19);
    add(longName, 1);
    watch.Monitor.DumpObjects();
    EXPECT_FALSE(watch.Monitor.DumpFirst) << "no baseline outside the world";
    inWorld = true;
    // This census sets the baseline: 1 Leaf, 1 Bark, 19 Mob and 1 texture.
    watch.Monitor.DumpObjects();
    // Leaf goes from 1 to 6 and is reported as +5. Bark goes from 1 to 3, which is still within
    // the allowance of two. Mob grows by one, which is no growth to report but brings it to the 20
    // at which scene objects are listed.
    add(leaf, 5);
    add(bark, 2);
    add(node, 1);
    watch.Monitor.DumpObjects();
    // The census closes the hitch count for 1.5 s, so that the time it takes itself is not held
    // against the client.
    EXPECT_DOUBLE_EQ(watch.Monitor.SkipHitchUntil, watch.Clock + 1.5);
    const std::string text = Files::ReadText(folder.Root() / "objects.log");
    EXPECT_NE(text.find("GROW +5 Material | Leaf {lit} @Map/Trees/..\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("GROW +2"), std::string::npos) << "growth of two is no growth";
    EXPECT_EQ(Occurrences(text, "GROW"), 1u) << "the census that sets the baseline shows none";
    EXPECT_NE(text.find("ALL 6 Material | Leaf {lit} @Map/Trees/..\n"), std::string::npos);
    // An object without an owner is marked as unused, but a scene object is not, as the Mob line
    // below shows.
    EXPECT_NE(text.find("ALL 3 Material | Bark (unused)\n"), std::string::npos);
    // The total goes by label and adds up the groups: 6 Leaf and 3 Bark.
    EXPECT_NE(text.find("TOTAL Material 9\n"), std::string::npos);
    // The name of 100 letters is cut to 80.
    EXPECT_NE(text.find("ALL 1 Texture2D | " + std::string(80, 'x') + " (unused)\n"), std::string::npos);
    EXPECT_EQ(Occurrences(text, "ALL 19 SceneObject"), 0u) << "small groups of scene objects are left out";
    EXPECT_NE(text.find("ALL 20 SceneObject | Mob\n"), std::string::npos);
}

TEST(SoakMonitor, TheCensusGoesKindAfterKindWhateverOrderTheObjectsCameIn) {
    TempDir folder;
    Watched watch;
    // As the engine lists them: a texture and a mesh between materials, the sound clips after the scene objects.
    const std::vector<SoakObject> objects = {
        {.Label = "Texture2D", .Name = "Grass"},
        {.Label = "Material", .Name = "Water"},
        {.Label = "Mesh", .Name = "Rock"},
        {.Label = "Material", .Name = "Leaf"},
        {.Label = "SceneObject", .Name = "Mob", .Scene = true},
        {.Label = "Cubemap", .Name = "Sky"},
        {.Label = "AudioClip", .Name = "wind.mp3", .Owner = "Map/Wind"},
    };
    watch.Monitor.Objects = [&objects] { return objects; };
    watch.Monitor.DumpFile = folder.Root() / "objects.log";
    watch.Monitor.DumpObjects();
    std::vector<std::string> totals, all;
    std::istringstream lines(Files::ReadText(folder.Root() / "objects.log"));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("TOTAL ")) totals.push_back(line);
        if (line.starts_with("ALL ")) all.push_back(line);
    }
    // The kinds have a fixed order with scene objects last, although the sound clip came after
    // them in the list. The floor of 20 applies to the ALL lines and not to the totals, so the
    // single scene object still has its TOTAL.
    EXPECT_EQ(totals, (std::vector<std::string>{"TOTAL Material 2", "TOTAL Mesh 1", "TOTAL Texture2D 1",
                                                "TOTAL Cubemap 1", "TOTAL AudioClip 1", "TOTAL SceneObject 1"}));
    // Equal counts keep the census order; the lone scene object is below the floor of 20.
    EXPECT_EQ(all, (std::vector<std::string>{"ALL 1 Material | Water (unused)", "ALL 1 Material | Leaf (unused)",
                                             "ALL 1 Mesh | Rock (unused)", "ALL 1 Texture2D | Grass (unused)",
                                             "ALL 1 Cubemap | Sky (unused)", "ALL 1 AudioClip | wind.mp3 @Map/Wind"}));
}

TEST(SoakMonitor, OwnersNameTheTopTwoLevelsOfTheBranch) {
    // The first two names are joined and cut to 60 characters, and the mark for deeper levels is
    // added after the cut: 40 letters, the slash and 19 letters make 60. An empty path gives a
    // question mark.
    const struct {
        std::vector<std::string> Path;
        std::string Owner;
    } cases[] = {
        {{}, "?"},
        {{"Root"}, "Root"},
        {{"Root", "Child"}, "Root/Child"},
        {{"Root", "Child", "Leaf"}, "Root/Child/.."},
        {{"Root", "Child", "A", "B"}, "Root/Child/.."},
        {{std::string(40, 'r'), std::string(40, 'c'), "x"}, std::string(40, 'r') + "/" + std::string(19, 'c') + "/.."},
    };
    for (const auto& test : cases)
        EXPECT_EQ(SoakMonitor::OwnerOf(test.Path), test.Owner);
}

TEST(SoakLog, CountsEachErrorTextOnceAndKeepsToTheLockOrderAcrossThreads) {
    TempDir folder;
    {
        // A fixed clock makes the written time predictable, and its small numbers show the padding
        // with zeros.
        SoakLog log("soak", [] { return DateTime{.Hour = 9, .Minute = 5, .Second = 7, .Millisecond = 42}; });
        log.Open(folder.Root() / "soak_soak.log");
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // Four threads report the same error 250 times each, which makes 1000. The text counts
            // by its first line, and the stack is cut to its first line as well.
            threads.emplace_back([&log] {
                for (int i = 0; i < 250; ++i)
                    log.Heard(Severity::Error, "no clip Idle\nsecond line", "at Play()\nat Main()");
            });
        }
        // The threads hold a reference to the log, so they have to end before the counts are read
        // and before the log goes out of scope.
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(log.ErrorLines(), 1000);
        EXPECT_EQ(log.Count("Error: no clip Idle"), 1000);
        log.Write("second run follows");
    }
    // The first log ended with the block above, so the same file is opened anew, as by a second
    // run.
    SoakLog again("soak");
    again.Open(folder.Root() / "soak_soak.log");
    again.Write("appended");
    // The second log is still open here, so a written line has to be in the file by the time Write
    // returns.
    const std::string text = Files::ReadText(folder.Root() / "soak_soak.log");
    EXPECT_TRUE(text.starts_with("09:05:07.042 [soak] ERR1 Error: no clip Idle | at Play()\n")) << text;
    EXPECT_EQ(Occurrences(text, "ERR1"), 1u);
    EXPECT_NE(text.find("] appended\n"), std::string::npos) << "a second run with the same tag appends";
}

TEST(SoakLog, KeepsErrorsAssertsExceptionsAndTheClientsOwnErrorLines) {
    const struct {
        Severity Kind;
        std::string Text;
        bool Kept;
    } cases[] = {
        {Severity::Error, "plain error", true},
        {Severity::Assert, "assert", true},
        {Severity::Exception, "boom", true},
        {Severity::Warning, "a warning with an error in it", false},
        {Severity::Info, "[zq net] read error on the zone", true},
        {Severity::Info, "[zq net] InvalidOperationException thrown", true},
        {Severity::Info, "[zq net] all quiet", false},
        {Severity::Info, "no prefix, an error here", false},
    };
    // An Info line is kept when it has the client's prefix and also speaks of an error or an
    // exception; one of the two is not enough. A warning is dropped whatever it says.
    SoakLog log("soak");
    int kept = 0;
    for (const auto& test : cases) {
        log.Heard(test.Kind, test.Text);
        kept += test.Kept;
        EXPECT_EQ(log.Exceptions() + log.ErrorLines(), kept) << test.Text;
    }
    // Only the severity makes an exception: the Info line that names one counts among the error
    // lines.
    EXPECT_EQ(log.Exceptions(), 1);
    EXPECT_EQ(log.Count("Log: [zq net] read error on the zone"), 1);

    // The key includes "Error: ", 7 characters, which leaves 233 of the 250 letters. The endings
    // "one" and "two" fall away and both texts share one key.
    const std::string head(250, 'e');
    log.Heard(Severity::Error, head + "one");
    log.Heard(Severity::Error, head + "two");
    EXPECT_EQ(log.Count("Error: " + head.substr(0, 240 - 7)), 2) << "keys are cut to 240 characters";

    log.Heard(Severity::Error, "often");
    log.Heard(Severity::Error, "often");
    log.WriteSummary();
    const std::vector<std::string> lines = log.Lines();
    const auto at = std::ranges::find_if(lines, [](const std::string& line) { return line.starts_with("--- Vantor"); });
    ASSERT_NE(at, lines.end());
    // The 8 error lines are 4 from the table, 2 long ones and 2 of "often". The 7 distinct texts
    // include that of the exception, which is not among the 8.
    EXPECT_EQ(*at, "--- Vantor log: 1 exceptions, 8 error lines (7 distinct)");
    EXPECT_TRUE(at[1].starts_with("ERR  x2 Error: " + head.substr(0, 20))) << at[1];
    EXPECT_EQ(at[2], "ERR  x2 Error: often") << "equal counts keep the order first seen";
    // The list runs from the highest count down, so the texts heard once follow, beginning with
    // the first one seen.
    EXPECT_EQ(at[3], "ERR  x1 Error: plain error");
}

}  // namespace
}  // namespace zq
