/*
 * Drives the real client in this process from the login page into the world and back, against a
 * local server that the fixture starts. A test fills a LobbyRun with steps; on each frame the run
 * asks the current step's condition and, once it holds, performs its action and moves on. The
 * fixture also prepares the character Erin, a game folder and a home folder, which several runs of
 * one test can share. A wait that takes too long ends the client and not the test function, so a
 * test reads the failure text and the number of finished steps afterwards.
 */
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Play/KeyActions.h"
#include "App/Play/KeyLog.h"
#include "App/Play/PointerInput.h"
#include "App/Play/RememberedPositions.h"
#include "App/Play/ViewOptions.h"
#include "App/Session/WorldEntry.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LoadingGate.h"
#include "App/Startup/SelectPreload.h"
#include "Base/Text.h"
#include "ClientRun.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Graphics.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Settings.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "UI/Lobby/ZqLobby.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

using Page = ZqLobby::Page;

// Dereferences the lobby without a check, so a step may call it only when the lobby exists. On()
// makes that check first.
ZqLobby& LobbyOf(ZqGameApp& app) {
    return *app.Lobby.Lobby();
}

/// The loading screen is hidden and none of its triangles is left in what the canvas draws.
bool CoverGone(ZqGameApp& app) {
    // The gate must already have its screen here. Hiding the screen is not enough for a yes: the
    // batches that the canvas draws are searched as well, since they can still hold the picture.
    ZqLoadingScreen& screen = *app.Gate.Screen;
    if (screen.Shown || screen.Root().IsActive()) return false;
    const auto* picture = screen.Root().FindDeep("Picture")->As<RawImage>();
    for (const OverlayBatch& batch : CanvasSystem::Current().Overlay().Batches) {
        // Pointers are compared, and a picture or material that is null is left out. Without that,
        // a batch that has none would count as a match.
        if (picture->Picture() && batch.Picture == picture->Picture()) return false;
        if (batch.CustomMaterial && batch.CustomMaterial == picture->CustomMaterial()) return false;
    }
    return true;
}

/// The slot's model plays its standing clip, rather than holding its rest pose.
bool PlaysItsStand(const NodeHandle& holder) {
    // A holder without a child has no model yet and counts as not standing. The rig is looked for
    // on the first child, not on the holder itself.
    if (!holder || holder->ChildCount() == 0) return false;
    const Handle<CharacterRig> rig = holder->Child(0)->Get<CharacterRig>();
    return rig && rig->CurrentClip() == rig->Stand;
}

// False while there is no lobby, so it can be asked from the first frame on. Conditions that go on
// to use LobbyOf put it first and rely on the short circuit.
bool On(ZqGameApp& app, Page page) {
    return app.Lobby.Lobby() && LobbyOf(app).Current == page;
}

/// Plays the client in this process with a picture off screen: each step waits for its condition, then acts, as a
/// player at the keyboard would. A step that waits too long fails the run.
class LobbyRun {
public:
    // Ready is asked once a frame until it returns true, so it may count frames or click again
    // while it waits. It must be set, as calling an empty std::function throws. Act may be left
    // empty for a step that just waits.
    struct Step {
        std::string What;
        std::function<bool(ZqGameApp&)> Ready;
        std::function<void(ZqGameApp&, InputSystem&)> Act;
    };

    // The longest wait for one step, in seconds: twice the patience of the tests. It is measured
    // anew for each step, so a long run of short steps does not fail.
    static constexpr double StepSeconds = 2 * std::chrono::duration<double>(TestPatience).count();

    std::vector<Step> Steps;
    // Stays empty unless a step has waited too long.
    std::string Failure;
    // The number of finished steps and at the same time the index of the current one. After a full
    // run it equals the size of Steps, which the tests compare.
    size_t Done = 0;

    // Starts the client with a home folder that the caller owns. A second run with the same folder
    // therefore finds the settings that the first one left there. The call returns when the client
    // has quit.
    void Run(int port, const GameFolder& game, const TempDir& home) {
        // Set before the client starts, because SDL reads the driver's name when its video is
        // initialised. The 1 replaces a value that is already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Pictures for a person to look at may be taken at another size.
        const char* size = std::getenv("ZQ_SHOT_SIZE");
        std::vector<std::string> arguments{"--home",  home.Root().string(),     "--data",  game.Root().string(),
                                           "--size",  size ? size : "1024x640", "-zqHost", "127.0.0.1",
                                           "-zqPort", std::to_string(port)};
        // And in another language.
        if (const char* language = std::getenv("ZQ_SHOT_LANG"))
            arguments.insert(arguments.end(), {"-zqLang", language});
        // Lives until the end of Run, so the arguments stay in place for the whole of RunClient.
        ScopedPlatform platform(arguments);
        // The hook points at the member log, so the messages can still be read after Run has
        // returned.
        ClientHooks hooks{.ExtraLog = &Log};
        double stepSince = -1;
        // At most one step is finished in a frame. Input given by an action can thus be handled
        // before the next condition is asked, and a step whose condition is simply true serves as
        // a pause of one frame.
        hooks.EachFrame = [&](ZqGameApp& app) {
            // Asked before the index is used, which also covers an empty list. The client quits a
            // frame after the last step, so the last action still gets its whole frame.
            if (Done >= Steps.size()) return app.App.Quit(0);
            const double now = app.App.Clock.Real;
            // The wait of the first step is counted from the first frame, not from the launch; -1
            // marks that no frame has come yet.
            if (stepSince < 0) stepSince = now;
            // A reference into the vector, so the steps must be complete before Run and must not
            // be added to by an action.
            Step& step = Steps[Done];
            if (step.Ready(app)) {
                if (step.Act) step.Act(app, *CanvasSystem::Current().Input());
                ++Done;
                // Restarts the waiting time for the next step. With a limit of 60 seconds, a step
                // finished at 50 lets its successor wait until 110.
                stepSince = now;
            } else if (now - stepSince > StepSeconds) {
                // Either the lobby or the session can be missing when a wait fails, so page -1 and
                // the offline state stand in for them in the message.
                Failure = Format("waited too long for: {0} (page {1}, session {2})", step.What,
                                 app.Lobby.Lobby() ? int(LobbyOf(app).Current) : -1,
                                 app.Session() ? app.Session()->State : SessionState::Offline);
                // Done stays at the step that failed, so the comparison with the number of steps
                // fails too.
                app.App.Quit(1);
            }
        };
        ExitCode = RunClient(hooks);
    }

    // Stays -1 until the client has returned, so it cannot be taken for a run that ended with 0.
    int ExitCode = -1;
    MemoryLog Log;
};

// Does nothing unless ZQ_SHOT_DIR names a folder, so ordinary runs write no pictures and no
// expectation depends on them.
void Shot(ZqGameApp&, const std::string& name) {
    if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
        Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / name);
}

