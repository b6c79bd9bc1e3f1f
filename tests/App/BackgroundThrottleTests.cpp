/*
 * Checks the frame rate chosen for a window in the background and the developer overlay's text and
 * panel. The rate is a plain function of three flags, so it is tested as a table. The overlay is
 * driven through Frame, which rebuilds its lines and the pointer's GuiRects from the session
 * state, the view options and the key mode. Each test therefore changes that state first and calls
 * Frame again before it looks.
 */
#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Play/PointerInput.h"
#include "App/Play/ViewOptions.h"
#include "App/Shell/DeveloperOverlay.h"
#include "App/Shell/ZqBackgroundThrottle.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

TEST(BackgroundThrottleTest, TheRateFollowsFocusAndMinimising) {
    struct Case {
        bool Enabled, Focused, Minimised;
        int Fps;
    };
    // Minimised wins over focus: 10 even when both are set. With throttling disabled the answer is
    // 0 whatever the window does, the same as for a focused window that is not minimised.
    const Case cases[] = {{true, true, false, 0}, {true, false, false, 30}, {true, false, true, 10},
                          {true, true, true, 10}, {false, false, true, 0},  {false, false, false, 0}};
    for (const Case& test : cases) {
        EXPECT_EQ(ZqBackgroundThrottle::FpsFor(test.Enabled, test.Focused, test.Minimised), test.Fps)
            << test.Enabled << test.Focused << test.Minimised;
    }
}

TEST(DeveloperOverlayTest, ShowsOnlyInTheWorldOfADeveloperRun) {
    EXPECT_FLOAT_EQ(DeveloperOverlay::GuiScale(600), 0.75f);
    EXPECT_FLOAT_EQ(DeveloperOverlay::GuiScale(1800), 2);
    ScopedPlatform platform;
    MemoryLog log;
    // Each run gets a new app, as Developer is an option of its construction. The plain run must
    // stay without lines even in the world.
    for (const bool developer : {false, true}) {
        ZqGameApp app(log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false, .Developer = developer});
        DeveloperOverlay overlay(app, nullptr);
        app.Start();
        overlay.Frame();
        EXPECT_TRUE(overlay.Lines().empty()) << "not in the world";
        app.Session()->State = SessionState::InWorld;
        overlay.Frame();
        ASSERT_EQ(overlay.Lines().size(), developer ? 2u : 0u) << "no zone line without a zone connection";
        if (developer) EXPECT_TRUE(overlay.Lines()[0].ends_with(" mouse mode  Ctrl+O options")) << overlay.Lines()[0];
        app.App.KeyMode = 1;
        overlay.Frame();
        if (developer)
            EXPECT_TRUE(overlay.Lines()[0].ends_with(" keyboard mode  Ctrl+O options")) << overlay.Lines()[0];
        // The key action that hides the interface hides the box too.
        app.View.HideUi = true;
        // The session is still in the world here, so HideUi alone empties the lines.
        overlay.Frame();
        EXPECT_TRUE(overlay.Lines().empty());
        app.Session()->State = SessionState::Offline;
    }
}

TEST(DeveloperOverlayTest, ThePanelRectsAreSaidAgainEachPassAndKeepPressesOnTheBoxFromTheWorld) {
    // 1280 x 720 on a canvas of scale 1: panel units are pixels over 0.8.
    const Rect box = DeveloperOverlay::PanelRect({1280, 720}, 1);
    // Worked out, the box starts at 908 / 0.8 = 1135 and is 364 / 0.8 = 455 wide. 372 - 364 leaves
    // a margin of 8 pixels on the right.
    EXPECT_FLOAT_EQ(box.X, (1280 - 372) / 0.8f);
    EXPECT_FLOAT_EQ(box.Y, (720 - 96) / 0.8f);
    EXPECT_FLOAT_EQ(box.Width, 364 / 0.8f);
    EXPECT_FLOAT_EQ(box.Height, 90 / 0.8f);
    // At canvas scale 2 the 372 pixels double to 744 and the divisor is 1.2.
    EXPECT_FLOAT_EQ(DeveloperOverlay::PanelRect({1920, 1080}, 2).X, (1920 - 744) / 1.2f);

    ScopedPlatform platform;
    MemoryLog log;
    ZqGameApp app(log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false, .Developer = true});
    DeveloperOverlay overlay(app, nullptr);
    // A rect left by an earlier pass. It survives while there is no session and is cleared by the
    // first pass that has one.
    app.Pointer.GuiRects = {{0, 0, 10, 10}};
    overlay.Frame();
    EXPECT_EQ(app.Pointer.GuiRects.size(), 1u) << "without a session the pass does nothing";
    app.Start();
    overlay.Frame();
    EXPECT_TRUE(app.Pointer.GuiRects.empty());

    InputSystem input;
    CanvasSystem canvases{&input};
    canvases.SetScreenSize({1280, 720});
    // This overlay gets a real canvas, unlike the first, so in the world it adds its panel to the
    // rects that block presses.
    DeveloperOverlay shown(app, &canvases.Create("developer", 100));
    app.Session()->State = SessionState::InWorld;
    shown.Frame();
    ASSERT_EQ(app.Pointer.GuiRects.size(), 1u);
    EXPECT_FLOAT_EQ(app.Pointer.GuiRects[0].X, box.X);
    app.Session()->State = SessionState::Offline;
    shown.Frame();
    EXPECT_TRUE(app.Pointer.GuiRects.empty());
}

}  // namespace
}  // namespace zq
