/*
 * Drives the bug report flow frame by frame on an offscreen engine and checks what a web server in
 * the same process receives. The fixture signs in to that server, makes the resulting link the
 * current one, and supplies hooks that stand for the game: a screen capture, a target, a log file
 * and message sinks. A test presses the key or gives the command, runs frames until preparing and
 * then sending have ended, and reads the window, the messages and the portal's reports. The link
 * is shared through a static, so it has to be set before the hooks are built and is cleared when
 * the fixture goes.
 */
#include <gmock/gmock.h>

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Graphics.h"
#include "Game/Launcher/ZqPortalClient.h"
#include "Net/Delivery/ZqHttp.h"
#include "Platform/Settings.h"
#include "Support/Engine/TestEngine.h"
#include "Support/TempDir.h"
#include "Support/UI/UiFixture.h"
#include "UI/Feedback/ZqBugPictures.h"
#include "UI/Feedback/ZqBugReportFlow.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/Kit/ZqUi.h"
#include "server/Web/WebServer.h"

namespace zq {
namespace {

using testing::HasSubstr;
using testing::Not;

/// The report's whole way on a drawing engine: the key, the capture of the drawn frame, the window, the prepared
/// attachments, Send, and the report at the local portal.
struct BugReportFlowFixture : testing::Test {
    // The order counts: the server must run before its address is used, and the sign-in must come
    // before the link is taken from the portal client.
    BugReportFlowFixture() {
        web.Start();
        ZqPortalClient portal(std::make_shared<ZqHttpClient>(10), *WebAddress::Parse(web.Address()));
        // EXPECT is used because GoogleTest's ASSERT macros cannot stand in a constructor.
        EXPECT_TRUE(portal.SignIn("adalind", "secret", {}).Ok());
        ZqBugLink::SetCurrent(portal.BugLink("android 1.0"));
        store.Open(home / "settings.json");
        ZqBrand::LoadFonts(&ui);
        // Something to photograph behind the window.
        ui.Box(ui.Screen, 0, 0, 1280, 720, Color::FromBytes(40, 90, 60));
        ui.Box(ui.Screen, 600, 300, 100, 50, Color::FromBytes(200, 60, 40));
    }
    // Clears the link so that it does not carry over into the next test.
    ~BugReportFlowFixture() override { ZqBugLink::SetCurrent({}); }

    // Writes the log file anew on each call, with the token that is current at that moment, so a
    // test that changes the link must do so first. The hooks point into the fixture, and a flow
    // made from them must not outlive it.
    ZqBugReportFlow::Hooks Hooks() {
        // The account name and the token are there to be masked, while the third line must reach
        // the portal unchanged.
        const Path log = home.Write("Player.log", "[zq] signed in as adalind\n[zq] token " +
                                                      ZqBugLink::Current().Token() + "\n[zq] map loaded\n");
        // Designated initializers must follow the order in which Hooks declares its fields.
        return {.Ui = [this] { return &ui; },
                .CaptureScreen = [this] { return std::optional(engine.GetGraphics().CaptureScreen()); },
                .CollectAuto =
                    [] {
                        ZqBugAuto automatic;
                        automatic.MapCode = "town";
                        return automatic;
                    },
                .SelectedTarget =
                    [](const Image* shot) {
                        // The crop is 200 by 150 pixels, and that width is what the portal's
                        // second picture is checked for.
                        return std::optional(ZqBugReportFlow::Target{
                            .Name = "Wolf", .Kind = "monster", .CloseUp = shot->Cropped(560, 260, 200, 150)});
                    },
                .SystemMessage = [this](const std::string& line) { messages.push_back(line); },
                .Warn = [this](const std::string& line) { messages.push_back("warning: " + line); },
                .Info = [this](const std::string& line) { messages.push_back(line); },
                .LogFile = log,
                .Words = [] { return std::vector<std::string>{"adalind"}; },
                .KeyName = [] { return std::string("Insert"); },
                .Store = &store};
    }