// GoogleTest builds a new fixture for each test, so a deleted character or a changed setting does
// not reach the next test. Runs within one test do share the server and the home folder.
class LobbyTest : public ::testing::Test {
protected:
    LobbyTest() {
        // The list is built from the sample game's data and assets, and written into this test's
        // own game folder.
        _game.WriteList(
            ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
        // Erin is made by a client without a picture before the real one starts. The tests count
        // on her: they log in as erin and expect her in slot 0. The session is closed at the end
        // so that she is not still in the world when the test's own client logs in.
        HeadlessClient maker(_server);
        maker.EnterWorld("erin", "secret1", "Erin");
        maker.Session.Close();
    }

    // New characters start with the purse that a played server gives them, which the select page shows.
    LocalServer _server{[](ServerOptions& options) { options.StartMoney = 1000; }};
    // Members are built in the order of their declaration and before the constructor's body, so
    // the server is up and the folder exists when the body uses them.
    GameFolder _game;
    TempDir _home;
};

// The whole way in by real keys where the page takes them: a refused password, the second try, the
// world list, the credits, the select page and the loading screen. In the world the camera, the
// shadows and the sky view are checked.
TEST_F(LobbyTest, APlayerLogsInAtTheKeyboardAndEntersTheWorld) {
    LobbyRun run;
    run.Steps = {
        {"the login page, uncovered", [](ZqGameApp& app) { return On(app, Page::Login) && !app.Gate.Visible(); },
         [](ZqGameApp& app, InputSystem& keys) {
             Shot(app, "login.png");
             // Nothing is clicked first, so this also needs the account field to have the focus
             // when the page opens.
             keys.Type("erin");
             keys.TapKey(Key::Tab);
         }},
        {"the password field", [](ZqGameApp&) { return true; },
         [](ZqGameApp&, InputSystem& keys) {
             // A wrong password on purpose: the refusal and its box are part of what is tested,
             // and the error it logs is counted at the end.
             keys.Type("wrong99");
             keys.TapKey(Key::Return);
         }},
        {"the refusal", [](ZqGameApp& app) { return !LobbyOf(app).BoxText().empty(); },
         [](ZqGameApp& app, InputSystem& keys) {
             // The server says why, and the player reads it.
             EXPECT_EQ(LobbyOf(app).BoxText(), ZqStep3Data::Text(509));
             EXPECT_FALSE(LobbyOf(app).KeyboardHint().LayoutShown()) << "no box for a layout nobody knows";
             Shot(app, "login-refused.png");
             // Return closes the box here. The next step waits until the text is gone, so that the
             // following Tab goes to the page and not to the box.
             keys.TapKey(Key::Return);
         }},
        {"the closed box", [](ZqGameApp& app) { return LobbyOf(app).BoxText().empty(); },
         [](ZqGameApp&, InputSystem& keys) { keys.TapKey(Key::Tab); }},
        {"the account field", [](ZqGameApp&) { return true; },
         [](ZqGameApp&, InputSystem& keys) { keys.TapKey(Key::Tab); }},
        {"the password again", [](ZqGameApp&) { return true; },
         [](ZqGameApp&, InputSystem& keys) {
             // Two Tabs have moved the focus from the password to the account and back, a frame
             // apart, so the second password lands in its own field.
             keys.Type("secret1");
             keys.TapKey(Key::Return);
         }},
        {"the world list", [](ZqGameApp& app) { return On(app, Page::Worlds); },
         [](ZqGameApp& app, InputSystem&) {
             Shot(app, "worlds.png");
             LobbyOf(app).ChooseWorld(0);
         }},
        {"the menu", [](ZqGameApp& app) { return On(app, Page::Menu); },
         [](ZqGameApp& app, InputSystem&) {
             Shot(app, "menu.png");
             LobbyOf(app).ShowCredits();
         }},
        {"the credits", [](ZqGameApp& app) { return On(app, Page::Credits); },
         [](ZqGameApp& app, InputSystem& keys) {
             EXPECT_NE(LobbyOf(app).Credits().find('\n'), std::string::npos) << "the credits keep their lines";
             Shot(app, "credits.png");
             keys.TapKey(Key::Space);
         }},
        {"the menu again", [](ZqGameApp& app) { return On(app, Page::Menu); },
         [](ZqGameApp& app, InputSystem&) { LobbyOf(app).Start(); }},
        {"the select page", [](ZqGameApp& app) { return On(app, Page::Select); }, [](ZqGameApp&, InputSystem&) {}},
        // Enter waits until the camera has come to rest at the slot, where the character stands and breathes.
        {"the slots",
         [](ZqGameApp& app) {
             // Three things have to hold together: the server has sent the session to the
             // character choice, the camera's track has ended, and the model in slot 0 plays its
             // standing clip.
             return app.Session()->State == SessionState::CharSelect && LobbyOf(app).TrackDone() &&
                    PlaysItsStand(LobbyOf(app).SlotModel(0));
         },
         [](ZqGameApp& app, InputSystem& keys) {
             Shot(app, "select.png");
             keys.TapKey(Key::Return);
         }},
        {"the loading screen over the view",
         [](ZqGameApp& app) {
             // The gate's screen may not exist yet, so it is tested first. The kind tells this
             // screen from others that the gate shows, and the bar must be nearly opaque for the
             // picture to show it.
             return app.Gate.Screen && app.Gate.Screen->Covering &&
                    app.Gate.Screen->Current == ZqLoadingScreen::Kind::EnterWorld && app.Gate.Screen->BarAlpha() > 0.9f;
         },
         [](ZqGameApp& app, InputSystem&) {
             // This reads as an implication: if the world is already complete, the gate must still
             // hold the input while its screen covers the view. Before that the expectation holds
             // whatever HoldsInput says.
             EXPECT_TRUE(app.Gate.HoldsInput() || !app.Gate.WorldComplete);
             Shot(app, "loading.png");
         }},
        {"the world", [](ZqGameApp& app) { return app.Gate.WorldComplete; },
         [](ZqGameApp& app, InputSystem&) {
             // The lobby object is still there in the world, but it shows no page.
             EXPECT_EQ(LobbyOf(app).Current, Page::None);
             Shot(app, "world.png");
         }},
        {"a frame of the world", [](ZqGameApp&) { return true; },
         [](ZqGameApp& app, InputSystem&) { EXPECT_FALSE(app.Gate.Visible()) << "the loading screen lifts"; }},
        {"the camera behind the avatar", [](ZqGameApp&) { return true; },
         [](ZqGameApp& app, InputSystem&) {
             const ZqWorldView* world = app.World();
             // An ASSERT in an action returns from that lambda alone. It saves the lines below
             // from a null pointer, while the run goes on with the next step.
             ASSERT_TRUE(world && world->Avatar() && world->CamRig());
             const Node& avatar = world->Avatar()->GetNode();
             const glm::vec3 facing = avatar.Rotation() * Axis::Forward;
             const glm::vec3 toCamera = world->CamRig()->GetNode().Position() - avatar.Position();
             // The dot product over the ground is negative when the camera is behind the avatar.
             // With a facing of (0, 0, 1) and a camera offset of (0, 5, -8) it is 0 * 0 + 1 * -8 =
             // -8. The height is left out, since the camera may stand above or below.
             EXPECT_LT(facing.x * toCamera.x + facing.z * toCamera.z, 0) << "the avatar faces the camera";
         }},
        // The merchants of the town stand near; with the lowest shadow option only the avatar casts a shadow.
        {"the shadow casters", [](ZqGameApp& app) { return app.World()->ShadowCasters > 0; },
         [](ZqGameApp& app, InputSystem&) {
             EXPECT_EQ(app.World()->ShadowCasters, 1);
             // Both actions are given in one frame, and the next two steps wait for their results:
             // first more than one shadow caster, then the raised sky camera.
             app.KeysStep.NoticeKey(ZqAction::RenderShadow);
             app.KeysStep.NoticeKey(ZqAction::SkyCameraMode);
         }},
        {"others' shadows at once", [](ZqGameApp& app) { return app.World()->ShadowCasters > 1; }, {}},
        {"the sky camera up", [](ZqGameApp& app) { return app.View.SkyCameraState() == ViewOptions::Sky::Up; },
         [](ZqGameApp& app, InputSystem&) {
             EXPECT_FLOAT_EQ(app.World()->CamRig()->Sky01, 1);
             EXPECT_GT(app.World()->CamRig()->SkyHeight, 0);
         }},
    };
    run.Run(_server.Server->LoginPort(), _game, _home);
    EXPECT_EQ(run.Failure, "") << run.Log.Text();
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Done, run.Steps.size());
    // The wrong password is the only error of the run.
    EXPECT_EQ(run.Log.CountAt(NetLogLevel::Error), 1) << run.Log.Text();
    // Together with the error count this shows that the one error belongs to the refused password
    // and that the second login passed without one.
    EXPECT_EQ(run.Log.Count("login refused"), 1) << run.Log.Text();
    EXPECT_TRUE(run.Log.Has("in world: Erin serial")) << run.Log.Text();
    EXPECT_EQ(_server.Violations(), 0) << _server.ViolationText();
}

