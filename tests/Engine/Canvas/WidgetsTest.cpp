/*
 * Drives text fields, a button, grouped toggles and a scroll view with simulated mouse and
 * keyboard input, and checks the text, focus, events and positions that result. A test first hands
 * input to the fixture's Input, then runs a Frame, in which the widgets take it up, and only then
 * checks. Several actions handed over before one Frame count as happening within that frame, in
 * their order, and many of the cases here turn on that.
 */
#include <gtest/gtest.h>

#include "Engine/Canvas/Button.h"
#include "Engine/Canvas/CanvasFixture.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/ScrollView.h"

namespace zq {
namespace {

// Elements are placed from the top left while the mouse is placed from the bottom, so y is turned
// over on a screen 600 high: {150, 110} becomes {150, 490}.
Vec2 At(Vec2 topLeft) {
    return {topLeft.x, 600 - topLeft.y};
}

// The order of the members matters, since each initialiser uses those above it: Box, then Text and
// Hint, then Edit. The subscriptions come after the vectors their handlers write to, so they are
// destroyed first and no handler outlives its vector.
struct Field : CanvasFixture {
    // The box covers x 100 to 300 and y 100 to 120 from the top, so the tests' clicks at {150,
    // 110} and {110, 110} land in it.
    Element& Box = TopLeft(Ui.Root(), "Edit", {100, 100}, {200, 20});
    Element& Text = TopLeft(Box, "Text", {2, 0}, {196, 20});
    Element& Hint = TopLeft(Box, "Hint", {2, 0}, {196, 20});
    InputField& Edit = Box.Attach<InputField>(Text, &Hint);
    std::vector<std::string> Changes;
    std::vector<std::string> Ends;
    Subscription OnChange = Edit.Changed.Connect([this](const std::string& text) { Changes.push_back(text); });
    Subscription OnEnd = Edit.EditEnded.Connect([this](const std::string& text) { Ends.push_back(text); });