    /// Runs frames until the condition holds.
    bool FramesUntil(ZqBugReportFlow& flow, const std::function<bool()>& condition) {
        // Gives up after 3000 rounds, which with 2 ms of sleep each is at least 6 seconds. A
        // condition that already holds runs no frame at all.
        for (int frame = 0; frame < 3000 && !condition(); ++frame) {
            engine.Frames(1);
            flow.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more, so that success on the last round is not taken for a timeout.
        return condition();
    }

    // Members are built from top to bottom and destroyed in reverse, and later ones hold on to
    // earlier ones: the input needs the engine, the canvases need both, and the interface needs
    // the skin, which reads the pack folder.
    GameData data;
    PackFolder packs;
    OffscreenEngine engine{{1280, 720}};
    InputSystem input{engine};
    CanvasSystem canvases{engine, input};
    ZqUiSkin skin{packs.Out, false};
    ZqUi ui{skin, "ZQ UI", 10, ""};
    TempDir home;
    WebServer web{WebOptions{}, INetLog::Null()};
    Settings store;
    // Three hooks write here; warnings get the prefix "warning: ", which lets a test tell them
    // from the other lines.
    std::vector<std::string> messages;
};

TEST_F(BugReportFlowFixture, TheKeyOpensAPreparedReportThatReachesThePortal) {
    engine.Frames(2);
    ZqBugReportFlow flow(Hooks());
    flow.BugReportKey();
    flow.BugReportKey();
    EXPECT_TRUE(flow.Capturing()) << "one capture for two presses";
    // A key press only asks for a capture; the window opens in the flow's next frame.
    flow.Frame();
    ASSERT_TRUE(flow.BugReportOpen());
    ZqBugReportWindow& window = *flow.BugReportWindow();
    // Read before any further frame, while the attachments are still being prepared; the total
    // size replaces this text later.
    EXPECT_EQ(window.TotalText(), "Preparing the screenshots");
    ASSERT_TRUE(FramesUntil(flow, [&] { return !flow.Preparing(); }));
    EXPECT_THAT(window.TotalText(), HasSubstr("Total size: "));
    engine.Shot("bug-report-flow");

    flow.BugReportCommand("  The wolf walks through the wall  ");
    window.PressSend();
    ASSERT_TRUE(FramesUntil(flow, [&] { return !flow.Sending(); }));
    // Also catches a send that never started, since the wait above would then end at once.
    ASSERT_TRUE(flow.LastBugResult);
    EXPECT_EQ(flow.LastBugResult->What, ZqBugResult::Kind::Ok);
    EXPECT_EQ(window.StatusText(), "Report No. 1 sent. Thank you!");
    EXPECT_THAT(messages, testing::Contains(HasSubstr("report: Ok no. 1 (3 file(s), ")));

    const std::vector<FeedbackReport> received = web.Portal().Reports();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Fields.at("category"), "bug");
    EXPECT_EQ(received[0].Fields.at("title"), "Bug: Wolf");
    EXPECT_THAT(received[0].Fields.at("text"), HasSubstr("The wolf walks through the wall"));
    // The files come in a fixed order: the screen, the close-up, then the log. The count is
    // asserted first because the lines below index into it.
    ASSERT_EQ(received[0].Files.size(), 3u);
    const Image screen = Image::Decode(received[0].Files[0].Data);
    EXPECT_EQ(screen.Width, 1280);
    const Image closeUp = Image::Decode(received[0].Files[1].Data);
    EXPECT_EQ(closeUp.Width, 200);
    const std::string log(AsText(received[0].Files[2].Data));
    // Shows that the log has its contents, without which the two checks for missing words would
    // pass on an empty file.
    EXPECT_THAT(log, HasSubstr("map loaded"));
    EXPECT_THAT(log, Not(HasSubstr("adalind")));
    EXPECT_THAT(log, Not(HasSubstr(ZqBugLink::Current().Token())));
}

/// A portal whose report folder is full answers with its code, which the window shows in the player's words; the report
/// may be sent again later and no wait is set.
TEST_F(BugReportFlowFixture, AFullPortalIsShownAsFullReportsAndSetsNoWait) {
    TempDir reports;
    // The limit is 4 << 10, that is 4096 bytes, too little for this report with its pictures, so
    // the portal must refuse it.
    WebServer full(WebOptions{.ReportFolder = reports.Root(), .ReportBytes = 4 << 10}, INetLog::Null());
    full.Start();
    ZqPortalClient portal(std::make_shared<ZqHttpClient>(10), *WebAddress::Parse(full.Address()));
    ASSERT_TRUE(portal.SignIn("adalind", "secret", {}).Ok());
    // Replaces the fixture's link, which leads to the other server. It has to happen before
    // Hooks() is called, as that writes the current token into the log.
    ZqBugLink::SetCurrent(portal.BugLink("android 1.0"));
    engine.Frames(2);
    ZqBugReportFlow flow(Hooks());
    flow.BugReportKey();
    flow.Frame();
    ASSERT_TRUE(flow.BugReportOpen());
    ZqBugReportWindow& window = *flow.BugReportWindow();
    ASSERT_TRUE(FramesUntil(flow, [&] { return !flow.Preparing(); }));
    flow.BugReportCommand("The wolf walks through the wall");
    window.PressSend();
    ASSERT_TRUE(FramesUntil(flow, [&] { return !flow.Sending(); }));
    ASSERT_TRUE(flow.LastBugResult);
    EXPECT_EQ(flow.LastBugResult->What, ZqBugResult::Kind::Full);
    EXPECT_EQ(window.StatusText(), "Reports are full right now. Please try again later.");
    EXPECT_EQ(window.SendLabel(), "Send");
    EXPECT_THAT(messages, testing::Contains(HasSubstr("report: Full (3 file(s), ")));
    // A full portal must not start the countdown that would hold back the next report.
    EXPECT_EQ(flow.BugCooldown().Remaining(), 0);
    // Draws the answer before the picture is taken.
    engine.Frames(1);
    engine.Shot("bug-report-full");
    EXPECT_TRUE(full.Portal().Reports().empty());
}

// Covers two separate cases in one report: a target hook that throws costs only the close-up, and
// a picture unticked during preparing stays out of what is sent.
TEST_F(BugReportFlowFixture, AFailingCloseUpKeepsTheFactsAndAnUntickedShotStaysOutAfterPreparing) {
    engine.Frames(2);
    ZqBugReportFlow::Hooks hooks = Hooks();
    hooks.SelectedTarget = [](const Image*) -> std::optional<ZqBugReportFlow::Target> {
        throw std::runtime_error("no box");
    };
    ZqBugReportFlow flow(hooks);
    flow.BugReportKey();
    flow.Frame();
    ASSERT_TRUE(flow.BugReportOpen());
    EXPECT_THAT(messages, testing::Contains("warning: screenshot failed: no box"));
    ZqBugReportWindow& window = *flow.BugReportWindow();
    EXPECT_EQ(window.Data().Auto.MapCode, "town");
    ASSERT_EQ(window.Data().Shots.size(), 1u);
    // Must be set before the frames below run, while preparing is still under way; afterwards the
    // test would not show that the choice survives it.
    window.Data().Shots[0].File.Include = false;
    ASSERT_TRUE(FramesUntil(flow, [&] { return !flow.Preparing(); }));
    const ZqBugFile& screen = window.Data().Shots[0].File;
    EXPECT_FALSE(screen.Include) << "preparing must not tick it again";
    // The picture is still encoded, so leaving it out rests on the tick alone and not on missing
    // data.
    EXPECT_FALSE(screen.Data.empty());
    // These are the three lines that Hooks() writes.
    EXPECT_EQ(window.Data().LogLines, 3);

    flow.BugReportCommand("The report goes without the picture");
    window.PressSend();
    ASSERT_TRUE(FramesUntil(flow, [&] { return !flow.Sending(); }));
    const std::vector<FeedbackReport> received = web.Portal().Reports();
    ASSERT_EQ(received.size(), 1u);
    ASSERT_EQ(received[0].Files.size(), 1u);
    EXPECT_EQ(received[0].Files[0].FileName, "Player.log");
}

TEST_F(BugReportFlowFixture, TheWaitBeforeTheNextReportOutlivesTheRunAndTheKeyTellsIt) {
    {
        ZqBugReportFlow flow(Hooks());
        // The wait goes into the settings store through the flow's hooks; the inner block ends
        // this flow before the store is closed.
        flow.BugCooldown().Extend(100);
    }
    // Closed before the second Settings opens the same file, so that the wait can only come from
    // what was saved.
    store.Close();
    Settings again;
    again.Open(home / "settings.json");
    ZqBugReportFlow::Hooks hooks = Hooks();
    // The hooks point to the fixture's closed store until this line replaces it.
    hooks.Store = &again;
    ZqBugReportFlow flow(hooks);
    flow.BugReportCommand("this text must not come back");
    EXPECT_FALSE(flow.Capturing());
    ASSERT_FALSE(messages.empty());
    // 100 seconds are 1:40; the second value allows for a second that passes between setting the
    // wait and reading it.
    EXPECT_THAT(messages.back(), testing::AnyOf("Next report in 1:40", "Next report in 1:39"));
    // A capture would open its window in this frame, so the check below needs the frame to have
    // run.
    flow.Frame();
    EXPECT_FALSE(flow.BugReportOpen());
}

}  // namespace
}  // namespace zq
