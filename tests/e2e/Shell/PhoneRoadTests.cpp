#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gmock/gmock.h>

#include "App/Core/ZqGameApp.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LauncherHold.h"
#include "App/Startup/LoadingGate.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Graphics.h"
#include "Game/Feedback/ZqBugLink.h"
#include "Game/Launcher/ZqBootstrap.h"
#include "Game/Launcher/ZqBootstrapArgs.h"
#include "Net/Delivery/ZqContentManifest.h"
#include "Net/Delivery/ZqContentUpdater.h"
#include "Net/Relay/ZqRelay.h"
#include "Support/LogCapture.h"
#include "Support/Net/ChildProcess.h"
#include "Support/SampleGame.h"
#include "Support/ScopedPlatform.h"
#include "Support/TempDir.h"
#include "Support/server/LocalServer.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Lobby/ZqLobby.h"
#include "server/Web/WebServer.h"

namespace zq {
namespace {

using Step = ZqBootstrapStep;
using testing::HasSubstr;
using testing::Not;

/// The phone's road in this process with a picture off screen: a launcher that signs in on the local site, installs
/// the published game into the app's empty files folder and plays through the site's relay. Each step waits for its
/// condition and then acts as a player's finger would.
class PhoneRun {
public:
    struct Action {
        std::string What;
        std::function<bool(ZqGameApp&)> Ready;
        std::function<void(ZqGameApp&, InputSystem&)> Act;
    };

    static constexpr double StepSeconds = 120;

    std::vector<Action> Steps;
    std::string Failure;
    size_t Done = 0;
    int ExitCode = -1;
    MemoryLog Log;

    void Run(const Path& home, int loginPort, const std::string& site) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Pictures for a person to look at may be taken at another size.
        const char* size = std::getenv("ZQ_SHOT_SIZE");
        ScopedPlatform platform({"--home", home.string(), "--phone", "--size", size ? size : "1024x640", "-zqHost",
                                 "127.0.0.1", "-zqPort", std::to_string(loginPort), "-zqPortalUrl", site});
        ZqBootstrapArgs::Reset();
        struct Forget {
            ~Forget() {
                ZqBootstrapArgs::Reset();
                ZqRelay::Disable();
                ZqRelay::ClearRefusal();
            }
        } forget;
        ClientHooks hooks{.ExtraLog = &Log};
        double since = -1;
        hooks.EachFrame = [&](ZqGameApp& app) {
            if (Done >= Steps.size()) return app.App.Quit(0);
            const double now = app.App.Clock.Real;
            if (since < 0) since = now;
            Action& step = Steps[Done];
            if (step.Ready(app)) {
                if (step.Act) step.Act(app, *CanvasSystem::Current().Input());
                ++Done;
                since = now;
            } else if (now - since > StepSeconds) {
                const ZqBootstrap* launcher = app.Launcher.Launcher();
                Failure = Format("waited too long for: {0} (launcher step {1}: {2})", step.What,
                                 launcher ? int(launcher->CurrentStep()) : -1, launcher ? launcher->Status() : "");
                app.App.Quit(1);
            }
        };
        ExitCode = RunClient(hooks);
    }
};

bool At(ZqGameApp& app, Step step) {
    return app.Launcher.Launcher() && app.Launcher.Launcher()->CurrentStep() == step;
}

Element& Part(std::string_view name) {
    Element* element = CanvasSystem::Current().Find(std::string("ZQ Bootstrap UI/Panel/") + std::string(name));
    if (!element) throw std::runtime_error("no launcher element " + std::string(name));
    return *element;
}

void TapAt(InputSystem& input, const Element& element) {
    const Rect box = element.ScreenRect();
    input.MoveMouse({box.X + box.Width / 2, box.Y + box.Height / 2});
    input.PressMouse();
    input.ReleaseMouse();
}

void Tap(InputSystem& input, std::string_view name) {
    TapAt(input, Part(name));
}

void Shot(const std::string& name) {
    if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
        Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / name);
}

/// Every file below `root` but the updater's own, as "path size".
std::set<std::string> Installed(const Path& root) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        if (!entry.is_regular_file() || relative.starts_with('.')) continue;
        files.insert(Format("{0} {1}", relative, entry.file_size()));
    }
    return files;
}