// Makes a character through the race, class and name pages and compares what the server stored
// with what was chosen. The lobby's tour calls take the short way through pages that the keyboard
// test covers.
TEST_F(LobbyTest, APlayerCreatesACharacterPageByPageAndFindsItOnTheSelectPage) {
    LobbyRun run;
    // These locals carry values from one step to a later one. The lambdas hold references to them,
    // which is sound because Run returns before they go out of scope.
    int models = 0;
    int frames = 0;
    float turned = 0;
    const auto named = [](ZqGameApp& app, std::string_view name) {
        // A slot is an optional, and an empty one is skipped before its name is read.
        return std::ranges::any_of(app.Session()->Characters,
                                   [name](const auto& slot) { return slot && slot->Name == name; });
    };
    run.Steps = {
        {"the login page", [](ZqGameApp& app) { return On(app, Page::Login); },
         [](ZqGameApp& app, InputSystem&) { LobbyOf(app).TourLogin("erin", "secret1"); }},
        {"the world list", [](ZqGameApp& app) { return On(app, Page::Worlds); },
         [](ZqGameApp& app, InputSystem&) { LobbyOf(app).ChooseWorld(0); }},
        {"the menu", [](ZqGameApp& app) { return On(app, Page::Menu); },
         [](ZqGameApp& app, InputSystem&) { LobbyOf(app).Start(); }},
        {"the select page at rest, its character standing",
         [](ZqGameApp& app) {
             return On(app, Page::Select) && LobbyOf(app).TrackDone() && LobbyOf(app).LobbyModels() >= 1;
         },
         [](ZqGameApp& app, InputSystem& keys) {
             EXPECT_TRUE(LobbyOf(app).SlotModel(0));
             // The account has one character, so the second slot must stay without a model.
             EXPECT_FALSE(LobbyOf(app).SlotModel(1));
             Shot(app, "select-models.png");
             keys.TapKey(Key::C);
         }},
        {"the race page", [](ZqGameApp& app) { return On(app, Page::Race); },
         [](ZqGameApp& app, InputSystem&) { LobbyOf(app).ChooseRace(1); }},
        // A picture shows the frame at the end of its step, so each is taken in a step of its own.
        {"the chosen race's picture faded in", [](ZqGameApp& app) { return LobbyOf(app).RaceArtAlpha() >= 1; },
         [](ZqGameApp& app, InputSystem&) {
             EXPECT_TRUE(LobbyOf(app).RaceArt()->IsActive());
             Shot(app, "create-race.png");
         }},
        {"the race confirmed", [](ZqGameApp&) { return true; },
         [](ZqGameApp& app, InputSystem&) { LobbyOf(app).TourNext(); }},
        {"the class page", [](ZqGameApp& app) { return On(app, Page::Attribute); },
         [](ZqGameApp& app, InputSystem&) { LobbyOf(app).ChooseClass(2); }},
        // The class page shows the character being made on the stage, and the chosen class's strengths.
        {"the chosen class with its character on the stage",
         [](ZqGameApp& app) {
             // The holder alone is not enough: the character counts as shown when there is a model
             // beneath it.
             const NodeHandle preview = LobbyOf(app).PreviewHolder();
             return preview && preview->ChildCount() > 0;
         },
         [](ZqGameApp& app, InputSystem&) {
             EXPECT_GT(LobbyOf(app).GaugeFill(2), 0.8f) << "a spiritualist's force use";
             EXPECT_LT(LobbyOf(app).GaugeFill(0), 0.5f) << "and melee";
         }},
        // Its looks come in over a few frames.
        {"the class page drawn", [&frames](ZqGameApp&) { return ++frames > 30; },
         [](ZqGameApp& app, InputSystem&) { Shot(app, "create-class.png"); }},
        {"the class confirmed", [](ZqGameApp&) { return true; },
         [](ZqGameApp& app, InputSystem&) { LobbyOf(app).TourNext(); }},
        {"the name page with its preview dressed",
         [](ZqGameApp& app) {
             const NodeHandle preview = LobbyOf(app).PreviewHolder();
             return On(app, Page::Create) && preview && preview->ChildCount() > 0;
         },
         [&](ZqGameApp& app, InputSystem& keys) {
             // The count is taken before the looks are changed. The next step waits for a higher
             // one, so the old preview, which is still standing, cannot satisfy it.
             models = LobbyOf(app).LobbyModels();
             LobbyOf(app).SetGender(1);
             LobbyOf(app).SetPart(0, 2);
             keys.Type("Nova");
         }},
        // The new looks dress a new preview; the press on the left turn button turns it while the button is held.
        {"the preview dressed anew", [&](ZqGameApp& app) { return LobbyOf(app).LobbyModels() > models; },
         [](ZqGameApp& app, InputSystem& keys) {
             Shot(app, "create-name.png");
             // The button is found by name and pressed at its centre, so the step does not depend
             // on the window's size or the layout. A box at X 100 with a width of 40 is pressed at
             // X 120.
             const Rect box = LobbyOf(app).Root().FindDeep("Turn left")->ScreenRect();
             keys.MoveMouse({box.X + box.Width / 2, box.Y + box.Height / 2});
             // No release follows in this step, because the turning has to go on over several
             // frames. The next step lets go once the preview has turned by 20.
             keys.PressMouse(0);
         }},
        {"the preview turning left", [](ZqGameApp& app) { return LobbyOf(app).PreviewYaw() >= 20; },
         [](ZqGameApp& app, InputSystem& keys) {
             EXPECT_EQ(LobbyOf(app).Rotating(), 1);
             keys.ReleaseMouse(0);
         }},
        {"the turn stopped", [](ZqGameApp& app) { return LobbyOf(app).Rotating() == 0; },
         [&](ZqGameApp& app, InputSystem&) {
             // The angle is noted after the turning has stopped. The next step compares it exactly
             // a frame later, so even a small drift after the release would fail.
             turned = LobbyOf(app).PreviewYaw();
             Shot(app, "create-turned.png");
         }},
        {"the name confirmed after a pause", [](ZqGameApp&) { return true; },
         [&](ZqGameApp& app, InputSystem&) { EXPECT_EQ(LobbyOf(app).PreviewYaw(), turned); }},
        {"the name confirmed", [](ZqGameApp&) { return true; },
         [](ZqGameApp&, InputSystem& keys) { keys.TapKey(Key::Return); }},
        {"the new character standing in its slot",
         [&](ZqGameApp& app) {
             // The lobby's current slot is used instead of a fixed number. The name must have come
             // from the server, the model must stand in the slot, and the preview of the name page
             // must be gone.
             const NodeHandle model = LobbyOf(app).SlotModel(LobbyOf(app).Slot);
             return On(app, Page::Select) && named(app, "Nova") && model && model->ChildCount() > 0 &&
                    !LobbyOf(app).PreviewHolder();
         },
         [](ZqGameApp& app, InputSystem&) {
             const auto& made = app.Session()->Characters[size_t(LobbyOf(app).Slot)];
             // The slot can be empty, and reading an empty optional is undefined, so the check has
             // to end this action before the fields are read.
             ASSERT_TRUE(made);
             EXPECT_EQ(made->Name, "Nova");
             // These values come from the choices on the earlier pages: race 1, class 2 and gender
             // 1.
             EXPECT_EQ(made->RaceSex, 3);
             EXPECT_EQ(made->ClassCode, "CFB0");
             Shot(app, "create-done.png");
         }},
        {"the select page shows the purse that the server gave the new character",
         [](ZqGameApp& app) { return LobbyOf(app).MoneyShown().ends_with(" 1,000"); },
         [](ZqGameApp& app, InputSystem&) {
             // The fixture's start money is 1000. The step compares it twice, as the page writes
             // it with a comma and as the session holds it.
             EXPECT_EQ(app.Session()->Characters[size_t(LobbyOf(app).Slot)]->Rizazi, 1000u);
         }},
    };
    run.Run(_server.Server->LoginPort(), _game, _home);
    EXPECT_EQ(run.Failure, "") << run.Log.Text();
    EXPECT_EQ(run.Done, run.Steps.size());
    EXPECT_EQ(run.Log.CountAt(NetLogLevel::Error), 0) << run.Log.Text();
    EXPECT_EQ(_server.Violations(), 0) << _server.ViolationText();
}

