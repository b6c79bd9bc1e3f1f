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

SDL_Event MousePress(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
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

}  // namespace
}  // namespace zq
