/*
 * Tests three kinds of diagnostics: a log with columns and console tags, a device log that keeps
 * the previous run, and a frame profiler. Time comes from a manual clock or as an argument to
 * EndFrame, which makes printed times and report intervals exact. The device log and the profiler
 * are static, so their tests stop or reset them; the profiler's fixture does this around each
 * test.
 */
#include <thread>

#include <gmock/gmock.h>

#include "Base/ScopeExit.h"
#include "Base/Text.h"
#include "Game/Services/VantorNetLog.h"
#include "Game/Services/ZqDeviceLog.h"
#include "Game/Services/ZqProf.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

TEST(ClientLog, WritesColumnsToItsFileAndTagsToTheConsole) {
    const TempDir folder;
    const ConsoleCapture console;
    ManualClock clock(7000);
    VantorNetLog log(NetLogLevel::Info, folder / "logs/run.log", clock.AsClock());
    // Times count from the creation of the log: the clock stands at 9500 but the entry says 2.500.
    clock.Advance(2500);
    log.Debug("app", "dropped");
    log.Info("app", "ready");
    log.Warning("autofarm", "late");
    log.Dispose();
    // After Dispose the file is closed to new entries, but the console still gets them.
    log.Error("app", "after");
    EXPECT_EQ(Files::ReadText(folder / "logs/run.log"),
              "   2.500 Info    app    ready\n   2.500 Warning autofarm late\n");
    EXPECT_THAT(console.Lines(),
                testing::ElementsAre("Info console: [zq app] ready", "Warning console: [zq autofarm] late",
                                     "Error console: [zq app] after"));
}

TEST(ClientLog, KeepsEachEntryOnOneReadableLineWhateverItsBytes) {
    const TempDir folder;
    const Path console = folder / "Player.log";
    ASSERT_TRUE(Console::SetFile(console));
    // Runs before the folder is deleted because it is declared after it, so the console lets go of
    // its file in time.
    const ScopeExit detach([] { Console::SetFile({}); });
    ManualClock clock(0);
    VantorNetLog log(NetLogLevel::Info, folder / "run.log", clock.AsClock());
    using namespace std::string_literals;
    // The s suffix keeps the text beyond the zero byte. Line ends and control bytes are written as
    // escapes, so a message cannot forge a second entry; the tab is left as it is.
    log.Warning("gltf", "Map/ro\0ck.glb: bad\r\nfake line \x1b[31m\x7f\tend"s);
    log.Dispose();
    const std::string shown = "Map/ro\\x00ck.glb: bad\\r\\nfake line \\x1B[31m\\x7F\tend";
    EXPECT_EQ(Files::ReadText(folder / "run.log"), "   0.000 Warning gltf   " + shown + "\n");
    EXPECT_EQ(Files::ReadText(console), "Warning: [zq gltf] " + shown + "\n");
}

TEST(ClientLog, GoesOnWithoutAFileThatFails) {
    const ConsoleCapture console;
    // On Linux every write to this device fails for lack of space. The failure is told once, not
    // per entry.
    VantorNetLog log(NetLogLevel::Info, "/dev/full");
    log.Info("app", "one");
    log.Info("app", "two");
    EXPECT_EQ(console.Count("[zq] log file: "), 1);
    EXPECT_TRUE(console.Has("two"));
}

TEST(DeviceLog, KeepsThePreviousRunAndRotatesWhenFull) {
    const ScopedPlatform platform({"--phone"});
    const Path folder = Launch::Current().PersistentFolder();
    Files::Write(folder / "Player.log", "last run");
    const ScopeExit stop(ZqDeviceLog::Stop);
    ZqDeviceLog::AutoStart();
    // The second start must change nothing; another rotation would push "last run" out of
    // Player-prev.log.
    ZqDeviceLog::AutoStart();
    Console::Info("hello");

    const std::string begun = Files::ReadText(ZqDeviceLog::FilePath());
    EXPECT_THAT(begun, testing::MatchesRegex("ZQ Vantor [^\n]* UTC\nhello\n"));
    EXPECT_EQ(Files::ReadText(folder / "Player-prev.log"), "last run");

    // Fills the log to exactly MaxBytes, counted in UTF-16 units. That is not yet over the limit,
    // so "still fits" goes into the same file; it crosses the limit, and the next write rotates
    // first.
    ZqDeviceLog::Write(std::string(ZqDeviceLog::MaxBytes - Utf16Length(begun), '.'));
    ZqDeviceLog::Write("still fits");
    ZqDeviceLog::Write("new");
    EXPECT_TRUE(Files::ReadText(folder / "Player-prev.log").ends_with("still fits"));
    EXPECT_EQ(Files::ReadText(folder / "Player.log"), "new");
}

