/*
 * Feeds virtual mouse and touch input through the canvas system and checks which elements receive
 * which pointer events, and in what order. Input is only queued by the calls on Input; it takes
 * effect when a frame runs. Handlers write to a shared log that the tests compare as a whole, so a
 * missing, extra or misplaced event fails. Positions are given from the top left with y down and
 * turned into screen pixels by At. Some tests ask the event system directly what lies under a
 * point, or play events without any input.
 */
#include <functional>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasFixture.h"
#include "Engine/Canvas/CanvasImage.h"

namespace zq {
namespace {

struct Pointed : CanvasFixture {
    std::vector<std::string> Log;

    Element& Target(Element& parent, std::string name, Vec2 at, Vec2 size) {
        // The rect alone doesn't take part in hits here; the flag set next is what makes the
        // element a target.
        Element& element = TopLeft(parent, std::move(name), at, size);
        element.HitTarget = true;
        return element;
    }
    void Record(Element& element, std::initializer_list<PointerEventKind> kinds) {
        // Indexed by the value of the event kind, so the words must stay in the order in which
        // PointerEventKind declares them.
        static constexpr const char* Names[] = {"enter", "exit",  "press", "release", "click", "double",
                                                "right", "begin", "drag",  "end",     "drop",  "wheel"};
        for (const PointerEventKind kind : kinds) {
            // HandlerOf yields a pointer to the member that holds the handler, and assigning
            // through it replaces whatever handler was there. The name is copied into the closure,
            // so later log entries don't depend on the element.
            element.On().*HandlerOf(kind) = [this, kind, name = element.Name](PointerEvent&) {
                Log.push_back(name + " " + Names[size_t(kind)]);
            };
        }
    }
    // Screen pixels of a point given from the top left, y down.
    Vec2 At(Vec2 topLeft) const { return {topLeft.x, 600 - topLeft.y}; }
};

TEST(EventSystem, EventsBubbleToTheNearestHandler) {
    Pointed ui;
    Element& window = ui.Target(ui.Ui.Root(), "window", {100, 100}, {200, 200});
    Element& button = ui.Target(window, "button", {10, 10}, {50, 20});
    ui.Target(button, "icon", {0, 0}, {10, 10});
    // The button gets no press handler, so a press on the icon climbs past it to the window, while
    // the click stops at the button. Each kind of event looks for its own nearest handler.
    ui.Record(window,
              {PointerEventKind::Press, PointerEventKind::Click, PointerEventKind::Enter, PointerEventKind::Exit});
    ui.Record(button, {PointerEventKind::Click});

    ui.ClickAt(ui.At({115, 115}));  // on the icon: the button clicks, the window was pressed and entered
    ui.ClickAt(ui.At({200, 200}));  // on the window itself
    ui.Input.MoveMouse(ui.At({10, 10}));
    ui.Frame();
    // There is one enter for both clicks, because moving from the icon to the bare window never
    // leaves the window.
    EXPECT_EQ(ui.Log, (std::vector<std::string>{"window enter", "window press", "button click", "window press",
                                                "window click", "window exit"}));
}

TEST(EventSystem, HitsGoByRectFlagOrderAndClip) {
    Pointed ui;
    Element& low = ui.Target(ui.Ui.Root(), "low", {0, 0}, {100, 100});
    Element& high = ui.Target(ui.Ui.Root(), "high", {50, 50}, {100, 100});
    // The fixture's canvas has order 10, so this one, at 20, lies above it. The popup covers 140
    // to 160 from the top left and overlaps the corner of high.
    Element& overlay = ui.Canvases.Create("Overlay", 20).Root().Add("popup");
    overlay.SetLayout(
        {.AnchorMin = {0, 1}, .AnchorMax = {0, 1}, .Pivot = {0, 1}, .Position = {140, -140}, .SizeDelta = {20, 20}});
    overlay.HitTarget = true;
    Element& clipper = ui.Target(ui.Ui.Root(), "clipper", {300, 0}, {50, 50});
    clipper.SetClips(true);
    // The child reaches x 500 but is clipped at 350, so the probe at 310 hits it and the one at
    // 400 finds nothing.
    ui.Target(clipper, "clipped", {0, 0}, {200, 50});
    Element& invisible = ui.Target(ui.Ui.Root(), "invisible", {500, 0}, {50, 50});
    invisible.Show<CanvasImage>(nullptr, Color::Clear);  // hit by its rect, whatever its alpha
    ui.Frame();

    const auto hit = [&](Vec2 topLeft) {
        Element* element = ui.Canvases.Events().Raycast(ui.At(topLeft));
        return element ? element->Name : "";
    };
    EXPECT_EQ(hit({10, 10}), "low");
    EXPECT_EQ(hit({75, 75}), "high");
    EXPECT_EQ(hit({145, 145}), "popup");
    EXPECT_EQ(hit({310, 10}), "clipped");
    EXPECT_EQ(hit({400, 10}), "");
    EXPECT_EQ(hit({510, 10}), "invisible");
    // The flags, and further down the sort override, are read by the ray cast itself: hits change
    // at once, with no frame in between.
    high.HitTarget = false;
    EXPECT_EQ(hit({75, 75}), "low");
    const auto all = ui.Canvases.Events().RaycastAll(ui.At({145, 145}));
    // Low ends at 100 and high has just been switched off, so only the popup is left at this
    // point.
    ASSERT_EQ(all.size(), 1u);
    high.HitTarget = true;
    EXPECT_EQ(ui.Canvases.Events().RaycastAll(ui.At({75, 75})).size(), 2u);
    low.BlocksHits = false;
    EXPECT_EQ(ui.Canvases.Events().RaycastAll(ui.At({75, 75})).size(), 1u);
    low.BlocksHits = true;

    // A branch with an order of its own is hit as a canvas of that order, over or under the others.
    Element& lifted = ui.Target(low, "lifted", {142, 142}, {6, 6});
    ui.Target(lifted, "badge", {0, 0}, {2, 2});
    ui.Frame();
    EXPECT_EQ(hit({145, 145}), "popup");
    lifted.SetSortOverride(30);
    EXPECT_EQ(hit({145, 145}), "lifted");
    // The badge covers 142 to 144, also under the popup, and rises above it along with its
    // parent's order of 30.
    EXPECT_EQ(hit({143, 143}), "badge");
    EXPECT_EQ(hit({75, 75}), "high");
    // 15 falls between the two canvases: over high, under the popup.
    lifted.SetSortOverride(15);
    EXPECT_EQ(hit({145, 145}), "popup");
    EXPECT_EQ(ui.Canvases.Events().RaycastAll(ui.At({145, 145})).size(), 3u);  // popup, lifted and high
}

TEST(EventSystem, DragMovesAndDrops) {
    Pointed ui;
    Element& slot = ui.Target(ui.Ui.Root(), "slot", {300, 300}, {40, 40});
    Element& item = ui.Target(ui.Ui.Root(), "item", {100, 100}, {40, 40});
    ui.Record(slot, {PointerEventKind::Drop});
    ui.Record(item, {PointerEventKind::BeginDrag, PointerEventKind::EndDrag, PointerEventKind::Click});
    // Position has y up, so a drag down the screen makes it more negative; the result below is
    // -300.
    item.On().Drag = [&](PointerEvent& event) { item.SetPosition(item.Layout().Position + event.Delta); };

    ui.Input.MoveMouse(ui.At({110, 110}));
    ui.Input.PressMouse();
    ui.Frame();
    // So small a move begins no drag yet, and no event is logged for it.
    ui.Input.MoveMouse(ui.At({112, 111}));  // under the threshold
    ui.Frame();
    for (int step = 1; step <= 10; ++step) {
        ui.Input.MoveMouse(ui.At({110 + 20.0f * float(step), 110 + 20.0f * float(step)}));
        ui.Frame();
    }
    ui.Input.ReleaseMouse();
    ui.Frame();
    // At the release the item covers 300 to 340 and lies over the slot, yet the slot gets the
    // drop: the dragged item doesn't stand in its own way. The drag also uses up the click, and
    // its end comes before the drop.
    EXPECT_EQ(ui.Log, (std::vector<std::string>{"item begin", "item end", "slot drop"}));
    // The pointer went from 110 to 310, and the item moved by the full 200. The short way covered
    // before the drag began is therefore not lost.
    EXPECT_NEAR(item.Layout().Position.x, 100 + 200, 0.01f);
    EXPECT_NEAR(item.Layout().Position.y, -(100 + 200), 0.01f);
}

TEST(EventSystem, DoubleAndRightClicksAndWheel) {
    Pointed ui;
    Element& row = ui.Target(ui.Ui.Root(), "row", {0, 0}, {100, 20});
    ui.Record(row, {PointerEventKind::Click, PointerEventKind::DoubleClick, PointerEventKind::RightClick,
                    PointerEventKind::Wheel});
    ui.ClickAt(ui.At({5, 5}));
    ui.ClickAt(ui.At({5, 5}));
    // A second of pause is too long for a double click, so the third click counts as a first one
    // again.
    ui.Now += 1;
    ui.ClickAt(ui.At({5, 5}));
    ui.Input.PressMouse(1);
    ui.Input.ReleaseMouse(1);
    ui.Input.Wheel({0, -1});
    ui.Frame();
    // The second click is reported twice, as a click and then as a double click.
    EXPECT_EQ(ui.Log, (std::vector<std::string>{"row click", "row click", "row double", "row click", "row right",
                                                "row wheel"}));
}

TEST(EventSystem, AHandlerMayDestroyItsWindowAndOthersRemakeIt) {
    Pointed ui;
    int made = 0;
    // A std::function, because the click handler made inside has to call it again by name.
    std::function<void()> open = [&] {
        Element& window = ui.Target(ui.Ui.Root(), "window", {100, 100}, {200, 200});
        ++made;
        Element& close = ui.Target(window, "close", {0, 0}, {20, 20});
        // The handler belongs to an element of the window it destroys, and it goes on to use its
        // captures after that. The closure must therefore survive until the handler returns. The
        // window is captured as a pointer by value, since the reference is a local of open.
        close.On().Click = [&open, shown = &window](PointerEvent&) {
            shown->Destroy();
            open();  // a new one under the same name, within the same frame
        };
        close.On().Exit = [&ui](PointerEvent&) { ui.Log.push_back("exit"); };
    };
    open();
    for (int i = 0; i < 3; ++i)
        ui.ClickAt(ui.At({105, 105}));
    // One window opened by hand and one for each of the three clicks. Each click must find the
    // window made by the one before, at the same place.
    EXPECT_EQ(made, 4);
    ASSERT_NE(ui.Ui.Root().Find("window"), nullptr);
    EXPECT_EQ(ui.Ui.Root().ChildCount(), 1u);
    EXPECT_EQ(ui.Canvases.Stats.Destroyed, 3);
}

/// A press that begins on a window keeps the mouse from the world until its release, though the window hides on the
/// press and nothing of the UI is left under the pointer; one that begins on the empty screen is the world's.
TEST(EventSystem, APressOnAWindowThatHidesKeepsTheMouseUntilItsRelease) {
    Pointed ui;
    Element& window = ui.Target(ui.Ui.Root(), "window", {100, 100}, {200, 200});
    window.On().Press = [&window](PointerEvent&) { window.SetActive(false); };
    const Vec2 on = ui.At({150, 150});
    // Queues input, runs exactly one frame and reports whether the mouse belonged to the UI during
    // that frame. An empty queue lets a frame pass with nothing new.
    const auto capturedAfter = [&](std::function<void()> queue) {
        queue();
        ui.Frame();
        return ui.Canvases.Events().MouseCaptured();
    };

    // Press and release in one frame.
    EXPECT_TRUE(capturedAfter([&] { ui.Input.MoveMouse(on), ui.Input.PressMouse(0), ui.Input.ReleaseMouse(0); }));
    EXPECT_FALSE(ui.Canvases.Events().IsOverUi(on)) << "the window is gone from under the pointer";
    EXPECT_FALSE(capturedAfter([] {})) << "the click has ended";
    // Held over frames, with the right button too: the frame of the release is still the UI's.
    window.SetActive(true);
    EXPECT_TRUE(capturedAfter([&] { ui.Input.PressMouse(1); }));
    EXPECT_TRUE(capturedAfter([] {}));
    EXPECT_TRUE(capturedAfter([&] { ui.Input.ReleaseMouse(1); }));
    EXPECT_FALSE(capturedAfter([] {}));
    // The press lands where the pointer was when it went down, not where the frame leaves it.
    window.SetActive(true);
    EXPECT_TRUE(capturedAfter([&] {
        ui.Input.MoveMouse(on);
        ui.Input.PressMouse(0);
        ui.Input.MoveMouse(ui.At({600, 500}));
        ui.Input.ReleaseMouse(0);
    }));
    window.SetActive(true);
    EXPECT_FALSE(capturedAfter([&] {
        ui.Input.MoveMouse(ui.At({600, 500}));
        ui.Input.PressMouse(0);
        ui.Input.MoveMouse(on);
        ui.Input.ReleaseMouse(0);
    })) << "a press on the world stays the world's";
    // The press handler hides the window, so its still being active shows that the press never
    // reached it.
    EXPECT_TRUE(window.ActiveSelf());
}

TEST(EventSystem, ATouchThatBeginsAndEndsInOneFrameClicks) {
    Pointed ui;
    Element& button = ui.Target(ui.Ui.Root(), "button", {0, 0}, {100, 100});
    ui.Record(button, {PointerEventKind::Click});
    ui.Input.TouchDown(3, ui.At({50, 50}));
    ui.Input.TouchUp(3, ui.At({50, 50}));
    ui.Frame();
    // The second frame gives the touch time to finish, should its end be handled later than its
    // beginning, and shows that the click doesn't come twice.
    ui.Frame();
    EXPECT_EQ(ui.Log, (std::vector<std::string>{"button click"}));
}

TEST(EventSystem, ACancelledTouchNeitherClicksNorDrops) {
    Pointed ui;
    Element& button = ui.Target(ui.Ui.Root(), "button", {0, 0}, {100, 100});
    Element& slot = ui.Target(ui.Ui.Root(), "slot", {300, 300}, {40, 40});
    ui.Record(button, {PointerEventKind::Click, PointerEventKind::Release, PointerEventKind::BeginDrag,
                       PointerEventKind::EndDrag});
    ui.Record(slot, {PointerEventKind::Drop});
    button.On().Drag = [](PointerEvent&) {};
    ui.Input.TouchDown(3, ui.At({50, 50}));
    ui.Frame();
    // The finger lifts at the place where it went down, which for an ordinary release would be a
    // click.
    ui.Input.TouchCancel(3, ui.At({50, 50}));
    ui.Frame();
    // A drag onto the slot that the system takes away ends without the drop.
    ui.Input.TouchDown(4, ui.At({50, 50}));
    ui.Frame();
    ui.Input.TouchMove(4, ui.At({320, 320}));
    ui.Frame();
    ui.Input.TouchCancel(4, ui.At({320, 320}));
    ui.Frame();
    // Each cancelled touch still sends a release, and the drag an end, so handlers can undo what
    // the press or the drag began. Only the click and the drop, which would act on something, are
    // left out.
    EXPECT_EQ(ui.Log, (std::vector<std::string>{"button release", "button begin", "button release", "button end"}));
}

TEST(EventSystem, EventsPlayedFromCode) {
    Pointed ui;
    Element& button = ui.Target(ui.Ui.Root(), "button", {0, 0}, {100, 100});
    ui.Record(button, {PointerEventKind::Press, PointerEventKind::Click});
    ui.Frame();
    // The label has been added since the last frame and has no handlers. Events played from code
    // need no hit test: they climb from the given element to the button, and a click brings its
    // press first.
    ui.Canvases.Events().Click(button.Add("label"));
    // False tells the caller that no handler was found, neither on the button nor above it.
    EXPECT_FALSE(ui.Canvases.Events().Play(button, PointerEventKind::Drop));
    EXPECT_EQ(ui.Log, (std::vector<std::string>{"button press", "button click"}));
}

}  // namespace
}  // namespace zq
