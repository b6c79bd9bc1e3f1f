#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Play/KeyActions.h"
#include "App/Shell/DeveloperOverlay.h"
#include "App/Shell/ZqBackgroundThrottle.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

TEST(BackgroundThrottleTest, TheRateFollowsFocusAndMinimising) {
    struct Case {
        bool Enabled, Focused, Minimised;
        int Fps;
    };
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
        app.KeysStep.HideUi = true;
        overlay.Frame();
        EXPECT_TRUE(overlay.Lines().empty());
        app.Session()->State = SessionState::Offline;
    }
}

}  // namespace
}  // namespace zq