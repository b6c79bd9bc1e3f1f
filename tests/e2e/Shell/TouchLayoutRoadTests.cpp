/*
 * Drives the touch tutorial and the layout editor through three runs of the client against one
 * local server, to show what survives a restart. The first run finishes the tutorial, edits the
 * farm and pvp profiles and keeps their JSON text and the tracker's place in locals. The second
 * compares those with what comes back, then overwrites the stored layouts with an old one and a
 * broken one, which the third run loads. The steps share one Hand, whose frame counter is zero
 * between gestures; many steps use that zero to take a value or choose a target once. Overlay
 * positions are in millimetres and become pixels through Ppm before a finger uses them.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "App/Features/QuestFeature.h"
#include "App/Features/TouchFeature.h"
#include "App/Play/KeyLog.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Input/InputSystem.h"
#include "Platform/Settings.h"
#include "PlayRoad.h"
#include "TouchRoadKit.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Touch/ZqTouchLayoutEditor.h"
#include "UI/Touch/ZqTouchTutorial.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"

namespace zq {
namespace {

using Editor = ZqTouchLayoutEditor;

// Looked up on each call, so no pointer to the input is kept across a restart of the client.
InputSystem& Fingers() {
    return *CanvasSystem::Current().Input();
}

ZqTouchControls* Overlay(ZqGameApp& app) {
    return FeatureOf<TouchFeature>(*app.OfLogin()).Overlay();
}

// Dereferences without a check, so each run starts with a step that waits on firstFrame, which
// tests the overlay for null first.
ZqTouchControls& View(ZqGameApp& app) {
    return *Overlay(app);
}

// With 8 pixels to the millimetre, a button at (100, 20) is touched at (800, 160). The id must
// name a button of the overlay, as the index is used unchecked.
Vec2 ButtonPx(ZqGameApp& app, std::string_view id) {
    ZqTouchControls& view = View(app);
    return view.Buttons()[size_t(view.IndexOf(id))].At * view.Ppm();
}

// Empty while the editor shows no such cell; Hand::Tap then waits and puts no finger down.
std::optional<Vec2> CellPx(ZqGameApp& app, Editor::Action action) {
    for (const Editor::Cell& cell : View(app).Editor().Cells())
        if (cell.Act == action) return cell.Mm.Center() * View(app).Ppm();
    return std::nullopt;
}

/// The shown label of the HUD that reads `text`, where a mouse click presses the button under it.
const Element* ShownLabel(const Element& at, std::string_view text) {
    // An inactive element hides its whole subtree, so the search does not go below it.
    if (!at.IsActive()) return nullptr;
    if (const Label* label = at.As<Label>(); label && label->Text() == text && !at.ScreenRect().IsEmpty()) return &at;
    // Children are searched from last to first, so of two labels with the same text the one under
    // the later sibling is found.
    for (size_t i = at.ChildCount(); i-- > 0;)
        if (const Element* found = ShownLabel(at.Child(i), text)) return found;
    return nullptr;
}

/// The layouts are written as JSON and read back: they are compared by that text.
std::string Text(const ZqTouchLayout& layout) {
    return layout.ToJson();
}

/// A free pixel at a share of the screen, off the HUD, the buttons and the editor's bar.
std::optional<Vec2> FreeAt(ZqGameApp& app, Vec2 share) {
    // Walks a grid up and to the right from the given share, trying the heights of one column
    // before moving on to the next. On a screen of 1000 x 500, a share of (0.45, 0.25) tries (450,
    // 125) first, then (450, 135). Offsets stay within about 0.3 of the screen, and an empty
    // result means that no point on the grid was free.
    const ZqTouchControls& view = View(app);
    const Vec2 screen(view.Screen());
    for (float dx = 0; dx < 0.3f; dx += 0.05f) {
        for (float dy = 0; dy < 0.3f; dy += 0.02f) {
            const Vec2 at = (share + Vec2(dx, dy)) * screen;
            if (view.HitButton(at) < 0 && !app.Hud->Over(at) && !view.Editor().OverBar(at)) return at;
        }
    }
    return std::nullopt;
}

/// A player's hand on the running client: taps and drags of one finger, a click of the mouse, each over frames.
struct Hand {
    // Zero means that no gesture is under way. Tap, Drag and Click all count with it and set it
    // back only when `done` holds, so a step has to finish its gesture before another one starts.
    int Frame = 0;
    // The end points are fixed on the first frame; what callers pass on later frames is not used.
    Vec2 From{0}, To{0};

    /// Down on the first frame and up on the second; true once `done` holds after it.
    bool Tap(const std::optional<Vec2>& at, const std::function<bool()>& done) {
        // The point matters only at the start. A target that is not there yet leaves the counter
        // at zero, and the tap begins on a later call.
        if (Frame == 0 && !at) return false;
        ++Frame;
        if (Frame == 1) Fingers().TouchDown(11, From = *at);
        if (Frame == 2) Fingers().TouchUp(11, From);
        // `done` is first asked on the third call, one frame after the finger is lifted. While it
        // stays false the hand only waits and does not tap again.
        if (Frame > 2 && done()) return Frame = 0, true;
        return false;
    }
    /// From one pixel to another over eight frames.
    bool Drag(const std::optional<Vec2>& from, const std::optional<Vec2>& to, const std::function<bool()>& done) {
        if (Frame == 0 && (!from || !to)) return false;
        ++Frame;
        if (Frame == 1) {
            From = *from;
            To = *to;
            Fingers().TouchDown(12, From);
        } else if (Frame <= 9) {
            // Frames 2 to 9 cover one eighth to eight eighths of the way: frame 5 is halfway and
            // frame 9 is on the target, so the finger is already there when it lifts on frame 10.
            Fingers().TouchMove(12, From + (To - From) * (float(Frame - 1) / 8));
        } else if (Frame == 10) {
            Fingers().TouchUp(12, To);
        }
        if (Frame > 10 && done()) return Frame = 0, true;
        return false;
    }
    /// A left click of the mouse on the shown label that reads `text`.
    bool Click(ZqGameApp& app, std::string_view text, const std::function<bool()>& done) {
        // The label is looked up only for the first frame, which is also the only one that uses
        // it. Moving, pressing and releasing take a frame each, so the input sees them as separate
        // events.
        const Element* label = Frame == 0 ? ShownLabel(*app.Hud->Root(), text) : nullptr;
        if (Frame == 0 && !label) return false;
        ++Frame;
        if (Frame == 1) Fingers().MoveMouse(From = label->ScreenRect().Center());
        if (Frame == 2) Fingers().PressMouse(0);
        if (Frame == 3) Fingers().ReleaseMouse(0);
        if (Frame > 3 && done()) return Frame = 0, true;
        return false;
    }
};

// Used on millimetres here; the 0.05 leaves room for rounding between pixels and millimetres.
bool Near(Vec2 a, Vec2 b) {
    return glm::length(a - b) < 0.05f;
}

// Takes the centre from the stored layout, where ButtonPx takes it from the button as placed. A
// control is stored relative to a corner, so the size of the area is needed to find its centre.
Vec2 CentreOf(ZqGameApp& app, std::string_view id) {
    const ZqTouchControls& view = View(app);
    return ZqTouchLayout::CentreMm(*view.Layout.Get(id), view.SafeMm().Size());
}

/// The touch layout on the running client under "-zqTouch" with injected touches and real clicks: the first-time
/// tutorial shows by itself with its ring, takes no touch off its panel and is finished with Next and Skip; the
/// editor moves, resizes and fades buttons and the bar in both profiles; after a restart both layouts are back and
/// the tutorial stays away; after another, a stored layout of version 4 comes up to version 6 and a damaged one
/// gives the profile's defaults.
TEST(TouchLayoutRoad, TutorialOnceAndEditedLayoutsSurviveRestartsPerProfile) {
    LocalServer server;
    const std::string screen = TouchScreen::Size();
    PlayRoad road(server, "martalayout", screen, {"-zqTouch"});
    const TouchScreen density;
    // What a waiting step last saw. It is printed when a run fails, to show how far the step got.
    std::string state;
    Hand hand;
    // Negative until the first call of firstFrame in a run stamps it with the real clock.
    double inWorld = -1;
    std::string farm, pvp;
    // The attack and loot places are in millimetres, the two tracker places in HUD units.
    Vec2 attackAt{0}, lootAt{0}, trackerFrom{0}, trackerAt{0};
    int taps = 0;
    const auto firstFrame = [&](ZqGameApp& app) {
        if (inWorld < 0) inWorld = app.App.Clock.Real;
        return Overlay(app) && View(app).Shown();
    };

    road.Then("the tutorial shows by itself three seconds into the world",
              [&](ZqGameApp& app) {
                  if (!firstFrame(app)) return false;
                  const ZqTouchTutorial& tutorial = View(app).Tutorial();
                  state = Format("step {0}, panel {1}", tutorial.Shown(), app.Hud->TutorialVisible());
                  if (tutorial.Shown() != 0 || !app.Hud->TutorialVisible() || !tutorial.RingShown()) return false;
                  EXPECT_TRUE(Near(tutorial.RingAt(), View(app).Buttons()[size_t(View(app).IndexOf("menu"))].At));
                  PlayRoad::Shot(Format("touch-tutorial-{0}.png", screen));
                  // The count so far, so that the next step can tell that its own touch was not
                  // logged as a tap.
                  taps = int(std::ranges::count(app.Keys.Entries(), "Touch:tap"));
                  return true;
              })
        .Then("a touch off the panel does nothing",
              [&](ZqGameApp& app) {
                  return hand.Tap(FreeAt(app, {0.65f, 0.3f}), [&] {
                      return int(std::ranges::count(app.Keys.Entries(), "Touch:tap")) == taps &&
                             View(app).Tutorial().Shown() == 0;
                  });
              })
        .Then("Next shows the second step",
              [&](ZqGameApp& app) {
                  return hand.Click(app, "Next", [&] {
                      state = Format("step {0}", View(app).Tutorial().Shown());
                      return View(app).Tutorial().Shown() == 1 && !View(app).Tutorial().RingShown();
                  });
              })
        .Then("Skip finishes it for this install",
              [&](ZqGameApp& app) {
                  return hand.Click(app, "Skip", [&] {
                      return View(app).Tutorial().Shown() == -1 && !app.Hud->TutorialVisible() &&
                             ZqTouchTutorial::Finished();
                  });
              })
        .Then("the layout editor opens and unlocks the interface",
              [&, opened = false](ZqGameApp& app) mutable {
                  // The flag lives in the step's closure, so the editor is opened once even if the
                  // step has to wait several frames for the bar.
                  if (!opened) View(app).OpenLayoutEditor();
                  opened = true;
                  if (ZqUiDrag::Locked || !View(app).Editor().BarShown()) return false;
                  PlayRoad::Shot(Format("touch-editor-{0}.png", screen));
                  return true;
              })
        .Then("a window moves by its handle while the editor is on",
              [&, bag = BagDrag(), tried = 0](ZqGameApp& app) mutable {
                  // The count is taken before the drag begins. That it is unchanged afterwards
                  // shows that the drag was not turned away as one on a locked interface.
                  if (bag.Frame == 0) tried = FeatureOf<TouchFeature>(*app.OfLogin()).LockedDragTried;
                  if (!bag.Step(app, {-12, -6})) return false;
                  const Vec2 moved = bag.Handle->ScreenRect().Center() - bag.At;
                  state = Format("window moved {0} {1}", moved.x, moved.y);
                  EXPECT_EQ(FeatureOf<TouchFeature>(*app.OfLogin()).LockedDragTried, tried);
                  if (glm::length(moved) < 30) return false;
                  app.App.Commands.Run(Command::ToggleWindow, 0);
                  return true;
              })
        .Then("the quest tracker is dragged by its handle",
              [&](ZqGameApp& app) {
                  ZqQuestWindows* quests = FeatureOf<QuestFeature>(*app.OfLogin()).QuestWindows();
                  // Checked before the finger goes down, because the lines below use the windows
                  // and the bar without asking again. The starting corner is taken here too,
                  // before the drag can move it.
                  if (hand.Frame == 0) {
                      // The tracker shows once the first quest tick has made it.
                      if (!quests || !View(app).TrackerHandleShown() || !quests->TrackerBarHud()) return false;
                      trackerFrom = quests->TrackerBarHud()->Min();
                  }
                  // The handle moves along with the tracker, so this value changes during the
                  // drag; the hand keeps the pixel it started from.
                  const Vec2 handle = View(app).TrackerHandleAt() * View(app).Ppm();
                  // Right and down by a fifth of the screen's height: the bar follows the finger in HUD units.
                  const Vec2 by{0.2f * float(View(app).Screen().y), -0.2f * float(View(app).Screen().y)};
                  return hand.Drag(handle, hand.Frame == 0 ? std::optional<Vec2>(handle + by) : hand.To, [&] {
                      const Vec2 moved = quests->TrackerBarHud()->Min() - trackerFrom;
                      // From pixels to millimetres to HUD units: a fifth of 720 pixels is 144,
                      // which at 8 pixels to the millimetre is 18 mm, and at 0.15 mm to the unit
                      // 120 units. The same positive number is wanted on both axes, because HUD y
                      // grows downwards while screen y grows upwards.
                      const float units = 0.2f * float(View(app).Screen().y) / View(app).Ppm() / View(app).HudMm();
                      state = Format("tracker moved {0} {1}, wanted {2}", moved.x, moved.y, units);
                      if (std::abs(moved.x - units) > 2 || std::abs(moved.y - units) > 2) return false;
                      trackerAt = quests->TrackerBarHud()->Min();
                      const Settings& settings = Settings::Current();
                      // Waits until the new place is in the settings as well, since the next run
                      // reads it back from there.
                      return settings.HasKey(ZqQuestWindows::TrackerXKey) &&
                             std::abs(settings.GetFloat(ZqQuestWindows::TrackerXKey) - trackerAt.x) < 0.5f &&
                             std::abs(settings.GetFloat(ZqQuestWindows::TrackerYKey) - trackerAt.y) < 0.5f;
                  });
              })
        .Then("the attack button is dragged to a new place",
              [&](ZqGameApp& app) {
                  // The place is chosen once: the button then covers it.
                  const std::optional<Vec2> to = hand.Frame == 0 ? FreeAt(app, {0.45f, 0.25f}) : hand.To;
                  // Worked out on each frame from the same pixel: the free one at the start, and
                  // the hand's fixed target from then on.
                  if (to) attackAt = *to / View(app).Ppm();
                  return hand.Drag(ButtonPx(app, "attack"), to, [&] {
                      state = Format("attack at {0} {1}", CentreOf(app, "attack").x, CentreOf(app, "attack").y);
                      // The drag must also leave the button selected, because the size and opacity
                      // taps that follow act on the selection.
                      return Near(CentreOf(app, "attack"), attackAt) && View(app).Editor().Selected == "attack";
                  });
              })
        .Then("Size + grows it",
              [&](ZqGameApp& app) {
                  return hand.Tap(CellPx(app, Editor::Action::SizeUp), [&] {
                      return View(app).Layout.Get("attack")->Size == ZqTouchLayout::AttackSize + 1;
                  });
              })
        .Then("Size + grows it again",
              [&](ZqGameApp& app) {
                  // The expected size is counted from the default, so this step passes only if the
                  // one before grew the button exactly once.
                  return hand.Tap(CellPx(app, Editor::Action::SizeUp), [&] {
                      return View(app).Layout.Get("attack")->Size == ZqTouchLayout::AttackSize + 2;
                  });
              })
        .Then("Opacity - fades it",
              [&](ZqGameApp& app) {
                  // Opacity is a fraction and is compared with a small tolerance, whereas sizes
                  // are compared exactly.
                  return hand.Tap(CellPx(app, Editor::Action::FadeDown),
                                  [&] { return std::abs(View(app).Layout.Get("attack")->Opacity - 0.75f) < 1e-4f; });
              })
        .Then("the bar is dragged as a whole",
              [&, before = ZqTouchLayout::Control{}](ZqGameApp& app) mutable {
                  // The bar is dragged by one of its buttons, "bar4", but is stored as the single
                  // control "bar". Its old value is copied first so that any change to it can be
                  // seen.
                  if (hand.Frame == 0) before = *View(app).Layout.Get("bar");
                  return hand.Drag(ButtonPx(app, "bar4"), hand.Frame == 0 ? FreeAt(app, {0.5f, 0.62f}) : hand.To, [&] {
                      return View(app).Editor().Selected == "bar" && !(*View(app).Layout.Get("bar") == before);
                  });
              })
        .Then("PvP takes the other profile",
              [&](ZqGameApp& app) {
                  // Taken before the tap switches profiles, when all the edits to the farm layout
                  // are in.
                  if (hand.Frame == 0) farm = Text(View(app).Layout);
                  return hand.Tap(CellPx(app, Editor::Action::PvP), [&] {
                      // The pvp profile must start from its own defaults, which shows that none of
                      // the farm edits carried over.
                      return View(app).Profile() == "pvp" && Text(View(app).Layout) == Text(View(app).Defaults("pvp"));
                  });
              })
        .Then("the loot button is moved in the pvp profile",
              [&](ZqGameApp& app) {
                  const std::optional<Vec2> to = hand.Frame == 0 ? FreeAt(app, {0.3f, 0.12f}) : hand.To;
                  if (to) lootAt = *to / View(app).Ppm();
                  return hand.Drag(ButtonPx(app, "loot"), to, [&] { return Near(CentreOf(app, "loot"), lootAt); });
              })
        .Then("Size - shrinks it",
              [&](ZqGameApp& app) {
                  return hand.Tap(CellPx(app, Editor::Action::SizeDown),
                                  [&] { return View(app).Layout.Get("loot")->Size == ZqTouchLayout::SmallSize - 1; });
              })
        .Then("Done locks the interface again", [&](ZqGameApp& app) {
            // The text of the pvp layout is taken before Done closes the editor, for comparison
            // after the restart.
            if (hand.Frame == 0) pvp = Text(View(app).Layout);
            return hand.Tap(CellPx(app, Editor::Action::Done), [&] {
                if (!ZqUiDrag::Locked || View(app).Editing || View(app).Editor().BarShown()) return false;
                PlayRoad::Shot(Format("touch-edited-{0}.png", screen));
                return true;
            });
        });
    // Stops the test here, since the later runs compare against values that only a completed first
    // run has filled in.
    ASSERT_EQ(road.Play(), "") << state << "\n" << road.Log.Text();
    // If both texts were equal, a mix-up of the two profiles after the restart would go unnoticed.
    ASSERT_NE(farm, pvp);

    road.Again();
    // Cleared so that the wait for the tutorial is counted from the start of this run.
    inWorld = -1;
    road.Then("the pvp layout came back with its profile",
              [&](ZqGameApp& app) {
                  if (!firstFrame(app)) return false;
                  EXPECT_EQ(View(app).Profile(), "pvp");
                  EXPECT_EQ(Text(View(app).Layout), pvp);
                  return true;
              })
        .Then("the tracker is where it was put",
              [&](ZqGameApp& app) {
                  const ZqQuestWindows* quests = FeatureOf<QuestFeature>(*app.OfLogin()).QuestWindows();
                  const std::optional<Rect> bar = quests ? quests->TrackerBarHud() : std::nullopt;
                  state = bar ? Format("tracker at {0} {1}", bar->X, bar->Y) : "no tracker";
                  return bar && glm::length(bar->Min() - trackerAt) < 0.5f;
              })
        .Then("four seconds in the world bring no tutorial",
              [&](ZqGameApp& app) {
                  // Both checks run on every frame until a second past the tutorial's starting
                  // time, so even a brief showing fails the test.
                  EXPECT_EQ(View(app).Tutorial().Shown(), -1);
                  EXPECT_FALSE(app.Hud->TutorialVisible());
                  return app.App.Clock.Real - inWorld > ZqTouchTutorial::StartAfterSec + 1;
              })
        .Then("the farm layout came back too",
              [&](ZqGameApp& app) {
                  // The profile is switched with a cell of the editor, so the editor is opened
                  // first; the tap waits until that cell exists.
                  if (hand.Frame == 0 && !View(app).Editing) View(app).OpenLayoutEditor();
                  return hand.Tap(CellPx(app, Editor::Action::Farm), [&] {
                      state = Text(View(app).Layout);
                      return View(app).Profile() == "farm" && Text(View(app).Layout) == farm;
                  });
              })
        .Then("the stored layouts are replaced by an old one and a damaged one", [&](ZqGameApp& app) {
            return hand.Tap(CellPx(app, Editor::Action::Done), [&] {
                // The settings are written once, after the editor has closed, because the step
                // ends as soon as they are in.
                if (View(app).Editing) return false;
                ZqTouchLayout old = View(app).Defaults("farm");
                old.Version = 4;
                // The attack button is put at a place of its own, so the values expected after the
                // upgrade belong to a changed layout and not to the plain defaults.
                old.Get("attack")->X = old.Get("attack")->Y = 20;
                Settings& settings = Settings::Current();
                settings.SetString(ZqTouchLayout::PrefKey("farm"), old.ToJson());
                // The text breaks off inside the first control, so it cannot be parsed as JSON.
                settings.SetString(ZqTouchLayout::PrefKey("pvp"), "{\"version\": 6, \"controls\": [{\"id\": ");
                // Writes the settings out before the client is started again and reads them.
                settings.Flush();
                return true;
            });
        });
    ASSERT_EQ(road.Play(), "") << state << "\n" << road.Log.Text();

    road.Again();
    // No step of this run measures time, so inWorld keeps its old stamp and firstFrame only waits
    // for the overlay.
    road.Then("the version 4 layout is brought to version 6",
              [&](ZqGameApp& app) {
                  if (!firstFrame(app)) return false;
                  const ZqTouchLayout& layout = View(app).Layout;
                  const ZqTouchLayout defaults = View(app).Defaults("farm");
                  // Farm was the active profile when the second run ended, so it is the one that
                  // loads first.
                  EXPECT_EQ(View(app).Profile(), "farm");
                  EXPECT_EQ(layout.Version, 6);
                  const ZqTouchLayout::Control& target = *layout.Get("target");
                  EXPECT_EQ(target.Corner, ZqTouchLayout::BottomRight);
                  // Set against the attack button stored at (20, 20), the target button is
                  // expected at an offset of (10.44, -7.31) and the lock button at (-6.88, 9.83).
                  EXPECT_NEAR(target.X, 30.44f, 0.01f);
                  EXPECT_NEAR(target.Y, 12.69f, 0.01f);
                  EXPECT_NEAR(layout.Get("lock")->X, 13.12f, 0.01f);
                  EXPECT_NEAR(layout.Get("lock")->Y, 29.83f, 0.01f);
                  for (const std::string_view id : {"enemy", "loot", "menu"})
                      EXPECT_EQ(*layout.Get(id), *defaults.Get(id)) << id;
                  // The bar is expected at its default X less half of BarSize plus 1.6; a BarSize
                  // of 10 would make that 5.8 less.
                  EXPECT_NEAR(layout.Get("bar")->X, defaults.Get("bar")->X - (ZqTouchLayout::BarSize + 1.6f) / 2,
                              0.01f);
                  PlayRoad::Shot(Format("touch-migrated-{0}.png", screen));
                  return true;
              })
        .Then("the damaged pvp layout gives its defaults", [&](ZqGameApp& app) {
            if (hand.Frame == 0 && !View(app).Editing) View(app).OpenLayoutEditor();
            return hand.Tap(CellPx(app, Editor::Action::PvP), [&] {
                return View(app).Profile() == "pvp" && Text(View(app).Layout) == Text(View(app).Defaults("pvp"));
            });
        });
    EXPECT_EQ(road.Play(), "") << state << "\n" << road.Log.Text();
    // One server has served all three runs, so this covers the violations of the whole test.
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
