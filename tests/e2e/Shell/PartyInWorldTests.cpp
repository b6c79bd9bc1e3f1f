#include <cstdlib>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/PartyWindowFeature.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LoadingGate.h"
#include "ClientRun.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Graphics.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "Support/server/PlayedClient.h"
#include "UI/Windows/Party/ZqPartyWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

/// The party window in the running client against a second player of the local server, at the smaller screen: the
/// other player invites, the window lists them with their level, and the leader's kick button, pressed by pointer,
/// puts them out on both sides.
TEST(PartyInWorld, TheWindowListsTheOtherMemberAndTheKickButtonPutsThemOut) {
    LocalServer server;
    GameFolder game;
    TempDir home;
    PlayedClient bob(server);
    bob.EnterWorld("bobby", "pw", "Bobby");
    std::vector<std::string> arguments = OffscreenAutoLogin(server, game, home, "lead", "pw", "Leda");
    arguments[std::ranges::find(arguments, "--size") - arguments.begin() + 1] = "1024x640";
    ScopedPlatform platform(arguments);
    MemoryLog log;
    enum Step { World, Invited, Joined, Kicked, Over } at = World;
    int wait = 0;
    std::string count;
    ClientHooks hooks{.ExtraLog = &log};
    hooks.EachFrame = [&](ZqGameApp& app) {
        if (app.App.Clock.Real > 2 * TestPatience.count()) return app.App.Quit(1);
        bob.Frame();
        if (wait > 0 && --wait > 0) return;
        SessionScope* login = app.Login();
        LoginFeatures* features = app.OfLogin();
        if (!login || !features || !app.Gate.WorldComplete || !app.Local()) return;
        ZqPartyWindow* party = FeatureOf<PartyWindowFeature>(*features).Window();
        const Step3Group& group = login->Step3.Group;
        wait = 4;
        switch (at) {
            case World:
                if (!party || !login->Model.TryGet(ObjKind::Player, bob.Session.AvatarSerial)) return;
                // Leda leads: she invites, and Bobby's model says yes.
                ASSERT_TRUE(login->Session.Send(ZqStep3Feed::BuildPartyInvite(bob.Session.Base.ZoneIndex)));
                at = Invited;
                return;
            case Invited:
                if (!bob.Character.Group.PartyAsk) return;
                ASSERT_TRUE(bob.Character.Group.AnswerParty(true));
                app.App.Commands.Run(Command::ToggleWindow, static_cast<int>(ZqWindows::Kind::Party));
                at = Joined;
                return;
            case Joined: {
                if (party->PanelsShown != 1 || group.Party.size() != 2 || group.Party.back().Level < 1) return;
                count = party->CountShown;
                if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
                    Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / "party-1024.png");
                const Rect box = party->Panel(0).Rect("kick_button").ScreenRect();
                InputSystem& input = *CanvasSystem::Current().Input();
                input.MoveMouse({box.X + box.Width / 2, box.Y + box.Height / 2});
                input.PressMouse();
                input.ReleaseMouse();
                at = Kicked;
                return;
            }
            case Kicked:
                if (group.InParty() || bob.Character.Group.InParty() || party->PanelsShown != 0) return;
                at = Over;
                return app.App.Quit(0);
            case Over: return;
        }
    };
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    EXPECT_EQ(at, Over);
    EXPECT_NE(count.find("2/8"), std::string::npos) << count;
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
