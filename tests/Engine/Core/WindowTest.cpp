/*
 * Checks a window's size, screen mode and focus, and how it turns pointer places into pixels. Two
 * tests put handmade events into SDL's queue and then step an engine, which reads them. The last
 * has no engine and polls the events itself, on a display started for it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Support/Engine/BareDisplay.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

// SDL copies the event into its queue, so the address of the parameter is enough. A result of 1
// means it was queued; 0 would mean that a filter dropped it.
void Push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Alt is given in the event's own modifier field, as no key is really held down. The braces set
// every other field to zero.
SDL_Event AltEnter() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_RETURN;
    event.key.keysym.mod = KMOD_LALT;
    return event;
}

SDL_Event WindowEvent(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = uint8_t(what);
    return event;
}

TEST(Window, ThePictureFollowsTheResolutionAndAltEnterTogglesFullScreen) {
    OffscreenEngine engine({64, 64});
    Window& window = engine.GetWindow();
    engine.AddCamera();
    engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::White));

    window.SetResolution({96, 48}, ScreenMode::Windowed);
    const Image wide = engine.Shot();
    ASSERT_EQ(wide.Width, 96);
    ASSERT_EQ(wide.Height, 48);
    // The square stays square: a camera takes the picture's aspect.
    int across = 0;
    int down = 0;
    // Counts the bright pixels along the middle row and the middle column. With the aspect
    // ignored, the square would come out about twice as wide as high in a 96 x 48 picture.
    for (int x = 0; x < 96; ++x) {
        across += Brightness(wide.At(x, 24)) > 128;
    }
    for (int y = 0; y < 48; ++y) {
        down += Brightness(wide.At(48, y)) > 128;
    }
    EXPECT_NEAR(across, down, 1);

    Push(AltEnter());
    engine.Step();
    EXPECT_EQ(window.Mode(), ScreenMode::FullScreenWindow);
    EXPECT_EQ(window.Size(), Vec2i(window.Desktop().Width, window.Desktop().Height));
    Push(AltEnter());
    engine.Step();
    EXPECT_EQ(window.Mode(), ScreenMode::Windowed);
    // Leaving full screen goes back to the last windowed size, not to the 64 x 64 the engine began
    // with.
    EXPECT_EQ(window.Size(), Vec2i(96, 48));
    EXPECT_EQ(engine.Shot().Width, 96);
}

TEST(Window, KnowsItsFocusAndGivesPointersInPixelsFromTheBottom) {
    OffscreenEngine engine({64, 32});
    Window& window = engine.GetWindow();
    EXPECT_TRUE(window.HasFocus());
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    engine.Step();
    EXPECT_FALSE(window.HasFocus());
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    engine.Step();
    EXPECT_TRUE(window.HasFocus());
    // Pointers come in from the top: 2 below the top of a window 32 high is 30 above its bottom.
    EXPECT_EQ(window.ToPixels({10, 2}), Vec2(10, 30));
}

/// On a display with no window manager, the first start's borderless full screen is not granted: the window stays
/// 1280 x 720 on a 1280 x 800 desktop. The picture takes the window's size, and a pointer near the window's bottom
/// is near the picture's bottom, not 80 pixels above it.
TEST(Window, AFullScreenThatIsNotGrantedLeavesPictureAndPointerOnTheRealWindow) {
    BareDisplay display("1280x800x24");
    if (!display.Up()) GTEST_SKIP() << "no Xvfb to give a display without a window manager";
    // Both variables must be set before the window is made, since SDL picks its driver and display
    // then. Being declared earlier, they and the display also outlast the window.
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", display.Name());
    Window window("bare", {1280, 720}, false);
    window.SetResolution(window.Desktop(), ScreenMode::FullScreenWindow);
    // The X server answers in its own time, so a number of frames go by, each emptying the queue,
    // before the sizes are read.
    for (int frame = 0; frame < 30; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            window.OnEvent(event);
        window.Swap();
    }
    EXPECT_EQ(window.Mode(), ScreenMode::FullScreenWindow) << "the mode asked for is kept";
    EXPECT_EQ(window.SurfaceSize(), Vec2i(1280, 720));
    EXPECT_EQ(window.Size(), Vec2i(1280, 720));
    // 720 - 700 gives 20. Reckoned from the desktop's height of 800, it would be 100.
    EXPECT_EQ(window.ToPixels({640, 700}), Vec2(640, 20));
}

}  // namespace
}  // namespace zq