class Profiler : public testing::Test {
protected:
    Profiler() {
        // Closes whatever an earlier test left in its frame. It comes before the resets because
        // ending a frame adds to the totals.
        ZqProf::EndFrame(0, "");
        ZqProf::ResetTotals();
        ZqProf::ResetReports();
        ZqProf::Log = [this](const std::string& report) { _reports.push_back(report); };
    }
    // The logger holds a pointer to this fixture and must not outlive it.
    ~Profiler() override { ZqProf::Log = nullptr; }

    std::vector<std::string> _reports;
};

TEST_F(Profiler, ReportsSlowFramesAndAddsUpAll) {
    ZqProf::Add("a", 10);
    ZqProf::EndFrame(49.9f, "", 0);
    ZqProf::Add("b", 5);
    ZqProf::Add("a", 12);
    ZqProf::Add("a", 18);
    // The limit includes 50 itself, while 49.9 was not reported. Scopes are sorted by time, not by
    // order of arrival: a has 12 + 18 = 30 in two calls.
    ZqProf::EndFrame(50, "InWorld", 100);
    ZqProf::EndFrame(80, "", 1100);
    EXPECT_THAT(_reports, testing::ElementsAre("slow frame 50 ms (InWorld): a 30.0/2 b 5.0/1",
                                               "slow frame 80 ms: (no scope: engine / GPU / shader compile)"));
    // Fast frames count too: 10 + 12 + 18 = 40 in three calls. The argument limits the list to one
    // scope, so b is left out.
    EXPECT_EQ(ZqProf::Totals(1), "a 40 ms/3 (max 18); ");
}

TEST_F(Profiler, ReportsAtMostOnceASecondTheSlowestFrameWithTheirCount) {
    // A device whose every frame is slow, with one hitch among them.
    const float frames[] = {60, 70, 250, 65};
    double now = 0;
    for (const float ms : frames) {
        ZqProf::Add(ms > 100 ? "probe" : "draw", ms - 5);
        ZqProf::EndFrame(ms, "", now += 300);
    }
    ASSERT_THAT(_reports, testing::ElementsAre("slow frame 60 ms: draw 55.0/1"))
        << "the first at once, the rest wait for the second to end";
    // The frames ended at 300, 600, 900 and 1200, and this one ends at 1500. That is 1.2 s after
    // the first report, during which 70, 250 and 65 were held back.
    ZqProf::EndFrame(20, "", now += 300);
    EXPECT_THAT(_reports, testing::ElementsAre("slow frame 60 ms: draw 55.0/1",
                                               "slow frame 250 ms: probe 245.0/1; 3 slow frames in 1.2 s, "
                                               "the slowest shown"))
        << "the first frame of the next second sends what waited";
    ZqProf::EndFrame(10, "", now += 5000);
    ZqProf::EndFrame(55, "", now += 16);
    EXPECT_EQ(_reports.size(), 3u) << "after a quiet second the next slow frame is reported at once";
    EXPECT_EQ(_reports.back(), "slow frame 55 ms: (no scope: engine / GPU / shader compile)");
}

TEST_F(Profiler, RecordsOnlyTheMainThread) {
    ZqProf::SetMainThread();
    std::jthread([] { const auto scope = ZqProf::S("worker"); }).join();
    {
        // The scope records when it is destroyed, so the block must close before the frame ends.
        const auto scope = ZqProf::S("main");
    }
    ZqProf::EndFrame(0, "");
    EXPECT_THAT(ZqProf::Totals(9), testing::MatchesRegex("main [^;]*; "));
}

}  // namespace
}  // namespace zq