    // The body runs after the member initialisers, so the labels appear only once Edit is already
    // attached to their elements.
    Field() {
        Text.Show<Label>();
        Hint.Show<Label>("Name");
    }
    // Taps every key first and then runs one frame, so the whole list is handled in a single
    // frame. A modifier pressed before the call is down for all of them.
    void Keys(std::initializer_list<Key> keys) {
        for (const Key key : keys)
            Input.TapKey(key);
        Frame();
    }
};

TEST(InputField, TypesAndEditsCyrillic) {
    Field ui;
    ui.ClickAt(At({150, 110}));
    EXPECT_TRUE(ui.Edit.IsFocused());
    EXPECT_TRUE(ui.Input.TextInputOn());
    ui.Input.Type("Привет");
    ui.Frame();
    EXPECT_EQ(ui.Edit.Text(), "Привет");
    EXPECT_FALSE(ui.Hint.ActiveSelf());
    // The caret goes from 6 to 4 and Backspace takes the fourth letter, so the next letter typed
    // goes in at 3 and leaves the caret at 4. That is why Shift+Home below selects four letters.
    ui.Keys({Key::Left, Key::Left, Key::Backspace});
    ui.Input.Type("ы");
    ui.Frame();
    EXPECT_EQ(ui.Edit.Text(), "Приыет");
    ui.Input.PressKey(Key::LeftShift);
    ui.Keys({Key::Home});
    ui.Input.ReleaseKey(Key::LeftShift);
    EXPECT_EQ(ui.Edit.SelectedText(), "Приы");
    // Ctrl stays down over both calls: X cuts the four selected letters and leaves two, End goes
    // behind those, and V pastes the four there.
    ui.Input.PressKey(Key::LeftCtrl);
    ui.Keys({Key::X});
    ui.Keys({Key::End, Key::V});
    ui.Input.ReleaseKey(Key::LeftCtrl);
    ui.Frame();
    EXPECT_EQ(ui.Edit.Text(), "етПриы");
    EXPECT_EQ(ui.Changes.back(), "етПриы");
    // Clicking between characters puts the caret there; a second click soon after would select all.
    ui.Now += 1;
    const TextLayoutResult layout = ui.Text.As<Label>()->Fit();
    // Carets[2] lies between the second and third characters. The 4 units added in y lift the
    // point off the end of the caret into the line itself.
    const Vec2 second = ui.Text.ToScreen().Apply(layout.Carets[2].Bottom + Vec2(0, 4));
    ui.ClickAt(second);
    EXPECT_EQ(ui.Edit.Caret(), 2u);
}

/// A fast hand, or a slow frame, has Ctrl or Shift up again before the frame reads the key it went with: the chord
/// stands all the same, and what is typed after it is not added to the text.
TEST(InputField, AChordTappedWithinOneFrameKeepsItsModifier) {
    Field ui;
    ui.Edit.SetText("olenka");
    ui.ClickAt(At({110, 110}));
    ASSERT_TRUE(ui.Edit.IsFocused());
    // Clicking must not select anything by itself, or the check after Ctrl+A would prove nothing.
    ASSERT_FALSE(ui.Edit.HasSelection());
    const auto chord = [&](Key modifier, Key key) {
        ui.Input.PressKey(modifier);
        ui.Input.TapKey(key);
        ui.Input.ReleaseKey(modifier);
        ui.Frame();
    };
    chord(Key::LeftCtrl, Key::A);
    EXPECT_EQ(ui.Edit.SelectedText(), "olenka");
    // The whole text is selected here, so the typed word replaces it rather than joining it.
    ui.Input.Type("marta");
    ui.Frame();
    EXPECT_EQ(ui.Edit.Text(), "marta");
    // Typing left the caret at the end, so Shift+Home spans all five letters.
    chord(Key::LeftShift, Key::Home);
    EXPECT_EQ(ui.Edit.SelectedText(), "marta");
    // Held over several frames, the modifier still reads as held.
    ui.Input.PressKey(Key::LeftCtrl);
    // A frame passes with Ctrl alone, so the press of Ctrl and the tap of X fall into different
    // frames. The text is still selected from the chord before, and the cut empties the field.
    ui.Frame();
    ui.Keys({Key::X});
    ui.Input.ReleaseKey(Key::LeftCtrl);
    ui.Frame();
    EXPECT_EQ(ui.Edit.Text(), "");
}

/// What is typed goes to the field that had the focus when it was typed, though a click on another field follows it
/// within the same frame: a password typed fast and a click into the next field split where the player clicked.
TEST(InputField, KeysTypedBeforeAClickInTheSameFrameStayInTheirField) {
    Field ui;
    Element& other = CanvasFixture::TopLeft(ui.Ui.Root(), "Other", {100, 200}, {200, 20});
    Element& otherText = CanvasFixture::TopLeft(other, "Text", {2, 0}, {196, 20});
    InputField& second = other.Attach<InputField>(otherText);
    ui.ClickAt(At({150, 110}));
    ASSERT_TRUE(ui.Edit.IsFocused());

    // Backspace has to take its place between the two pieces of typing: "secr" loses its r, then
    // "et12" follows, which gives "secet12". Were the text gathered apart from the keys, the wrong
    // letter would go.
    ui.Input.Type("secr");
    ui.Input.TapKey(Key::Backspace);
    ui.Input.Type("et12");
    // The second field covers y 200 to 220, so this press moves the focus to it in the middle of
    // the frame's input.
    ui.Input.MoveMouse(At({150, 210}));
    ui.Input.PressMouse(0);
    ui.Input.ReleaseMouse(0);
    ui.Input.Type("ab");
    ui.Frame();
    EXPECT_EQ(ui.Edit.Text(), "secet12");
    EXPECT_EQ(second.Text(), "ab");
    EXPECT_TRUE(second.IsFocused());
    // Losing the focus to the click ends the editing once, with the text as it stood after the
    // last key before the click.
    EXPECT_EQ(ui.Ends, std::vector<std::string>{"secet12"});

    // A click on the screen beside the fields: the keys before it are still the field's, those after it nobody's.
    ui.Input.Type("c");
    ui.Input.MoveMouse(At({600, 500}));
    ui.Input.PressMouse(0);
    ui.Input.ReleaseMouse(0);
    ui.Input.Type("d");
    ui.Frame();
    EXPECT_EQ(second.Text(), "abc");
    EXPECT_FALSE(second.IsFocused());
    EXPECT_EQ(ui.Edit.Text(), "secet12");
}

/// A field that holds the focus, as a box that waits for an amount does: a click beside it, on the screen or on an
/// element that takes presses, leaves it the keys typed after the click in the same frame and later; a click on another
/// field gives that field the keyboard; hidden, it holds nothing.
TEST(InputField, AFieldThatHoldsTheFocusKeepsTheKeysAcrossAClickBesideIt) {
    Field ui;
    ui.Edit.HoldsFocus = true;
    Element& slot = CanvasFixture::TopLeft(ui.Ui.Root(), "Slot", {400, 100}, {40, 40});
    int slotPresses = 0;
    slot.HitTarget = true;
    slot.On().Press = [&](PointerEvent&) { ++slotPresses; };
    Element& other = CanvasFixture::TopLeft(ui.Ui.Root(), "Other", {100, 200}, {200, 20});
    Element& otherText = CanvasFixture::TopLeft(other, "Text", {2, 0}, {196, 20});
    InputField& second = other.Attach<InputField>(otherText);
    ui.Edit.Activate();
    // The click and the text after it go into one frame, so the text arrives after the press but
    // before any later frame could give the focus back.
    const auto clickThenType = [&](Vec2 at, std::string_view text) {
        ui.Input.MoveMouse(At(at));
        ui.Input.PressMouse(0);
        ui.Input.ReleaseMouse(0);
        ui.Input.Type(text);
        ui.Frame();
    };
    // The middle of the slot, which spans 400 to 440 across and 100 to 140 down.
    clickThenType({420, 120}, "1");
    EXPECT_EQ(slotPresses, 1) << "the element beside the field still takes its press";
    // Nothing lies at this point. The further frame shows that the focus is still there afterwards
    // and not only in the frame of the click.
    clickThenType({600, 500}, "2");
    ui.Frame();
    EXPECT_TRUE(ui.Edit.IsFocused());
    EXPECT_EQ(ui.Edit.Text(), "12");
    // Neither click counted as the end of editing, so a field that holds the focus reports no end
    // while it keeps it.
    EXPECT_TRUE(ui.Ends.empty());

    // Holding the focus gives way to another field: the "3" typed in the same frame already goes
    // there.
    clickThenType({150, 210}, "3");
    EXPECT_TRUE(second.IsFocused());
    EXPECT_FALSE(ui.Edit.IsFocused());
    EXPECT_EQ(second.Text(), "3");
    EXPECT_EQ(ui.Edit.Text(), "12");

    // The field gets the focus back first, so that hiding its box is what takes it away.
    ui.Edit.Activate();
    ui.Box.SetActive(false);
    clickThenType({600, 500}, "4");
    EXPECT_EQ(ui.Canvases.Events().Focused(), nullptr) << "a hidden field holds no keys";
    EXPECT_EQ(ui.Edit.Text(), "12");
}

TEST(InputField, EditingEndsInTheFrameInWhichEnterIsPressed) {
    Field ui;
    ui.Edit.Activate();
    bool enterSeen = false;
    // The handler asks for the key while it runs, so enterSeen becomes true only if Submitted
    // comes in the very frame in which Return went down.
    const Subscription submitted =
        ui.Edit.Submitted.Connect([&](const std::string&) { enterSeen = ui.Input.WasPressed(Key::Return); });
    ui.Input.Type("Rex");
    ui.Keys({Key::Return});
    EXPECT_TRUE(enterSeen);
    EXPECT_EQ(ui.Ends, std::vector<std::string>{"Rex"});
    // Keys ran a single frame, so focus and text input have gone in that frame already.
    EXPECT_FALSE(ui.Edit.IsFocused());
    EXPECT_FALSE(ui.Input.TextInputOn());
}

TEST(InputField, LimitsFiltersMaskAndQuietSets) {
    Field ui;
    ui.Edit.Limit = 4;  // UTF-16 units: a character beyond the basic plane takes two
    // The letters a and b take one unit each and the emoji two, which fills the limit of 4, so c
    // and d are dropped.
    ui.Edit.SetText("ab😀cd");
    EXPECT_EQ(ui.Edit.Text(), "ab😀");
    ui.Edit.Filter = InputFilter::Digits;
    // Zero means no limit. With 4 still set, "secret" further down would be cut short.
    ui.Edit.Limit = 0;
    // A filter drops the characters it does not take and keeps the rest, rather than refusing the
    // whole text.
    ui.Edit.SetText("12a3");
    EXPECT_EQ(ui.Edit.Text(), "123");
    ui.Edit.Filter = InputFilter::Integer;
    // A minus counts only at the front, so the second one is dropped.
    ui.Edit.SetText("-4-5");
    EXPECT_EQ(ui.Edit.Text(), "-45");
    ui.Changes.clear();
    // With false the text is set without a Changed event.
    ui.Edit.SetText("77", false);
    EXPECT_TRUE(ui.Changes.empty());

    ui.Edit.Filter = InputFilter::None;
    ui.Edit.Mask = U'*';
    ui.Edit.SetText("secret");
    // The label shows one star for each character, while the field itself keeps the real text.
    EXPECT_EQ(ui.Text.As<Label>()->Text(), "******");
    ui.Edit.Activate();
    ui.Edit.SelectAll();
    // A masked field gives out no selected text, even with everything selected, so the hidden text
    // cannot be copied from it.
    EXPECT_EQ(ui.Edit.SelectedText(), "");

    ui.Edit.Mask = 0;
    ui.Edit.ReadOnly = true;
    ui.Input.Type("x");
    ui.Keys({Key::Backspace});
    EXPECT_EQ(ui.Edit.Text(), "secret");
}

TEST(InputField, MultipleLinesTakeEnterAndTheArrows) {
    Field ui;
    ui.Edit.MultiLine = true;
    ui.Edit.Activate();
    ui.Input.Type("abc");
    ui.Keys({Key::Return});
    ui.Input.Type("de");
    ui.Frame();
    EXPECT_EQ(ui.Edit.Text(), "abc\nde");
    EXPECT_TRUE(ui.Edit.IsFocused());
    // The text has "abc" at 0 to 2, the line break at 3 and "de" at 4 and 5, so the caret stands
    // at 6, in column 2. Up keeps the column and gives 2; a second Up on the first line stays
    // there. Down returns to 6, the end of the text, where Right has nowhere to go.
    ui.Keys({Key::Up});
    EXPECT_EQ(ui.Edit.Caret(), 2u);
    ui.Keys({Key::Up});
    EXPECT_EQ(ui.Edit.Caret(), 2u);
    ui.Keys({Key::Down, Key::Right});
    EXPECT_EQ(ui.Edit.Caret(), 6u);
}

TEST(InputField, ATextGivenBeforeTheFirstLayoutStaysInView) {
    Field ui;
    // Taken before any frame has run. A field that scrolled by sizes it does not know yet would
    // move the text away from here.
    const float resting = ui.Text.Layout().Position.x;
    ui.Edit.SetText("erin", false);
    ui.Edit.Activate();
    ui.Frame();
    ui.Frame();
    EXPECT_EQ(ui.Text.Layout().Position.x, resting);
    EXPECT_GE(ui.Text.Find("Caret")->ScreenRect().X, ui.Box.ScreenRect().X);
}

TEST(InputField, ALongLineMovesToKeepTheCaretInSight) {
    Field ui;
    ui.Edit.Activate();
    // Eighty wide letters are far longer than the 196 units of the text element, so the text has
    // to slide left, to a negative x, for the caret to stay in the box.
    ui.Input.Type(std::string(80, 'w'));
    ui.Frame();
    ui.Frame();
    const Rect field = ui.Box.ScreenRect();
    const Element* caret = ui.Text.Find("Caret");
    ASSERT_NE(caret, nullptr);
    EXPECT_LE(caret->ScreenRect().Max().x, field.Max().x + 0.5f);
    EXPECT_GE(caret->ScreenRect().X, field.X);
    EXPECT_LT(ui.Text.Layout().Position.x, 0);
    ui.Keys({Key::Home});
    ui.Frame();
    EXPECT_GE(ui.Text.Find("Caret")->ScreenRect().X, field.X);
    // The text begins 2 units inside the box, so after Home the caret must be within 4 of its left
    // edge, which shows that the text slid back.
    EXPECT_LE(ui.Text.Find("Caret")->ScreenRect().X, field.X + 4);
}

TEST(Widgets, AButtonThatDestroysItsWindow) {
    CanvasFixture ui;
    Element& window = CanvasFixture::TopLeft(ui.Ui.Root(), "Window", {0, 0}, {300, 300});
    Element& close = CanvasFixture::TopLeft(window, "Close", {10, 10}, {20, 20});
    Button& button = close.Attach<Button>();
    std::vector<ButtonState> states;
    const Subscription state = button.StateChanged.Connect([&](ButtonState shown) { states.push_back(shown); });
    // The handler destroys the window while the button in it is still dealing with the click.
    const Subscription clicked = button.Clicked.Connect([&] { window.Destroy(); });
    ui.Input.MoveMouse(At({15, 15}));
    ui.Frame();
    ui.Input.PressMouse();
    ui.Frame();
    ui.Input.ReleaseMouse();
    ui.Frame();
    EXPECT_EQ(ui.Ui.Root().Find("Window"), nullptr);
    // The release brings the button back to Hover, and no further state is reported once the
    // window goes.
    EXPECT_EQ(states, (std::vector{ButtonState::Hover, ButtonState::Pressed, ButtonState::Hover}));
    // One more frame with the mouse where the button was, so the event handling has to manage
    // without the destroyed element.
    ui.Frame();
}

TEST(Widgets, TogglesOfAGroupTakeTurns) {
    CanvasFixture ui;
    auto group = std::make_shared<ToggleGroup>();
    std::vector<Toggle*> tabs;
    for (int i = 0; i < 3; ++i) {
        // The tabs start at 0, 100 and 200 and are 90 wide, so the clicks at x 150 hit the second
        // one.
        Element& tab = CanvasFixture::TopLeft(ui.Ui.Root(), "Tab", {100.0f * float(i), 0}, {90, 20});
        tabs.push_back(&tab.Attach<Toggle>(&tab.Add("Check"), group));
    }
    // Set quietly and before any handler is connected, so this step leaves nothing in the log.
    tabs[0]->SetIsOn(true, false);
    std::vector<std::string> log;
    for (size_t i = 0; i < tabs.size(); ++i) {
        ui.Ui.Root().Child(i).Find("Check");
        // Detach keeps the handler connected when the returned subscription is dropped at the end
        // of the statement.
        tabs[i]
            ->Changed.Connect([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? " on" : " off")); })
            .Detach();
    }
    ui.ClickAt(At({150, 10}));
    ui.ClickAt(At({150, 10}));  // a group keeps one on
    // The tab that was on goes off before the new one comes on, and the second click on the same
    // tab adds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"0 off", "1 on"}));
    EXPECT_FALSE(tabs[0]->IsOn());
    EXPECT_TRUE(ui.Ui.Root().Child(1).Find("Check")->ActiveSelf());
    EXPECT_FALSE(ui.Ui.Root().Child(0).Find("Check")->ActiveSelf());
}

