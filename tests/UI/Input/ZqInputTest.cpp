/*
 * Feeds simulated key, touch-keyboard and gamepad events through an InputSystem and checks the
 * game actions that come out. The tests queue events, call Settle to turn them into one frame's
 * state, then ask ZqInput, ZqMobileBack or ZqGamepadControls what that frame means. Clocks are
 * passed in as lambdas or plain numbers, so timing results don't depend on how fast the tests run.
 * ZqMobileBack keeps its state in statics, so its tests call Reset first. The gamepad test
 * replaces the command callbacks with ones that write to a log and compares the whole log in
 * order.
 */
#include <gtest/gtest.h>

#include "UI/Input/ZqInput.h"

namespace zq {
namespace {

// The last three rows are codes without a key: ToKey must give an empty optional for them rather
// than some default key.
TEST(ZqInput, VirtualKeysMapOntoTheKeyboard) {
    const struct {
        int32_t Vk;
        std::optional<Key> Expected;
    } table[] = {{48, Key::Digit0},   {57, Key::Digit9}, {65, Key::A},          {90, Key::Z},
                 {96, Key::Pad0},     {105, Key::Pad9},  {112, Key::F1},        {123, Key::F12},
                 {13, Key::Return},   {27, Key::Escape}, {186, Key::Semicolon}, {222, Key::Apostrophe},
                 {219, std::nullopt}, {8, std::nullopt}, {17, std::nullopt}};
    for (const auto& row : table)
        EXPECT_EQ(ZqInput::ToKey(row.Vk), row.Expected) << row.Vk;
}

TEST(ZqInput, ActionsFollowTheKeyMapAndTheTextFocus) {
    InputSystem keyboard;
    // The clock gives seconds and NowMs gives milliseconds, so 1.5 reads back as 1500.
    ZqInput input(&keyboard, ZqKeyMap::Parse("INVENTORY=I\nOPTION_WINDOW=CTRL+O\nMINIMAP=[\n"), [] { return 1.5; });
    EXPECT_EQ(input.NowMs(), 1500);
    keyboard.PressKey(Key::I);
    // The right-hand Ctrl is used on purpose: the side-neutral code 17 must count as held for it
    // too.
    keyboard.PressKey(Key::RightCtrl);
    keyboard.Settle();
    EXPECT_TRUE(input.VkHeld(17));
    // VkDown finds no key for 17, as in the table above, so a modifier shows up in VkHeld alone.
    EXPECT_FALSE(input.VkDown(17));
    EXPECT_TRUE(input.VkDown(73));
    EXPECT_TRUE(input.Pressed(ZqAction::Inventory));
    EXPECT_TRUE(input.Held(ZqAction::Inventory));
    EXPECT_TRUE(input.KeyHeld(ZqAction::Inventory));
    // Text focus silences KeyHeld but not Held, so callers that must ignore typing have to ask
    // KeyHeld.
    input.TextFocus = true;
    EXPECT_FALSE(input.KeyHeld(ZqAction::Inventory));
    EXPECT_TRUE(input.Held(ZqAction::Inventory));
    input.TextFocus = false;
    keyboard.PressKey(Key::LeftBracket);
    // Ctrl is still down from the first frame, which completes CTRL+O.
    keyboard.PressKey(Key::O);
    keyboard.Settle();
    EXPECT_FALSE(input.Held(ZqAction::Minimap));  // the bracket key has no virtual-key code here
    EXPECT_TRUE(input.Held(ZqAction::OptionWindow));
    EXPECT_TRUE(input.AnyKeyDown());

    // With no keyboard and an empty clock the queries must answer false instead of touching the
    // null pointer.
    const ZqInput none(nullptr, {}, nullptr);
    EXPECT_FALSE(none.VkHeld(16));
    EXPECT_FALSE(none.AnyKeyDown());
}

/// Alt held down in one frame and a quick Q tapped with Alt let go in the next still quit; Ctrl let go before a digit
/// is tapped leaves a plain digit.
TEST(ZqInput, AChordWhoseModifierIsLetGoInTheFrameOfItsKeyCounts) {
    InputSystem keyboard;
    ZqInput input(&keyboard, ZqKeyMap::Parse("QUIT=ALT+Q\nSHOUT1=CTRL+1\n"), [] { return 10.0; });
    keyboard.PressKey(Key::LeftAlt);
    keyboard.Settle();
    EXPECT_FALSE(input.Pressed(ZqAction::Quit));
    // The tap is queued before the release, so Alt is already up when the frame is read. Looking
    // only at the final key state would miss the chord; the order of events within the frame
    // decides.
    keyboard.TapKey(Key::Q);
    keyboard.ReleaseKey(Key::LeftAlt);
    keyboard.Settle();
    EXPECT_TRUE(input.Pressed(ZqAction::Quit));

    keyboard.PressKey(Key::LeftCtrl);
    keyboard.Settle();
    // Here the order is reversed, release before tap, so CTRL+1 must not fire although both happen
    // in one frame.
    keyboard.ReleaseKey(Key::LeftCtrl);
    keyboard.TapKey(Key::Digit1);
    keyboard.Settle();
    EXPECT_FALSE(input.Pressed(ZqAction::Shout1));
    EXPECT_FALSE(input.VkHeld(17));
}

TEST(ZqMobileBack, TheBackKeyThatHidesTheKeyboardIsNoEscape) {
    InputSystem keyboard;
    ZqMobileBack::Reset();
    keyboard.TapKey(Key::Escape);
    keyboard.Settle();
    // Records that the keyboard was showing at second 10. An Escape 0.2 s later is swallowed, and
    // one 0.5 s later counts again, so the quiet time ends somewhere between the two.
    ZqMobileBack::Update(true, 10);
    EXPECT_FALSE(ZqMobileBack::Esc(&keyboard, true, 10.2));
    // With the flag false the same moment is not filtered at all.
    EXPECT_TRUE(ZqMobileBack::Esc(&keyboard, false, 10.2));
    EXPECT_TRUE(ZqMobileBack::Esc(&keyboard, true, 10.5));
    // Settling again without new events ends the tap, so Escape is no longer down in this frame.
    keyboard.Settle();
    EXPECT_FALSE(ZqMobileBack::Esc(&keyboard, true, 20));
    EXPECT_FALSE(ZqMobileBack::Esc(nullptr, false, 20));
}

TEST(ZqMobileBack, ThePhonesBackKeyIsItsEsc) {
    InputSystem keyboard;
    ZqMobileBack::Reset();
    ZqInput keys(&keyboard, ZqKeyMap::Parse(""), [] { return 0.0; });
    keyboard.TapKey(Key::Back);
    keyboard.Settle();
    EXPECT_TRUE(ZqMobileBack::Esc(&keyboard, true, 10));
    // The Back key has to arrive on both routes, through Esc and as virtual key 27, and must not
    // also pass for Return (13).
    EXPECT_TRUE(keys.VkDown(27));
    EXPECT_FALSE(keys.VkDown(13));
    keyboard.Settle();
    EXPECT_FALSE(keys.VkDown(27));
}

TEST(ZqGamepadControls, SticksFacesAndShoulders) {
    std::vector<std::string> log;
    // Starts at a value no stick can give, so the first check for zero proves that StickPad was
    // really called.
    Vec2 stick(9);
    ZqPadCommands commands;
    commands.StickPad = [&](Vec2 value) { stick = value; };
    commands.TouchInWorld = [] { return true; };
    commands.DragCamera = [&](Vec2 by) {
        log.push_back(by.x > 0 ? "camera right" : by.x < 0 ? "camera left" : by.y < 0 ? "camera up" : "camera down");
        return true;
    };
    commands.TouchLoot = [&] { log.push_back("loot"); };
    commands.TouchSlot = [&](int slot) { log.push_back("slot " + std::to_string(slot)); };
    commands.TouchAttack = [&](bool first) { log.push_back(first ? "attack" : "attack held"); };
    commands.TouchUsePotion = [&](int potion) { log.push_back("potion " + std::to_string(potion)); };
    commands.TouchNextTarget = [&] { log.push_back("next target"); };
    commands.TouchEnemyPlayer = [&] { log.push_back("enemy"); };
    InputSystem input;
    input.Queue({.Type = InputEvent::PadAdded});
    ZqGamepadControls pad(commands);
    // One game frame: Settle has to come before Update, or the pad would still show the previous
    // frame's state.
    const auto frame = [&] {
        input.Settle();
        pad.Update(&input.Pad(), 0.1f);
    };

    // The dead zone ends between 0.18 and 0.19. Beyond it the value is passed on as it is, 0.19,
    // not rescaled to start from zero.
    input.PadAxisMove(PadAxis::LeftX, 0.18f);
    frame();
    EXPECT_EQ(stick, Vec2(0));
    input.PadAxisMove(PadAxis::LeftX, 0.19f);
    input.PadAxisMove(PadAxis::RightX, 1);
    frame();
    EXPECT_EQ(stick, Vec2(0.19f, 0));
    // Pushed up, which pads report as a negative y, walks forwards and tilts the camera the other way to a drag up.
    input.PadAxisMove(PadAxis::LeftX, 0);
    input.PadAxisMove(PadAxis::LeftY, -0.5f);
    input.PadAxisMove(PadAxis::RightX, 0);
    input.PadAxisMove(PadAxis::RightY, -1);
    frame();
    EXPECT_EQ(stick, Vec2(0, 0.5f));
    input.PadAxisMove(PadAxis::LeftY, 0);
    input.PadAxisMove(PadAxis::RightY, 0);
    input.PadButtonDown(PadButton::A);
    // The first frame logs "attack" and the second "attack held", since TouchAttack gets true only
    // on the press.
    frame();
    frame();
    input.PadButtonDown(PadButton::LeftShoulder);
    frame();  // holding A with LB held after the press does not repeat
    input.PadButtonUp(PadButton::A);
    // A face button with one shoulder held picks a slot: LB with X logs "slot 3".
    input.PadButtonDown(PadButton::X);
    frame();
    input.PadButtonDown(PadButton::RightShoulder);
    input.PadButtonDown(PadButton::A);
    frame();  // both shoulders: nothing
    input.PadButtonUp(PadButton::LeftShoulder);
    input.PadButtonUp(PadButton::A);
    frame();
    input.PadButtonDown(PadButton::A);
    input.PadButtonDown(PadButton::Up);
    input.PadAxisMove(PadAxis::RightTrigger, 1);
    frame();
    // A second frame with the same inputs still down adds nothing: loot, potion and next target
    // each stand in the log once.
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"camera right", "camera up", "attack", "attack held", "slot 3", "loot",
                                             "potion 0", "next target"}));
    // A slot needs exactly one shoulder: neither or both give -1.
    EXPECT_EQ(ZqGamepadControls::SlotOf(false, false, 'A'), -1);
    EXPECT_EQ(ZqGamepadControls::SlotOf(true, false, 'A'), 6);
    EXPECT_EQ(ZqGamepadControls::SlotOf(false, true, 'B'), 9);
    EXPECT_EQ(ZqGamepadControls::SlotOf(true, true, 'Y'), -1);
    input.Queue({.Type = InputEvent::PadRemoved});
    frame();
    EXPECT_EQ(stick, Vec2(0));
}

}  // namespace
}  // namespace zq