/// The game's folders below `to`, as links to each file of `from`, so that a test may change a few of them.
void LinkTree(const Path& from, const Path& to, std::initializer_list<const char*> folders) {
    for (const char* folder : folders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(from / folder)) {
            if (!entry.is_regular_file()) continue;
            const Path target = to / entry.path().lexically_relative(from);
            std::filesystem::create_directories(target.parent_path());
            std::filesystem::create_symlink(entry.path(), target);
        }
    }
}

class PhoneRoadTest : public ::testing::Test {
protected:
    PhoneRoadTest() {
        HeadlessClient maker(_server);
        maker.EnterWorld("erin", "secret1", "Erin");
        maker.Session.Close();
        Publish(SampleGameFolder(), "1");
        _web = std::make_unique<WebServer>(WebOptions{.SiteRoot = _site.Root(),
                                                      .LoginPort = _server.Server->LoginPort(),
                                                      .ZonePort = _server.Server->ZonePort()},
                                           _webLog);
        _web->Start();
    }

    void Publish(const Path& game, const std::string& version) {
        ChildProcess publish({(SampleGameFolder() / "zqcontent").string(), "publish", game.string(),
                              _site.Root().string(), "--version", version});
        ASSERT_TRUE(publish.Wait());
    }

    /// The steps of a start whose content is already in place: sign in with the remembered name.
    std::vector<PhoneRun::Action> SignIn() {
        return {
            {"the sign-in form", [](ZqGameApp& app) { return At(app, Step::SignIn); },
             [](ZqGameApp&, InputSystem& input) { Tap(input, "SignIn/Password"); }},
            {"the password field", [](ZqGameApp&) { return true; },
             [](ZqGameApp&, InputSystem& input) { input.Type("secret1"); }},
            {"the typed password", [](ZqGameApp&) { return true; },
             [](ZqGameApp&, InputSystem& input) { Tap(input, "Primary"); }},
        };
    }

    /// The steps of a first start: type the name and the password, take the download, and tap Play.
    std::vector<PhoneRun::Action> FirstSignInAndPlay() {
        std::vector<PhoneRun::Action> steps = {
            {"the sign-in form", [](ZqGameApp& app) { return At(app, Step::SignIn); },
             [](ZqGameApp&, InputSystem& input) { Tap(input, "SignIn/Login"); }},
            {"the login field", [](ZqGameApp&) { return true; },
             [](ZqGameApp&, InputSystem& input) { input.Type("erin"); }},
        };
        for (PhoneRun::Action& step : SignIn())
            steps.push_back(std::move(step));
        steps.push_back({"the size asked about",
                         [](ZqGameApp& app) {
                             return At(app, Step::Confirm) || At(app, Step::Downloading) || At(app, Step::Ready);
                         },
                         [](ZqGameApp& app, InputSystem& input) {
                             if (At(app, Step::Confirm)) Tap(input, "Primary");
                         }});
        steps.push_back({"the Play button", [](ZqGameApp& app) { return At(app, Step::Ready); },
                         [](ZqGameApp&, InputSystem& input) { Tap(input, "Primary"); }});
        return steps;
    }

    Path Content() const { return _home / "files" / "zq"; }

    LocalServer _server;
    TempDir _site;
    TempDir _home;
    MemoryLog _webLog;
    std::unique_ptr<WebServer> _web;
};