TEST(Widgets, AScrollViewStaysWithinItsContent) {
    CanvasFixture ui;
    Element& view = CanvasFixture::TopLeft(ui.Ui.Root(), "View", {0, 0}, {100, 100});
    Element& content = view.Add("Content");
    content.SetSize({300, 400});
    ScrollView& scroll = view.Attach<ScrollView>(content);
    scroll.Horizontal = true;
    Element& far = CanvasFixture::TopLeft(content, "Far", {250, 350}, {20, 20});
    ui.Frame();
    // The range is the content's size less the view's: 300 - 100 across and 400 - 100 down.
    EXPECT_EQ(scroll.Range(), Vec2(200, 300));
    ui.Input.MoveMouse(At({50, 50}));
    // Two notches down move the content by 60, so one notch is worth 30. Fifty notches up would be
    // 1500, and the position stops at 0.
    ui.Input.Wheel({0, -2});
    ui.Frame();
    EXPECT_EQ(content.Layout().Position, Vec2(0, 60));
    ui.Input.Wheel({0, 50});
    ui.Frame();
    EXPECT_EQ(content.Layout().Position, Vec2(0, 0));
    scroll.ScrollTo(far);
    ui.Frame();
    // The far element ends at 270 across and 370 down. Bringing those edges to the end of a view
    // of 100 takes offsets of 170 and 270.
    EXPECT_NEAR(scroll.Normalized().x, 170.0f / 200, 1e-4f);
    EXPECT_NEAR(scroll.Normalized().y, 270.0f / 300, 1e-4f);
    // Dragging up and left goes no further than the content's far corner.
    ui.Input.PressMouse();
    ui.Frame();
    // The mouse travels 160 up and left in steps of 40, while only 30 of the range is left on
    // either axis, so the drag runs well past the end.
    for (int step = 0; step < 5; ++step) {
        ui.Input.MoveMouse(At({50 - 40.0f * float(step), 50 - 40.0f * float(step)}));
        ui.Frame();
    }
    ui.Input.ReleaseMouse();
    ui.Frame();
    EXPECT_EQ(scroll.Normalized(), Vec2(1, 1));
    EXPECT_FALSE(ui.Canvases.Events().Raycast(At({150, 50})));  // clipped away
}

}  // namespace
}  // namespace zq
