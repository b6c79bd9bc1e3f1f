/*
 * Drives the game's controller with simulated keys, clicks and touches and checks what they do in
 * the world, in text fields, in open boxes and across logins. A test queues events on the virtual
 * devices; a frame helper then settles them, sets the real clock and lets the pointer input handle
 * them. Results are read from the models, from the last noted key action and from handlers that
 * the test adds for commands. The times given to the frames matter, because several actions refuse
 * a repeat that comes too soon. Derived fixtures add a HUD on canvases, a second login, or a voice
 * tick that runs ahead of the input.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/AutofarmFeature.h"
#include "App/Features/HudFeature.h"
#include "App/Features/MutantFeature.h"
#include "App/Features/PremiumFeature.h"
#include "App/Features/ScenarioFeature.h"
#include "App/Features/ServerEventsFeature.h"
#include "App/Features/SocialFeature.h"
#include "App/Features/StreamersFeature.h"
#include "App/Features/TrainingFeature.h"
#include "App/Features/VoiceFeature.h"
#include "App/Play/KeyActions.h"
#include "App/Play/KeyLog.h"
#include "App/Play/PointerInput.h"
#include "App/Play/TargetMemory.h"
#include "App/Play/ViewOptions.h"
#include "App/Session/WorldEntry.h"
#include "App/Session/ZoneDispatch.h"
#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Keys/ZqKeyMap.h"
#include "Game/Presentation/ZqChatRules.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/TempDir.h"
#include "UI/Hud/HudCharNames.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudLogin.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/HudSystemLog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqInput.h"
#include "UI/Kit/ZqCursor.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/ZqWindows.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {
namespace {

/// A controller in a map without engine or server: a session with a mover that sends nowhere, an avatar at the
/// origin, and a virtual keyboard and mouse whose frames the test settles itself.
class InWorldInputTest : public ::testing::Test {
protected:
    // The devices are attached before Start, and the session that Start leaves gets its mover
    // before the map is replaced. The mover's callback reports success without sending, so walking
    // works with no server.
    InWorldInputTest() {
        _app.App.Devices = &_input;
        _app.Start();
        ZqSession& session = *_app.Session();
        session.Mover.emplace(0, [this](Bytes) {
            ++_sent;
            return true;
        });
        _app.ReplaceMap({0, 0, 0}, 0);
        // H switches the move scheme and Esc cancels the target in this map. Tests that need other
        // bindings set a map of their own, and then these bindings can't be counted on.
        _app.Input->SetMap(ZqKeyMap::Parse("CANCEL_TARGET=ESC\nKEYBOARD_MOVE_METHOD=H\nMOVE_UP=W\n", 0));
    }

    /// The login's HUD and its feature, made as the running client makes them.
    std::unique_ptr<HudFeature> Hud() {
        _app.CreateHud();
        LoginFeatures& login = *_app.OfLogin();
        // The feature is built from references to the login's own eight features, so a change made
        // through the HUD and one made by a test meet in the same objects. CreateHud has to come
        // first, since the feature binds the HUD it makes.
        return std::make_unique<HudFeature>(
            _app.Login()->Context, _app.Zone, FeatureOf<PremiumFeature>(login), FeatureOf<MutantFeature>(login),
            FeatureOf<SocialFeature>(login), FeatureOf<ServerEventsFeature>(login), FeatureOf<StreamersFeature>(login),
            FeatureOf<ScenarioFeature>(login), FeatureOf<AutofarmFeature>(login), FeatureOf<TrainingFeature>(login));
    }

    /// One frame of input at `seconds` of real time.
    void Frame(double seconds) {
        // Settling turns the queued events into this frame's input, and the clock is set before
        // HandleInput because waits are measured against it. The helper runs neither the canvases
        // nor the ranked ticks, so a test that needs a focused field to receive keys, or Esc to
        // learn of a new window, runs those itself.
        _input.Settle();
        _app.App.Clock.Real = static_cast<float>(seconds);
        _app.Pointer.HandleInput();
    }

    /// `modifier` goes down and up again around a tap of `key`, all before the frame at `seconds` looks.
    void TapWith(Key modifier, Key key, double seconds) {
        // By the time the frame reads the devices the modifier is up again, so the chord has to be
        // recognised from the order of the frame's events and not from what is held.
        _input.PressKey(modifier);
        _input.TapKey(key);
        _input.ReleaseKey(modifier);
        Frame(seconds);
    }

    /// A monster, selected as the target; Esc is signed in to reach it.
    EntityRef Targeted(uint32_t serial = 7) {
        auto monster = std::make_shared<WorldEntity>(WorldEntity{.Kind = ObjKind::Monster, .Serial = serial});
        _app.Login()->Combat.Select(monster);
        // Runs the Esc rank alone. What signs in later stands above what signed in earlier, so the
        // moment of this call, relative to opening a window, decides which of the two Esc reaches
        // first.
        _app.App.Frame.Run(TickRank::Esc, TickRank::Esc);
        return monster;
    }

    /// A text field on `page`, which takes the keys once it is activated.
    static InputField& Field(Element& page) {
        // The input field sits on the outer box and edits the child's text, so the child has its
        // label before the field is attached.
        Element& box = page.Add("edit");
        Element& text = box.Add("text");
        text.Show<Label>();
        return box.Attach<InputField>(text);
    }

    // Declared first, so it is in place before the app is built and goes after the app is
    // destroyed.
    ScopedPlatform _platform;
    MemoryLog _log;
    ZqGameApp _app{_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
    InputSystem _input;
    int _sent = 0;
};

// The cases run in order on one pointer, so `Moves` is a running total and each row depends on the
// times and goals of the rows before it.
TEST_F(InWorldInputTest, GroundMovesSkipNearPointsAndHeldRepeatsWaitTwoHundredMs) {
    PointerInput& pointer = _app.Pointer;
    struct Case {
        const char* What;
        glm::vec3 Target;
        bool Press;
        double At;
        int Moves;
    };
    // The avatar stands at the origin: a point 9 units away is too near, one 30 units away is not.
    // After the move at 1.0 a repeat at 1.1 is inside the 200 ms and one at 1.25 is past them. The
    // repeat at 1.6 has waited long enough, but its point is 1 unit from the goal {0, 0, 60}, so
    // the total stays 2. A fresh press at the same 1.6 doesn't wait and makes it 3.
    const Case cases[] = {
        {"a press 9 units away", {9, 0, 0}, true, 1.0, 0},    {"a press 30 units away", {30, 0, 0}, true, 1.0, 1},
        {"a repeat 100 ms later", {0, 0, 60}, false, 1.1, 1}, {"a repeat 250 ms later", {0, 0, 60}, false, 1.25, 2},
        {"a repeat to the goal", {0, 0, 61}, false, 1.6, 2},  {"a fresh press at once", {-40, 0, 0}, true, 1.6, 3},
    };
    for (const Case& c : cases) {
        _app.App.Clock.Real = static_cast<float>(c.At);
        pointer.GroundClick(c.Target, c.Press);
        EXPECT_EQ(pointer.GroundMoves, c.Moves) << c.What;
    }
    // The point is far off and the click is a fresh press, so neither the distance nor the wait
    // can be what refuses this move.
    _app.Login()->Combat.MotionBusy = [] { return true; };
    pointer.GroundClick({100, 0, 100}, true);
    EXPECT_EQ(pointer.GroundMoves, 3) << "a busy motion takes no move";
}

// A click given on the move, the pointer gone on before the frame reads it, counts where the button went down: a
// press on a panel of the overlay that ends over the world is the panel's, and one on the world that ends over a
// panel is the world's.
TEST_F(InWorldInputTest, AClickCountsWhereTheButtonWentDownThoughThePointerMovedOn) {
    int worldPresses = 0;
    // One expression counts the press and claims it: after the increment the count is at least 1,
    // so the handler returns true. The subscription is kept in a local, which holds the handler
    // for the length of the test.
    const Subscription counted = _app.App.Interceptors.Add(InterceptRank::World, [&] { return ++worldPresses > 0; });
    // The overlay's panel at the top left; the pointer's y counts from the bottom of a screen 900 high.
    _app.Pointer.GuiRects = {{0, 0, 100, 100}};
    // Measured from the top, y 850 is 900 - 850 = 50, inside the 100 by 100 panel, while y 400 is
    // 500, well below it.
    const Vec2 onPanel{50, 850}, onWorld{500, 400};
    struct Case {
        const char* What;
        Vec2 Down, Up;
        int Presses;
    };
    const Case cases[] = {
        {"down on the panel, up over the world", onPanel, onWorld, 0},
        {"down on the world, up over the panel", onWorld, onPanel, 1},
    };
    double at = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        worldPresses = 0;
        _input.MoveMouse(c.Down);
        _input.PressMouse(0);
        _input.MoveMouse(c.Up);
        _input.ReleaseMouse(0);
        Frame(at += 1);
        EXPECT_EQ(worldPresses, c.Presses);
        // A frame without new events parts the cases, so no press or release of one is still
        // current when the next begins.
        Frame(at += 1);
    }
}

TEST_F(InWorldInputTest, KeysWalkInTheKeyboardSchemeAndStopOnceOnRelease) {
    _input.PressKey(Key::Up);
    Frame(1);
    EXPECT_FALSE(_app.Pointer.KeyMoving()) << "the mouse scheme leaves the arrow keys to the key map";
    _input.ReleaseKey(Key::Up);
    // KeyMode 0 is the mouse scheme and 1 the keyboard scheme. The tap at 1.1 switches to 1; had
    // the tap at 1.2 counted as well, the mode would be back at 0.
    _input.TapKey(Key::H);
    Frame(1.1);
    ASSERT_EQ(_app.App.KeyMode, 1);
    EXPECT_EQ(_app.Keys.LastKeyAction(), "KeyboardMoveMethod");
    _input.TapKey(Key::H);
    Frame(1.2);
    EXPECT_EQ(_app.App.KeyMode, 1) << "a second switch within a second is ignored";

    // The arrow is held through the frame instead of tapped, so that the walk is still under way
    // when it is read. The release, seen in the next frame, has to end both the key state and the
    // avatar's steering.
    _input.PressKey(Key::Up);
    Frame(2);
    EXPECT_TRUE(_app.Pointer.KeyMoving());
    EXPECT_TRUE(_app.Local()->Steering.Active());
    _input.ReleaseKey(Key::Up);
    Frame(2.1);
    EXPECT_FALSE(_app.Pointer.KeyMoving());
    EXPECT_FALSE(_app.Local()->Steering.Active()) << "the release stops the walk";
}

TEST_F(InWorldInputTest, AWorldTouchIsATapOrALongPressAndHoldsTheMouseStepsOff) {
    // In the world, its map loaded.
    _app.Session()->State = SessionState::InWorld;
    _app.Map()->Ready = true;
    _input.TouchDown(1, {400, 300});
    Frame(1);
    EXPECT_TRUE(_app.App.TouchActive) << "while a finger is down the mouse steps stand aside";
    _input.TouchUp(1, {400, 300});
    Frame(1.1);
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Touch:tap");
    // The flag is read after one more frame, not in the frame at 1.1 that handles the lifted
    // finger as a tap.
    Frame(1.2);
    EXPECT_FALSE(_app.App.TouchActive);

    _input.TouchDown(2, {400, 300});
    Frame(2);
    // No event is queued between the two frames. The finger resting for half a second is enough,
    // and the hold is noted while it is still down.
    Frame(2.5);
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Touch:hold");
    _input.TouchUp(2, {400, 300});
    Frame(2.6);
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Touch:hold") << "the release after a long press is no tap";

    // While the loading gate holds the input a tap does nothing, nor does it note anything.
    size_t noted = _app.Keys.Entries().size();
    {
        // The gate lasts as long as this block. It has to be gone before the dead player's tap
        // below, or that tap would be held back by the gate and show nothing about death.
        const auto gate = _app.App.Queries.Add(Query::LoadingHoldsInput, [] { return true; });
        _input.TouchDown(4, {400, 300});
        _input.TouchUp(4, {400, 300});
        Frame(2.8);
        // The number of entries is compared because the last action's text would look the same if
        // an equal note were added.
        EXPECT_EQ(_app.Keys.Entries().size(), noted) << "a tap behind the loading gate";
    }

    _app.Login()->Combat.Dead = true;
    noted = _app.Keys.Entries().size();
    _input.TouchDown(3, {400, 300});
    _input.TouchUp(3, {400, 300});
    Frame(3);
    EXPECT_EQ(_app.Keys.Entries().size(), noted) << "the dead tap nothing";
}

TEST_F(InWorldInputTest, EscDropsTheTargetOnceAndNotesIt) {
    CombatModel& combat = _app.Login()->Combat;
    const EntityRef monster = Targeted();
    ASSERT_EQ(combat.Target, monster);
    _input.TapKey(Key::Escape);
    Frame(1);
    EXPECT_FALSE(combat.Target);
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Esc:target");
    const size_t notes = _app.Keys.Entries().size();
    _input.TapKey(Key::Escape);
    Frame(2);
    EXPECT_EQ(_app.Keys.Entries().size(), notes) << "nothing left to undo notes nothing";
}

TEST_F(InWorldInputTest, ChordsActWhenTappedInsideOneFrameAndBeatTheirBareKeys) {
    // S is bound both bare and with Ctrl. If the bare key were matched first, the Ctrl chord below
    // would be noted as SkillWindow and leave the shadows alone.
    _app.Input->SetMap(ZqKeyMap::Parse("SKILL_WINDOW=S\nRENDER_SHADOW=CTRL+S\nHIDE_UI=ALT+H\nLOGOUT=ALT+L\n", 0));
    // Alt goes down and up again around a tap of H, all before the frame looks.
    TapWith(Key::LeftAlt, Key::H, 1);
    EXPECT_EQ(_app.Keys.LastKeyAction(), "HideUi");
    EXPECT_TRUE(_app.View.HideUi);

    // The map says CTRL without a side, and here the right-hand key answers it. It stays down over
    // two frames, so each tap of S is a chord of its own: the first turns the shadows on, the
    // second turns them off.
    _input.PressKey(Key::RightCtrl);
    _input.TapKey(Key::S);
    Frame(2);
    EXPECT_EQ(_app.Keys.LastKeyAction(), "RenderShadow");
    EXPECT_TRUE(_app.View.RenderShadows);
    _input.TapKey(Key::S);
    Frame(2.2);
    EXPECT_FALSE(_app.View.RenderShadows) << "held Ctrl, second S";
    // Ctrl goes up and S goes down within one frame. As the release comes first, S counts as a
    // bare key, so it is the order of the events and not their mere presence in the frame that
    // decides.
    _input.ReleaseKey(Key::RightCtrl);
    _input.TapKey(Key::S);
    Frame(3);
    EXPECT_EQ(_app.Keys.LastKeyAction(), "SkillWindow");
    EXPECT_FALSE(_app.View.RenderShadows);

    TapWith(Key::LeftAlt, Key::L, 4);
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Logout");
}

TEST_F(InWorldInputTest, EnterAndEscAnswerTheOpenBoxBeforeTheWorldSeesThem) {
    CanvasSystem canvases{&_input};
    Canvas& canvas = canvases.Create("boxes", 0);
    CombatModel& combat = _app.Login()->Combat;
    const EntityRef monster = Targeted();
    struct Case {
        int Type;
        Key Pressed;
        std::string_view Answer;  ///< "ok", "cancel" or "" for none
        bool StaysOpen;
    };
    // A box of type 3 answers Escape with its Cancel callback, while one of type 4 closes and
    // calls neither. The keypad's Enter confirms like the main one, and W, which is no answer,
    // leaves the box open.
    const Case cases[] = {
        {3, Key::Return, "ok", false},   {3, Key::Escape, "cancel", false},
        {4, Key::PadEnter, "ok", false}, {4, Key::Escape, "", false},
        {4, Key::W, "", true},
    };
    double now = 1;
    for (const Case& c : cases) {
        // Packs the type and the key into one number for the trace: a failure with type 4 reads as
        // 4000 plus the key's code.
        SCOPED_TRACE(c.Type * 1000 + int(c.Pressed));
        std::string answer;
        auto box = std::make_shared<ZqUiKit::MessageBox>();
        box->Root = ElementHandle(canvas.Root().Add("box"));
        box->Type = c.Type;
        box->Ok = [&] { answer = "ok"; };
        box->Cancel = [&] { answer = "cancel"; };
        ZqUiKit::LastMessage = box;
        _input.TapKey(c.Pressed);
        Frame(now += 1);
        EXPECT_EQ(answer, c.Answer);
        EXPECT_EQ(box->Open(), c.StaysOpen);
        EXPECT_EQ(combat.Target, monster) << "the box took the key, not the target";
        // The round with W leaves its box open. Closed here, it can't take the Esc that is meant
        // for the quantity input below.
        box->Close();
    }

    auto quantity = std::make_shared<ZqUiKit::NumInput>();
    quantity->Root = ElementHandle(canvas.Root().Add("quantity"));
    ZqUiKit::LastQuantity = quantity;
    _input.TapKey(Key::Escape);
    Frame(now += 1);
    EXPECT_FALSE(quantity->Open());
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Esc:quantity");
    EXPECT_EQ(combat.Target, monster);
    // Both are static and would outlast this test, while the elements their roots name belong to
    // its local canvases. Clearing them also leaves the target as the one thing that Esc can still
    // undo.
    ZqUiKit::LastMessage.reset();
    ZqUiKit::LastQuantity.reset();
    _input.TapKey(Key::Escape);
    Frame(now += 1);
    EXPECT_FALSE(combat.Target) << "with no box open Esc reaches the target";
}

TEST_F(InWorldInputTest, TheCursorFollowsAimAndHudAndLooksAgainEveryThirdFrame) {
    const TempDir empty;  // no cursor files: the states still change
    ZqCursor::Create(empty.Root(), {});
    PointerInput& pointer = _app.Pointer;
    // Attack is set by hand as a marker. No mouse has moved yet, so the update has no position to
    // judge and must leave the marker as it is.
    ZqCursor::Set(ZqCursor::State::Attack);
    pointer.UpdateCursor();
    EXPECT_EQ(ZqCursor::Instance->Current, ZqCursor::State::Attack) << "no mouse, no change";

    _input.MoveMouse({10, 10});
    _input.Settle();
    // The queries read these two flags by reference, so changing a flag changes the answer of the
    // next update without adding the query again.
    bool aiming = true, overHud = false;
    Subscription aim = _app.App.Queries.Add(Query::AimingForce, [&aiming] { return aiming; });
    Subscription hud = _app.App.Queries.Add(Query::PointerOverHud, [&overHud] { return overHud; });
    pointer.UpdateCursor();
    EXPECT_EQ(ZqCursor::Instance->Current, ZqCursor::State::Force);
    aiming = false;
    pointer.UpdateCursor();  // the first looking frame
    EXPECT_EQ(ZqCursor::Instance->Current, ZqCursor::State::Basic);
    // Npc is a marker that a look would replace, which makes it visible whether an update looked.
    // After the look above, two updates leave it alone and the third turns it back to Basic.
    ZqCursor::Set(ZqCursor::State::Npc);
    pointer.UpdateCursor();
    pointer.UpdateCursor();
    EXPECT_EQ(ZqCursor::Instance->Current, ZqCursor::State::Npc) << "between looks nothing changes";
    pointer.UpdateCursor();
    EXPECT_EQ(ZqCursor::Instance->Current, ZqCursor::State::Basic);
    // The update that follows is the first after a look, one that would otherwise leave the marker
    // alone. That it changes at once shows that the HUD doesn't wait for the third frame.
    overHud = true;
    ZqCursor::Set(ZqCursor::State::Npc);
    pointer.UpdateCursor();
    EXPECT_EQ(ZqCursor::Instance->Current, ZqCursor::State::Basic) << "over the HUD at once";
}

TEST_F(InWorldInputTest, DigitsKeepTargetsAndTabTurnsTheHotBarPage) {
    WorldModel& world = _app.Login()->Model;
    world.OnAppear({.Kind = ObjKind::Monster, .Index = 1, .Serial = 71, .X = 20});
    world.OnAppear({.Kind = ObjKind::Monster, .Index = 2, .Serial = 72, .X = -20});
    CombatModel& combat = _app.Login()->Combat;
    // Unlike TapWith, this keeps the modifier down while the frame reads the keys and lets go
    // afterwards.
    const auto chord = [this](Key modifier, Key key, double at) {
        _input.PressKey(modifier);
        _input.TapKey(key);
        Frame(at);
        _input.ReleaseKey(modifier);
    };
    combat.Select(world.TryGet(ObjKind::Monster, 71));
    // Ctrl with a digit keeps the selected monster, serial 71, on that digit. Monster 72 is then
    // selected, so the bare digit has to bring back something other than the current target.
    chord(Key::LeftCtrl, Key::Digit2, 1);
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Ctrl+2");
    combat.Select(world.TryGet(ObjKind::Monster, 72));
    _input.TapKey(Key::Digit2);
    Frame(1.1);
    ASSERT_TRUE(combat.Target);
    EXPECT_EQ(combat.Target->Serial, 71u) << "the digit brings the kept target back";
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Target2");

    // With the digits on the quick slots a digit uses its slot and still brings its kept target back.
    std::vector<int> used;
    Subscription slots = _app.App.Commands.Add(Command::UseLinkSlot, [&used](int slot) {
        used.push_back(slot);
        return true;
    });
    _app.KeysStep.NumberKeysUseSlots = true;
    combat.Select(world.TryGet(ObjKind::Monster, 72));
    _input.PressKey(Key::Digit2);
    Frame(1.15);
    _input.ReleaseKey(Key::Digit2);
    _app.KeysStep.NumberKeysUseSlots = false;
    // Slots count from 0, so digit 2 on the first page of the bar is slot 1.
    EXPECT_EQ(used, std::vector<int>{1});
    ASSERT_TRUE(combat.Target);
    EXPECT_EQ(combat.Target->Serial, 71u) << "the slot's digit selects the target kept on it too";
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Target2");

    // The entity is marked dead but stays in the model, so the digit still has an entity to find
    // and must pass over it because of the mark.
    world.TryGet(ObjKind::Monster, 71)->Dead = true;
    combat.Select(world.TryGet(ObjKind::Monster, 72));
    _input.TapKey(Key::Digit2);
    Frame(1.2);
    EXPECT_EQ(combat.Target->Serial, 72u) << "a kept target that died is skipped";
    chord(Key::LeftShift, Key::Tab, 1.3);
    EXPECT_EQ(combat.Target->Serial, 72u) << "no kept target is alive, so the cycle selects nothing";
    // Index 1 belongs to digit 2, counted from 0. With no living target to stop at, the cycle goes
    // round and comes back to it.
    EXPECT_EQ(FeatureOf<TargetMemory>(*_app.OfLogin()).Index, 1) << "and ends where it began";

    Step3HotBar& bar = _app.Login()->Step3.HotBar;
    bar.SetPage(0);
    // Page 1 is switched off and page 2 on, so a Tab from page 0 that merely added one would stop
    // at 1 instead of 2.
    bar.SetPageEnabled(1, false);
    bar.SetPageEnabled(2, true);
    _input.TapKey(Key::Tab);
    Frame(1.4);
    EXPECT_EQ(bar.LinkPage, 2) << "Tab goes to the next page that is on";
    // Alt stays down for both digits. Alt+4 opens page 3, counted from 0; digit 1 comes 100 ms
    // later, and had it counted, the page would be 0.
    _input.PressKey(Key::LeftAlt);
    _input.PressKey(Key::Digit4);
    Frame(1.5);
    EXPECT_EQ(bar.LinkPage, 3);
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Alt+4");
    _input.ReleaseKey(Key::Digit4);
    _input.PressKey(Key::Digit1);
    Frame(1.6);
    EXPECT_EQ(bar.LinkPage, 3) << "Alt changes the page at most every half second";
}

TEST_F(InWorldInputTest, KeysBelongToATextFieldOnlyWhileItIsEditedOnAShownPage) {
    CanvasSystem canvases{&_input};
    Canvas& canvas = canvases.Create("page", 0);
    Element& page = canvas.Root().Add("page");
    InputField& field = Field(page);
    EXPECT_FALSE(PointerInput::TextInputFocused());
    field.Activate();
    EXPECT_TRUE(PointerInput::TextInputFocused());
    // From here each condition is taken away and given back in turn: the page is hidden, the field
    // is made read-only, the edit is ended. As the others hold each time, every one of them is
    // shown to matter by itself.
    page.SetActive(false);
    EXPECT_FALSE(PointerInput::TextInputFocused()) << "a hidden page's field keeps no keys";
    page.SetActive(true);
    field.ReadOnly = true;
    EXPECT_FALSE(PointerInput::TextInputFocused());
    field.ReadOnly = false;
    field.Deactivate();
    EXPECT_FALSE(PointerInput::TextInputFocused());
}

/// The same controller with the HUD of its login, on canvases of its own. The login's features were made before the
/// HUD, so the HUD's feature made here stands for the binding that the next login makes.
class InWorldHudTest : public InWorldInputTest {
protected:
    void SetUp() override {
        // Built here and not in a constructor, because a fatal assertion needs a function that can
        // return early. If it fails in SetUp, the test body is not run with a missing HUD.
        _feature = Hud();
        ASSERT_TRUE(_app.Hud);
    }

    // As members of the derived class these go before the app and the input of the base, the
    // feature first and then the canvases, so the canvases don't outlive the input they point to.
    CanvasSystem _canvases{&_input};
    std::unique_ptr<HudFeature> _feature;
};

TEST_F(InWorldHudTest, ALogoutOrQuitInBattleIsRefusedInTheHudsSystemLines) {
    ZqSession& session = *_app.Session();
    session.State = SessionState::InWorld;
    int logouts = 0;
    Subscription counted = session.BeforeLogout.Connect([&logouts] { ++logouts; });
    _app.Input->SetMap(ZqKeyMap::Parse("LOGOUT=ALT+L\nQUIT=ALT+Q\n", 0));
    CombatModel& combat = _app.Login()->Combat;
    // One hit at the model's present time is enough to count as being in battle, the state in
    // which both chords below must be refused.
    combat.Battle.Hit(combat.NowMs());
    ASSERT_TRUE(combat.InBattle());

    size_t shown = 0;
    // Each row pairs a chord's key with the number of the text that refuses it. The HUD gets a
    // frame of its own after the input, and each refusal must add exactly one line.
    for (const auto& [key, text, at] : {std::tuple{Key::L, 2252, 1.0}, std::tuple{Key::Q, 2251, 2.0}}) {
        TapWith(Key::LeftAlt, key, at);
        _app.Hud->Frame(0.016f, at);
        ASSERT_EQ(_app.Hud->System->Lines.size(), ++shown) << text;
        EXPECT_EQ(_app.Hud->System->Lines.back().first, ZqStep3Data::Text(text));
        // The kept lines hold the plain text and the shown text holds its escaped form, so the
        // expected text is escaped before the search.
        EXPECT_NE(_app.Hud->System->ShownText().find(ZqChatRules::Escape(ZqStep3Data::Text(text))), std::string::npos);
    }
    EXPECT_EQ(logouts, 0);
    EXPECT_EQ(session.State, SessionState::InWorld);
}

TEST_F(InWorldHudTest, RecallKeysBringBackTypedLinesAndWhisperNamesIntoTheFocusedChat) {
    const HudLogin binding = _feature->Binding();
    _app.Input->SetMap(ZqKeyMap::Parse("PREV_SEND_MSG=ALT+UP\nPREV_WHISPER_CHAR=ALT+DOWN\n", 0));
    const auto press = [this](Key key, double at) { TapWith(Key::LeftAlt, key, at); };
    press(Key::Down, 1);
    EXPECT_TRUE(_app.Hud->Chat->Input->Text().empty()) << "nothing whispered yet";
    EXPECT_FALSE(_app.Hud->ChatFocused());

    // Sending fails without a zone server, yet what was typed is remembered; a line chat can't carry is not.
    for (const char* line : {"hello", "/Oksana привіт", "hello", "/Taras hi", "日本"})
        binding.Ask.SubmitChat(line);
    // Five lines went in and three are kept: the repeated "hello" is stored once and the last line
    // is refused. The two whispers give two names.
    EXPECT_EQ(_app.Zone.SentLines()->Count(), 3u);
    EXPECT_EQ(_app.Zone.WhisperNames()->Count(), 2u);

    double at = 2;
    // Recall runs from the newest line back and starts over after the oldest. The repeated "hello"
    // keeps its first place, so it comes third, behind both whispers, although it was typed again
    // between them.
    for (const char* expected : {"/Taras hi", "/Oksana привіт", "hello", "/Taras hi"}) {
        press(Key::Up, at += 1);
        EXPECT_EQ(_app.Hud->Chat->Input->Text(), expected);
    }
    EXPECT_TRUE(_app.Hud->ChatFocused());
    // Names come back as a whisper command with a space at the end, ready for the message. With
    // two of them the third press is at the first again, and each recall replaces what the line
    // held.
    for (const char* expected : {"/Taras ", "/Oksana ", "/Taras "}) {
        press(Key::Down, at += 1);
        EXPECT_EQ(_app.Hud->Chat->Input->Text(), expected);
    }
}

/// A monster chosen after a window opened stands above it for Esc. Two taps of Esc that a slow machine gathers
/// between two frames drop the target and then close the window, as they do when each has a frame of its own.
TEST_F(InWorldHudTest, EscTappedTwiceBetweenFramesDropsTheTargetAndThenClosesTheWindowUnderIt) {
    ZqSession& session = *_app.Session();
    session.State = SessionState::InWorld;
    HudMenus& menus = *_app.Hud->Menus;
    auto player = std::make_shared<WorldEntity>(WorldEntity{.Kind = ObjKind::Player, .Serial = 9001, .Name = "Ivo"});
    menus.OpenCharMenu(player.get());
    // Signs the open menu in for Esc before the monster is selected. Targeted then runs the same
    // rank again, which puts the target above the menu.
    _app.App.Frame.Run(TickRank::Esc, TickRank::Esc);
    Targeted();
    _input.TapKey(Key::Escape);
    _input.TapKey(Key::Escape);
    Frame(1);
    EXPECT_FALSE(_app.Login()->Combat.Target);
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Esc:target");
    // The first frame spends one tap on the target and keeps the other. The Esc step runs between
    // the frames, and no new key is tapped, so the menu can close in the second frame by the kept
    // tap alone.
    _app.App.Frame.Run(TickRank::Esc, TickRank::Esc);
    Frame(2);
    EXPECT_FALSE(menus.CharMenuOpen()) << "the second Esc was lost";
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Esc:window charmenu");
}

TEST_F(InWorldHudTest, TheHudsQuestionTakesEnterAndEscAndEscClosesTheCharacterMenu) {
    ZqSession& session = *_app.Session();
    session.State = SessionState::InWorld;
    CombatModel& combat = _app.Login()->Combat;
    const EntityRef monster = Targeted();
    HudMenus& menus = *_app.Hud->Menus;

    int yes = 0;
    // No Esc step is run after the question opens, so it has to take its keys directly, ahead of
    // the target that was signed in before.
    menus.Confirm("Throw it away?", [&yes] { ++yes; });
    _input.TapKey(Key::W);
    Frame(1);
    EXPECT_TRUE(menus.ConfirmOpen()) << "other keys leave the question open";
    _input.TapKey(Key::Escape);
    Frame(2);
    EXPECT_FALSE(menus.ConfirmOpen());
    EXPECT_EQ(combat.Target, monster) << "the question took Esc, not the target";
    menus.Confirm("Throw it away?", [&yes] { ++yes; });
    _input.TapKey(Key::PadEnter);
    Frame(3);
    // One call in all: the Esc that closed the first question did not count as a yes.
    EXPECT_EQ(yes, 1);

    // The character menu's entries go out as commands with the player's serial.
    std::vector<int> traded;
    Subscription trade = _app.App.Commands.Add(Command::TradeAsk, [&traded](int serial) {
        traded.push_back(serial);
        return true;
    });
    auto player = std::make_shared<WorldEntity>(WorldEntity{.Kind = ObjKind::Player, .Serial = 9001, .Name = "Ivo"});
    menus.OpenCharMenu(player.get());
    // The menu signs in after the target did, so this Esc closes the menu and leaves the monster
    // selected.
    _app.App.Frame.Run(TickRank::Esc, TickRank::Esc);
    _input.TapKey(Key::Escape);
    Frame(4);
    EXPECT_FALSE(menus.CharMenuOpen());
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Esc:window charmenu");
    EXPECT_EQ(combat.Target, monster);
    // Calls the HUD's binding as a click on the entry would, and the feature passes it on as a
    // command that the handler above records.
    _app.Hud->Login().Ask.CharMenu(CharMenuAction::Trade, 9001);
    EXPECT_EQ(traded, std::vector<int>{9001});

    // The bar's inventory button asks for the window command that the key runs.
    std::vector<int> windows;
    Subscription window = _app.App.Commands.Add(Command::ToggleWindow, [&windows](int kind) {
        windows.push_back(kind);
        return true;
    });
    // The callback is checked for being set before it is called, so a missing binding ends the
    // test with a plain failure.
    ASSERT_TRUE(_app.Hud->Login().Ask.ToggleInventory);
    _app.Hud->Login().Ask.ToggleInventory();
    EXPECT_EQ(windows, std::vector<int>{static_cast<int>(ZqWindows::Kind::Inventory)});
}

TEST_F(InWorldHudTest, TheHudsWindowKeysToggleTheBigMapTheRadarTheChatAndTheNames) {
    _app.Session()->State = SessionState::InWorld;
    ZqHud& hud = *_app.Hud;
    _app.Input->SetMap(
        ZqKeyMap::Parse("MINIMAP=M\nRADAR_WINDOW=R\nCHATING_MODE=T\nHIDE_CHAR_NAME=CTRL+N\nCANCEL_TARGET=ESC\n", 0));
    struct Case {
        const char* Note;
        Key Pressed;
        std::function<bool()> State;
    };
    const Case cases[] = {
        {"Minimap", Key::M, [&] { return hud.Radar->MinimapOpen(); }},
        {"RadarWindow", Key::R, [&] { return hud.Radar->RadarCollapsed(); }},
        {"ChatingMode", Key::T, [&] { return hud.ChatWindowOpen(); }},
        {"HideCharName", Key::N, [&] { return hud.CharNames->ShowCharNames; }},
    };
    double at = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        const bool before = c.State();
        // Two presses in each case, checked against the state found at the start: a state that
        // begins false must read true and then false. This leaves the HUD as it was for the next
        // case.
        for (const bool expected : {!before, before}) {
            if (c.Pressed == Key::N) _input.PressKey(Key::LeftCtrl);
            _input.TapKey(c.Pressed);
            Frame(at += 1);
            _input.ReleaseKey(Key::LeftCtrl);
            EXPECT_EQ(c.State(), expected);
            EXPECT_EQ(_app.Keys.LastKeyAction(), c.Note);
        }
    }
    // The big map that its key opened is what Esc closes.
    _input.TapKey(Key::M);
    Frame(at += 1);
    ASSERT_TRUE(hud.Radar->MinimapOpen());
    // The key opened the map after the last Esc step, so the step has to run again before Esc can
    // find the map.
    _app.App.Frame.Run(TickRank::Esc, TickRank::Esc);
    _input.TapKey(Key::Escape);
    Frame(at += 1);
    EXPECT_FALSE(hud.Radar->MinimapOpen());
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Esc:window map");
}

TEST_F(InWorldHudTest, EscInTheChatLineOnlyLeavesItAndTheEnterThatSendsALineAnswersNoQuestion) {
    _app.Session()->State = SessionState::InWorld;
    ZqHud& hud = *_app.Hud;
    hud.SetVisible(true);
    HudMenus& menus = *hud.Menus;
    // As in the running client: the canvas hands the frame's keys to the focused field before the controller looks.
    const auto frame = [&](double at) {
        _input.Settle();
        _canvases.Frame(at);
        _app.App.Clock.Real = static_cast<float>(at);
        _app.Pointer.HandleInput();
    };
    int yes = 0;
    menus.Confirm("Throw it away?", [&yes] { ++yes; });
    // The same Esc is tried on both routes. Without the canvases the controller itself finds the
    // line focused; with them the field has already ended its edit when the controller looks, and
    // the key must still not reach the question.
    for (const bool fieldFirst : {false, true}) {
        SCOPED_TRACE(fieldFirst ? "the field ends its edit first" : "the controller sees the focused line");
        hud.FocusChat();
        ASSERT_TRUE(hud.ChatFocused());
        if (fieldFirst) {
            // This frame lets the canvases run with the line focused, so the field is being edited
            // when the Esc of the next frame arrives.
            frame(0.9);
            _input.TapKey(Key::Escape);
            frame(1);
        } else {
            _input.TapKey(Key::Escape);
            _input.Settle();
            _app.Pointer.HandleInput();
        }
        EXPECT_FALSE(hud.ChatFocused());
        EXPECT_TRUE(menus.ConfirmOpen()) << "Esc left the chat line and kept the question";
        frame(1.1);
    }
    hud.FocusChat();
    frame(2);
    ASSERT_TRUE(hud.ChatFocused());
    // This Enter goes to the field through the canvases and ends the line. The controller sees the
    // same key in the same frame and must not use it as the answer; the Enter tapped after it
    // finds the line closed and is the yes.
    _input.TapKey(Key::Return);
    frame(2.1);
    EXPECT_FALSE(hud.ChatFocused());
    EXPECT_TRUE(menus.ConfirmOpen());
    EXPECT_EQ(yes, 0) << "the Enter that ended the line is the line's";
    _input.TapKey(Key::Return);
    frame(2.2);
    EXPECT_EQ(yes, 1);
}

TEST_F(InWorldHudTest, EnterOrTheKeypadsEnterOpensTheChatLine) {
    _app.Session()->State = SessionState::InWorld;
    ZqHud& hud = *_app.Hud;
    hud.SetVisible(true);
    double at = 1;
    for (const Key enter : {Key::Return, Key::PadEnter}) {
        SCOPED_TRACE(enter == Key::Return ? "Enter" : "the keypad's Enter");
        hud.BlurChat();
        // An idle frame after the blur, so that the Enter of the round before is gone and the line
        // is known to be closed before it is opened again.
        Frame(at += 1);
        ASSERT_FALSE(hud.ChatFocused());
        _input.TapKey(enter);
        Frame(at += 1);
        EXPECT_TRUE(hud.ChatFocused());
        EXPECT_EQ(_app.Keys.LastKeyAction(), "Enter");
    }
}

TEST_F(InWorldHudTest, WhatIsTypedAfterTheEnterInItsFrameReachesTheOpenedLineAndWhatCameBeforeDoesNot) {
    _app.Session()->State = SessionState::InWorld;
    ZqHud& hud = *_app.Hud;
    hud.SetVisible(true);
    // The canvas hands the frame's keys to a focused field before the controller looks, as in the running client.
    const auto frame = [&](double at) {
        _input.Settle();
        _canvases.Frame(at);
        _app.App.Clock.Real = static_cast<float>(at);
        _app.Pointer.HandleInput();
    };
    struct Case {
        const char* name;
        Key enter;
        const char* before;
        const char* after;
        const char* line;
        bool focused;
        // A key of the key map that goes down with the typing after the Enter (H switches the move scheme).
        Key bound = Key::None;
    };
    const Case cases[] = {
        {"a slash right after Enter", Key::Return, "", "/", "/", true},
        {"a slash right after the keypad's Enter", Key::PadEnter, "", "/w", "/w", true},
        {"keys before Enter stay the game's", Key::Return, "q", "/w Oksana", "/w Oksana", true},
        // A whisper that went out leaves its command in the line for the next one.
        {"Enter, a whisper and Enter in one frame", Key::Return, "", "/w Oksana hi", "/Oksana ", false},
        {"a bound key typed after Enter is the line's", Key::Return, "", "hi", "hi", true, Key::H},
    };
    double at = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hud.BlurChat();
        // The whisper round leaves its command in the line, so the text is emptied before each
        // case. The two idle frames then run with nothing typed, which clears the keys of the case
        // before.
        hud.SetInput("");
        frame(at += 1);
        frame(at += 1);
        ASSERT_FALSE(hud.ChatFocused());
        if (*c.before) _input.Type(c.before);
        // Remembered for each case, because H is bound to the scheme switch in the fixture's key
        // map: if it reached the game after the Enter, this mode would change.
        const int scheme = _app.App.KeyMode;
        _input.TapKey(c.enter);
        // A real key gives both a key event and a character, so the bound key is tapped here and
        // its letter is part of the text typed next.
        if (c.bound != Key::None) _input.TapKey(c.bound);
        _input.Type(c.after);
        // The case that ends unfocused gets a second Enter in the same frame. It comes after the
        // text, so it sends the line that the first Enter opened.
        if (!c.focused) _input.TapKey(Key::Return);
        frame(at += 1);
        EXPECT_EQ(hud.ChatFocused(), c.focused);
        EXPECT_EQ(hud.Chat->Input->Text(), c.line);
        EXPECT_EQ(_app.Keys.LastKeyAction(), "Enter");
        EXPECT_EQ(_app.App.KeyMode, scheme) << "no key typed after the Enter acts in the game";
        // The next frame's keys follow what the line already holds.
        if (c.focused) {
            // Shows that the text typed behind the Enter is handed over once: "/w" must become
            // "/w!" and not hold its first part twice.
            _input.Type("!");
            frame(at += 1);
            EXPECT_EQ(hud.Chat->Input->Text(), std::string(c.line) + "!");
        }
    }
}

TEST_F(InWorldInputTest, QuickSlotKeysUseTheSlotsOfTheCurrentPageAndWaitBeforeTheSameSlotAgain) {
    _app.Input->SetMap(ZqKeyMap::Parse("SLOT_1=F1\nSLOT_2=F2\n", 0));
    std::vector<int> used;
    Subscription slots = _app.App.Commands.Add(Command::UseLinkSlot, [&used](int slot) {
        used.push_back(slot);
        return true;
    });
    // Pages count from 0 and hold ten slots, so on page 2 the key F1 means 2 * 10 + 0 = 20, the
    // digit 0 means 2 * 10 + 9 = 29 and F2 means 2 * 10 + 1 = 21.
    _app.Login()->Step3.HotBar.LinkPage = 2;
    _input.TapKey(Key::F1);
    Frame(1);
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Slot1");
    _input.TapKey(Key::F1);
    Frame(1.1);
    EXPECT_EQ(used, std::vector<int>{20}) << "the first slot of the third page, once within half a second";

    // With the belt keys the digits hold the slots; 0 is the tenth.
    _app.KeysStep.NumberKeysUseSlots = true;
    _input.PressKey(Key::Digit0);
    // This is 0.2 seconds after the first use of F1, within the half second. It still works,
    // because the wait applies to the same slot and this is another one.
    Frame(1.2);
    _input.ReleaseKey(Key::Digit0);
    EXPECT_EQ(used, (std::vector<int>{20, 29}));
    EXPECT_EQ(_app.Keys.LastKeyAction(), "Slot10");

    // While a text field is edited the belt digits type and use nothing; the key map's slot key types nothing
    // and still uses its slot.
    CanvasSystem canvases{&_input};
    InputField& field = Field(canvases.Create("page", 0).Root());
    field.Activate();
    // This digit would use slot 21 if the field didn't have the keys. F2 names the same slot
    // later, so the 21 in the last check comes from F2.
    _input.PressKey(Key::Digit2);
    Frame(2);
    _input.ReleaseKey(Key::Digit2);
    EXPECT_EQ(used, (std::vector<int>{20, 29})) << "a digit typed into the field";
    _app.KeysStep.NumberKeysUseSlots = false;
    _input.TapKey(Key::F2);
    Frame(3);
    EXPECT_EQ(used, (std::vector<int>{20, 29, 21})) << "F2 while typing";
}

/// What the input topics keep of a login or a map entry goes with it: the next one starts as if the player had just
/// sat down.
class InWorldRelogTest : public InWorldInputTest {
protected:
    // The new session comes without the fixture's mover and map, so both are set up again in the
    // constructor's order.
    void NewLogin() {
        _app.Entry.NewSession();
        _app.Session()->Mover.emplace(0, [](Bytes) { return true; });
        _app.ReplaceMap({0, 0, 0}, 0);
    }
    EntityRef Appear(uint32_t serial) {
        WorldModel& world = _app.Login()->Model;
        world.OnAppear({.Kind = ObjKind::Monster, .Index = 1, .Serial = serial, .X = 20});
        return world.TryGet(ObjKind::Monster, serial);
    }
    /// What the cursor's look leaves when the pointer rests on `entity`.
    void Hover(const EntityRef& entity) { _app.Map()->Hovered = entity; }
};

TEST_F(InWorldRelogTest, WhatThePointerRestedOnIsNoAutomaticTargetOfTheNextLoginOrMapEntry) {
    _app.View.AutoTargetMode = true;
    const EntityRef first = Appear(71);
    // The pointer's look is stood in for by setting the hovered entity on the map; the next frame
    // turns it into the target.
    Hover(first);
    Frame(1);
    ASSERT_EQ(_app.Login()->Combat.Target, first) << "the automatic target takes the enemy under the pointer";

    NewLogin();
    // The new login gets a monster with the same serial as the old one, so a hover remembered by
    // its serial would find a match here and select it.
    Appear(71);
    Frame(3);
    EXPECT_FALSE(_app.Login()->Combat.Target) << "an entity of the last login";

    // This time the login stays and the map alone is replaced, so the hover has to go with the map
    // and not with the login.
    Hover(Appear(72));
    _app.ReplaceMap({0, 0, 0}, 0);
    Frame(5);
    EXPECT_FALSE(_app.Login()->Combat.Target) << "an entity of the last map entry";
}

TEST_F(InWorldRelogTest, KeyWaitsOfOneLoginHoldNoKeyOfTheNext) {
    std::vector<int> used;
    const auto count = [&used](int slot) {
        used.push_back(slot);
        return true;
    };
    // Uses the three keys that have a wait, in frames 10 ms apart: the quick slot, Alt with a
    // digit, and the scheme switch. One round therefore leaves a mark for each of them.
    const auto keys = [this](double at) {
        // The scheme switch loads the key map of the new scheme, so each round sets this one first.
        _app.Input->SetMap(ZqKeyMap::Parse("SLOT_1=F1\nKEYBOARD_MOVE_METHOD=H\n", 0));
        _input.TapKey(Key::F1);
        Frame(at);
        _input.PressKey(Key::LeftAlt);
        _input.TapKey(Key::Digit3);
        Frame(at + 0.01);
        _input.ReleaseKey(Key::LeftAlt);
        _input.TapKey(Key::H);
        Frame(at + 0.02);
    };
    Subscription slots = _app.App.Commands.Add(Command::UseLinkSlot, count);
    keys(1);
    ASSERT_EQ(used.size(), 1u);
    // Alt with digit 3 opens page 2, counted from 0.
    ASSERT_EQ(_app.Login()->Step3.HotBar.LinkPage, 2);
    ASSERT_EQ(_app.App.KeyMode, 1);

    // Each login's session clock starts again from nought, and the keys wait on it.
    NewLogin();
    slots = _app.App.Commands.Add(Command::UseLinkSlot, count);
    // A mark left at the old login's time would lie ahead of a session clock that has just started
    // from nought, and each of these keys would be held back until the clock had caught up.
    keys(2);
    EXPECT_EQ(used.size(), 2u) << "the quick slot's key";
    EXPECT_EQ(_app.Login()->Step3.HotBar.LinkPage, 2) << "Alt with a digit";
    // The mode belongs to the app and was still 1 from the last login, so one accepted switch
    // takes it back to 0.
    EXPECT_EQ(_app.App.KeyMode, 0) << "the scheme switch";
}

/// The same controller while voice chat waits for a new push-to-talk button: the voice tick runs before the input
/// step in every frame, as in the game.
class PushToTalkRebindTest : public InWorldInputTest {
protected:
    // The voice settings are shared and outlive the fixture, so the button is remembered here and
    // put back when the fixture goes.
    PushToTalkRebindTest() : _before(VoiceSettings::Current().pttKey) {}
    ~PushToTalkRebindTest() override { VoiceSettings::Current().pttKey = _before; }

    VoiceFeature& Voice() { return FeatureOf<VoiceFeature>(*_app.OfLogin()); }
    void VoiceFrame(double seconds) {
        _input.Settle();
        _app.App.Clock.Real = static_cast<float>(seconds);
        // The rebind takes its key in this tick. If the input step ran first, the key would have
        // acted in the game before voice could claim it.
        _app.App.Frame.Run(TickRank::Voice, TickRank::Voice);
        _app.Pointer.HandleInput();
    }

    std::string _before;
};

TEST_F(PushToTalkRebindTest, TheKeyThatBecomesPushToTalkDoesNothingElseInThatFrame) {
    // H is chosen because the fixture's key map binds it to the scheme switch, so a key that leaks
    // through shows as KeyMode 1.
    Voice().BeginRebind();
    _input.TapKey(Key::H);
    VoiceFrame(1);
    EXPECT_FALSE(Voice().Rebinding);
    EXPECT_EQ(VoiceSettings::Current().pttKey, "kb:" + std::string(KeyName(Key::H)));
    EXPECT_EQ(_app.App.KeyMode, 0) << "H also switched to walking by keys";

    _input.TapKey(Key::H);
    VoiceFrame(1.1);
    EXPECT_EQ(_app.App.KeyMode, 1) << "in the next frame the key is the game's again";
}

TEST_F(PushToTalkRebindTest, EscapeOrThePhonesBackKeyCancelsTheRebindAndActsNoFurther) {
    // A known value other than any key used below, so it is plain that the cancel leaves the
    // setting alone.
    VoiceSettings::Current().pttKey = "mouse:middle";
    CombatModel& combat = _app.Login()->Combat;
    Targeted();
    for (const Key cancel : {Key::Escape, Key::Back}) {
        SCOPED_TRACE(std::string(KeyName(cancel)));
        Voice().BeginRebind();
        // Gives the target its place for Esc in each round, so that the pending rebind is what
        // stands between the key and the target.
        _app.App.Frame.Run(TickRank::Esc, TickRank::Esc);
        _input.TapKey(cancel);
        VoiceFrame(2);
        EXPECT_FALSE(Voice().Rebinding);
        EXPECT_EQ(VoiceSettings::Current().pttKey, "mouse:middle");
        EXPECT_TRUE(combat.Target) << "the Esc that cancelled also dropped the target";
    }
    _app.App.Frame.Run(TickRank::Esc, TickRank::Esc);
    // The same key with no rebind pending drops the target, which shows that the rounds above
    // spared it because of the rebind.
    _input.TapKey(Key::Escape);
    VoiceFrame(2.1);
    EXPECT_FALSE(combat.Target) << "afterwards Esc is the game's again";
}

}  // namespace
}  // namespace zq