TEST_F(PhoneRoadTest, FromAnEmptyFolderToTheWorldThroughTheRelayThenNoBlobAgainThenOnlyWhatChanged) {
    ASSERT_FALSE(std::filesystem::exists(Content()));
    std::string token;
    PhoneRun first;
    first.Steps = {
        {"the sign-in form", [](ZqGameApp& app) { return At(app, Step::SignIn); },
         [](ZqGameApp&, InputSystem& input) {
             Shot("phone-signin.png");
             Tap(input, "SignIn/Login");
         }},
        // Typed text goes to the field that has the focus when the frame's ticks run, so a tap waits a frame.
        {"the login field", [](ZqGameApp&) { return true; },
         [](ZqGameApp&, InputSystem& input) { input.Type("erin"); }},
        {"the typed login", [](ZqGameApp&) { return true; },
         [](ZqGameApp&, InputSystem& input) { Tap(input, "SignIn/Password"); }},
        {"the password field", [](ZqGameApp&) { return true; },
         [](ZqGameApp&, InputSystem& input) { input.Type("secret1"); }},
        {"the typed password", [](ZqGameApp&) { return true; },
         [](ZqGameApp&, InputSystem& input) { Tap(input, "Primary"); }},
        // The packed sample game is a little above the size that the launcher fetches without asking, so the
        // launcher asks first, and the player's tap on its button starts the download.
        {"the size asked about",
         [](ZqGameApp& app) { return At(app, Step::Confirm) || At(app, Step::Downloading) || At(app, Step::Ready); },
         [](ZqGameApp& app, InputSystem& input) {
             if (At(app, Step::Confirm)) Tap(input, "Primary");
         }},
        {"the download under way",
         [](ZqGameApp& app) {
             const ZqContentUpdater* updater = app.Launcher.Launcher()->Updater();
             return At(app, Step::Ready) ||
                    (At(app, Step::Downloading) && updater && updater->BytesDone() * 3 > updater->BytesTotal());
         },
         [](ZqGameApp& app, InputSystem&) {
             if (At(app, Step::Downloading)) Shot("phone-progress.png");
         }},
        {"the Play button", [](ZqGameApp& app) { return At(app, Step::Ready); },
         [](ZqGameApp&, InputSystem& input) { Tap(input, "Primary"); }},
        {"the game's login page, uncovered",
         [](ZqGameApp& app) {
             return app.Lobby.Lobby() && app.Lobby.Lobby()->Current == ZqLobby::Page::Login && !app.Gate.Visible();
         },
         [](ZqGameApp& app, InputSystem& input) {
             Shot("phone-login.png");
             EXPECT_EQ(app.App.Config.Account, "erin") << "the launcher hands its name to the game";
             // It does not hand on the password, and the page says why it is asked again.
             const ZqUiKit::MessageBox* note = app.Lobby.SecondLoginNote();
             ASSERT_TRUE(note && note->Open());
             EXPECT_THAT(note->Text, HasSubstr("Signed in as erin."));
             // On the phone no field takes the keyboard by itself, so that the soft keyboard waits for a tap.
             const Element* password = app.Lobby.Lobby()->Root().FindDeep("Password");
             ASSERT_TRUE(password);
             TapAt(input, *password);
         }},
        // The account's name stands in the note, so the player's change of language writes it again in the new one.
        {"Ukrainian chosen in the lobby's language menu", [](ZqGameApp&) { return true; },
         [](ZqGameApp&, InputSystem&) { ZqLangUi::Choose("uk"); }},
        {"the note in Ukrainian",
         [](ZqGameApp& app) {
             const ZqUiKit::MessageBox* note = app.Lobby.SecondLoginNote();
             return note && note->Open() && note->Text.find("Signed in as") == std::string::npos;
         },
         [](ZqGameApp& app, InputSystem&) {
             EXPECT_THAT(app.Lobby.SecondLoginNote()->Text, HasSubstr("erin"));
             ZqLangUi::Choose("en");
         }},
        {"the note in English again",
         [](ZqGameApp& app) {
             const ZqUiKit::MessageBox* note = app.Lobby.SecondLoginNote();
             return note && note->Open() && note->Text.find("Signed in as erin.") != std::string::npos;
         },
         [](ZqGameApp&, InputSystem&) {}},
        {"the game's password field", [](ZqGameApp&) { return true; },
         [](ZqGameApp&, InputSystem& input) { input.Type("secret1"); }},
        {"the game's typed password", [](ZqGameApp&) { return true; },
         [](ZqGameApp&, InputSystem& input) { input.TapKey(Key::Return); }},
        {"the world list",
         [](ZqGameApp& app) { return app.Lobby.Lobby() && app.Lobby.Lobby()->Current == ZqLobby::Page::Worlds; },
         [](ZqGameApp& app, InputSystem&) {
             EXPECT_FALSE(app.Lobby.SecondLoginNote()) << "the note goes with the login";
             app.Lobby.Lobby()->ChooseWorld(0);
         }},
        {"the menu", [](ZqGameApp& app) { return app.Lobby.Lobby()->Current == ZqLobby::Page::Menu; },
         [](ZqGameApp& app, InputSystem&) { app.Lobby.Lobby()->Start(); }},
        // Enter waits until the camera has come to rest at the slot.
        {"the slots",
         [](ZqGameApp& app) {
             return app.Session() && app.Session()->State == SessionState::CharSelect && app.Lobby.Lobby()->TrackDone();
         },
         [](ZqGameApp& app, InputSystem&) { app.Lobby.Lobby()->ClickCreate(); }},
        {"the race page", [](ZqGameApp& app) { return app.Lobby.Lobby()->Current == ZqLobby::Page::Race; },
         [](ZqGameApp& app, InputSystem&) { app.Lobby.Lobby()->TourNext(); }},
        {"the class page", [](ZqGameApp& app) { return app.Lobby.Lobby()->Current == ZqLobby::Page::Attribute; },
         [](ZqGameApp&, InputSystem&) {}},
        {"the class page drawn", [](ZqGameApp&) { return true; },
         [](ZqGameApp&, InputSystem&) { Shot("phone-class.png"); }},
        // A picture shows the frame at the end of its step, so the page is left in the next.
        {"the class page left", [](ZqGameApp&) { return true; },
         [](ZqGameApp& app, InputSystem&) {
             app.Lobby.Lobby()->TourBack();
             app.Lobby.Lobby()->TourBack();
         }},
        {"the slots again",
         [](ZqGameApp& app) {
             return app.Lobby.Lobby()->Current == ZqLobby::Page::Select && app.Lobby.Lobby()->TrackDone();
         },
         [](ZqGameApp&, InputSystem& input) { input.TapKey(Key::Return); }},
        {"the world", [](ZqGameApp& app) { return app.Gate.WorldComplete; },
         [this, &token](ZqGameApp& app, InputSystem&) {
             Shot("phone-world.png");
             token = ZqBugLink::Current().Token();
             EXPECT_EQ(app.App.Config.AssetsRoot, Content() / "Assets" / "out") << "the game reads what it downloaded";
         }},
    };
    const ConsoleCapture console;
    first.Run(_home.Root(), _server.Server->LoginPort(), _web->Address());
    ASSERT_EQ(first.Failure, "") << first.Log.Text();
    EXPECT_EQ(first.ExitCode, 0);
    EXPECT_TRUE(first.Log.Has("in world: Erin serial")) << first.Log.Text();
    EXPECT_TRUE(console.Has("[zq] bug reports from the game: on ("))
        << "the launcher's sign-in brings the tester token";
    // Neither the typed password nor the sign-in token reaches a log or a file of the client's own, and the
    // settings are for their owner's eyes only.
    ASSERT_EQ(token.size(), 43u);
    EXPECT_FALSE(first.Log.Has("secret1"));
    EXPECT_FALSE(first.Log.Has(token));
    EXPECT_FALSE(console.Has(token) || console.Has("secret1")) << "nor the console";
    int settingsFiles = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(_home.Root())) {
        if (!entry.is_regular_file() || Files::IsInside(Content(), entry.path())) continue;
        const std::string text = Files::ReadText(entry.path());
        EXPECT_THAT(text, Not(HasSubstr("secret1"))) << entry.path();
        EXPECT_THAT(text, Not(HasSubstr(token))) << entry.path();
        if (entry.path().filename() != "settings.json") continue;
        ++settingsFiles;
        EXPECT_EQ(entry.status().permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    EXPECT_EQ(settingsFiles, 1);
    EXPECT_GE(_web->Stats.RelayChannels, 2) << "the login and the zone both went through the relay";
    const int blobs = _web->Stats.Blobs;
    EXPECT_GT(blobs, 100);
    const std::set<std::string> published = Installed(SampleGameFolder() / "ZqData");
    EXPECT_EQ(Installed(Content() / "ZqData"), published);

    // The content is complete: the next start signs in and offers Play without fetching a blob.
    PhoneRun second;
    second.Steps = SignIn();
    second.Steps.push_back({"the Play button", [](ZqGameApp& app) { return At(app, Step::Ready); }, {}});
    second.Run(_home.Root(), _server.Server->LoginPort(), _web->Address());
    ASSERT_EQ(second.Failure, "") << second.Log.Text();
    EXPECT_EQ(_web->Stats.Blobs, blobs);

    // Version 2 changes one file and drops another. Its one new blob is missing at first: the update fails with its
    // text and leaves every old file in place; once the blob is there, Retry fetches it alone and only then removes
    // the dropped file.
    TempDir game;
    LinkTree(SampleGameFolder(), game.Root(), {"ZqData", "Assets"});
    const std::string changed = "Assets/out_hd_bc/Map/lobby/tex/cobbles.dds";
    const std::string dropped = "Assets/out_hd_bc/Map/NeutralA/tex/cobbles.dds";
    const std::string before = Files::ReadText(Content() / changed);
    std::filesystem::remove(game / changed);
    game.Write(changed, "a new texture");
    std::filesystem::remove(game / dropped);
    Publish(game.Root(), "2");
    const std::string sha = ZqContentManifest::Sha256Hex(AsBytes(std::string_view("a new texture")));
    const Path blob = _site / "dist" / "blobs" / sha.substr(0, 2) / sha;
    std::filesystem::rename(blob, _site / "aside");

    PhoneRun third;
    third.Steps = SignIn();
    third.Steps.push_back({"the failed update", [](ZqGameApp& app) { return At(app, Step::Error); },
                           [&](ZqGameApp& app, InputSystem& input) {
                               Shot("phone-update-error.png");
                               EXPECT_THAT(app.Launcher.Launcher()->Status(), testing::HasSubstr("404"));
                               EXPECT_EQ(Files::ReadText(Content() / changed), before);
                               EXPECT_TRUE(Files::IsFile(Content() / dropped)) << "kept until the update succeeds";
                               std::filesystem::rename(_site / "aside", blob);
                               Tap(input, "Primary");
                           }});
    third.Steps.push_back({"the Play button", [](ZqGameApp& app) { return At(app, Step::Ready); }, {}});
    third.Run(_home.Root(), _server.Server->LoginPort(), _web->Address());
    ASSERT_EQ(third.Failure, "") << third.Log.Text();
    EXPECT_EQ(_web->Stats.Blobs, blobs + 1) << "only the changed file";
    EXPECT_EQ(Files::ReadText(Content() / changed), "a new texture");
    EXPECT_FALSE(std::filesystem::exists(Content() / dropped));
    EXPECT_EQ(Installed(Content() / "Assets"), Installed(game / "Assets"));
}

/// A ticket that the relay refuses and cannot renew brings the launcher's form back over the game's login page. What
/// the player types there is the form's: its Enter and Esc neither log in nor ask to quit on the page beneath.
TEST_F(PhoneRoadTest, KeysTypedIntoTheLaunchersFormOverTheGameStayWithTheForm) {
    PhoneRun run;
    run.Steps = FirstSignInAndPlay();
    run.Steps.push_back({"the game's login page; the ticket is refused",
                         [](ZqGameApp& app) {
                             return app.Lobby.Lobby() && app.Lobby.Lobby()->Current == ZqLobby::Page::Login &&
                                    !app.Gate.Visible();
                         },
                         [](ZqGameApp&, InputSystem&) { ZqRelay::RecordRefusal("bad_token", ""); }});
    run.Steps.push_back({"the launcher's form over the page",
                         [](ZqGameApp& app) { return At(app, Step::SignIn) && app.Enabled; },
                         [](ZqGameApp& app, InputSystem& input) {
                             EXPECT_TRUE(app.Launcher.InFront());
                             Tap(input, "SignIn/Password");
                         }});
    run.Steps.push_back({"the form's password field", [](ZqGameApp&) { return true; },
                         [](ZqGameApp&, InputSystem& input) {
                             Shot("launcher-over-login.png");
                             input.Type("wrong");
                             input.TapKey(Key::Return);
                         }});
    run.Steps.push_back({"Enter typed into the form", [](ZqGameApp&) { return true; },
                         [](ZqGameApp&, InputSystem& input) { input.TapKey(Key::Escape); }});
    run.Steps.push_back({"Esc typed into the form", [](ZqGameApp&) { return true; }, {}});
    run.Steps.push_back({"a few frames later", [frames = 0](ZqGameApp&) mutable { return ++frames > 20; },
                         [](ZqGameApp& app, InputSystem&) {
                             ZqLobby* lobby = app.Lobby.Lobby();
                             EXPECT_EQ(lobby->Current, ZqLobby::Page::Login);
                             EXPECT_FALSE(lobby->BoxOpen()) << "the page beneath asked something";
                             EXPECT_EQ(app.Session()->State, SessionState::Offline) << "Enter logged in beneath";
                             EXPECT_FALSE(app.Launcher.Launcher()->Done());
                         }});
    run.Run(_home.Root(), _server.Server->LoginPort(), _web->Address());
    ASSERT_EQ(run.Failure, "") << run.Log.Text();
}

/// The same over the world: in the keyboard scheme a W held while the form is in front walks no one beneath it.
TEST_F(PhoneRoadTest, AKeyHeldUnderTheLaunchersFormOverTheWorldWalksNoOne) {
    glm::vec3 before{};
    PhoneRun run;
    run.Steps = FirstSignInAndPlay();
    const std::vector<PhoneRun::Action> rest = {
        {"the game's login page",
         [](ZqGameApp& app) {
             return app.Lobby.Lobby() && app.Lobby.Lobby()->Current == ZqLobby::Page::Login && !app.Gate.Visible();
         },
         [](ZqGameApp& app, InputSystem& input) { TapAt(input, *app.Lobby.Lobby()->Root().FindDeep("Password")); }},
        {"the game's password field", [](ZqGameApp&) { return true; },
         [](ZqGameApp&, InputSystem& input) { input.Type("secret1"); }},
        {"the game's typed password", [](ZqGameApp&) { return true; },
         [](ZqGameApp&, InputSystem& input) { input.TapKey(Key::Return); }},
        {"the world list",
         [](ZqGameApp& app) { return app.Lobby.Lobby() && app.Lobby.Lobby()->Current == ZqLobby::Page::Worlds; },
         [](ZqGameApp& app, InputSystem&) { app.Lobby.Lobby()->ChooseWorld(0); }},
        {"the menu", [](ZqGameApp& app) { return app.Lobby.Lobby()->Current == ZqLobby::Page::Menu; },
         [](ZqGameApp& app, InputSystem&) { app.Lobby.Lobby()->Start(); }},
        {"the slots",
         [](ZqGameApp& app) {
             return app.Session() && app.Session()->State == SessionState::CharSelect && app.Lobby.Lobby()->TrackDone();
         },
         [](ZqGameApp&, InputSystem& input) { input.TapKey(Key::Return); }},
        // In the mouse scheme W only toggles walking and running; in the keyboard scheme it walks forward.
        {"the world", [](ZqGameApp& app) { return app.Gate.WorldComplete && app.Local(); },
         [](ZqGameApp&, InputSystem& input) { input.TapKey(Key::H); }},
        {"the keyboard scheme; the ticket is refused", [](ZqGameApp& app) { return app.App.KeyMode == 1; },
         [](ZqGameApp&, InputSystem&) { ZqRelay::RecordRefusal("bad_token", ""); }},
        {"the launcher's form over the world", [](ZqGameApp& app) { return app.Launcher.InFront(); },
         [&before](ZqGameApp& app, InputSystem& input) {
             Shot("launcher-over-world.png");
             before = app.Local()->Pos;
             input.PressKey(Key::W);
         }},
        {"W held a while", [frames = 0](ZqGameApp&) mutable { return ++frames > 30; },
         [&before](ZqGameApp& app, InputSystem& input) {
             EXPECT_EQ(app.Local()->Pos, before) << "the held W walked beneath the form";
             input.ReleaseKey(Key::W);
         }},
    };
    run.Steps.insert(run.Steps.end(), rest.begin(), rest.end());
    run.Run(_home.Root(), _server.Server->LoginPort(), _web->Address());
    ASSERT_EQ(run.Failure, "") << run.Log.Text();
}

}  // namespace
}  // namespace zq
