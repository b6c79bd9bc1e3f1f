/*
 * Drives the tour harness without a running game: the tests move its clock by hand, run the
 * scheduler a frame at a time and read back the lines it logs. Harnessed wraps one harness with
 * its folder and clock, in a feature form or a beta form whose log lines and steps differ. Waits,
 * steps and screenshots are tasks that go forward only while a test runs frames, so the loops have
 * a frame limit and a stuck task fails instead of hanging. The admin tests talk to small consoles
 * on threads of their own, and the input tests also run a canvas frame for each tour frame.
 */
#include <array>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasFixture.h"
#include "Support/LogCapture.h"
#include "Support/Net/ScriptedPeer.h"
#include "Support/ScopedPlatform.h"
#include "Support/TempDir.h"
#include "Tours/Harness/TourHarness.h"

namespace zq {
namespace {

using Args = std::vector<std::string>;

/// A harness in a folder of its own on a clock that the test moves, with the scheduler's frames run by hand.
struct Harnessed {
    // The folder is passed as the value of the main option, just as on a command line. The
    // argument list is built before `params` is moved away. The clock function holds `this`, so a
    // Harnessed must stay where it was made.
    explicit Harnessed(TourParams params = Feature(), Args extra = {}) {
        Args arguments{"zqclient", params.MainOption, Folder.Root().string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        Tour = std::make_unique<TourHarness>(std::move(params), arguments, [this] { return Clock; });
    }
    static TourParams Feature() {
        return {.MainOption = "-zqItemQa",
                .AdminOption = "-zqItemQaAdmin",
                .LogFile = "itemqa.log",
                .Lines = {.Lines = TourLines::Feature, .ConsolePrefix = "[zq itemqa] "},
                .ShotPrefix = "item"};
    }
    // Starts from the feature form, so options, log file and shot prefix are the same. Lines is
    // replaced as a whole, and AdminReplyLines of -1 lets a reply be logged in full instead of its
    // first three lines.
    static TourParams Beta() {
        TourParams params = Feature();
        params.Lines = {.Lines = TourLines::Beta, .Tag = "beta", .ConsolePrefix = "[zq beta] ", .AdminReplyLines = -1};
        params.Steps = TourSteps::Beta;
        return params;
    }
    /// One frame, `seconds` after the last.
    void Frame(double seconds = 0.1) {
        // The clock moves first, so that the tasks resumed by this frame already see the new time.
        Clock += seconds;
        Scheduler::Main().RunFrame(seconds, seconds);
    }
    std::vector<std::string> Lines() const { return Tour->Log.Lines(); }

    TempDir Folder;
    double Clock = 0;
    // Declared last and so destroyed first, while the folder and the clock that it uses still
    // exist.
    std::unique_ptr<TourHarness> Tour;
};

TEST(TourOptions, AnOptionTakesTheNextArgumentAndCountsAsAbsentWhenLast) {
    // The list holds one option twice, one that merely begins with the same text, and one at the
    // very end with no value after it.
    const Args args{"zqclient", "-zqBetaTour", "out", "-zqBetaTourAdmin", "x", "-zqBetaTour", "other", "-zqKeyCheck"};
    EXPECT_EQ(TourHarness::Arg(args, "-zqBetaTour"), "out") << "the first one wins";
    EXPECT_EQ(TourHarness::LastArg(args, "-zqBetaTour"), "other");
    EXPECT_EQ(TourHarness::Arg(args, "-zqKeyCheck"), std::nullopt) << "last, without a value";
    EXPECT_EQ(TourHarness::Arg(args, "-zqbetatour"), std::nullopt) << "names match exactly";
    EXPECT_TRUE(TourHarness::Flag(args, "-zqKeyCheck"));
    EXPECT_FALSE(TourHarness::Flag(args, "-zqLobbyCheck"));

    // Zero is the fallback for whatever is no whole number from 1 to 65535. "0" and "70000" are
    // numbers but out of range, while blanks around a number are accepted.
    const struct {
        std::optional<std::string> Text;
        int Expected;
    } numbers[] = {{"28792", 28792}, {std::nullopt, 0}, {"x", 0}, {"12.5", 0}, {"0", 0}, {"70000", 0}, {" 7 ", 7}};
    for (const auto& [text, expected] : numbers)
        EXPECT_EQ(TourHarness::Number(text, 0, 1, 65535), expected) << text.value_or("(none)");

    // A port that is no whole number leaves the console off.
    Harnessed tour(Harnessed::Feature(), {"-zqItemQaAdmin", "28x"});
    // "28x" turns into port 0, and port 0 means that no console is asked.
    EXPECT_EQ(tour.Tour->AdminPort, 0);
    EXPECT_EQ(tour.Tour->Admin("/pvp info Ada"), std::vector<std::string>{"admin off"});
    EXPECT_TRUE(tour.Lines().empty()) << "an admin call that is off writes nothing";
}

TEST(TourLog, BothShapesWriteTheirCheckAndAdminLinesCountAndListFailures) {
    Harnessed feature;
    feature.Tour->Log.Open(feature.Folder.Root() / "itemqa.log", false);
    // Check hands back the result it was given, so a tour can branch on it. Without a detail the
    // colon is left out of the line too.
    EXPECT_TRUE(feature.Tour->Check("stack", true, "2 + 3"));
    EXPECT_FALSE(feature.Tour->Check("merge", false));
    // Four reply lines go in and three are logged: the feature form drops "d".
    feature.Tour->Log.Admin("/player give 1 ibbow01 1", {"serial 9", "b", "c", "d"});
    EXPECT_EQ(feature.Lines(), (std::vector<std::string>{"QA stack: 2 + 3 -> PASS", "QA merge -> FAIL",
                                                         "GM /player give 1 ibbow01 1 -> serial 9 | b | c"}));
    EXPECT_EQ(feature.Tour->Log.Passed(), 1);
    EXPECT_EQ(feature.Tour->Log.Failed(), 1);

    // Nothing here opens the beta log, yet its file is read below: the harness opens LogFile in
    // its folder by itself.
    Harnessed beta(Harnessed::Beta());
    beta.Tour->Check("login", true);
    beta.Tour->Check("shop: buy", false, "no answer");
    beta.Tour->Info("walk", "to the gate");
    beta.Tour->Log.Admin("/pvp info Ada", {"a", "b", "c", "d"});
    EXPECT_EQ(beta.Lines(),
              (std::vector<std::string>{"PASS login", "FAIL shop: buy - no answer", "INFO walk - to the gate",
                                        "GM   /pvp info Ada -> a | b | c | d"}));
    // A failure is listed by its name, with the detail in brackets, ready for a summary at the end
    // of a tour.
    EXPECT_EQ(beta.Tour->Log.Failures(), std::vector<std::string>{"shop: buy (no answer)"});

    // The file holds a line for each, after the local time, without a byte-order mark.
    const std::string file = Files::ReadText(beta.Folder.Root() / "itemqa.log");
    const std::vector<std::string_view> lines = SplitLines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_FALSE(file.starts_with("\xEF\xBB\xBF"));
    // The time takes 12 characters, as in 12:34:56.789, with a colon at index 2 and a dot at index
    // 8. The tag in brackets follows it.
    EXPECT_EQ(lines[1].substr(12), " [beta] FAIL shop: buy - no answer");
    EXPECT_EQ(lines[1][2], ':');
    EXPECT_EQ(lines[1][8], '.');
}

TEST(TourWaits, UntilEndsOnItsConditionOrItsDeadlineAndAThrowingConditionIsFalse) {
    Harnessed tour;
    // Until tests its condition once before it waits for a frame, so no frame is run here.
    Task<bool> ready = tour.Tour->Until([] { return true; }, 5);
    EXPECT_TRUE(ready.IsDone()) << "a condition already true ends without a frame";
    EXPECT_TRUE(ready.Result());
    EXPECT_TRUE(tour.Tour->Wait(0).IsDone());

    // Asking the controller before there is one throws, which counts as false until the deadline.
    Task<bool> never = tour.Tour->Until(
        [&] {
            (void)tour.Tour->Game();
            // Not reached, since Game() throws on the line before. A true result would mean that
            // the exception had been lost.
            return true;
        },
        2);
    // Steps of 0.25 add up exactly in binary, so the deadline of 2 s falls on frame 8 without
    // rounding.
    int frames = 0;
    while (never.IsPending() && frames < 100) {
        tour.Frame(0.25);
        ++frames;
    }
    ASSERT_TRUE(never.IsDone());
    EXPECT_FALSE(never.Result());
    EXPECT_EQ(frames, 8);
    EXPECT_THROW((void)tour.Tour->OfLogin(), std::logic_error) << "the login's features throw while missing";
    EXPECT_THROW((void)tour.Tour->OfMap(), std::logic_error) << "and so do the map's";

    // The first of the three calls happens inside Until itself, so two frames are enough to reach
    // the third.
    int count = 0;
    Task<bool> third = tour.Tour->Until([&] { return ++count == 3; }, 10);
    tour.Frame();
    EXPECT_TRUE(third.IsPending());
    tour.Frame();
    ASSERT_TRUE(third.IsDone());
    EXPECT_TRUE(third.Result());

    // Nine steps make 0.9 s, and the last one goes to 1.05 s. Stopping short of 1 and then passing
    // it keeps the test clear of rounding in sums of 0.1.
    Task<> wait = tour.Tour->Wait(1);
    for (int i = 0; i < 9; ++i)
        tour.Frame(0.1);
    EXPECT_TRUE(wait.IsPending());
    tour.Frame(0.15);
    EXPECT_TRUE(wait.IsDone());
}

TEST(TourWaits, ATourWhoseDeadlineComesFirstCallsAConditionThatComesTrueAsTheTimeRunsOutATimeOut) {
    // With the deadline tested first, a condition that comes true in the same frame is too late
    // and the wait reports false. With the condition tested first it still counts.
    const struct {
        bool DeadlineFirst;
        bool Ended;
    } orders[] = {{false, true}, {true, false}};
    for (const auto& [deadlineFirst, ended] : orders) {
        TourParams params = Harnessed::Feature();
        params.DeadlineFirst = deadlineFirst;
        Harnessed tour(params);
        // The condition and the deadline both fall on the fourth frame, when the clock reads
        // exactly 1.
        Task<bool> wait = tour.Tour->Until([&] { return tour.Clock >= 1; }, 1);
        for (int i = 0; i < 4; ++i)
            tour.Frame(0.25);
        ASSERT_TRUE(wait.IsDone()) << deadlineFirst;
        EXPECT_EQ(wait.Result(), ended) << deadlineFirst;
        // The same tie without any frame: the time is up at once, so even a condition that is
        // always true loses when the deadline goes first.
        EXPECT_EQ(tour.Tour->Until([] { return true; }, 0).Result(), ended) << "no time at all; " << deadlineFirst;
    }
}

Task<> Throws(TourHarness& tour) {
    // Waiting a frame first makes the exception come out of a resumed task, not out of the call
    // that started it.
    co_await tour.Frames(1);
    throw std::runtime_error("no bag");
}

// `after` counts the steps that were passed. It reaches 2 only if the exception of the first step
// stays inside Step.
Task<> TwoSteps(TourHarness& tour, int* after) {
    co_await tour.Step("1 stacking", [&tour] { return Throws(tour); });
    ++*after;
    co_await tour.Step("2 ground", [&tour] { return tour.Frames(1); });
    ++*after;
}

/// A screenshot that was taken is written as its tour says: not at all, by its file or by its name; one that could
/// not be taken always says why.
TEST(TourShots, ATakenShotIsWrittenAsTheTourSaysAndAFailedOneAlwaysSaysWhy) {
    const ScopedPlatform platform;
    // A failure is written even under ShotNote::None, and in the same form whatever the note, with
    // "shot" in lower case.
    const struct {
        ShotNote Note;
        bool Fails;
        std::string Line;  ///< "" for none; "PATH" stands for the file's path.
    } cases[] = {
        {ShotNote::None, false, ""},
        {ShotNote::Path, false, "SHOT PATH"},
        {ShotNote::Name, false, "SHOT 01_list"},
        {ShotNote::None, true, "shot 01_list: no disk"},
        {ShotNote::Name, true, "shot 01_list: no disk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Note) << (c.Fails ? " failing" : ""));
        TourParams params = Harnessed::Feature();
        params.ShotLine = c.Note;
        Harnessed tour(params);
        MemoryLog log;
        ZqGameApp app(log, ZqGameConfig{.Host = "127.0.0.1"}, ZqGameApp::Options{.Deferred = false});
        std::vector<Path> taken;
        // Stands in for the real screenshot: it notes the path or throws, and writes no picture.
        app.App.Screenshot = [&](const Path& file) {
            if (c.Fails) throw std::runtime_error("no disk");
            taken.push_back(file);
        };
        // The tour only borrows the app. The app is declared after the tour and so destroyed
        // before it, which is why the pointer is cleared again below.
        tour.Tour->App = &app;
        Task<> shot = tour.Tour->Shot("01_list");
        for (int i = 0; i < 20 && shot.IsPending(); ++i)
            tour.Frame();
        tour.Tour->App = nullptr;
        // The task succeeds even when the screenshot threw: Shot turns the exception into a log
        // line and the tour carries on.
        ASSERT_TRUE(shot.Succeeded());
        // The name is built from the shot prefix, an underscore and the name that was asked for.
        const Path file = tour.Folder.Root() / "item_01_list.png";
        EXPECT_EQ(taken, c.Fails ? std::vector<Path>{} : std::vector<Path>{file});
        // The folder is known only at run time, so the table cannot hold the full path.
        const std::string expected = c.Line == "SHOT PATH" ? "SHOT " + file.string() : c.Line;
        EXPECT_EQ(tour.Lines(), expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
    }
}

TEST(TourSteps, AnExceptionFailsItsStepAndTheTourGoesOn) {
    // The forms name the failed check differently, "step" in the feature form and "(no exception)"
    // in the beta form. Both give the type of the exception and its text.
    const struct {
        TourParams Params;
        std::string Failure;
        std::string First;
    } forms[] = {
        {Harnessed::Feature(), "QA 1 stacking step: std::runtime_error: no bag -> FAIL", "--- 1 stacking"},
        {Harnessed::Beta(), "FAIL 1 stacking (no exception) - std::runtime_error: no bag", "phase 1 stacking"},
    };
    for (const auto& [params, failure, first] : forms) {
        Harnessed tour(params);
        // The feature form writes its own "---" heading and does not call this before the failure,
        // or a "phase" line would stand between the two. The beta form writes no heading, so its
        // first line comes from here.
        tour.Tour->PhaseStarted = [&](const std::string& name) { tour.Tour->Write("phase " + name); };
        int after = 0;
        Task<> steps = TwoSteps(*tour.Tour, &after);
        for (int i = 0; i < 40 && steps.IsPending(); ++i)
            tour.Frame();
        ASSERT_TRUE(steps.Succeeded()) << failure;
        EXPECT_EQ(after, 2);
        const std::vector<std::string> lines = tour.Lines();
        // At least two, because the second step may add a heading of its own.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], first);
        EXPECT_EQ(lines[1], failure);
        EXPECT_EQ(tour.Tour->Log.Failed(), 1);
        // A step that ends normally is not counted as a passed check; only calls of Check are.
        EXPECT_EQ(tour.Tour->Log.Passed(), 0);
    }
}

TEST(TourSteps, ATaggedTourNamesEveryCheckWithItsTagAndTidiesOnlyAfterAStepThatEnded) {
    TourParams params = Harnessed::Feature();
    // The tag goes in front of the check's name, both in the QA lines and in the list of failures.
    params.Lines.CheckTag = "rivo";
    int tidied = 0;
    params.AfterStep = [&tidied] { ++tidied; };
    Harnessed tour(std::move(params));
    int after = 0;
    Task<> steps = TwoSteps(*tour.Tour, &after);
    for (int i = 0; i < 40 && steps.IsPending(); ++i)
        tour.Frame();
    ASSERT_TRUE(steps.Succeeded());
    EXPECT_EQ(tidied, 1) << "the step that threw ends at once; the one that ended is tidied after";
    tour.Tour->Check("stack", true, "2 + 3");
    const std::vector<std::string> lines = tour.Lines();
    // Two headings, the failure after the first of them, and the check made here, which is
    // therefore at index 3.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "QA rivo 1 stacking step: std::runtime_error: no bag -> FAIL");
    EXPECT_EQ(lines[3], "QA rivo stack: 2 + 3 -> PASS");
    EXPECT_EQ(tour.Tour->Log.Failures(), std::vector<std::string>{"rivo 1 stacking step (std::runtime_error: no bag)"});
}

/// A beta phase whose nested sequence throws: the nested step of the same name ends, and the phase goes on.
Task<> PhaseWithNested(TourHarness& tour, int* after) {
    co_await tour.Step("3d item use", [&tour, after]() -> Task<> {
        // The outer lambda is no coroutine; it calls one that has no captures and hands it what it
        // needs as parameters. Parameters are copied into the coroutine's frame, while captures
        // live in the lambda object and would be lost if that went before the coroutine resumed.
        return [](TourHarness& harness, int* count) -> Task<> {
            // The inner Step catches the exception, so the two lines after it run and the outer
            // step sees no failure.
            co_await harness.Step("3d item use", [&harness] { return Throws(harness); });
            ++*count;  // the knife after a potion click that threw
            harness.Check("3 right-click weapon equips it", true);
        }(tour, after);
    });
}

TEST(TourSteps, ABetaSequenceNestedInAPhaseEndsAloneAndThePhaseGoesOn) {
    Harnessed tour(Harnessed::Beta());
    std::vector<std::string> phases;
    tour.Tour->PhaseStarted = [&phases](const std::string& name) { phases.push_back(name); };
    int ended = 0;
    tour.Tour->PhaseEnded = [&ended] { ++ended; };
    int after = 0;
    Task<> phase = PhaseWithNested(*tour.Tour, &after);
    for (int i = 0; i < 40 && phase.IsPending(); ++i)
        tour.Frame();
    ASSERT_TRUE(phase.Succeeded());
    EXPECT_EQ(after, 1);
    // One failure, from the nested step alone. If the exception had reached the phase, there would
    // be a second FAIL and no PASS.
    EXPECT_EQ(tour.Lines(), (std::vector<std::string>{"FAIL 3d item use (no exception) - std::runtime_error: no bag",
                                                      "PASS 3 right-click weapon equips it"}));
    EXPECT_EQ(phases, (std::vector<std::string>{"3d item use", "3d item use"})) << "the nested step keeps the phase";
    // The end is reported for the nested step as well, although it threw, so starts and ends stay
    // paired.
    EXPECT_EQ(ended, 2);
}

/// A console that answers each connection with its text, on a thread of its own.
struct FakeConsole {
    explicit FakeConsole(std::vector<std::string> replies)
        : Replies(std::move(replies)), Thread([this] {
              for (const std::string& reply : Replies) {
                  std::unique_ptr<ScriptedPeer> peer = Port.Accept();
                  std::string line;
                  uint8_t byte = 0;
                  // Reads a byte at a time so that nothing beyond the command line is taken. It
                  // also stops if the client closes early.
                  while (peer->ReadSome({&byte, 1}) == 1 && byte != '\n')
                      line += char(byte);
                  Heard.push_back(line);
                  // "silent" is a signal to this console and is not sent: the connection stays
                  // open without an answer.
                  if (reply == "silent") {
                      peer->ReadSome({&byte, 1});  // until the client gives up
                      continue;
                  }
                  peer->Write(AsBytes(reply));
              }
          }) {}
    // Waits for the thread, which expects one connection for each reply. A test that sends fewer
    // commands than it gave replies would hang here.
    ~FakeConsole() { Thread.join(); }

    Listener Port;
    std::vector<std::string> Replies;
    std::vector<std::string> Heard;
    // Must remain the last member: the thread starts as soon as it is built and uses the port and
    // both lists at once.
    std::thread Thread;
};

TEST(TourAdmin, TheReplyEndsAtItsDotOrTheStreamAndAFailureIsItsLastLine) {
    // The first reply ends at the line with only a dot, so "ignored" is dropped, and its "\r" is
    // cut off. The second has no dot and ends with the connection. The third never comes.
    FakeConsole console({"a\r\nb\n.\nignored\n", "one\ntwo", "silent"});
    // A short timeout, since the silent connection uses it up in full.
    const TourAdmin admin{.Port = console.Port.Port(), .ReadTimeoutMs = 300};
    EXPECT_EQ(admin.Send("/pvp info Ada"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(admin.Send("/ship step"), (std::vector<std::string>{"one", "two"})) << "closed without a dot";
    const std::vector<std::string> silent = admin.Send("/item npc 0");
    ASSERT_EQ(silent.size(), 1u);
    EXPECT_TRUE(silent[0].starts_with("admin error: ")) << silent[0];
    EXPECT_EQ(console.Heard, (std::vector<std::string>{"/pvp info Ada", "/ship step", "/item npc 0"}));

    // Nothing listens here, so it is the connection that fails, not the reading. The result has
    // the same shape: a single line with the error.
    const ClosedPort closed;
    const std::vector<std::string> refused = TourAdmin{.Port = closed.Port()}.Send("/ship step");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_TRUE(refused[0].starts_with("admin error: ")) << refused[0];
    // Without a port no connection is tried.
    EXPECT_EQ(TourAdmin{}.Send("/ship step"), std::vector<std::string>{"admin off"});
}

TEST(TourAdmin, ARawReplyIsLoggedAsItCameAndOnlyASendThatFailedIsAFailure) {
    // The console writes its reply in two pieces: the second after a pause, or once the client has gone.
    Listener port;
    std::thread console([&port] {
        for (int i = 0; i < 2; ++i) {
            std::unique_ptr<ScriptedPeer> peer = port.Accept();
            uint8_t byte = 0;
            while (peer->ReadSome({&byte, 1}) == 1 && byte != '\n') {
            }
            peer->Write(AsBytes("  done\nsecond line\n"));
            // The first connection gets its dot after a pause, so a read to the end has to go on
            // past the first piece. On the second the dot is held back, and the client must be
            // content with one read.
            if (i == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                peer->Write(AsBytes(".\n"));
            } else {
                peer->ReadSome({&byte, 1});  // the rest only after the client has gone
            }
        }
    });
    // Far longer than the pause of 100 ms, so the first call ends at the dot and not at the
    // timeout.
    const TourAdmin admin{.Port = port.Port(), .ReadTimeoutMs = 2000};
    // Unlike Send, the raw line keeps the closing dot. The blanks in front of "done" go, and line
    // breaks become " | ".
    EXPECT_EQ(admin.RawLine("/ship step", TourAdmin::Raw::ToTheEnd), "/ship step -> done | second line | .");
    EXPECT_EQ(admin.RawLine("/gm as Ada lv 35", TourAdmin::Raw::Once), "/gm as Ada lv 35 -> done | second line")
        << "one read takes the first piece only";
    // The thread uses `port` by reference, so it must end before the port does.
    console.join();

    FakeConsole silent({"silent"});
    // With no answer to wait for, the call lasts until this timeout and then returns what it has,
    // which is nothing.
    const TourAdmin quiet{.Port = silent.Port.Port(), .ReadTimeoutMs = 300};
    EXPECT_EQ(quiet.RawLine("/move setpos 3 1.0 2.0 3.0", TourAdmin::Raw::ToTheEnd), "/move setpos 3 1.0 2.0 3.0 -> ")
        << "a console that says nothing is an empty reply, not a failure";
    const ClosedPort closed;
    // Here the connection itself fails, and the line says "failed:" in place of the arrow.
    const std::string refused = TourAdmin{.Port = closed.Port()}.RawLine("/gm as Ada *irebl01 2", TourAdmin::Raw::Once);
    EXPECT_TRUE(refused.starts_with("/gm as Ada *irebl01 2 failed: ")) << refused;
}

TEST(TourLog, AnExceptionRepeatedAHundredTimesIsWrittenOnceAndCountedEachTime) {
    TourLog log({.Lines = TourLines::Beta, .Tag = "beta"});
    // From here on the log listens to the console, so the writes below reach it without being
    // passed to it.
    log.CaptureConsole();
    for (int i = 0; i < 100; ++i)
        Console::Write(Severity::Exception, "tick failed: bad frame");
    // Leaves no trace in the capture: ByLine ends with two keys, one for the exception and one for
    // the error.
    Console::Warning("only a warning");
    Console::Error("{0}", std::string(300, 'x'));
    const TourLog::Captured captured = log.Capture();
    EXPECT_EQ(captured.Exceptions, 100);
    EXPECT_EQ(captured.Errors, 1);
    EXPECT_EQ(captured.ByLine.at("Exception: tick failed: bad frame"), 100);
    EXPECT_EQ(captured.ByLine.size(), 2u);
    // The key is cut to 220 characters, 7 for "Error: " and 213 of the 300. It comes first because
    // "Er" sorts before "Ex".
    EXPECT_EQ(captured.ByLine.begin()->first, "Error: " + std::string(213, 'x')) << "a long line's key is cut";
    // Only the exception is written to the log, and just the first time. The error is counted
    // without a line.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"EXC  Exception: tick failed: bad frame | "});
}

/// What a click of the tour reached: each element's events by name.
struct ClickedUi : CanvasFixture {
    std::vector<std::string> Log;

    Element& Target(std::string name, Vec2 at, Vec2 size) {
        Element& element = TopLeft(Ui.Root(), std::move(name), at, size);
        // Without this the pointer would pass through the element and no event would reach it.
        element.HitTarget = true;
        element.On().Press = [this, name = element.Name](PointerEvent&) { Log.push_back(name + " press"); };
        element.On().Release = [this, name = element.Name](PointerEvent&) { Log.push_back(name + " release"); };
        // Notes the button as well, so a right button that ended in a plain click would be seen in
        // the log.
        element.On().Click = [this, name = element.Name](PointerEvent& event) {
            Log.push_back(Format("{0} click {1}", name, event.Button == PointerButton::Right ? "right" : "left"));
        };
        element.On().RightClick = [this, name = element.Name](PointerEvent&) { Log.push_back(name + " right click"); };
        return element;
    }
    /// Runs the tour's click to its end, a frame of the canvas with each of the tour's.
    std::string Click(Harnessed& tour, Element& target, bool right) {
        std::string hit;
        // The callback writes to a local variable, so the click has to finish before this method
        // returns.
        Task<> click = tour.Tour->ClickUi(ElementHandle(target), right, [&](const std::string& name) { hit = name; });
        for (int i = 0; i < 10 && click.IsPending(); ++i) {
            Frame();
            tour.Frame();
        }
        EXPECT_TRUE(click.Succeeded());
        return hit;
    }
};

TEST(TourClicks, AClickGoesToWhatLiesOverTheTargetsCentreAndSaysSo) {
    ClickedUi ui;
    Harnessed tour;
    // The slot covers 100 to 140 both ways, so its centre, where the click lands, is (120, 120).
    Element& slot = ui.Target("bag slot", {100, 100}, {40, 40});
    ui.Frame();
    EXPECT_EQ(ui.Click(tour, slot, false), "bag slot");
    EXPECT_EQ(ui.Log, (std::vector<std::string>{"bag slot press", "bag slot release", "bag slot click left"}));

    ui.Log.clear();
    // The tip covers 110 to 190 across and 110 to 140 down, so it lies over the slot's centre.
    // Added later, it is on top and takes the click.
    ui.Target("item tip", {110, 110}, {80, 30});
    ui.Frame();
    EXPECT_EQ(ui.Click(tour, slot, true), "item tip (not the target: bag slot)");
    // A right button ends as the event system ends it, in a right click: a plain click would be the left one's.
    EXPECT_EQ(ui.Log, (std::vector<std::string>{"item tip press", "item tip release", "item tip right click"}));
    // ClickUi sends its events to the elements directly and leaves the state of the mouse alone.
    EXPECT_FALSE(ui.Input.Mouse().Held[0]) << "no device was moved";
}

TEST(TourInput, TheRealDevicesAreOffWhileTheTourDrivesAndItsHeldKeysAreLetGoAtTheEnd) {
    ClickedUi ui;
    Harnessed tour;
    tour.Tour->DisableRealInput();
    EXPECT_FALSE(ui.Input.RealKeyboard);
    EXPECT_FALSE(ui.Input.RealPointer);
    Task<> down = tour.Tour->KeyDown(Key::W);
    // The key press needs frames of both kinds: the tour's to carry the task on and the canvas's
    // to take up the input.
    for (int i = 0; i < 3 && down.IsPending(); ++i) {
        ui.Frame();
        tour.Frame();
    }
    EXPECT_TRUE(ui.Input.IsHeld(Key::W));
    // The key is still down at this point, as after a tour that stopped halfway. Restoring has to
    // let it go, or it would stay held in the game.
    tour.Tour->RestoreInput();
    ui.Frame();
    EXPECT_FALSE(ui.Input.IsHeld(Key::W));
    EXPECT_TRUE(ui.Input.RealKeyboard);
    EXPECT_TRUE(ui.Input.RealPointer);
    EXPECT_TRUE(tour.Tour->HeldKeys().empty());
}

/// A tour that names its devices adds them while the real ones are off: it switches off only what was on, so a pointer
/// that was off before the tour stays off after it, and its named devices go at the end with what they held.
TEST(TourInput, ATourWithNamedDevicesGivesBackOnlyWhatItSwitchedOff) {
    ClickedUi ui;
    TourParams params = Harnessed::Feature();
    params.KeyboardName = "ZqTourKeyboard";
    params.MouseName = "ZqTourMouse";
    Harnessed tour(params);
    // Set before the tour takes over, so the harness finds the pointer already off and must
    // remember that it was not the one to do it.
    ui.Input.RealPointer = false;
    tour.Tour->DisableRealInput();
    EXPECT_EQ(tour.Tour->Disabled(), std::vector<int>{InputSystem::SystemKeyboard}) << "the pointer was off already";
    std::vector<std::string> names;
    for (const InputDevice& device : ui.Input.Devices())
        names.push_back(device.Name);
    // The system devices stay in the list while they are off, and the named ones are added behind
    // them.
    EXPECT_EQ(names, (std::vector<std::string>{"system keyboard", "system pointer", "ZqTourKeyboard", "ZqTourMouse"}));

    Task<> down = tour.Tour->KeyDown(Key::LeftShift);
    for (int i = 0; i < 4 && down.IsPending(); ++i) {
        ui.Frame();
        tour.Frame();
    }
    EXPECT_TRUE(ui.Input.IsHeld(Key::LeftShift));
    tour.Tour->RestoreInput();
    ui.Frame();
    // The key was held on the named keyboard, so it must come up when that device is removed.
    EXPECT_FALSE(ui.Input.IsHeld(Key::LeftShift));
    EXPECT_EQ(ui.Input.Devices().size(), 2u) << "the named devices went";
    EXPECT_TRUE(ui.Input.RealKeyboard);
    EXPECT_FALSE(ui.Input.RealPointer) << "what was off before the tour stays off";
}

TEST(TourInput, AClickAndADragLeaveThePointerOffTheirEndUnlessTheTourKeepsItThere) {
    for (const bool leaves : {true, false}) {
        SCOPED_TRACE(leaves ? "leaves" : "stays");
        ClickedUi ui;
        TourParams params = Harnessed::Feature();
        params.PointerLeaves = leaves;
        Harnessed tour(params);
        Element& slot = ui.Target("bag slot", {100, 100}, {40, 40});
        ui.Frame();
        tour.Tour->DisableRealInput();
        const auto run = [&](Task<> task) {
            for (int i = 0; i < 40 && task.IsPending(); ++i) {
                ui.Frame();
                tour.Frame();
            }
            EXPECT_TRUE(task.Succeeded());
            // One more canvas frame, so that the last pointer position sent by the task is taken
            // up before it is checked.
            ui.Frame();
        };
        const Vec2 centre = TourHarness::Centre(slot);
        // The pointer leaves by an offset from where the action ended, not to a fixed place.
        const Vec2 away = leaves ? Vec2(0, -200) : Vec2(0, 0);
        run(tour.Tour->Click(ElementHandle(slot)));
        // The log is the same in both cases, so the pointer leaves only after the release has
        // reached the slot.
        EXPECT_EQ(ui.Log, (std::vector<std::string>{"bag slot press", "bag slot release", "bag slot click left"}));
        EXPECT_EQ(ui.Input.Mouse().Position, centre + away);
        run(tour.Tour->Drag({10, 20}, {300, 40}));
        // The drag ends at (300, 40), so a pointer that leaves stands at (300, -160).
        EXPECT_EQ(ui.Input.Mouse().Position, Vec2(300, 40) + away);
        EXPECT_FALSE(ui.Input.Mouse().Held[0]);
    }
}

TEST(TourHosts, TheLoopbackAddressAndForSomeToursThePrivate172RangeAreLocalReadAsNumbers) {
    const struct {
        std::string_view Host;
        bool Loopback;
        bool Private172;
    } cases[] = {{"127.0.0.1", true, true},        {"127.000.000.001", true, true},
                 {"127.0.0.2", false, false},      {"172.16.0.0", false, true},
                 {"172.20.0.5", false, true},      {"172.31.255.255", false, true},
                 {"172.15.255.255", false, false}, {"172.32.0.5", false, false},
                 {"172.99.1.1", false, false},     {"10.0.0.1", false, false},
                 {"192.168.0.1", false, false},    {"localhost", false, false},
                 {"127.0.0.1 ", false, false},     {"172.20.0.5x", false, false},
                 {"127.0.0", false, false},        {"127.0.0.1.1", false, false},
                 {"127..0.1", false, false},       {"127.0.0.256", false, false},
                 {"+127.0.0.1", false, false},     {"1270.0.0.1", false, false},
                 {"172.016.0.1x", false, false},   {"", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Host);
        EXPECT_EQ(TourHarness::LoopbackAddress(c.Host), c.Loopback);
        EXPECT_EQ(TourHarness::LoopbackOrPrivate172(c.Host), c.Private172);
    }
    EXPECT_EQ(TourHarness::Ipv4("172.31.255.0"), (std::array<uint8_t, 4>{172, 31, 255, 0}));
    // A console told an address that is none answers with an error line, never by asking the loopback address.
    const std::vector<std::string> named = TourAdmin{.Port = 1, .Address = "localhost"}.Send("/ship step");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_TRUE(named[0].starts_with("admin error: ")) << named[0];
}

/// Through the input system's plain virtual calls and through a tour's named devices alike.
TEST(TourInput, ARightClickIsThreeStatesOverTheCentreAndHeldKeysStayDownWhenAnotherIsLetGo) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named devices" : "plain calls");
        ClickedUi ui;
        TourParams params = Harnessed::Feature();
        if (named) {
            params.KeyboardName = "ZqTourKeyboard";
            params.MouseName = "ZqTourMouse";
        }
        Harnessed tour(params);
        Element& slot = ui.Target("bag slot", {100, 100}, {40, 40});
        ui.Frame();
        tour.Tour->DisableRealInput();
        // Moves the pointer and presses the button as a device would, where ClickUi only sends the
        // events.
        Task<> click = tour.Tour->RightClick(slot);
        std::vector<std::string> seen;
        for (int i = 0; i < 30 && click.IsPending(); ++i) {
            ui.Frame();
            tour.Frame();
            const MouseState& mouse = ui.Input.Mouse();
            const std::string state = Format("{0} {1} at {2},{3}", mouse.Held[0] ? "left" : "-",
                                             mouse.Held[1] ? "right" : "-", mouse.Position.x, mouse.Position.y);
            // Keeps a state only when it differs from the last, so the result does not depend on
            // how many frames each one lasts.
            if (seen.empty() || seen.back() != state) seen.push_back(state);
        }
        EXPECT_TRUE(click.Succeeded());
        const Vec2 centre = TourHarness::Centre(slot);
        const std::string at = Format("at {0},{1}", centre.x, centre.y);
        // The pointer is over the centre before the button goes down and still there when it comes
        // up, so press and release meet the same element.
        EXPECT_EQ(seen, (std::vector<std::string>{"- - " + at, "- right " + at, "- - " + at}));
        // The same three events as the tour's own right click on an element.
        EXPECT_EQ(ui.Log, (std::vector<std::string>{"bag slot press", "bag slot release", "bag slot right click"}));

        const auto run = [&](Task<> task) {
            for (int i = 0; i < 10 && task.IsPending(); ++i) {
                ui.Frame();
                tour.Frame();
            }
            EXPECT_TRUE(task.Succeeded());
        };
        run(tour.Tour->KeyDown(Key::A));
        run(tour.Tour->KeyDown(Key::B));
        // Letting A go must not release B: the keys still held have to remain part of the state
        // that is sent.
        run(tour.Tour->KeyUp(Key::A));
        EXPECT_FALSE(ui.Input.IsHeld(Key::A));
        EXPECT_TRUE(ui.Input.IsHeld(Key::B));
        // The two flags are the left and the right button. The right one is left down on purpose
        // for the restore below.
        run(tour.Tour->MouseAt({50, 60}, false, true));
        tour.Tour->RestoreInput();
        ui.Frame();
        EXPECT_FALSE(ui.Input.IsHeld(Key::B));
        EXPECT_FALSE(ui.Input.Mouse().Held[1]) << "the end lets the held button go";
    }
}

}  // namespace
}  // namespace zq
