/*
 * Runs the whole client against a local game server and a local portal, and makes a bug report in
 * it with virtual input. A hook called each frame works as a state machine: it acts on the current
 * step of a Walk, moves to the next, and at times skips a few frames so that the client can take
 * in the input. It mostly records what it sees, and the expectations follow once RunClient has
 * returned. The portal's stored report is then compared with what was typed, targeted and meant to
 * be masked.
 */
#include <cstdlib>

#include <gmock/gmock.h>

#include "App/Core/ZqGameApp.h"
#include "App/Features/BugReportFeature.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Session/ZoneDispatch.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LoadingGate.h"
#include "ClientRun.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Graphics.h"
#include "Game/Launcher/ZqPortalClient.h"
#include "Game/Navigation/ZqCoords.h"
#include "Net/Delivery/ZqHttp.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "UI/Hud/ZqHud.h"
#include "server/Web/WebServer.h"

namespace zq {
namespace {

using testing::HasSubstr;
using testing::Not;

/// What the player did and saw, frame by frame.
struct Walk {
    // A step names what the handler does next, in this order. The frame that closes the client
    // sets Done, so a later frame would do nothing.
    enum Step { World, Opening, Typing, Sending, Answer, Closing, Chat, Done } At = World;
    std::string Target;
    bool OpenedOverWorld = false;
    bool StayedOpenOnEscInField = false;
    std::string Status;
    bool ClosedByEsc = false;
    std::string FromChat;
    // Starts at -1 because 0 is the expected value: a run that never reaches the chat step then
    // fails the check.
    int ChatSent = -1;
    int TriedWhileHidden = 0;
    bool OpenedWhileHidden = false;
};

// Moves, presses and releases at the middle of the element's box within one frame. The box is read
// at the call, so the element must already be laid out.
void Click(InputSystem& input, const Element& element) {
    const Rect box = element.ScreenRect();
    input.MoveMouse({box.X + box.Width / 2, box.Y + box.Height / 2});
    input.PressMouse();
    input.ReleaseMouse();
}

/// The report as a player makes it in the running client: in the world, the report key by virtual input, a typed
/// description, Send, and Esc; the local portal then holds the report with its pictures and the masked log.
TEST(BugReportInWorld, TheKeyOpensTheReportOverTheWorldAndThePortalGetsItWithPicturesAndAMaskedLog) {
    LocalServer server;
    GameFolder game;
    game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    TempDir home;
    WebServer web(WebOptions{}, INetLog::Null());
    web.Start();
    ZqPortalClient portal(std::make_shared<ZqHttpClient>(10), *WebAddress::Parse(web.Address()));
    ASSERT_TRUE(portal.SignIn("reporter", "portalpw9", {}).Ok());
    // Kept for two uses: the client gets it through its environment, and the log that arrives must
    // not contain it.
    const std::string token = portal.BugLink("1.0").Token();
    ASSERT_FALSE(token.empty());

    // Must come before RunClient, because SDL reads the variable when it starts its video driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string password = "Pw7781secret";
    // The arguments name the account and character, so the test itself types no sign-in. The
    // character's name is looked for in the log later, while the account's name must be missing
    // from it.
    ScopedPlatform platform(
        {"--home", home.Root().string(), "--data", game.Root().string(), "--size", "1280x720", "-zqHost", "127.0.0.1",
         "-zqPort", std::to_string(server.Server->LoginPort()), "-zqAuto", "-zqAccount", "reporter", "-zqPassword",
         password, "-zqChar", "Bugsy"},
        {{ZqBugLink::TokenEnv, token}, {ZqBugLink::PortalEnv, web.Address()}, {ZqBugLink::LauncherEnv, "1.0"}});
    MemoryLog log;
    Walk walk;
    // Frames still to be skipped. With 2 set in frame 10, frames 11 and 12 only count down and the
    // next step runs in frame 13.
    int wait = 0;
    ClientHooks hooks{.ExtraLog = &log};
    hooks.EachFrame = [&](ZqGameApp& app) {
        // The one time limit for all steps: a step that waits for something that never comes ends
        // here, and exit code 1 fails the test.
        if (app.App.Clock.Real > 5 * TestPatience.count()) return app.App.Quit(1);
        InputSystem& input = *CanvasSystem::Current().Input();
        // Fetched again in each frame, and null while there is no window, which is why the steps
        // test it before use.
        ZqBugReportWindow* window = app.Bug.BugReportWindow();
        if (wait > 0) {
            --wait;
            return;
        }
        switch (walk.At) {
            case Walk::World: {
                // Before the in-world screen shows, a report would be a window nobody sees: the key does nothing.
                if (app.Login() && app.Hud && !app.Hud->Visible()) {
                    // Counted so that the test can prove this state really occurred; without it,
                    // the check that nothing opened could pass without one try.
                    ++walk.TriedWhileHidden;
                    app.Bug.BugReportKey();
                    // Once true it stays true, so a single capture started in any of these frames
                    // is remembered.
                    walk.OpenedWhileHidden = walk.OpenedWhileHidden || app.Bug.Flow().Capturing();
                    return;
                }
                if (!app.Gate.WorldComplete || !app.World() || !app.Local()) return;
                // The nearest monster or NPC becomes the target, for the close-up.
                EntityRef nearest;
                // Keeps the closest entity so far, starting with the first that fits: at distances
                // of 40, 12 and 30 the second one wins. On a tie the earlier one stays.
                for (const EntityRef& entity : app.Login()->Model.Entities()) {
                    if (entity->Kind != ObjKind::Monster && entity->Kind != ObjKind::Npc) continue;
                    if (!nearest || ZqCoords::DistXZ(entity->Pos, app.Local()->Pos) <
                                        ZqCoords::DistXZ(nearest->Pos, app.Local()->Pos))
                        nearest = entity;
                }
                if (nearest) {
                    // Selected before the key is pressed, so that the report finds the target when
                    // it captures.
                    app.Login()->Combat.Select(nearest);
                    walk.Target = BugReportFeature::BugTargetName(*nearest);
                }
                input.TapKey(Key::Insert);
                walk.At = Walk::Opening;
                return;
            }
            case Walk::Opening:
                // The window is missing while the capture is under way, and its attachments take
                // further frames.
                if (!window || app.Bug.Flow().Preparing()) return;
                walk.OpenedOverWorld = app.Hud && app.Hud->Visible() && window->Open();
                // Puts the focus in the description, so that the typed text and the Esc of the
                // next step go to the field.
                Click(input, *window->Root()->FindDeep("text_edit"));
                walk.At = Walk::Typing;
                wait = 2;
                return;
            case Walk::Typing:
                input.Type("The well in the market square has no water");
                input.TapKey(Key::Escape);
                walk.At = Walk::Sending;
                wait = 2;
                return;
            // Judges the Esc of the step before, two skipped frames later, and only then fills in
            // the text that is sent.
            case Walk::Sending:
                // Esc in the field took back what was typed and left the window open; type again and send.
                walk.StayedOpenOnEscInField =
                    window && window->Open() && window->Payload().Text.find("The well") == std::string::npos;
                if (!window) return app.App.Quit(1);
                // Set directly rather than typed; typing into the field was already tried in the
                // step before.
                window->SetDescription("The well in the market square has no water, and the bucket floats");
                if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
                    Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / "bug-report-in-world.png");
                // The name belongs to the label, and its parent is what gets clicked.
                Click(input, *window->Root()->FindDeep("send_label")->Parent());
                walk.At = Walk::Answer;
                return;
            case Walk::Answer:
                if (!app.Bug.Flow().LastBugResult) return;
                walk.Status = window ? window->StatusText() : "";
                // After the click on Send this Esc is meant for the window and not the field; the
                // next step checks that it closed.
                input.TapKey(Key::Escape);
                walk.At = Walk::Closing;
                wait = 3;
                return;
            case Walk::Closing:
                walk.ClosedByEsc = !app.Bug.BugReportOpen();
                // The chat command opens the next report with the rest of its line as the description.
                app.Zone.SendChatLine("/bug The ladder by the mill is missing", ChatChannel::Circle);
                walk.At = Walk::Chat;
                return;
            case Walk::Chat: {
                if (!window || !window->Open()) return;
                const std::string text = window->Payload().Text;
                // The payload holds more lines after the description, so only the first is kept.
                // Without a line break, find gives npos and substr returns the whole text.
                walk.FromChat = text.substr(0, text.find('\n'));
                walk.ChatSent = app.Zone.ChatSent;
                walk.At = Walk::Done;
                // Ends the run with 0, the exit code expected below; the second report is opened
                // but not sent.
                app.App.Quit(0);
                return;
            }
            case Walk::Done: return;
        }
    };
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    EXPECT_TRUE(walk.OpenedOverWorld) << log.Text();
    EXPECT_GT(walk.TriedWhileHidden, 0);
    EXPECT_FALSE(walk.OpenedWhileHidden);
    EXPECT_TRUE(walk.StayedOpenOnEscInField);
    EXPECT_EQ(walk.Status, "Report No. 1 sent. Thank you!") << log.Text();
    EXPECT_TRUE(walk.ClosedByEsc) << "the second Esc closes the window through its entry";
    // Exactly one, as the report opened from the chat must not go out.
    EXPECT_EQ(log.Count("report: Ok no. 1 ("), 1) << log.Text();
    EXPECT_EQ(walk.FromChat, "The ladder by the mill is missing");
    EXPECT_EQ(walk.ChatSent, 0) << "the command stays in the client";