/// A press on a named element of a lobby panel in one step and its release in the next, as a quick click lands.
void ClickOn(std::vector<LobbyRun::Step>& steps, std::string what, std::string panel, std::string element) {
    // A player clicks what is there to be clicked: the element is shown and is what the pointer hits at its centre,
    // not a page still fading out above it.
    const auto reachable = [panel, element](ZqGameApp& app) {
        // The panel is found first and the element inside it, because names such as OK occur on
        // several panels. Either search may find nothing, and the step then simply goes on
        // waiting.
        const Element* at = LobbyOf(app).Root().FindDeep(panel);
        at = at ? at->FindDeep(element) : nullptr;
        if (!at || !at->IsActive()) return false;
        // The ray may hit a child, such as the label on a button, so the parents are climbed until
        // the element itself turns up. If the climb ends without it, something else lies on top
        // and the click waits.
        for (const Element* top = CanvasSystem::Current().Events().Raycast(at->ScreenRect().Center()); top;
             top = top->Parent()) {
            if (top == at) return true;
        }
        return false;
    };
    // The names are copied into the lambdas, since these run long after ClickOn has returned. The
    // element is also looked up again when the pointer moves, so its position is that of the
    // current frame.
    steps.push_back({what, reachable, [panel, element](ZqGameApp& app, InputSystem& keys) {
                         const Element* at = LobbyOf(app).Root().FindDeep(panel);
                         at = at ? at->FindDeep(element) : nullptr;
                         ASSERT_TRUE(at) << element;
                         keys.MoveMouse(at->ScreenRect().Center());
                     }});
    steps.push_back({what + " pressed", [](ZqGameApp&) { return true; },
                     [](ZqGameApp&, InputSystem& keys) { keys.PressMouse(0); }});
    // Move, press and release are three steps and so fall into three different frames. One click
    // adds three to the number of steps that must be finished.
    steps.push_back({what + " let go", [](ZqGameApp&) { return true; },
                     [](ZqGameApp&, InputSystem& keys) { keys.ReleaseMouse(0); }});
}

// Each refused name must leave the player on the name page with a box that says what is wrong. The
// steps are generated from a table, and the buttons are clicked with the pointer.
TEST_F(LobbyTest, ARefusedNameSaysWhyItWasRefused) {
    LobbyRun run;
    auto& steps = run.Steps;
    steps = {
        {"the login page", [](ZqGameApp& app) { return On(app, Page::Login); },
         [](ZqGameApp& app, InputSystem&) { LobbyOf(app).TourLogin("erin", "secret1"); }},
        {"the world list", [](ZqGameApp& app) { return On(app, Page::Worlds); },
         [](ZqGameApp& app, InputSystem&) { LobbyOf(app).ChooseWorld(0); }},
        {"the menu", [](ZqGameApp& app) { return On(app, Page::Menu) && LobbyOf(app).TrackDone(); }, {}},
    };
    // On the way, the credits: their words stand on a panel of their own.
    ClickOn(steps, "the credits", "CGUILobbyMenu", "Credits button");
    steps.push_back({"the credits shown", [](ZqGameApp& app) { return On(app, Page::Credits); },
                     [](ZqGameApp& app, InputSystem&) {
                         // The backdrop may be missing altogether, so it is tested for null before
                         // it is asked whether it is active.
                         const Element* back = LobbyOf(app).Root().FindDeep("Backdrop");
                         EXPECT_TRUE(back && back->IsActive());
                     }});
    // The picture is taken one step after the page came up, so that it shows the credits already
    // drawn.
    steps.push_back({"the credits drawn", [](ZqGameApp&) { return true; },
                     [](ZqGameApp& app, InputSystem& keys) {
                         Shot(app, "credits.png");
                         keys.TapKey(Key::Escape);
                     }});
    steps.push_back({"the menu again", [](ZqGameApp& app) { return On(app, Page::Menu); },
                     [](ZqGameApp& app, InputSystem&) { LobbyOf(app).Start(); }});
    steps.push_back({"the select page",
                     [](ZqGameApp& app) { return On(app, Page::Select) && LobbyOf(app).TrackDone(); },
                     [](ZqGameApp&, InputSystem& keys) { keys.TapKey(Key::C); }});
    steps.push_back({"the race page", [](ZqGameApp& app) { return On(app, Page::Race) && LobbyOf(app).TrackDone(); },
                     [](ZqGameApp& app, InputSystem&) { Shot(app, "race.png"); }});
    ClickOn(steps, "the race's OK", "CGUISelectRace bottom", "OK");
    steps.push_back({"the class page", [](ZqGameApp& app) { return On(app, Page::Attribute); }, {}});
    ClickOn(steps, "the class's OK", "CGUISelectAttribute", "OK");
    steps.push_back({"the name page", [](ZqGameApp& app) { return On(app, Page::Create); }, {}});
    // Each typed name is checked on OK: the box keeps the refusal and adds on its own line what is wrong.
    struct Typed {
        // The keys as they are typed, where \b stands for one tap of Backspace. They are added to
        // what the earlier rows left in the field.
        std::string Keys;
        int Why = 0;  ///< The text that says what is wrong, 0 for keys typed on the way.
        std::string English;
    };
    // The order of the rows matters, as the field is not emptied between them. It holds in turn
    // nothing, "x", "x y", then "Eri" with one Cyrillic letter after three backspaces, "Eri" after
    // one more, and finally "Erin", which the fixture's character already has.
    const Typed names[] = {
        {"", 900219, "Type a name for the character."},
        {"x", 900220, "A name has 2 to 16 characters."},
        {" y", 900221, "A name holds only letters and digits: no spaces or signs."},
        {"\b\b\bEri\xD0\xB6", 900222, "A name uses Latin or Cyrillic letters, not both."},
        {"\b", 0, ""},
        {"n", 900224, "That name is already taken."},
    };
    for (const auto& [typed, id, english] : names) {
        const std::string what = "the name '" + typed + "'";
        // A backspace a frame takes one letter off the end; the letters between go in together.
        std::vector<std::string> keys{""};
        // Splits the keys at the backspaces. "\b\bab" becomes "", "\b", "", "\b", "ab". An empty
        // piece types nothing and just takes a step.
        for (const char c : typed) {
            if (c == '\b') {
                keys.push_back("\b");
                keys.push_back("");
            } else {
                // Bytes are joined, not sent one by one, so the two bytes of the Cyrillic letter
                // reach Type together.
                keys.back() += c;
            }
        }
        for (const std::string& key : keys) {
            // Typing waits until no box is open, since the box of the previous refusal would still
            // be in front of the field.
            steps.push_back({what + " typed", [](ZqGameApp& app) { return !LobbyOf(app).BoxOpen(); },
                             [key](ZqGameApp&, InputSystem& in) {
                                 if (key == "\b") return in.TapKey(Key::Backspace);
                                 in.Type(key);
                             }});
        }
        // A row without a message is a stage on the way and must not be confirmed: "Eri" breaks
        // none of the rules tested here.
        if (id == 0) continue;
        ClickOn(steps, what + " confirmed", "CGUICreateCharacter", "OK");
        steps.push_back({what + " refused", [](ZqGameApp& app) { return LobbyOf(app).BoxOpen(); },
                         [id, english, what](ZqGameApp& app, InputSystem&) {
                             // In the language that the client runs in.
                             const std::string why = ZqLang::T(id, english);
                             // The box is expected to hold the general refusal, a line break and
                             // the reason. Both parts are looked up, not written out, so the test
                             // also holds when the client runs in another language.
                             EXPECT_EQ(LobbyOf(app).BoxText(), ZqStep3Data::Text(1952) + "\n" + why) << what;
                             EXPECT_TRUE(On(app, Page::Create));
                         }});
        steps.push_back({what + " drawn", [](ZqGameApp&) { return true; },
                         [typed](ZqGameApp& app, InputSystem&) {
                             Shot(app, "name-refused-" + std::to_string(typed.size()) + ".png");
                         }});
        ClickOn(steps, what + " box's OK", "Messagebox", "ok_button");
        // The click gives the name field the focus again after the box, so that the keys of the
        // next row land in it.
        ClickOn(steps, "the name field", "CGUICreateCharacter", "Name");
    }
    run.Run(_server.Server->LoginPort(), _game, _home);
    EXPECT_EQ(run.Failure, "") << run.Log.Text();
    EXPECT_EQ(run.Done, run.Steps.size());
}

