// The display page beside the options window on a canvas of its own, over a headless window: it shows itself with the
// graphics page, applies a screen mode at once, counts down, and keeps or puts back the screen.
#include <gtest/gtest.h>

#include "Engine/Canvas/Label.h"
#include "Engine/Core/Window.h"
#include "Platform/Settings.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/ScopedPlatform.h"
#include "Support/UI/UiFixture.h"
#include "UI/Options/ZqDisplayPage.h"
#include "UI/Options/ZqOptionWindow.h"

namespace zq {
namespace {

class DisplayPageTest : public ::testing::Test {
protected:
    // Puts the static display state and the window into the same known start, windowed at 1000 x
    // 700, with 1920 x 1080 kept as the size for the other modes.
    DisplayPageTest() {
        ZqDisplay::Attach(&Screen);
        ZqDisplay::Current = DisplaySettings{.mode = 2, .width = 1920, .height = 1080, .winW = 1000, .winH = 700};
        ZqDisplay::Apply(*ZqDisplay::Current);
        Page.FollowScreen = false;
    }
    // The members outlive this body, so the display lets go of Screen while the window still
    // exists.
    ~DisplayPageTest() override {
        ZqDisplay::Attach(nullptr);
        ZqDisplay::Current.reset();
    }
    void OpenGraphics() {
        Options.Show(true);
        Options.ShowAdvanced(true);
        Page.Tick();
    }
    // An empty setting counts as nothing saved, which lets a test tell a screen that was never
    // written from one written back with its old values.
    std::optional<DisplaySettings> Saved() const {
        const std::string text = Settings::Current().GetString(ZqDisplay::Key);
        return text.empty() ? std::nullopt : std::optional(DisplaySettings::FromJson(text));
    }

    ScopedPlatform _platform;
    ConsoleCapture _console;
    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    Window Screen{"test", {1000, 700}, true};
    ZqOptionWindow Options{*Ui.Ui, Ui.Ui->Screen, {}};
    // The page's clock in seconds. The page reads it through a callback, so a test moves time by
    // assigning here and calling Tick.
    double Now = 100;
    ZqDisplayPage Page{*Ui.Ui, Ui.Ui->Screen, [this] { return &Options; }, [this] { return Now; }};
};

TEST_F(DisplayPageTest, ItShowsWithTheGraphicsPageBesideTheWindowAndReadsTheScreen) {
    Page.Tick();
    EXPECT_FALSE(Page.Visible()) << "the options window is closed";
    OpenGraphics();
    ASSERT_TRUE(Page.Visible());
    EXPECT_EQ(Page.Pending()->mode, 2);
    EXPECT_EQ(Page.ResolutionText(), "1000 x 700 (free)");
    EXPECT_EQ(Page.HintText().substr(0, 9), "Windowed:");
    // The offset counts from the options window: 526 - 456 = 70 is still on the canvas. From 300
    // it would be -156, so further down the page goes to 228, the window's width.
    EXPECT_EQ(Page.Page()->Layout().Position.x, -456) << "the window stands at 526, room on its left";
    Page.ChooseMode(1);
    EXPECT_EQ(Page.ResolutionText(), "1920 x 1080");
    EXPECT_EQ(Page.HintText(), "Alt+Enter: fullscreen / windowed.");
    Options.ShowAdvanced(false);
    Page.Tick();
    EXPECT_FALSE(Page.Visible());
    // Where the window stands too far left, the page goes to its right.
    Options.Root()->SetPosition({300, 0});
    Options.ShowAdvanced(true);
    Page.Tick();
    EXPECT_EQ(Page.Page()->Layout().Position.x, 228);
}

TEST_F(DisplayPageTest, AppliedModesRevertAfterFifteenSecondsWithoutAnAnswer) {
    OpenGraphics();
    Page.ChooseMode(1);
    Page.ApplyPending();
    EXPECT_EQ(Screen.Mode(), ScreenMode::FullScreenWindow) << "in effect at once";
    ASSERT_TRUE(Page.ConfirmOpen());
    EXPECT_FALSE(Saved()) << "nothing saved before OK";
    const auto shown = [&] { return Page.Question()->Root->Child(0).As<Label>()->Text(); };
    // The time left is rounded up. The apply came at 100, so the limit is 115: at 104.5 there are
    // 10.5 seconds left, shown as 11, and at 114.01 the 0.99 left still shows 1.
    for (const auto [at, seconds] : {std::pair{100.2, 15}, {104.5, 11}, {114.01, 1}}) {
        Now = at;
        Page.Tick();
        EXPECT_EQ(shown(), "Keep these display settings?\nReverting in " + std::to_string(seconds) + " s.");
    }
    // Exactly fifteen seconds is already too late; the limit itself reverts.
    Now = 115;
    Page.Tick();
    EXPECT_FALSE(Page.ConfirmOpen());
    EXPECT_EQ(Screen.Mode(), ScreenMode::Windowed);
    EXPECT_EQ(Screen.Size(), Vec2i(1000, 700));
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Saved()->mode, 2) << "the old screen, saved";
    EXPECT_EQ(Page.Pending()->mode, 2);
}

TEST_F(DisplayPageTest, OkKeepsTheChoiceAndCancelAfterTwoAppliesGoesBackToTheFirst) {
    OpenGraphics();
    Page.ChooseMode(1);
    Page.ApplyPending();
    Page.Question()->PressOk();
    EXPECT_FALSE(Page.ConfirmOpen());
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Saved()->mode, 1);
    // Well past 115, when the first question would have run out.
    Now = 200;
    Page.Tick();
    EXPECT_FALSE(Page.ConfirmOpen()) << "a kept choice is not reverted later";

    // Mode 0 is applied and left unanswered, then mode 2 on top of it. Cancel undoes the second
    // apply only, so the screen returns to mode 0 and not to the mode 1 kept earlier.
    Page.ChooseMode(0);
    Page.ApplyPending();
    Page.ChooseMode(2);
    Page.ApplyPending();
    EXPECT_EQ(Screen.Mode(), ScreenMode::Windowed);
    Page.Question()->PressCancel();
    EXPECT_EQ(Screen.Mode(), ScreenMode::ExclusiveFullScreen) << "the screen as the first apply left it";
    // Closing the options window hides the page but not the question, which still runs out.
    Page.ChooseMode(1);
    Page.ApplyPending();
    Options.Show(false);
    Page.Tick();
    EXPECT_FALSE(Page.Visible());
    EXPECT_TRUE(Page.ConfirmOpen());
    // The last apply came at 200, so 216 is past its limit of 215.
    Now += 16;
    Page.Tick();
    EXPECT_EQ(Screen.Mode(), ScreenMode::ExclusiveFullScreen);
}

}  // namespace
}  // namespace zq
