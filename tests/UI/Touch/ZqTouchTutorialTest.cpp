// The first-time touch tutorial: its automatic start after three seconds in the world, the count reset by leaving
// or a busy screen, its four steps with their labels and the pulsing ring on the buttons they name, Skip, the last
// step, a vanished panel and leaving the world, the menu's replay, and touches that do nothing while it is shown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Settings.h"
#include "Support/UI/UiFixture.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Touch/ZqTouchGestures.h"
#include "UI/Touch/ZqTouchLayoutEditor.h"
#include "UI/Touch/ZqTouchTutorial.h"

namespace zq {
namespace {

constexpr Vec2i Screen{1280, 720};

struct TouchTutorialTest : testing::Test {
    UiFixture Ui{Screen};
    std::unique_ptr<ZqTouchControls> View;
    // The panel as the HUD would show it.
    bool PanelShown = false;
    std::string Title, Text, NextLabel, SkipLabel;
    std::function<void()> OnNext, OnSkip;
    int Clicks = 0;
    double Now = 0;

    TouchTutorialTest() {
        Settings::Current().DeleteKey(ZqTouchTutorial::Pref);
        View = std::make_unique<ZqTouchControls>(Ui.Canvases, 96, false, nullptr, ZqTouchControls::Sources{});
        View->UpdateScreen(Screen, {0, 0, float(Screen.x), float(Screen.y)});
        ZqTouchTutorial::Panel& panel = View->Tutorial().Hud;
        panel.Show = [this](std::string_view title, std::string_view text, std::string_view next,
                            std::function<void()> onNext, std::string_view skip, std::function<void()> onSkip) {
            PanelShown = true;
            Title = title, Text = text, NextLabel = next, SkipLabel = skip;
            OnNext = std::move(onNext);
            OnSkip = std::move(onSkip);
        };
        panel.Hide = [this] { PanelShown = false; };
        panel.Visible = [this] { return PanelShown; };
        panel.Click = [this] { ++Clicks; };
    }
    ~TouchTutorialTest() override {
        View.reset();
        Settings::Current().DeleteKey(ZqTouchTutorial::Pref);
    }

    ZqTouchTutorial& Tut() { return View->Tutorial(); }
    /// Frames of a sixtieth of a second for that long.
    void Run(double seconds, bool world = true, bool busy = false) {
        for (double end = Now + seconds; Now < end - 1e-9;) {
            Now += 1.0 / 60;
            Tut().Update(world, busy, Now);
        }
    }
    // The panel's buttons run a copy, as the HUD's do.
    void Press(const std::function<void()>& button) {
        const std::function<void()> copy = button;
        copy();
    }
    const ZqTouchControls::Btn& B(std::string_view id) { return View->Buttons()[size_t(View->IndexOf(id))]; }
};

TEST_F(TouchTutorialTest, StartsAfterThreeSecondsInTheWorldAndABusyScreenOrLeavingResetsTheCount) {
    Run(2.5);
    Run(0.1, true, true);
    Run(2.5);
    Run(0.1, false);
    Run(2.9);
    EXPECT_EQ(Tut().Shown(), -1);
    EXPECT_FALSE(PanelShown);
    Run(0.2);
    ASSERT_EQ(Tut().Shown(), 0);
    EXPECT_TRUE(PanelShown);
    EXPECT_EQ(Title, "Tutorial  1/4");
    EXPECT_EQ(Text, ZqTouchTutorial::Steps[0].English);
    EXPECT_EQ(NextLabel, "Next");
    EXPECT_EQ(SkipLabel, "Skip");
    // The ring pulses around the menu button between 1.58 and 1.82 times its size.
    float least = 10, most = 0;
    for (int frame = 0; frame < 90; ++frame) {
        Run(1.0 / 60);
        ASSERT_TRUE(Tut().RingShown());
        EXPECT_EQ(Tut().RingAt(), B("menu").At);
        least = std::min(least, Tut().RingSide() / B("menu").Size);
        most = std::max(most, Tut().RingSide() / B("menu").Size);
    }
    EXPECT_NEAR(least, 1.58f, 0.01f);
    EXPECT_NEAR(most, 1.82f, 0.01f);
}

TEST_F(TouchTutorialTest, NextWalksTheStepsAndTheLastFinishesForGoodWhileTheMenuReplaysIt) {
    Run(3.1);
    ASSERT_EQ(Tut().Shown(), 0);
    const std::string_view focus[] = {"menu", "", "", "lock"};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(Tut().Shown(), step);
        EXPECT_EQ(Tut().RingShown(), !focus[step].empty());
        if (!focus[step].empty()) EXPECT_EQ(Tut().RingAt(), B(focus[step]).At);
        EXPECT_EQ(Title, "Tutorial  " + std::to_string(step + 1) + "/4");
        EXPECT_EQ(Text, ZqTouchTutorial::Steps[size_t(step)].English);
        EXPECT_EQ(NextLabel, step == 3 ? "Got it" : "Next");
        EXPECT_EQ(SkipLabel, step == 3 ? "" : "Skip");
        EXPECT_FALSE(ZqTouchTutorial::Finished());
        Press(OnNext);
        Run(1.0 / 60);
    }
    EXPECT_EQ(Tut().Shown(), -1);
    EXPECT_EQ(Clicks, 4);
    EXPECT_FALSE(PanelShown);
    EXPECT_FALSE(Tut().RingShown());
    EXPECT_TRUE(ZqTouchTutorial::Finished());
    Run(10);
    EXPECT_EQ(Tut().Shown(), -1);