// The connection is closed while the map is still loading, and the player logs in again at once.
// The first load then finishes for an entry that no longer counts; it must be thrown away and must
// not disturb the second one.
TEST_F(LobbyTest, AMapLoadThatOutlivesItsLoginIsDroppedAndTheNextLoginEnters) {
    LobbyRun run;
    const auto enter = [](ZqGameApp& app, InputSystem&) { LobbyOf(app).TourLogin("erin", "secret1"); };
    const auto world = [](ZqGameApp& app, InputSystem&) { LobbyOf(app).ChooseWorld(0); };
    // Both calls come in one frame, without waiting for the select page's camera, so the map load
    // starts soon after the menu.
    const auto select = [](ZqGameApp& app, InputSystem&) {
        LobbyOf(app).Start();
        LobbyOf(app).ClickEnter();
    };
    run.Steps = {
        {"the login page", [](ZqGameApp& app) { return On(app, Page::Login); }, enter},
        {"the world list", [](ZqGameApp& app) { return On(app, Page::Worlds); }, world},
        {"the menu", [](ZqGameApp& app) { return On(app, Page::Menu); }, select},
        {"the map load", [](ZqGameApp& app) { return app.Entry.Loading(); },
         [](ZqGameApp& app, InputSystem&) { app.Session()->Close("the player pulled the cable"); }},
        {"the login page again", [](ZqGameApp& app) { return On(app, Page::Login); }, enter},
        {"the world list again", [](ZqGameApp& app) { return On(app, Page::Worlds); }, world},
        {"the menu again", [](ZqGameApp& app) { return On(app, Page::Menu); }, select},
        {"the world", [](ZqGameApp& app) { return app.Gate.WorldComplete; }, {}},
    };
    run.Run(_server.Server->LoginPort(), _game, _home);
    EXPECT_EQ(run.Failure, "") << run.Log.Text();
    EXPECT_EQ(run.Done, run.Steps.size());
    // Shows that the old load really did outlive its login. Without this line the test would also
    // pass if the load had been cancelled or had never begun.
    EXPECT_TRUE(run.Log.Has("loaded for an entry that has been replaced; dropped")) << run.Log.Text();
    // One entry in all: the dropped load must not have brought Erin into the world a second time.
    EXPECT_EQ(run.Log.Count("in world: Erin serial"), 1) << run.Log.Text();
    EXPECT_EQ(run.Log.CountAt(NetLogLevel::Error), 0) << run.Log.Text();
    EXPECT_EQ(_server.Violations(), 0) << _server.ViolationText();
}

