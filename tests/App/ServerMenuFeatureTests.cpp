// The server menu as its login's feature makes it: the window repaints on the run's clock.
#include <gtest/gtest.h>

#include "App/Features/ServerMenuFeature.h"
#include "Support/App/HudLoginTest.h"
#include "UI/Hud/ZqHud.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {
namespace {

class ServerMenuFeatureTest : public HudLoginTest {
protected:
    ServerMenuFeatureTest() { Hud.SetVisible(true); }

    /// One frame of the given length: the run's clock moves by it, as the app's frame moves it, and the open menu
    /// ticks.
    void Frame(ZqServerMenuWindow& menu, double seconds) {
        AppContext& app = Logins.App;
        app.FrameSeconds = seconds;
        app.Clock.Real += static_cast<float>(seconds);
        menu.Tick();
    }
};

// Short frames add up: the refreshes follow the time that passed, whatever each frame's length.
TEST_F(ServerMenuFeatureTest, TheOpenMenuRepaintsAsTheRunsClockMovesWhateverTheFrameLength) {
    ServerMenuFeature& feature = Logins.Feature<ServerMenuFeature>();
    ASSERT_TRUE(feature.OpenServerMenu(int(ZqServerMenuWindow::Tab::Pass)));
    ZqServerMenuWindow& menu = *feature.Window();
    ASSERT_TRUE(menu.Open());
    Frame(menu, 1.0 / 60);
    const int32_t before = menu.Refreshes;
    for (int i = 0; i < 60 * 3; ++i)
        Frame(menu, 1.0 / 60);
    // Every half second of three: six, give or take the one on the edge.
    EXPECT_GE(menu.Refreshes - before, 5);
    EXPECT_LE(menu.Refreshes - before, 7);
    const int32_t after = menu.Refreshes;
    for (int i = 0; i < 10; ++i)
        Frame(menu, 0);
    EXPECT_EQ(menu.Refreshes, after) << "no time passed";
}

}  // namespace
}  // namespace zq