    // The menu's entry plays it again from the first step, and ends an open editor first.
    View->OpenLayoutEditor();
    View->OpenTutorial();
    EXPECT_FALSE(View->Editing);
    EXPECT_FALSE(View->Editor().BarShown());
    EXPECT_EQ(Tut().Shown(), 0);
    EXPECT_TRUE(PanelShown);
}

TEST_F(TouchTutorialTest, SkipFinishesLeavingTheWorldDoesNotAndAClosedPanelFinishes) {
    struct Case {
        const char* name;
        std::function<void(TouchTutorialTest&)> close;
        bool finished;
    } cases[] = {
        {"skip", [](TouchTutorialTest& t) { t.Press(t.OnSkip); }, true},
        {"leaving the world", [](TouchTutorialTest& t) { t.Run(1.0 / 60, false); }, false},
        {"the panel closed by the HUD", [](TouchTutorialTest& t) { t.PanelShown = false, t.Run(1.0 / 60); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::Current().DeleteKey(ZqTouchTutorial::Pref);
        Run(0.1, false);
        Run(3.1);
        ASSERT_EQ(Tut().Shown(), 0);
        Press(OnNext);
        ASSERT_EQ(Tut().Shown(), 1);
        c.close(*this);
        EXPECT_EQ(Tut().Shown(), -1);
        EXPECT_FALSE(PanelShown);
        EXPECT_EQ(ZqTouchTutorial::Finished(), c.finished);
        // Unfinished, it comes back 3 s after the next arrival; finished, never by itself.
        Run(3.1);
        EXPECT_EQ(Tut().Shown(), c.finished ? -1 : 0);
        if (Tut().Shown() >= 0) Press(OnSkip);
    }
}

TEST_F(TouchTutorialTest, WhileItIsShownTouchesOffThePanelDoNothing) {
    std::vector<std::string> asked;
    ZqTouchGestures::Requests r;
    r.InWorld = [] { return true; };
    r.Attack = [&](bool) { asked.push_back("attack"); };
    r.Stick = [&](Vec2) { asked.push_back("stick"); };
    ZqTouchGestures machine(*View, nullptr, std::move(r));
    View->OpenTutorial();
    const Vec2 attack = B("attack").At * View->Ppm();
    const std::vector<ZqTouchPointer> down{{1, attack, ZqTouchPointer::Began}, {2, {100, 360}, ZqTouchPointer::Began}};
    machine.Frame(down, 1);
    EXPECT_EQ(machine.Find(1)->K, ZqTouchGestures::Kind::Tutorial);
    EXPECT_EQ(machine.Find(2)->K, ZqTouchGestures::Kind::Tutorial);
    // Not the world's either.
    EXPECT_TRUE(machine.Claims(attack));
    const std::vector<ZqTouchPointer> up{{1, attack, ZqTouchPointer::Ended}, {2, {100, 400}, ZqTouchPointer::Ended}};
    machine.Frame(up, 2);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(B("attack").Pressed);
}

}  // namespace
}  // namespace zq