// Three runs share one home folder. The first leaves a remembered position, the second must
// pre-load it on the select page, and the third does so for two characters at once and then enters
// the world.
TEST_F(LobbyTest, TheSelectPagePreloadsWhereTheCharacterLastStood) {
    const auto enter = [](ZqGameApp& app, InputSystem&) { LobbyOf(app).TourLogin("erin", "secret1"); };
    const auto world = [](ZqGameApp& app, InputSystem&) { LobbyOf(app).ChooseWorld(0); };
    const auto start = [](ZqGameApp& app, InputSystem&) { LobbyOf(app).Start(); };
    const auto select = [](ZqGameApp& app, InputSystem&) { LobbyOf(app).ClickEnter(); };
    // The first run has nothing remembered; entering the world remembers where the avatar stands.
    LobbyRun first;
    first.Steps = {
        {"the login page", [](ZqGameApp& app) { return On(app, Page::Login); }, enter},
        {"the world list", [](ZqGameApp& app) { return On(app, Page::Worlds); }, world},
        {"the menu", [](ZqGameApp& app) { return On(app, Page::Menu); }, start},
        {"the select page", [](ZqGameApp& app) { return On(app, Page::Select); }, select},
        {"the world", [](ZqGameApp& app) { return app.Gate.WorldComplete; },
         [](ZqGameApp& app, InputSystem&) {
             // There was no remembered position on the select page, so nothing may have been
             // pre-loaded, but by now the world entry must have stored one.
             EXPECT_EQ(app.Preload.Started, 0);
             EXPECT_FALSE(app.Positions.Recall(app.Session()->Selected->Serial).empty());
         }},
    };
    first.Run(_server.Server->LoginPort(), _game, _home);
    // The later runs need the position that this one stores, so a failure here ends the test at
    // once.
    ASSERT_EQ(first.Failure, "") << first.Log.Text();
    EXPECT_FALSE(first.Log.Has("pre-loading")) << first.Log.Text();

    LobbyRun second;
    second.Steps = {
        {"the login page", [](ZqGameApp& app) { return On(app, Page::Login); }, enter},
        {"the world list", [](ZqGameApp& app) { return On(app, Page::Worlds); }, world},
        {"the menu", [](ZqGameApp& app) { return On(app, Page::Menu); }, start},
        {"the pre-load", [](ZqGameApp& app) { return On(app, Page::Select) && app.Preload.Started > 0; },
         [](ZqGameApp& app, InputSystem&) {
             // Compares the key with the remembered value itself, so a pre-load of some other
             // place would fail.
             EXPECT_EQ(app.Preload.PreloadKey(), app.Positions.Recall(app.Session()->Characters[0]->Serial));
         }},
        {"a few frames on the select page", [](ZqGameApp& app) { return app.Preload.CellsLoaded > 0; }, select},
        {"the world", [](ZqGameApp& app) { return app.Gate.WorldComplete; }, {}},
    };
    second.Run(_server.Server->LoginPort(), _game, _home);
    EXPECT_EQ(second.Failure, "") << second.Log.Text();
    EXPECT_EQ(second.Done, second.Steps.size());
    // The step stays on the select page over several frames, so a pre-load started again on each
    // frame would show here as a higher count.
    EXPECT_EQ(second.Log.Count("character select: pre-loading"), 1) << "a value is pre-loaded once";
    EXPECT_EQ(second.Log.Count("pre-load of "), 1) << second.Log.Text();
    EXPECT_EQ(second.Log.CountAt(NetLogLevel::Error), 0) << second.Log.Text();
    EXPECT_EQ(_server.Violations(), 0) << _server.ViolationText();

    // With a second character, highlighting her starts her pre-load beside the first one's; both go on through the
    // choice of a character and its world load, and end once the world is reached.
    HeadlessClient maker(_server);
    maker.LogIn("erin", "secret1");
    maker.Session.SelectWorld(0);
    maker.PumpUntil(SessionState::CharSelect);
    maker.Session.CreateCharacter(1, "Ilse", 0, "BWB0", 0);
    // The new character is waited for before the session is closed, because the third run needs
    // her in slot 1 from its first login on.
    maker.PumpUntil([&] { return maker.Session.Characters[1].has_value(); }, "the second character");
    maker.Session.Close();
    // Filled by the steps of the third run and read after it, to bound how many cells were loaded
    // between the choice and the world.
    int chosenAt = 0;
    int atWorld = 0;
    std::string ilseX;
    LobbyRun third;
    third.Steps = {
        {"the login page", [](ZqGameApp& app) { return On(app, Page::Login); }, enter},
        {"the world list", [](ZqGameApp& app) { return On(app, Page::Worlds); }, world},
        {"the menu", [](ZqGameApp& app) { return On(app, Page::Menu); }, start},
        {"Erin's pre-load", [](ZqGameApp& app) { return On(app, Page::Select) && app.Preload.Started == 1; },
         [&](ZqGameApp& app, InputSystem&) {
             // Ilse is remembered a step east of where Erin stood, so that her value is a new one.
             const std::string erin = app.Positions.Recall(app.Session()->Characters[0]->Serial);
             // The parts are views into the string above, which therefore has to stay alive until
             // the new value has been put together.
             const std::vector<std::string_view> parts = Split(erin, " ");
             ASSERT_EQ(parts.size(), 4u) << erin;
             // The second of the four parts is moved by one, so "12" becomes "13" and the other
             // three stay. An equal value would start no second pre-load, and the step that waits
             // for two would fail.
             ilseX = std::to_string(std::atoi(std::string(parts[1]).c_str()) + 1);
             // Has to be stored before the slot is selected, since the selection is what starts
             // the pre-load from the remembered value.
             Settings::Current().SetString(app.Positions.PosKey(app.Session()->Characters[1]->Serial),
                                           Format("{0} {1} {2} {3}", parts[0], ilseX, parts[2], parts[3]));
             LobbyOf(app).SelectSlot(1);
         }},
        {"Ilse's pre-load", [](ZqGameApp& app) { return app.Preload.Started == 2; },
         [&](ZqGameApp& app, InputSystem&) {
             EXPECT_EQ(app.Preload.PreloadKey(), app.Positions.Recall(app.Session()->Characters[1]->Serial));
             // Noted in the same frame as the choice, before it is made, so that cells loaded from
             // then on are counted.
             chosenAt = app.Preload.CellsLoaded;
             LobbyOf(app).ClickEnter();
         }},
        {"the world", [](ZqGameApp& app) { return app.Gate.WorldComplete; },
         [&](ZqGameApp& app, InputSystem&) {
             EXPECT_EQ(app.Session()->Selected->Name, "Ilse");
             atWorld = app.Preload.CellsLoaded;
         }},
    };
    third.Run(_server.Server->LoginPort(), _game, _home);
    EXPECT_EQ(third.Failure, "") << third.Log.Text();
    EXPECT_EQ(third.Done, third.Steps.size());
    EXPECT_EQ(third.Log.Count("character select: pre-loading"), 2) << third.Log.Text();
    // "character select: pre-loading CODE (N cells around (X Z))": Ilse's N.
    const std::string text = third.Log.Text();
    // The moved X tells Ilse's log line from Erin's, as their two values differ in that part.
    const size_t around = text.find(Format(" cells around ({0} ", ilseX));
    ASSERT_NE(around, std::string::npos) << text;
    // The search goes backwards from the match and so finds the bracket before the count. In "(9
    // cells around (13 8))" it stops at the first bracket, and atoi reads 9 up to the space.
    const int ilseCells = std::atoi(text.c_str() + text.rfind('(', around) + 1);
    ASSERT_GT(ilseCells, 0) << text;
    // The first pre-load of the run is Erin's.
    const size_t erinAround = text.find(" cells around (");
    const int erinCells = std::atoi(text.c_str() + text.rfind('(', erinAround) + 1);
    // atoi gives 0 when there is no number, so this also catches a log line whose form has
    // changed.
    ASSERT_GT(erinCells, 0) << text;
    // From the choice on what is left of both pre-loads may still come, and nothing more.
    EXPECT_LE(atWorld - chosenAt, ilseCells + erinCells) << text;
    EXPECT_EQ(third.Log.Count("pre-load of "), 2) << "both pre-loads ended: " << text;
    EXPECT_EQ(third.Log.CountAt(NetLogLevel::Error), 0) << third.Log.Text();
}

