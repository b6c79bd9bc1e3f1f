/*
 * Drives a real client inside the test process, against a server in the same process, through the
 * storage window and the trade window. The work is done in a hook that the client calls each
 * frame: it looks at the models and windows, and once the awaited state has come it moves the
 * mouse or types, then lets a few frames pass. The storage test keeps its script as a list of
 * steps and runs it in two client sessions that share one server; the trade test is a state
 * machine that also steps a second player. What the client shows is finally compared with what the
 * server holds.
 */
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/TradeWindowFeature.h"
#include "App/Features/TrunkWindowFeature.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "ClientRun.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Graphics.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "Support/server/PlayedClient.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Trade/ZqTradeWindow.h"
#include "UI/Windows/Trunk/ZqTrunkWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "server/Admin/AdminCommands.h"

namespace zq {
namespace {

// Typed when the storage is made and again at both logins, so the second session proves that the
// server kept it across the relog.
constexpr std::string_view Password = "tr4nk";

// Presses and releases at the middle of the element within one call, so the element must already
// be laid out on screen. A key held down by the caller stays held, which is how the Shift-press is
// made.
void Click(InputSystem& input, const Element& element) {
    const Rect box = element.ScreenRect();
    input.MoveMouse({box.X + box.Width / 2, box.Y + box.Height / 2});
    input.PressMouse();
    input.ReleaseMouse();
}

void Shot(std::string_view name) {
    // Without the variable no picture is written and the tests run the same, so no check may
    // depend on a picture.
    if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
        Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / std::string(name));
}

/// The serials of the items that the server keeps in the player's storage.
std::set<std::string> StoredOnServer(LocalServer& server, ZqGameApp& app) {
    // The command wants the player's zone index, which comes from the live session; call this from
    // inside a step, while the client is logged in.
    const std::string reply = server.Command(Format("/player inv {0}", app.Login()->Session.Base.ZoneIndex));
    std::set<std::string> stored;
    for (const std::string_view line : SplitLines(reply)) {
        const auto fields = AdminCommands::Split(line);
        // Only lines that begin with "slot" and have at least 14 fields count. Field 9 is the
        // storage code, compared as text, and field 3 the serial. A reply without such lines gives
        // an empty set, which the test reads as an empty storage.
        if (fields.size() >= 14 && fields[0] == "slot" && fields[9] == Format("{0}", StorageCode::Trunk))
            stored.insert(std::string(fields[3]));
    }
    return stored;
}

/// One run of the client in this process, stepped frame by frame through `steps`; each step waits for its
/// condition, then acts. A few frames pass between steps so that what was typed and clicked is drawn.
struct Steps {
    // Ready is asked once a frame until it returns true; Act then runs once, in that same frame,
    // so what Ready found still holds there.
    struct Step {
        std::string Name;
        // The window pointer is null until the feature has made its window, so the first steps
        // must allow for that. A condition may count its own calls, as the one that watches the
        // window for 20 frames does.
        std::function<bool(ZqGameApp&, ZqTrunkWindow*)> Ready;
        // May be null for a step that only waits. An ASSERT in it leaves just this function: the
        // run still goes on to the next step.
        std::function<void(ZqGameApp&, ZqTrunkWindow*, InputSystem&)> Act;
    };
    std::vector<Step> List;
    // Index of the step now waited for. Run does not set it back, so each client session needs its
    // own Steps.
    size_t At = 0;
    int Wait = 0;

