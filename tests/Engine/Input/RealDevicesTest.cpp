#include <SDL.h>
#include <gtest/gtest.h>

#include "Engine/Input/InputSystem.h"

namespace zq {
namespace {

SDL_Event KeyPress(SDL_Scancode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = key;
    return event;
}

SDL_Event MousePress(int x, int y, bool down = true, uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

/// With the real devices off, what the system says of keys and the mouse is dropped while the virtual devices go on.
TEST(RealDevices, SwitchedOffTheyAreNotHeardAndTheVirtualOnesStillAre) {
    InputSystem input;
    input.OnEvent(KeyPress(SDL_SCANCODE_W));
    input.Settle();
    ASSERT_TRUE(input.IsHeld(Key::W)) << "the system's key is heard while on";

    InputSystem quiet;
    quiet.RealKeyboard = false;
    quiet.RealPointer = false;
    quiet.OnEvent(KeyPress(SDL_SCANCODE_W));
    quiet.OnEvent(MousePress(10, 10));
    quiet.PressKey(Key::S);
    quiet.Settle();
    EXPECT_FALSE(quiet.IsHeld(Key::W));
    EXPECT_FALSE(quiet.Mouse().Held[0]);
    EXPECT_TRUE(quiet.IsHeld(Key::S));

    quiet.RealPointer = true;
    quiet.OnEvent(MousePress(10, 10));
    quiet.Settle();
    EXPECT_TRUE(quiet.Mouse().Held[0]);
}

/// The system's mouse as one finger: its left button's press, drag and release are a touch that begins where it went
/// down, also when it moved on within the frame, and the mouse says nothing of them, nor of its other buttons or of
/// moves without a press; a press keeps the meaning it began with when the switch changes under it.
TEST(RealDevices, TheMouseAsAFingerTouchesFromWhereItWentDown) {
    InputSystem input;
    input.MouseAsTouch = true;
    input.OnEvent(MouseMotion(5, 5));
    input.OnEvent(MousePress(10, 20));
    input.OnEvent(MouseMotion(30, 40));
    input.OnEvent(MousePress(30, 40, true, SDL_BUTTON_RIGHT));
    input.Settle();
    ASSERT_EQ(input.Touches().size(), 1u);
    const TouchState& finger = input.Touches()[0];
    EXPECT_EQ(finger.Finger, InputSystem::MouseFinger);
    EXPECT_TRUE(finger.BeganNow);
    EXPECT_EQ(finger.From, Vec2(10, 20));
    EXPECT_EQ(finger.Position, Vec2(30, 40));
    EXPECT_FALSE(input.Mouse().Present) << "the mouse said nothing";
    EXPECT_FALSE(input.Mouse().Held[0] || input.Mouse().Held[1]);

    input.OnEvent(MouseMotion(50, 40));
    input.OnEvent(MousePress(30, 40, false, SDL_BUTTON_RIGHT));
    input.Settle();
    EXPECT_EQ(input.Touches()[0].Phase, TouchPhase::Moved);
    EXPECT_EQ(input.Touches()[0].Position, Vec2(50, 40));
    EXPECT_FALSE(input.Touches()[0].From);
    EXPECT_FALSE(input.Mouse().Released[1]) << "the release of a dropped press is dropped too";

    // Switched off under the finger, which still lifts as a finger; the next press is the mouse's again.
    input.MouseAsTouch = false;
    input.OnEvent(MousePress(60, 40, false));
    input.Settle();
    EXPECT_EQ(input.Touches()[0].Phase, TouchPhase::Ended);
    EXPECT_FALSE(input.Mouse().Released[0]);
    input.OnEvent(MousePress(70, 40));
    input.Settle();
    EXPECT_TRUE(input.Touches().empty());
    EXPECT_TRUE(input.Mouse().Held[0]);

    // Switched on under the mouse's press, which still ends as the mouse's.
    input.MouseAsTouch = true;
    input.OnEvent(MouseMotion(80, 40));
    input.OnEvent(MousePress(80, 40, false));
    input.Settle();
    EXPECT_TRUE(input.Touches().empty());
    EXPECT_FALSE(input.Mouse().Held[0]);
    EXPECT_TRUE(input.Mouse().Released[0]);
}

/// The devices by name: the system's keyboard and pointer are listed and switched like `RealKeyboard` and
/// `RealPointer`; a named virtual keyboard and mouse say their whole state each time, so that letting one key or
/// button go keeps the others down, and a device that goes lets go of what it held.
TEST(RealDevices, NamedVirtualDevicesSayWholeStatesAndLetGoWhenTheyGo) {
    InputSystem input;
    using Family = InputDevice::Family;
    const std::vector<InputDevice> system = input.Devices();
    ASSERT_EQ(system.size(), 2u) << "no pad without an engine";
    EXPECT_EQ(system[0].Kind, Family::Keyboard);
    EXPECT_EQ(system[1].Kind, Family::Pointer);
    EXPECT_FALSE(system[0].Virtual || system[1].Virtual);

    EXPECT_TRUE(input.EnableDevice(InputSystem::SystemKeyboard, false));
    EXPECT_FALSE(input.RealKeyboard);
    EXPECT_FALSE(input.Devices()[0].Enabled);
    input.OnEvent(KeyPress(SDL_SCANCODE_W));
    EXPECT_FALSE(input.HasDevice(InputSystem::SystemPad));
    EXPECT_FALSE(input.EnableDevice(InputSystem::SystemPad, false)) << "no pad is plugged in";

    const int keyboard = input.AddVirtualKeyboard("TourKeyboard");
    const int mouse = input.AddVirtualMouse("TourMouse");
    const std::vector<InputDevice> all = input.Devices();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2].Name, "TourKeyboard");
    EXPECT_EQ(all[3].Name, "TourMouse");
    EXPECT_TRUE(all[2].Virtual && all[3].Virtual);
    EXPECT_EQ(all[3].Kind, Family::Pointer);