// Walks first by a click on the ground and then, after a change of the key scheme, by a held arrow
// key. At the end Escape has to undo the one thing that is left, the chosen target.
TEST_F(LobbyTest, ThePlayerWalksByClickAndByKeysAndEscDropsTheTarget) {
    LobbyRun run;
    glm::vec3 from{0};
    const auto moved = [&from](ZqGameApp& app) {
        // Measures the distance over the ground and leaves out the height, so a slope does not
        // count as walking. From (10, 10) to (13, 14) it is exactly 5, which is not yet enough.
        const glm::vec3 at = app.Local()->Pos;
        return std::hypot(at.x - from.x, at.z - from.z) > 5;
    };
    // Planning counts as not standing still, because a walk may follow from it.
    const auto still = [](ZqGameApp& app) { return !app.Local()->Moving() && !app.Local()->Planning(); };
    int escFrames = 0;
    run.Steps = {
        {"the login page", [](ZqGameApp& app) { return On(app, Page::Login); },
         [](ZqGameApp& app, InputSystem&) { LobbyOf(app).TourLogin("erin", "secret1"); }},
        {"the world list", [](ZqGameApp& app) { return On(app, Page::Worlds); },
         [](ZqGameApp& app, InputSystem&) { LobbyOf(app).ChooseWorld(0); }},
        {"the menu", [](ZqGameApp& app) { return On(app, Page::Menu); },
         [](ZqGameApp& app, InputSystem&) {
             LobbyOf(app).Start();
             LobbyOf(app).ClickEnter();
         }},
        {"the world, with the loading screen gone",
         [](ZqGameApp& app) { return app.Gate.WorldComplete && !app.Gate.HoldsInput() && !app.Gate.Visible(); },
         [&from](ZqGameApp& app, InputSystem& keys) {
             // The starting point is noted before the click, since the next step measures the walk
             // from it.
             from = app.Local()->Pos;
             // Above the middle of the screen lies the ground beyond the avatar.
             keys.MoveMouse({640, 420});
             keys.PressMouse(0);
             // Press and release come in the same frame, so this is a click and not a held button.
             // The next step checks that one ground move came of it and that no hold remains.
             keys.ReleaseMouse(0);
         }},
        {"a walk to the clicked ground", moved,
         [&from](ZqGameApp& app, InputSystem&) {
             EXPECT_EQ(app.Pointer.GroundMoves, 1);
             EXPECT_FALSE(app.Pointer.GroundHold);
             from = app.Local()->Pos;
         }},
        {"the end of the walk", still,
         [&from](ZqGameApp& app, InputSystem& keys) {
             // The point is taken again at rest. Otherwise the rest of the clicked walk could pass
             // for the walk by the arrow key.
             from = app.Local()->Pos;
             keys.TapKey(Key::H);
         }},
        {"the keyboard scheme", [](ZqGameApp& app) { return app.App.KeyMode == 1; },
         [](ZqGameApp& app, InputSystem& keys) {
             EXPECT_EQ(app.Keys.LastKeyAction(), "KeyboardMoveMethod");
             // The key stays down over the following frames and is let go once the avatar has
             // walked far enough.
             keys.PressKey(Key::Up);
         }},
        {"a walk by the arrow key", moved,
         [](ZqGameApp& app, InputSystem& keys) {
             EXPECT_TRUE(app.Pointer.KeyMoving());
             keys.ReleaseKey(Key::Up);
         }},
        {"the stop", [](ZqGameApp& app) { return !app.Pointer.KeyMoving(); },
         [&escFrames](ZqGameApp&, InputSystem& keys) {
             keys.TapKey(Key::Escape);  // nothing to undo yet
             escFrames = 0;
         }},
        // The tap is read in a later frame; a target chosen before that would be what it undoes.
        {"the Esc read", [&escFrames](ZqGameApp&) { return ++escFrames > 5; }, {}},
        // The first living one near the start; one that dies or leaves sight meanwhile is let go by the controller,
        // so another is chosen.
        {"the target",
         [](ZqGameApp& app) {
             CombatModel& combat = app.Login()->Combat;
             // The step returns false even when it has just chosen a target, so the choice has to
             // last until the next frame. If the controller has let it go by then, or nobody
             // living was near, the search is made again.
             if (!combat.Target) {
                 for (const auto& entity : app.Login()->Model.Entities()) {
                     if (!entity->Dead) {
                         combat.Select(entity);
                         break;
                     }
                 }
                 return false;
             }
             return true;
         },
         [](ZqGameApp& app, InputSystem& keys) {
             // The next step waits for this very action, so it must not already be the last one,
             // or the wait would end before the key was read.
             EXPECT_NE(app.Keys.LastKeyAction(), "Esc:target");
             keys.TapKey(Key::Escape);
         }},
        {"the target dropped by Esc", [](ZqGameApp& app) { return app.Keys.LastKeyAction() == "Esc:target"; },
         [](ZqGameApp& app, InputSystem&) { EXPECT_FALSE(app.Login()->Combat.Target); }},
    };
    run.Run(_server.Server->LoginPort(), _game, _home);
    EXPECT_EQ(run.Failure, "") << run.Log.Text();
    EXPECT_EQ(run.Done, run.Steps.size());
    EXPECT_EQ(run.Log.CountAt(NetLogLevel::Error), 0) << run.Log.Text();
    EXPECT_EQ(_server.Violations(), 0) << _server.ViolationText();
}