    /// The name of the step that was not reached, empty when all were.
    std::string Run(LocalServer& server, const GameFolder& game, const TempDir& home, std::string_view size) {
        // The session logs in as the same account and character each time, which is what makes the
        // second run a relog.
        std::vector<std::string> arguments = OffscreenAutoLogin(server, game, home, "keeper", "pw", "Tilda");
        // Replaces the value that follows "--size" in the argument list; the list must hold that
        // option with a value after it.
        arguments[std::ranges::find(arguments, "--size") - arguments.begin() + 1] = std::string(size);
        ScopedPlatform platform(arguments);
        MemoryLog log;
        ClientHooks hooks{.ExtraLog = &log};
        hooks.EachFrame = [&](ZqGameApp& app) {
            // Bounds the whole run, not one step. A condition that never comes true ends here with
            // a failing exit code, and Run returns the name of the step that hung.
            if (app.App.Clock.Real > 5 * TestPatience.count()) return app.App.Quit(1);
            // With Wait at 4, the next four frames only count down, and the fifth asks the next
            // condition. Many steps have a condition that is always true, so this pause is all
            // that parts a click from the typing after it.
            if (Wait > 0) {
                --Wait;
                return;
            }
            // Comes after the pause, so the last step too gets its four frames before the client
            // quits.
            if (At >= List.size()) return app.App.Quit(0);
            LoginFeatures* features = app.OfLogin();
            ZqTrunkWindow* window = features ? FeatureOf<TrunkWindowFeature>(*features).Window() : nullptr;
            // No step is asked before the world is loaded and the avatar exists, so steps may use
            // the login, its features and the local player without checking them.
            if (!app.Gate.WorldComplete || !app.Local() || !features || !List[At].Ready(app, window)) return;
            InputSystem& input = *CanvasSystem::Current().Input();
            if (List[At].Act) List[At].Act(app, window, input);
            ++At;
            Wait = 4;
        };
        // Returns only when the client has quit, so the hook may hold references to the locals of
        // this function.
        EXPECT_EQ(RunClient(hooks), 0) << log.Text();
        return At < List.size() ? List[At].Name : std::string();
    }
};

/// The storage in the running client against the local server, by pointer and keys: made with a password and a
/// question, opened, an item put in by a Shift-press in the bag; after a relog opened again by typing the password, the
/// item taken out with a Shift-click; the window stays open with the avatar placed just inside its reach from where
/// it was opened, and closes with the avatar just beyond it.
TEST(TrunkInWorld, MadeFilledAndEmptiedAcrossARelogAndClosedJustBeyondItsReach) {
    // Server and home folder outlive both sessions; the storage made in the first is found by the
    // second because the server is the same one.
    LocalServer server;
    GameFolder game;
    TempDir home;
    // Serial of the item put in. It is set in the first session and looked for in the second,
    // since the serial stays the same when the item changes its place.
    uint16_t stored = 0;
    uint32_t purseBefore = 0;
    std::set<std::string> storedOnServer;
    // Makes a condition that holds once the window exists and shows the given board; a missing
    // window counts as not yet.
    const auto mode = [](int m) { return [m](ZqGameApp&, ZqTrunkWindow* w) { return w && w->TrunkMode() == m; }; };

    Steps first;
    first.List = {
        {"the world",
         [](ZqGameApp& app, ZqTrunkWindow*) { return FeatureOf<PlayWindows>(*app.OfLogin()).Windows() != nullptr; },
         [](ZqGameApp& app, ZqTrunkWindow*, InputSystem&) {
             // No keeper stands near the start: the window is measured from where it opened.
             ASSERT_TRUE(app.App.Commands.Run(Command::OpenTrunk, INT32_MAX));
         }},
        {"the create board with the server's answer on its cost",
         [](ZqGameApp& app, ZqTrunkWindow* w) {
             // The board can be up before the cost is known. While the state is 255 the answer is
             // still out, and the fee checked below would be read too early.
             return w && w->TrunkMode() == ZqTrunkWindow::Create && app.Login()->Step4.Trunk.CreateCostState != 255;
         },
         [&](ZqGameApp& app, ZqTrunkWindow* window, InputSystem& input) {
             // The server makes a storage for nothing, and the board says so.
             EXPECT_EQ(window->FeeShown(), "0");
             // Kept from before the storage is made, to be compared with the purse once the login
             // board has come up.
             purseBefore = app.Login()->Step3.Rizazi;
             Click(input, window->CreatePassword().GetElement());
         }},
        {"the password typed", [](ZqGameApp&, ZqTrunkWindow*) { return true; },
         [](ZqGameApp&, ZqTrunkWindow*, InputSystem& input) { input.Type(Password); }},
        {"the repeat field", [](ZqGameApp&, ZqTrunkWindow*) { return true; },
         [](ZqGameApp&, ZqTrunkWindow* window, InputSystem& input) {
             Click(input, window->CreateRepeat().GetElement());
         }},
        {"the repeat typed", [](ZqGameApp&, ZqTrunkWindow*) { return true; },
         [](ZqGameApp&, ZqTrunkWindow*, InputSystem& input) { input.Type(Password); }},
        {"the question button", [](ZqGameApp&, ZqTrunkWindow*) { return true; },
         [](ZqGameApp&, ZqTrunkWindow* window, InputSystem& input) { Click(input, *window->CreateHintButton()); }},
        {"the second question", [](ZqGameApp&, ZqTrunkWindow* w) { return w->HintIndex() == 1; },
         [](ZqGameApp&, ZqTrunkWindow* window, InputSystem& input) {
             Click(input, window->CreateAnswer().GetElement());
         }},
        {"the answer field", [](ZqGameApp&, ZqTrunkWindow*) { return true; },
         [](ZqGameApp&, ZqTrunkWindow*, InputSystem& input) { input.Type("ginger"); }},
        {"the form drawn",
         [](ZqGameApp&, ZqTrunkWindow* w) {
             // Pressing OK waits until all three fields hold exactly what was typed. A lost or
             // misdirected key therefore stops the run at this step instead of sending a wrong
             // form.
             return w->CreatePassword().Text() == Password && w->CreateRepeat().Text() == Password &&
                    w->CreateAnswer().Text() == "ginger";
         },
         [](ZqGameApp&, ZqTrunkWindow* window, InputSystem& input) {
             Shot("trunk-create-1280.png");
             Click(input, *window->CreateOkButton());
         }},
        {"the login board", mode(ZqTrunkWindow::Login),
         [&](ZqGameApp& app, ZqTrunkWindow* window, InputSystem& input) {
             EXPECT_EQ(app.Login()->Step3.Rizazi, purseBefore) << "the fee shown is the fee paid";
             // The reply carries the purse as the server has it, so the unchanged amount is
             // checked on both sides and not just in the client's model.
             EXPECT_EQ(server.Command("/gm as Tilda show me the money 0"),
                       Format("rizazi {0} gold {1}", purseBefore, app.Login()->Step3.Gold));
             Click(input, window->LoginPassword().GetElement());
         }},
        {"the login typed", [](ZqGameApp&, ZqTrunkWindow*) { return true; },
         [](ZqGameApp&, ZqTrunkWindow*, InputSystem& input) { input.Type(Password); }},
        {"Enter", [](ZqGameApp&, ZqTrunkWindow* w) { return w->LoginPassword().Text() == Password; },
         [](ZqGameApp&, ZqTrunkWindow*, InputSystem& input) { input.TapKey(Key::Return); }},
        {"the open storage", mode(ZqTrunkWindow::Items),
         [&](ZqGameApp& app, ZqTrunkWindow*, InputSystem& input) {
             // The slot number must not be negative because it is used below to find the item's
             // square in the bag.
             const HeldItem item = app.Login()->Step3.Items.FindIf(
                 [](const InvItem& held) { return held.Storage == StorageCode::Bag && held.Slot >= 0; });
             ASSERT_NE(item, nullptr);
             stored = item->Serial;
             // A Shift-press on the item in the bag puts it into the storage.
             const Element* slot = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory()->BagSlotRect(item->Slot);
             ASSERT_NE(slot, nullptr);
             // Shift is let go only in the next step, so it is still down in the frames in which
             // the client handles the click.
             input.PressKey(Key::LeftShift);
             Click(input, *slot);
         }},
        {"the item in the storage",
         [&](ZqGameApp& app, ZqTrunkWindow* w) {
             // Waits for both the model and the drawn window. The storage was empty, so its first
             // item is expected in slot 0.
             return app.Login()->Step4.Trunk.Trunk.contains(stored) && w->SlotSerialsShown[0] == stored;
         },
         [&](ZqGameApp& app, ZqTrunkWindow*, InputSystem& input) {
             input.ReleaseKey(Key::LeftShift);
             Shot("trunk-items-1280.png");
             // Read here because the query needs the running session; the result is judged after
             // the client has quit.
             storedOnServer = StoredOnServer(server, app);
         }},
    };
    const std::string missed = first.Run(server, game, home, "1280x720");
    // Stops the test here on failure: the second session has nothing to open or take out if the
    // first did not finish.
    ASSERT_EQ(missed, "");
    EXPECT_EQ(storedOnServer, std::set<std::string>{std::to_string(stored)});

    // The storage closes once the player stands 30 units or more from where it was opened.
    constexpr float Reach = 30;
    // The two distances are 29 and 31. Positions are accepted within 0.5, so "inside" means 28.5
    // to 29.5 and "beyond" 30.5 to 31.5, and neither range touches the limit of 30.
    constexpr float InsideReach = Reach - 1;
    constexpr float BeyondReach = Reach + 1;
    glm::vec3 openedAt{0};
    int framesInside = 0;
    // Stays at -1 if the window is never seen to close, which fails the distance check at the end.
    float closedAt = -1;
    const auto placeAt = [&](ZqGameApp& app, float distance) {
        // Moves along x alone, so the flat distance from the opening place equals the number
        // given. It is always measured from that place, not from where the avatar stands now.
        const glm::vec3 at = openedAt + glm::vec3(distance, 0, 0);
        server.Command(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", app.Session()->Base.ZoneIndex, at.x,
                              app.Local()->Pos.y, at.z));
    };
    int withdrawnTo = -1;
    Steps second;
    second.List = {
        {"the world again",
         [](ZqGameApp& app, ZqTrunkWindow*) { return FeatureOf<PlayWindows>(*app.OfLogin()).Windows() != nullptr; },
         [&](ZqGameApp& app, ZqTrunkWindow*, InputSystem&) {
             // Taken in the same frame in which the window is opened, so that it matches the place
             // the window measures from.
             openedAt = app.Local()->Pos;
             ASSERT_TRUE(app.App.Commands.Run(Command::OpenTrunk, INT32_MAX));
         }},
        {"the login board after the relog", mode(ZqTrunkWindow::Login),
         [](ZqGameApp&, ZqTrunkWindow* window, InputSystem& input) {
             // The password must not be remembered on the board from the session before.
             EXPECT_EQ(window->LoginPassword().Text(), "");
             Click(input, window->LoginPassword().GetElement());
         }},
        {"the password again", [](ZqGameApp&, ZqTrunkWindow*) { return true; },
         [](ZqGameApp&, ZqTrunkWindow*, InputSystem& input) { input.Type(Password); }},
        {"Enter again", [](ZqGameApp&, ZqTrunkWindow* w) { return w->LoginPassword().Text() == Password; },
         [](ZqGameApp&, ZqTrunkWindow*, InputSystem& input) { input.TapKey(Key::Return); }},
        {"the stored item shown",
         [&](ZqGameApp&, ZqTrunkWindow* w) {
             // The same serial in the first slot shows that the item itself came back from the
             // server, not merely one like it.
             return w->TrunkMode() == ZqTrunkWindow::Items && w->SlotSerialsShown[0] == stored;
         },
         [](ZqGameApp&, ZqTrunkWindow* window, InputSystem& input) {
             Shot("trunk-items-1024.png");
             Click(input, *window->Slot(0));
         }},
        {"the stored item on the cursor",
         [](ZqGameApp& app, ZqTrunkWindow*) { return FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->Holding(); },
         [&](ZqGameApp& app, ZqTrunkWindow*, InputSystem& input) {
             // Dropped on a free slot of the bag of its choice, it is taken out there.
             for (int s = 19; s >= 0 && withdrawnTo < 0; --s)
                 if (!app.Login()->Step3.Inventory.BagAt(s)) withdrawnTo = s;
             // The search goes down from slot 19 and takes the first free one: if only slots 0 to
             // 3 are filled, it is 19. The number is kept so that the next step can check that the
             // item landed just there.
             ASSERT_GE(withdrawnTo, 0);
             Click(input, *FeatureOf<PlayWindows>(*app.OfLogin()).Inventory()->BagSlotRect(withdrawnTo));
         }},
        {"the item back in the bag",
         [&](ZqGameApp& app, ZqTrunkWindow*) {
             const HeldItem item = app.Login()->Step3.Items.Find(stored);
             return item && item->Storage == StorageCode::Bag && app.Login()->Step4.Trunk.Trunk.empty();
         },
         [&](ZqGameApp& app, ZqTrunkWindow*, InputSystem&) {
             EXPECT_EQ(app.Login()->Step3.Items.Find(stored)->Slot, withdrawnTo);
             Shot("trunk-withdrawn-1024.png");
             storedOnServer = StoredOnServer(server, app);
             // The server moves the avatar, and the client learns of it later; the next step
             // therefore waits for the new position before it counts frames.
             placeAt(app, InsideReach);
         }},
        // The window is watched for some frames after the avatar stands just inside the reach.
        {"still open just inside",
         [&](ZqGameApp& app, ZqTrunkWindow* w) {
             // Frames count only while the avatar is at the new place and the items are still
             // shown. Should the window close too soon, the count stops and the run ends by its
             // time limit with this step's name.
             const float distance = ZqCoords::DistXZ(app.Local()->Pos, openedAt);
             if (std::abs(distance - InsideReach) > 0.5f || w->TrunkMode() != ZqTrunkWindow::Items) return false;
             return ++framesInside >= 20;
         },
         [&](ZqGameApp& app, ZqTrunkWindow*, InputSystem&) { placeAt(app, BeyondReach); }},
        {"closed just beyond",
         [&](ZqGameApp& app, ZqTrunkWindow* w) {
             if (w->TrunkMode() != ZqTrunkWindow::Hidden) return false;
             // The condition does not look at the distance but records it. A window that closed
             // while the avatar was still at 29 would pass this step and fail the comparison with
             // 31 afterwards.
             closedAt = ZqCoords::DistXZ(app.Local()->Pos, openedAt);
             return true;
         },
         nullptr},
    };
    EXPECT_EQ(second.Run(server, game, home, "1024x640"), "");
    EXPECT_NEAR(closedAt, BeyondReach, 0.5f) << "closed only once the avatar stood beyond the reach";
    // The set still held the item's serial from the first session, so it is empty only if the
    // server was asked again and no longer had the item.
    EXPECT_TRUE(storedOnServer.empty()) << "the server took it out too";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A trade in the running client against a second player of the local server: the partner asks, the client's
/// window shows both sides, the player drags a stack from the bag onto the trade, offers part of it through the
/// quantity box, types a bet, locks and confirms by pointer; afterwards both bags and purses are what the server
/// holds.
class TradeInWorld : public testing::TestWithParam<const char*> {};

TEST_P(TradeInWorld, TwoPlayersTradeAPartStackAndMoneyAndBothBagsMatchTheServer) {
    const std::string size = GetParam();
    LocalServer server;
    GameFolder game;
    TempDir home;
    PlayedClient bob(server);
    bob.EnterWorld("bob", "pw", "Bob");
    // Bob is in the world with his bag loaded before the client starts, as he must be there to be
    // seen and must have an item to offer.
    bob.PumpUntil([&] { return bob.Character.Inventory.InventoryLoaded; }, "Bob's bag");
    std::vector<std::string> arguments = OffscreenAutoLogin(server, game, home, "tilda", "pw", "Tilda");
    arguments[std::ranges::find(arguments, "--size") - arguments.begin() + 1] = size;
    ScopedPlatform platform(arguments);
    MemoryLog log;
    // Each state waits for its condition, acts and names the next. A return without a change of
    // state means that the same state is tried again.
    enum Step { World, Asked, Window, Drag, Drop, Box, Bet, Lock, Locked, Confirm, Done, Over } at = World;
    int wait = 0;
    uint16_t stack = 0;
    uint32_t stackBefore = 0;
    bool rich = false;
    std::set<std::string> mine, mineOnServer;
    ClientHooks hooks{.ExtraLog = &log};
    hooks.EachFrame = [&](ZqGameApp& app) {
        if (app.App.Clock.Real > 5 * TestPatience.count()) return app.App.Quit(1);
        // Runs ahead of the pause, so Bob's connection is served in every frame, even while the
        // client's side is waiting.
        bob.Frame();
        // With wait at 4, three frames return here and the fourth goes on. The pause is set again
        // before the switch, so a state that is not ready is also looked at only every fourth
        // frame.
        if (wait > 0 && --wait > 0) return;
        SessionScope* login = app.Login();
        LoginFeatures* features = app.OfLogin();
        if (!login || !features || !app.Gate.WorldComplete || !app.Local()) return;
        Step4Trade& trade = login->Step4.Trade;
        ZqTradeWindow* window = FeatureOf<TradeWindowFeature>(*features).Window();
        InputSystem& input = *CanvasSystem::Current().Input();
        wait = 4;
        switch (at) {
            case World:
                if (!window || !login->Model.TryGet(ObjKind::Player, bob.Session.AvatarSerial)) return;
                // This state is entered again until the money has arrived; the flag keeps the
                // command from being sent each time. The exact 1000 makes the sums at the end
                // certain.
                if (!rich) {
                    server.Command("/gm as Tilda show me the rizazi 1000");
                    rich = true;
                }
                if (login->Step3.Rizazi != 1000) return;
                ASSERT_TRUE(bob.Exchange.Trade.AskTrade(login->Session.Base.ZoneIndex, login->Session.AvatarSerial,
                                                        "Tilda", false));
                at = Asked;
                return;
            case Asked:
                if (!trade.Asked) return;
                // The question's bubble belongs to the event list; its yes answers through the trade model.
                ASSERT_TRUE(trade.AnswerTrade(true));
                at = Window;
                return;
            case Window: {
                // Both sides must have the trade open, or Bob's later offer and lock would come
                // before his own side knows of it.
                if (!window->TradeVisible() || !bob.Exchange.Trade.Trading) return;
                // At least two pieces are needed, since all but one are offered: of a stack of 2,
                // one goes and one stays.
                const HeldItem item = login->Step3.Items.FindIf([](const InvItem& held) {
                    return held.Storage == StorageCode::Bag && held.Amount() >= 2 && held.Def() &&
                           held.Def()->Stackable();
                });
                ASSERT_NE(item, nullptr);
                stack = item->Serial;
                stackBefore = item->Amount();
                // The stack is picked up in the bag and dropped on an own slot of the trade.
                const Element* slot = FeatureOf<PlayWindows>(*features).Inventory()->BagSlotRect(item->Slot);
                ASSERT_NE(slot, nullptr);
                const Rect box = slot->ScreenRect();
                input.MoveMouse({box.X + box.Width / 2, box.Y + box.Height / 2});
                // Press, move and release fall into three states with frames between them, so that
                // the client sees a drag and not a click. The button stays down until the Drop
                // state.
                input.PressMouse();
                at = Drag;
                return;
            }
            case Drag: {
                const Rect box = window->MySlot(3)->ScreenRect();
                input.MoveMouse({box.X + box.Width / 2, box.Y + box.Height / 2});
                at = Drop;
                return;
            }
            case Drop:
                input.ReleaseMouse();
                at = Box;
                return;
            case Box: {
                const auto& box = window->TradeQuantity();
                if (!box || !box->Open()) return;
                Element& root = *box->Root.Get();
                Click(input, root.Child(4));  // one less
                at = Bet;
                return;
            }
            case Bet: {
                const auto& box = window->TradeQuantity();
                // The box opens with the whole stack, and one press takes one off: a stack of 20
                // gives 19.
                EXPECT_EQ(box->Value, int64_t(stackBefore) - 1);
                Click(input, box->Root.Get()->Child(5));  // OK
                at = Lock;
                return;
            }
            case Lock:
                // Bob offers only after the client's own offer has come into the trade model. The
                // drop was on slot 3, but the offer is awaited at index 0.
                if (!trade.Mine[0]) return;
                ASSERT_TRUE(bob.Exchange.Trade.Offer(
                    bob.Character.Items.FindIf([](const InvItem& held) { return held.Storage == StorageCode::Bag; }),
                    1));
                Click(input, window->RizaziBet().GetElement());
                input.Type("150");
                at = Locked;
                return;
            case Locked:
                // Locking waits until Bob's item shows on the client's side, so the lock is made
                // on the complete offers.
                if (!trade.Theirs[0]) return;
                Shot("trade-offers-" + size + ".png");
                Click(input, *window->LockButton());
                ASSERT_TRUE(bob.Exchange.Trade.Lock(0, 0));
                at = Confirm;
                return;
            case Confirm:
                // Three facts are awaited: the client's lock is confirmed, the client knows that
                // Bob has locked, and Bob knows that the client has.
                if (!trade.LockConfirmed || !trade.PartnerLocked || !bob.Exchange.Trade.PartnerLocked) return;
                Shot("trade-locked-" + size + ".png");
                // Placed at the top of the screen, the window ends above the bars.
                EXPECT_LE(ZqTradeWindow::Size.y * window->Scale(), app.Hud->BarsTop() + 0.5f) << size;
                Click(input, *window->ConfirmButton());
                at = Done;
                return;
            case Done:
                // Bob confirms after the client has, and once only, because his own flag then
                // closes this branch. Later passes go on to wait for the end of the trade.
                if (trade.Trading && trade.OkSent && !bob.Exchange.Trade.OkSent) {
                    ASSERT_TRUE(bob.Exchange.Trade.Confirm());
                    return;
                }
                if (trade.Trading || bob.Exchange.Trade.Trading || window->TradeVisible()) return;
                // Both sets are taken in the same frame, after both models and the window have
                // closed, so no half-finished exchange is compared.
                mine = PlayedClient::HeldOf(login->Step3);
                mineOnServer = PlayedClient::HeldOnServer(server, login->Session.Base.ZoneIndex);
                EXPECT_EQ(login->Step3.Items.Find(stack)->Amount(), 1u) << "one of the stack stays";
                at = Over;
                return app.App.Quit(0);
            case Over: return;
        }
    };
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    // The exit code alone does not show that the trade ran to its end; the last state does.
    EXPECT_EQ(at, Over);
    EXPECT_EQ(mine, mineOnServer);
    // 1000 less the bet of 150 leaves 850.
    EXPECT_TRUE(mine.contains("money 850 0")) << testing::PrintToString(mine);
    // The client has quit and no longer steps Bob, so his remaining messages are taken in here
    // before his purse is read.
    bob.FramesUntil([&] { return bob.Held() == bob.HeldOnServer(); }, "Bob's bag as the server has it");
    EXPECT_EQ(bob.Character.Rizazi, 150u);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TradeInWorld, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Cuts the name at the "x", so "1280x720" becomes "1280". Sizes added
                             // later need different widths, as test names must be unique.
                             return std::string(info.param).substr(0, std::string(info.param).find('x'));
                         });

}  // namespace
}  // namespace zq
