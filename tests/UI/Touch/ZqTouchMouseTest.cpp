// The virtual mouse of the touch scheme: clicks reach the input in two frames, right clicks and drags, parking after
// the fingers left, and a UI that hears touches only through it while it exists.
#include <gtest/gtest.h>

#include "Base/Signal.h"
#include "Engine/Canvas/Button.h"
#include "Engine/Canvas/EventSystem.h"
#include "Support/UI/UiFixture.h"
#include "UI/Touch/ZqTouchMouse.h"

namespace zq {
namespace {

struct TouchMouseTest : testing::Test {
    UiFixture Ui;
    ZqTouchMouse Mouse{Ui.Input, &Ui.Canvases.Events(), [this] { return Ui.Now; }};

    /// A frame: the mouse's tick, then the input and the UI.
    void Frame(bool holding = false) {
        Mouse.Tick(holding);
        Ui.Frame();
    }
    const MouseState& State() const { return Ui.Input.Mouse(); }
    void Wait(double seconds, bool holding = false) {
        for (int frame = 0; frame < int(seconds * 60); ++frame)
            Frame(holding);
    }
};

TEST_F(TouchMouseTest, ClickPressesInOneFrameAndReleasesInTheNext) {
    Mouse.Create();
    ASSERT_TRUE(Mouse.Ready());
    Ui.Frame();
    EXPECT_EQ(State().Position, ZqTouchMouse::Parked);

    Mouse.LeftClick({100, 200});
    Ui.Frame();
    EXPECT_TRUE(State().Pressed[0]);
    EXPECT_FALSE(State().Released[0]);
    EXPECT_EQ(State().Position, Vec2(100, 200));
    Frame();
    EXPECT_TRUE(State().Released[0]);
    EXPECT_FALSE(State().Held[0]);

    Mouse.RightClick({50, 60});
    Ui.Frame();
    EXPECT_TRUE(State().Pressed[1]);
    Frame();
    EXPECT_TRUE(State().Released[1]);

    // A drag: down, moves, up.
    Mouse.LeftDown({10, 10});
    Ui.Frame();
    Mouse.Move({40, 10});
    Frame(true);
    EXPECT_TRUE(State().Held[0]);
    EXPECT_EQ(State().Position, Vec2(40, 10));
    Mouse.LeftUp({40, 12});
    Frame();
    EXPECT_TRUE(State().Released[0]);
}

TEST_F(TouchMouseTest, ParksAfterTheFingersLeftUnlessSomethingCameFirst) {
    Mouse.Create();
    Mouse.LeftClick({100, 200});
    Frame();
    Wait(1.0);
    EXPECT_EQ(State().Position, Vec2(100, 200));
    Wait(0.6);
    EXPECT_EQ(State().Position, ZqTouchMouse::Parked);

    // A held finger keeps it; a tiny move sends nothing yet stops the delay.
    Mouse.LeftClick({300, 300});
    Frame();
    Wait(2.0, true);
    EXPECT_EQ(State().Position, Vec2(300, 300));
    Mouse.Release();
    const int sent = Mouse.Sent;
    Mouse.Move({300.05f, 300});
    EXPECT_EQ(Mouse.Sent, sent);
    Wait(2.0);
    EXPECT_EQ(State().Position, Vec2(300, 300));

    // Without the device nothing is sent, though a click still starts the delay.
    Mouse.Destroy();
    const int before = Mouse.Sent;
    Mouse.LeftClick({1, 1});
    Mouse.Move({5, 5});
    Frame();
    EXPECT_EQ(Mouse.Sent, before);
}

TEST_F(TouchMouseTest, AFingerOnTheScreenKeepsThePointerUntilItLiftsOrIsCancelled) {
    Mouse.Create();
    Mouse.LeftClick({100, 200});
    Frame();
    const auto frames = [this](double seconds) {
        for (int frame = 0; frame < int(seconds * 60); ++frame)
            Frame(ZqTouchMouse::FingerDown(Ui.Input.Touches()));
    };
    for (const bool cancel : {false, true}) {
        Ui.Input.TouchDown(1, {400, 300});
        frames(2.0);
        EXPECT_EQ(State().Position, Vec2(100, 200)) << "held, cancel " << cancel;
        cancel ? Ui.Input.TouchCancel(1, {400, 300}) : Ui.Input.TouchUp(1, {400, 300});
        frames(0.1);
        EXPECT_EQ(State().Position, ZqTouchMouse::Parked) << "lifted, cancel " << cancel;
        Mouse.LeftClick({100, 200});
        Frame();
    }
    EXPECT_FALSE(ZqTouchMouse::FingerDown({}));
}

TEST_F(TouchMouseTest, WhileItExistsTheUiHearsTouchesOnlyThroughIt) {
    Element& rect = ZqUi::NewRect("button", Ui.Ui->Screen, 100, 100, 200, 100);
    rect.HitTarget = true;
    int clicks = 0;
    Subscription clicked = rect.Attach<Button>().Clicked.Connect([&] { ++clicks; });
    const Vec2 at = Ui.At({200, 150});
    const auto tap = [&] {
        Ui.Input.TouchDown(7, at);
        Frame(true);
        Ui.Input.TouchUp(7, at);
        Frame();
    };
    tap();
    EXPECT_EQ(clicks, 1);

    Mouse.Create();
    tap();
    EXPECT_EQ(clicks, 1);
    Mouse.LeftClick(at);
    Frame();
    Frame();
    EXPECT_EQ(clicks, 2);

    Mouse.Destroy();
    tap();
    EXPECT_EQ(clicks, 3);
}

}  // namespace
}  // namespace zq