// A monster is killed by clicking it, the server moves the avatar to another map, Alt+L logs out, and the character is
// deleted on the select page with its button. The sample game offers no portal walk, so the map change comes from
// the operator's jump, which the client follows as it would a portal's answer.
TEST_F(LobbyTest, APlayerKillsAMonsterByClickChangesMapLogsOutAndDeletesTheCharacter) {
    // The run's steps share the three locals below: the monster's serial, a frame counter for the
    // clicks and the camera's angle before it turns.
    LobbyRun run;
    uint32_t serial = 0;
    int frames = 0;
    float from = 0;
    // Looks the monster up by its serial on each call, since the entity can leave the model
    // between frames. Null means that it is not in sight.
    const auto monster = [&serial](ZqGameApp& app) -> EntityRef {
        for (const auto& entity : app.Login()->Model.Entities())
            if (entity->Kind == ObjKind::Monster && entity->Serial == serial) return entity;
        return nullptr;
    };
    // Aims at the middle of the monster's body, wherever it has walked meanwhile.
    const auto clickMonster = [&](ZqGameApp& app, InputSystem& input) {
        const EntityRef target = monster(app);
        const CharacterView* view = target ? app.World()->ViewOf(target.get()) : nullptr;
        Vec3 at;
        // The point is moved down from the head by half the body's height: for a height of 2 it
        // lies 1 below. Without a view or a place on the screen no click is made, and the caller
        // tries again later.
        if (!view || !app.World()->HeadScreen(target.get(), at, -view->Height / 2)) return false;
        input.MoveMouse({at.x, at.y});
        input.PressMouse(0);
        input.ReleaseMouse(0);
        return true;
    };
    const auto enter = [](ZqGameApp& app, InputSystem&) { LobbyOf(app).TourLogin("erin", "secret1"); };
    const auto world = [](ZqGameApp& app, InputSystem&) { LobbyOf(app).ChooseWorld(0); };
    run.Steps = {
        {"the login page", [](ZqGameApp& app) { return On(app, Page::Login); }, enter},
        {"the world list", [](ZqGameApp& app) { return On(app, Page::Worlds); }, world},
        {"the menu", [](ZqGameApp& app) { return On(app, Page::Menu); },
         [](ZqGameApp& app, InputSystem&) {
             LobbyOf(app).Start();
             LobbyOf(app).ClickEnter();
         }},
        {"the world, with the loading screen gone",
         [](ZqGameApp& app) { return app.Gate.WorldComplete && !app.Gate.HoldsInput() && !app.Gate.Visible(); },
         [&](ZqGameApp& app, InputSystem& input) {
             // A weak monster on the ground ahead, and a hero that cannot fall meanwhile.
             Vec3 ground;
             // The spot is meant for a picture 1024 wide, where X 512 is the middle. The ground
             // point is used just below, so a miss ends this action before the monster is ordered.
             ASSERT_TRUE(app.World()->Picker.PickGround(512, 400, ground));
             const std::string made = _server.Server->Command(
                 Format("/monster spawn 00002 {0} {1} {2} {3}", app.LoadedMap(), ground.x, ground.y, ground.z));
             // The answer is a # followed by the serial, so "#1234" gives 1234. Another first
             // character is an answer of some other kind, and the number must not be read from it.
             ASSERT_EQ(made.front(), '#') << made;
             serial = uint32_t(std::stoul(made.substr(1)));
             EXPECT_EQ(_server.Server->Command("/gm as Erin matchless"), "matchless");
             // The camera turns while its key is held.
             from = app.World()->CamRig()->Yaw();
             // The key is held until the next step sees a turn of more than 20 in either
             // direction.
             input.PressKey(Key::Left);
         }},
        {"the camera turned by its key",
         [&](ZqGameApp& app) { return std::abs(app.World()->CamRig()->Yaw() - from) > 20; },
         [](ZqGameApp&, InputSystem& input) { input.ReleaseKey(Key::Left); }},
        {"the monster in sight", [&](ZqGameApp& app) { return monster(app) != nullptr; }, {}},
        // The first click selects, the second enters combat, each further one strikes once; a player clicks on.
        {"the monster dead",
         [&](ZqGameApp& app) {
             // A monster that is gone counts as dead, because its body may have left the model
             // before this step looks again.
             const EntityRef target = monster(app);
             if (!target || target->Dead) return true;
             // Clicks on the 10th, 20th and 30th frame counted, so that an earlier click has time
             // to take effect. The counter stands still during an attack, since the first half of
             // the condition then already fails.
             if (!app.Login()->Combat.Attacking && ++frames % 10 == 0)
                 clickMonster(app, *CanvasSystem::Current().Input());
             return false;
         },
         [this](ZqGameApp& app, InputSystem& keys) {
             Shot(app, "world-kill.png");
             keys.TapKey(Key::Escape);
             // Ordered from the server while the client is in the world, so the client learns of
             // the new map through its session. The coordinates are the ones that the next step
             // measures from.
             EXPECT_EQ(_server.Server->Command("/gm as Erin jump Sette 2560 40.1 -2490"), "Erin jumps to Sette");
         }},
        {"the other map",
         [](ZqGameApp& app) {
             // The map number alone is not enough, as it can change while the world behind it is
             // still being built. The session, the gate, the loading screen and the fight must all
             // have settled.
             return app.LoadedMap() == 11 && app.Session()->State == SessionState::InWorld && app.Gate.WorldComplete &&
                    !app.Gate.Visible() && !app.Login()->Combat.InBattle();
         },
         [](ZqGameApp& app, InputSystem&) {
             // The jump goes to Z -2490, so adding 2490 gives the distance: at Z -2480 it is 10.
             // Some way off is allowed, but not 20 or more.
             EXPECT_LT(std::hypot(app.Local()->Pos.x - 2560, app.Local()->Pos.z + 2490), 20);
             EXPECT_EQ(app.Gate.Screen->Dissolve(), 0);
         }},
        // The map change dissolves its picture away; not a trace of it may stay over the new map.
        {"the loading picture gone from the drawing", CoverGone,
         [](ZqGameApp& app, InputSystem& keys) {
             Shot(app, "world-sette.png");
             // A key with Alt counts while both are held.
             keys.PressKey(Key::LeftAlt);
             keys.PressKey(Key::L);
         }},
        {"the logout key read", [](ZqGameApp& app) { return app.Keys.LastKeyAction() == "Logout"; },
         [](ZqGameApp&, InputSystem& keys) {
             // The keys are let go after the logout has been read, so that they are not still held
             // when the login page comes.
             keys.ReleaseKey(Key::L);
             keys.ReleaseKey(Key::LeftAlt);
         }},
        {"the login page after the logout", [](ZqGameApp& app) { return On(app, Page::Login); }, enter},
        {"the world list again", [](ZqGameApp& app) { return On(app, Page::Worlds); }, world},
        {"the menu again", [](ZqGameApp& app) { return On(app, Page::Menu); },
         [](ZqGameApp& app, InputSystem&) { LobbyOf(app).Start(); }},
        {"the select page at rest",
         [](ZqGameApp& app) {
             // The loading screen of the lobby's scene may still be lifting on a busy machine: it takes the click.
             return On(app, Page::Select) && LobbyOf(app).TrackDone() && app.Session()->Characters[0] &&
                    !app.Gate.Visible();
         },
         [](ZqGameApp& app, InputSystem& input) {
             // The button is found by its name, and the pointer goes to its centre.
             const Rect box = LobbyOf(app).Root().FindDeep("Delete")->ScreenRect();
             input.MoveMouse({box.X + box.Width / 2, box.Y + box.Height / 2});
             input.PressMouse(0);
             input.ReleaseMouse(0);
         }},
        {"the question", [](ZqGameApp& app) { return LobbyOf(app).BoxText() == ZqStep3Data::Text(1205); },
         [](ZqGameApp&, InputSystem& keys) { keys.TapKey(Key::Return); }},
        {"the empty slot",
         [](ZqGameApp& app) {
             // Both parts are needed: the slot has been emptied and the session is back at the
             // character choice, ready for a next action.
             return app.Session()->State == SessionState::CharSelect && !app.Session()->Characters[0];
         },
         [](ZqGameApp& app, InputSystem&) {
             // The session's slot and the model on the stage are separate things, so the stage is
             // checked on its own.
             EXPECT_FALSE(LobbyOf(app).SlotModel(0)) << "no model stands for a deleted character";
             Shot(app, "select-deleted.png");
         }},
    };
    run.Run(_server.Server->LoginPort(), _game, _home);
    EXPECT_EQ(run.Failure, "") << run.Log.Text();
    EXPECT_EQ(run.Done, run.Steps.size());
    EXPECT_EQ(run.Log.CountAt(NetLogLevel::Error), 0) << run.Log.Text();
    EXPECT_EQ(_server.Violations(), 0) << _server.ViolationText();
}

TEST_F(LobbyTest, ALoginWithTheServerDownSaysSo) {
    // The port is read while the server still runs. The client is then sent to that same port,
    // where nobody listens any more.
    const int port = _server.Server->LoginPort();
    _server.Stop();
    LobbyRun run;
    run.Steps = {
        {"the login page", [](ZqGameApp& app) { return On(app, Page::Login); },
         [](ZqGameApp& app, InputSystem&) { LobbyOf(app).TourLogin("erin", "secret1"); }},
        {"the failure", [](ZqGameApp& app) { return !LobbyOf(app).BoxText().empty(); },
         [](ZqGameApp& app, InputSystem&) {
             // A failed connection must leave the player on the login page, where another try is
             // possible.
             EXPECT_EQ(LobbyOf(app).Current, Page::Login);
             // Looks for a single word, so the rest of the message may be reworded as long as it
             // still speaks of the server.
             EXPECT_NE(LobbyOf(app).BoxText().find("server"), std::string::npos) << LobbyOf(app).BoxText();
         }},
    };
    run.Run(port, _game, _home);
    EXPECT_EQ(run.Failure, "") << run.Log.Text();
    EXPECT_EQ(run.Done, run.Steps.size());
}

}  // namespace
}  // namespace zq
