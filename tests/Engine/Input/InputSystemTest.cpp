/*
 * Gives an InputSystem keys, text, mouse moves, touches and pads, and checks the state it then
 * shows. Without an engine the tests call Settle themselves, which makes one frame of what was
 * given since the last; the pad test instead lets an engine run frames and plugs virtual joysticks
 * into SDL. The last test checks the names under which keys are stored.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "Engine/Input/InputSystem.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

TEST(InputSystem, KeysArePressedForOneFrameAndHeldUntilReleased) {
    InputSystem input;
    input.PressKey(Key::A);
    input.Type("ф");
    input.Settle();
    EXPECT_TRUE(input.WasPressed(Key::A));
    EXPECT_TRUE(input.IsHeld(Key::A));
    EXPECT_EQ(input.Typed(), "ф");
    // A frame without news: presses and typed text last one frame, while a held key stays held
    // until its release.
    input.Settle();
    EXPECT_FALSE(input.WasPressed(Key::A));
    EXPECT_TRUE(input.IsHeld(Key::A));
    EXPECT_EQ(input.Typed(), "");
    input.ReleaseKey(Key::A);
    input.Settle();
    EXPECT_TRUE(input.WasReleased(Key::A));
    EXPECT_FALSE(input.IsHeld(Key::A));
    // A tap within one frame is seen as pressed and released.
    input.TapKey(Key::Return);
    input.Settle();
    EXPECT_TRUE(input.WasPressed(Key::Return));
    EXPECT_FALSE(input.IsHeld(Key::Return));
    // A number that is no key is answered with false.
    EXPECT_FALSE(input.WasPressed(Key(9999)));
}

/// Between two frames of a slow machine Esc may be tapped twice: each tap is a press of its own frame, and what came
/// after the second one waits with it. A held Esc's repeats, and other keys tapped twice, stay in one frame.
TEST(InputSystem, AKeyTappedTwiceBetweenFramesIsPressedInTwoFrames) {
    InputSystem input;
    input.TapKey(Key::Escape);
    input.TapKey(Key::Escape);
    // Typed after the second tap, so it must appear in frame 2 with that tap, not in frame 1 or 3.
    input.Type("x");
    input.TapKey(Key::Escape);
    for (int frame = 1; frame <= 3; ++frame) {
        input.Settle();
        EXPECT_TRUE(input.WasPressed(Key::Escape)) << "frame " << frame;
        EXPECT_FALSE(input.IsHeld(Key::Escape)) << "frame " << frame;
        EXPECT_EQ(input.Typed(), frame == 2 ? "x" : "") << "frame " << frame;
    }
    input.Settle();
    EXPECT_FALSE(input.WasPressed(Key::Escape));

    // A second press without a release between is a repeat of the held key, so it does not wait
    // for another frame as a new tap of Esc would.
    input.PressKey(Key::Escape);
    input.PressKey(Key::Escape);
    input.TapKey(Key::A);
    input.TapKey(Key::A);
    input.Settle();
    // Repeats are listed too: Esc twice and A twice.
    EXPECT_EQ(input.PressedKeys().size(), 4u);
    input.Settle();
    EXPECT_TRUE(input.PressedKeys().empty());
    EXPECT_TRUE(input.IsHeld(Key::Escape));
}

TEST(InputSystem, MouseButtonsAndTouchPhases) {
    InputSystem input;
    input.MoveMouse({10, 20});
    input.PressMouse(4);
    // A button number out of the ordinary, which must not disturb the button pressed before it.
    input.PressMouse(7);
    input.Wheel({0, 2});
    input.Settle();
    EXPECT_TRUE(input.Mouse().Present);
    EXPECT_EQ(input.Mouse().Position, Vec2(10, 20));
    EXPECT_TRUE(input.Mouse().Pressed[4]);
    EXPECT_EQ(input.Mouse().Wheel, Vec2(0, 2));

    // A click given on the move within one frame: the frame reads where the pointer ended and where each press was.
    input.MoveMouse({30, 40});
    input.PressMouse(0);
    input.MoveMouse({90, 40});
    input.ReleaseMouse(0);
    input.Settle();
    EXPECT_TRUE(input.Mouse().Pressed[0]);
    EXPECT_EQ(input.Mouse().Position, Vec2(90, 40));
    // The press keeps the place the pointer had when it came, though the frame ends at (90, 40).
    // Button 4 keeps its place from the frame before.
    EXPECT_EQ(input.Mouse().PressedAt[0], Vec2(30, 40));
    EXPECT_EQ(input.Mouse().PressedAt[4], Vec2(10, 20));

    input.TouchDown(1, {5, 5});
    input.TouchDown(2, {50, 50});
    // Finger 2 comes and goes within one frame. It is still reported, as ended and begun at once,
    // so a quick tap is not lost.
    input.TouchUp(2, {51, 50});
    input.Settle();
    ASSERT_EQ(input.Touches().size(), 2u);
    EXPECT_EQ(input.Touches()[0].Phase, TouchPhase::Began);
    EXPECT_EQ(input.Touches()[1].Phase, TouchPhase::Ended);
    EXPECT_TRUE(input.Touches()[1].BeganNow);

    input.TouchMove(1, {8, 5});
    input.Settle();
    // An ended touch is shown for one frame and then dropped, which leaves finger 1.
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].Phase, TouchPhase::Moved);
    // Delta is the way moved since the last frame: 8 - 5 = 3.
    EXPECT_EQ(input.Touches()[0].Delta, Vec2(3, 0));
    input.Settle();
    EXPECT_EQ(input.Touches()[0].Phase, TouchPhase::Stationary);
}

TEST(InputSystem, APlayersPadStaysWhenAnotherIsUnpluggedAndTheOtherTakesOverWhenItGoes) {
    // The test's window never has the focus, and pads speak only to a focused one unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    OffscreenEngine engine({64, 64});
    InputSystem input(engine);
    // Six axes, fifteen buttons and no hats. SDL answers with a device index, or a negative number
    // on failure.
    const auto plug = [] { return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0); };
    // Device indices shift when a pad goes, while an instance id stays with its pad, so the test
    // remembers ids and looks the index up again to unplug.
    const auto instanceAt = [](int index) { return SDL_JoystickGetDeviceInstanceID(index); };
    const auto unplug = [](SDL_JoystickID id) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    };
    ASSERT_GE(plug(), 0) << SDL_GetError();
    const SDL_JoystickID first = instanceAt(SDL_NumJoysticks() - 1);
    // Setting a virtual button needs an open joystick. SDL counts the openings, so closing this
    // one later leaves the input system's own in place.
    SDL_Joystick* held = SDL_JoystickOpen(SDL_NumJoysticks() - 1);
    ASSERT_NE(held, nullptr);
    engine.Frames(2);
    ASSERT_TRUE(input.Pad().Connected);
    SDL_JoystickSetVirtualButton(held, SDL_CONTROLLER_BUTTON_A, 1);
    // The button reaches the input system only when SDL updates its joysticks, so frames must pass
    // before it is read.
    engine.Frames(2);
    ASSERT_TRUE(input.Pad().Held[size_t(PadButton::A)]);

    // Unplugging another pad neither drops the player's pad nor forgets what it holds.
    ASSERT_GE(plug(), 0) << SDL_GetError();
    const SDL_JoystickID second = instanceAt(SDL_NumJoysticks() - 1);
    engine.Frames(2);
    unplug(second);
    engine.Frames(2);
    EXPECT_TRUE(input.Pad().Connected);
    EXPECT_TRUE(input.Pad().Held[size_t(PadButton::A)]);
    SDL_JoystickClose(held);

    // The third pad is plugged in while the first is still the player's, so there is one to take
    // over when the first goes.
    ASSERT_GE(plug(), 0) << SDL_GetError();
    const SDL_JoystickID third = instanceAt(SDL_NumJoysticks() - 1);
    engine.Frames(2);
    unplug(first);
    engine.Frames(2);
    // Connected can only mean the third pad now, and once that goes too there is none left.
    EXPECT_TRUE(input.Pad().Connected);
    unplug(third);
    engine.Frames(2);
    EXPECT_FALSE(input.Pad().Connected);
}

TEST(InputSystem, KeyNamesAsSettingsStoreThem) {
    // The first entry is spelled out as a pair so that the type of the list can be deduced. Each
    // name must lead back to its key, as a stored setting has to be read again.
    for (const auto& [key, name] : {std::pair{Key::A, "A"},
                                    {Key::Digit0, "Digit0"},
                                    {Key::Digit1, "Digit1"},
                                    {Key::F12, "F12"},
                                    {Key::F24, "F24"},
                                    {Key::Pad5, "Numpad5"},
                                    {Key::LeftShift, "LeftShift"},
                                    {Key::Up, "UpArrow"},
                                    {Key::Grave, "Backquote"},
                                    {Key::Home, "Home"},
                                    {Key::Insert, "Insert"},
                                    {Key::None, "None"}}) {
        EXPECT_EQ(KeyName(key), name);
        EXPECT_EQ(ParseKeyName(name), key) << name;
    }
    // Numbers that stand for no named key share the name of Key::None, so such a key does not
    // survive being stored.
    EXPECT_EQ(KeyName(Key(9999)), "None");
    EXPECT_EQ(KeyName(Key(3)), "None");
    // Names are matched with their case, and an unknown one gives no key rather than Key::None.
    EXPECT_FALSE(ParseKeyName("home"));
    EXPECT_FALSE(ParseKeyName("OEM1"));
    const InputSystem headless;
    // Without an engine the name shown to the player is the same as the stored one.
    EXPECT_EQ(headless.DisplayName(Key::Home), "Home");
}

}  // namespace
}  // namespace zq
