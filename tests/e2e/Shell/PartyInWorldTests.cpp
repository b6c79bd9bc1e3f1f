/*
 * Runs the real client as party leader beside a second, windowless player, both on one local
 * server and in one process. A hook called on each frame moves the second player along and then
 * advances a small state machine, whose stages go on only when the awaited state has arrived, in
 * the kick and hand-over stages on both sides. Texts seen on the window are copied into locals on
 * the way and compared after the client has quit, together with the stage reached. The first test
 * drives the pointer itself, the second queues its clicks in a hand.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/SessionScope.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/PartyExtrasFeature.h"
#include "App/Features/PartyWindowFeature.h"
#include "App/Features/WindowsFeature.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LoadingGate.h"
#include "ClientRun.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Graphics.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Hand.h"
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
    // Bobby is in the world before the client starts, so the leader finds him there on arriving.
    bob.EnterWorld("bobby", "pw", "Bobby");
    std::vector<std::string> arguments = OffscreenAutoLogin(server, game, home, "lead", "pw", "Leda");
    // The value stands right after its flag, so the entry behind "--size" is replaced. The flag
    // has to be in the list, and the change has to come before the platform is given the
    // arguments.
    arguments[std::ranges::find(arguments, "--size") - arguments.begin() + 1] = "1024x640";
    ScopedPlatform platform(arguments);
    MemoryLog log;
    // The stage outlives the run on purpose: when the client stops early, its value tells which
    // answer never came.
    enum Step { World, Invited, Joined, Kicked, Over } at = World;
    int wait = 0;
    std::string count;
    ClientHooks hooks{.ExtraLog = &log};
    hooks.EachFrame = [&](ZqGameApp& app) {
        // Ends a run that is stuck. A failed ASSERT in this hook leaves only the current call, so
        // the client plays on and the same stage is tried again; without this limit a stage that
        // never passes would keep the test running forever.
        if (app.App.Clock.Real > 5 * TestPatience.count()) return app.App.Quit(1);
        // Has to run before the early returns below, or the second player would stop receiving and
        // answering while the client loads or waits.
        bob.Frame();
        // Thins out the checks: with wait at 4 the next three frames return here and the fourth
        // goes on, which gives the window time to follow the model.
        if (wait > 0 && --wait > 0) return;
        SessionScope* login = app.Login();
        LoginFeatures* features = app.OfLogin();
        if (!login || !features || !app.Gate.WorldComplete || !app.Local()) return;
        ZqPartyWindow* party = FeatureOf<PartyWindowFeature>(*features).Window();
        const Step3Group& group = login->Step3.Group;
        // Set before the switch, so it holds after a stage that moved on as well as after one
        // whose condition was not met yet.
        wait = 4;
        switch (at) {
            case World:
                // The other player must be visible to this client before he is invited. He is
                // looked up by avatar serial, while the invite names him by his zone index; the
                // two are not interchangeable.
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
                // The party counts both players, but the window has a panel only for the other
                // one, hence 2 members and 1 panel. The size is tested first, so back() is never
                // called on an empty list. The level is waited for too, as it may come later than
                // the name.
                if (party->PanelsShown != 1 || group.Party.size() != 2 || group.Party.back().Level < 1) return;
                // Copied now, because the kick breaks up the party and the text would no longer
                // show two members.
                count = party->CountShown;
                if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
                    Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / "party-1024.png");
                // Panel 0 is the only one shown, so its kick button is Bobby's. The press goes to
                // the middle of the button in screen coordinates: a box at 100 with a width of 40
                // is hit at 120.
                const Rect box = party->Panel(0).Rect("kick_button").ScreenRect();
                InputSystem& input = *CanvasSystem::Current().Input();
                input.MoveMouse({box.X + box.Width / 2, box.Y + box.Height / 2});
                input.PressMouse();
                input.ReleaseMouse();
                at = Kicked;
                return;
            }
            case Kicked:
                // Waits for three things: the leader's model, Bobby's own model and the window.
                // Any one alone could change while another still shows the party.
                if (group.InParty() || bob.Character.Group.InParty() || party->PanelsShown != 0) return;
                at = Over;
                return app.App.Quit(0);
            case Over: return;
        }
    };
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    // Exit code 0 comes from the Kicked stage; the stage confirms that the run got that far.
    EXPECT_EQ(at, Over);
    EXPECT_NE(count.find("2/8"), std::string::npos) << count;
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The leader's side of the party window against a second player of the local server: the character menu's invite,
/// then by pointer the lock, a loot mode and the hand-over, each shown on the window as the server answers; a
/// lasting effect that the other member gains shows on their panel.
TEST(PartyInWorld, TheLeaderLocksChoosesTheLootModeAndHandsOverThroughTheWindow) {
    LocalServer server;
    GameFolder game;
    TempDir home;
    PlayedClient bob(server);
    bob.EnterWorld("bobby", "pw", "Bobby");
    // Without the variable the smaller screen is used. The same choice names the screenshots
    // below, so runs at different sizes do not overwrite each other.
    const char* size = std::getenv("ZQ_PARTY_SIZE");
    std::vector<std::string> arguments = OffscreenAutoLogin(server, game, home, "lead", "pw", "Leda");
    arguments[std::ranges::find(arguments, "--size") - arguments.begin() + 1] = size ? size : "1024x640";
    ScopedPlatform platform(arguments);
    MemoryLog log;
    enum Step { World, Invited, Joined, Locked, Effect, Loot, HandedOver, Over } at = World;
    int wait = 0;
    // Lives outside the hook, since its queued clicks are played over several frames.
    Hand hand;
    std::string locked, unlockedBefore, afterHandOver;
    // Does nothing unless a folder is named in the environment, so an ordinary run writes no
    // pictures.
    const auto shot = [](const std::string& name) {
        if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
            Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / name);
    };
    ClientHooks hooks{.ExtraLog = &log};
    hooks.EachFrame = [&](ZqGameApp& app) {
        if (app.App.Clock.Real > 5 * TestPatience.count()) return app.App.Quit(1);
        bob.Frame();
        // While clicks are left to play, the stages stand still; a stage therefore never judges
        // the result of a press that has not been made. With an empty hand this passes at once.
        if (!hand.Frame(*CanvasSystem::Current().Input())) return;
        if (wait > 0 && --wait > 0) return;
        SessionScope* login = app.Login();
        LoginFeatures* features = app.OfLogin();
        if (!login || !features || !app.Gate.WorldComplete || !app.Local()) return;
        ZqPartyWindow* window = FeatureOf<PartyWindowFeature>(*features).Window();
        const PartyExtrasFeature& party = FeatureOf<PartyExtrasFeature>(*features);
        const Step3Group& group = login->Step3.Group;
        const uint32_t bobSerial = bob.Session.AvatarSerial;
        wait = 4;
        switch (at) {
            case World:
                if (!window || !login->Model.TryGet(ObjKind::Player, bobSerial)) return;
                // Goes through the client's own command, which takes the avatar serial, where the
                // first test builds the message itself with the zone index.
                ASSERT_TRUE(app.App.Commands.Run(Command::PartyInvite, static_cast<int>(bobSerial)));
                at = Invited;
                return;
            case Invited:
                if (!bob.Character.Group.PartyAsk) return;
                ASSERT_TRUE(bob.Character.Group.AnswerParty(true));
                app.App.Commands.Run(Command::ToggleWindow, static_cast<int>(ZqWindows::Kind::Party));
                at = Joined;
                return;
            case Joined:
                // Leadership is awaited as well as the panel, because the text of the lock row
                // depends on it: a leader reads "Lock", a plain member "Leave".
                if (window->PanelsShown != 1 || !party.IsPartyLeader()) return;
                unlockedBefore = window->LockShown;
                hand.Click([frame = FeatureOf<WindowsFeature>(*features).Windows()->Of(ZqWindows::Kind::Party)] {
                    return &frame->Rect("lock_button");
                });
                at = Locked;
                return;
            case Locked: {
                // The flag turns only with the server's answer, so the text read next is the one
                // after the lock took effect.
                if (!party.Extras.Locked) return;
                locked = window->LockShown;
                // Bobby's class skill reaches the party around: each gains its effect, and hears of the other's.
                int32_t counter = 0;
                // Bobby casts on himself, with his own zone index and serial as the target, and
                // the effect spreads to the party from there.
                ASSERT_TRUE(bob.Character.Casting.Cast(ZqStep3Data::Sf(SfDef::ClassSkillType, 1), CombatKind::Player,
                                                       bob.Session.Base.ZoneIndex, bobSerial, 0, 0, 0, counter));
                at = Effect;
                return;
            }
            case Effect: {
                // Effects are kept by avatar serial. An entry may be absent or empty, and both
                // mean that nothing has been heard of Bobby's effect yet.
                const auto effects = party.Extras.Effects.find(bobSerial);
                if (effects == party.Extras.Effects.end() || effects->second.empty()) return;
                hand.Click([frame = FeatureOf<WindowsFeature>(*features).Windows()->Of(ZqWindows::Kind::Party)] {
                    return &frame->Rect("loot_mode", 2);
                });
                at = Loot;
                return;
            }
            case Loot:
                // The group's mode and the frame drawn for it are both awaited; with the mode
                // alone, the picture could be taken before the window has changed.
                if (group.PartyLootMode != 2 || window->LootFramesShown[2] != ZqPartyExtras::LootFrame(2, 2, true))
                    return;
                shot(Format("party-lead-{0}.png", size ? size : "1024x640"));
                hand.Click([window] { return &window->Panel(0).Rect("leader_change_button"); });
                at = HandedOver;
                return;
            case HandedOver:
                // Both clients must name Bobby as the leader, which shows that the hand-over
                // reached him and not only the one who gave it.
                if (group.PartyBoss != bobSerial || bob.Character.Group.PartyBoss != bobSerial) return;
                afterHandOver = window->LockShown;
                shot(Format("party-member-{0}.png", size ? size : "1024x640"));
                at = Over;
                return app.App.Quit(0);
            case Over: return;
        }
    };
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    EXPECT_EQ(at, Over);
    // One button is read three times: "Lock" as leader, "Unlock" once locked, and "Leave" after
    // the leadership has gone.
    EXPECT_EQ(unlockedBefore, "Lock");
    EXPECT_EQ(locked, "Unlock") << "the lock row follows the server's answer";
    EXPECT_EQ(afterHandOver, "Leave") << "a member's button leaves the party";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