    const std::vector<FeedbackReport> received = web.Portal().Reports();
    ASSERT_EQ(received.size(), 1u);
    const FeedbackReport& report = received[0];
    EXPECT_EQ(report.Fields.at("category"), "bug");
    EXPECT_THAT(report.Fields.at("text"), HasSubstr("the bucket floats"));
    EXPECT_THAT(report.Fields.at("text"), HasSubstr("--- auto ---"));
    EXPECT_THAT(report.Fields.at("text"), HasSubstr(" VRAM, "));
    EXPECT_THAT(report.Fields.at("text"), Not(HasSubstr(", 0 MB VRAM"))) << "a driver that keeps it to itself";
    EXPECT_EQ(report.Fields.at("launcher_version"), "1.0");
    // Two files are enough for the checks up to the target; the exact count of three follows after
    // it, so that a missing target is reported as such.
    ASSERT_GE(report.Files.size(), 2u);
    EXPECT_EQ(report.Files[0].FileName, "screen.jpg");
    const Image screen = Image::Decode(report.Files[0].Data);
    EXPECT_EQ(screen.Width, 1280);
    EXPECT_EQ(screen.Height, 720);
    ASSERT_FALSE(walk.Target.empty()) << "the town's merchants stand about the start";
    ASSERT_EQ(report.Files.size(), 3u) << "the close-up of " << walk.Target;
    // A busy close-up whose PNG would pass 600 KiB goes as a JPEG instead.
    EXPECT_THAT(report.Files[1].FileName, testing::AnyOf("target.png", "target.jpg"));
    EXPECT_EQ(report.Files[1].Type, report.Files[1].FileName == "target.png" ? "image/png" : "image/jpeg");
    EXPECT_EQ(Image::Decode(report.Files[1].Data).Width, 1024) << "drawn by a camera of its own";
    EXPECT_EQ(report.Fields.at("title"), "Bug: " + walk.Target);
    EXPECT_THAT(report.Fields.at("text"), HasSubstr("target_kind: npc"));
    const FeedbackReport::Attachment& logFile = report.Files.back();
    EXPECT_EQ(logFile.FileName, "Player.log");
    const std::string text(AsText(logFile.Data));
    // This heading and the two checks after it show that a real log was attached, which gives the
    // search for secrets its meaning.
    EXPECT_THAT(text, HasSubstr("lines, personal data masked) ---"));
    EXPECT_THAT(text, Not(HasSubstr("(Player.log not readable)")));
    EXPECT_THAT(text, HasSubstr("in world: Bugsy")) << text;
    // The account's name counts as a secret here along with the password and the token.
    for (const std::string& secret : {password, token, std::string("reporter")})
        EXPECT_THAT(text, Not(HasSubstr(secret)));
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