    input.SendKeyboard(keyboard, {Key::A, Key::LeftShift});
    input.Settle();
    EXPECT_FALSE(input.IsHeld(Key::W)) << "the system's keyboard is off";
    EXPECT_TRUE(input.IsHeld(Key::A) && input.IsHeld(Key::LeftShift));
    input.SendKeyboard(keyboard, {Key::LeftShift});
    input.Settle();
    EXPECT_FALSE(input.IsHeld(Key::A));
    EXPECT_TRUE(input.IsHeld(Key::LeftShift)) << "the other key stays down";

    input.SendMouse(mouse, {30, 40}, {false, true, false, false, false});
    input.Settle();
    EXPECT_EQ(input.Mouse().Position, Vec2(30, 40));
    EXPECT_TRUE(input.Mouse().Held[1]);
    EXPECT_FALSE(input.Mouse().Held[0]);
    input.SendMouse(mouse, {30, 40}, {true, true, false, false, false});
    input.SendMouse(keyboard, {0, 0}, {});
    input.Settle();
    EXPECT_TRUE(input.Mouse().Held[0] && input.Mouse().Held[1]);
    EXPECT_EQ(input.Mouse().Position, Vec2(30, 40)) << "a keyboard moves no pointer";

    EXPECT_TRUE(input.RemoveDevice(keyboard));
    EXPECT_TRUE(input.RemoveDevice(mouse));
    EXPECT_FALSE(input.RemoveDevice(InputSystem::SystemPointer)) << "only a virtual device is taken away";
    input.Settle();
    EXPECT_FALSE(input.IsHeld(Key::LeftShift));
    EXPECT_FALSE(input.Mouse().Held[0] || input.Mouse().Held[1]);
    EXPECT_FALSE(input.HasDevice(keyboard));
    EXPECT_EQ(input.Devices().size(), 2u);
    input.SendKeyboard(keyboard, {Key::B});
    input.Settle();
    EXPECT_FALSE(input.IsHeld(Key::B)) << "a device that went says nothing";
}

}  // namespace
}  // namespace zq
