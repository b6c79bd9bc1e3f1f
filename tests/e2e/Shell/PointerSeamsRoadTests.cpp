/*
 * Plays the client against a local server and checks who receives a pointer gesture: the item on
 * the cursor, an open window, the camera or the touch controls. A road is a chain of steps, and a
 * step that returns false is run again until its condition holds. In the mouse test, steps queue
 * gestures on the hand and the step after them plays the queue, so results are checked one step
 * later still. The touch test drives the input system directly, frame by frame. Steps share what
 * they measured through locals of the test, captured by reference.
 */
#include <optional>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/PlayWindows.h"
#include "App/Play/KeyLog.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "TouchFingers.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Windows/ZqWindows.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// Dereferences the login, so it may be called only from steps that run once the app has one.
ZqWindows& Windows(ZqGameApp& app) {
    return *FeatureOf<PlayWindows>(*app.OfLogin()).EnsureWindows();
}

/// With the mouse in the running client: an item picked up onto the cursor is dropped by Esc, and a right drag that
/// begins over an open window leaves the camera where it was while one over the world turns it.
TEST(PointerSeamsRoad, EscDropsAHeldItemAndARightDragOverAWindowLeavesTheCamera) {
    LocalServer server;
    PlayRoad road(server, "seamsmouse", "1280x720");
    Hand hand;
    float yaw = 0;
    // Plays what earlier steps queued on the hand. A step that queues a gesture needs this one
    // after it, before any step that checks the outcome.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    // The yaw is read as the button goes down, once the camera has settled behind the avatar.
    const auto drag = [&hand, &yaw](ZqGameApp& app, std::function<std::optional<Vec2>()> from) {
        // Holds the gesture back until there is a point to start from; the later actions
        // dereference the result without asking again. They copy the callable because they run
        // after this lambda has returned.
        hand.Do([from] { return from().has_value(); });
        hand.Do([from, &yaw, &app] {
            yaw = app.World()->CamRig()->Yaw();
            InputSystem& in = *CanvasSystem::Current().Input();
            in.MoveMouse(*from());
            in.PressMouse(1);
            return true;
        });
        // Each move is measured from the start point, not from the last move: step 1 is 25 pixels
        // to the right, step 6 is 150.
        for (int step = 1; step <= 6; ++step) {
            hand.Do([from, step] {
                CanvasSystem::Current().Input()->MoveMouse(*from() + Vec2(25.0f * float(step), 0));
                return true;
            });
        }
        hand.Do([] { return CanvasSystem::Current().Input()->ReleaseMouse(1), true; });
        hand.Wait(3);
    };
    road.Then("an item of the bag on the cursor",
              [&](ZqGameApp& app) {
                  ZqWindows& windows = Windows(app);
                  const HeldItem item = app.Login()->Step3.Items.FindIf(
                      [](const InvItem& it) { return it.Storage == StorageCode::Bag && it.Slot >= 0; });
                  if (!item) return false;
                  windows.PickUp(windows.HeldItemOf(*item), item->Slot, DragSource::Bag);
                  hand.Wait(2);
                  hand.Tap(Key::Escape);
                  // Read before the queued Esc is played, so true here shows that the item did
                  // reach the cursor and gives the later check its meaning.
                  return windows.Holding();
              })
        .Then("Esc pressed", played)
        .Then("the item is back in the bag",
              [&](ZqGameApp& app) {
                  EXPECT_FALSE(Windows(app).Holding()) << "Esc drops what the cursor holds";
                  app.App.Commands.Run(Command::ToggleWindow, static_cast<int>(ZqWindows::Kind::Inventory));
                  return true;
              })
        .Then("a right drag over the inventory",
              [&](ZqGameApp& app) {
                  const ZqWindows& windows = Windows(app);
                  if (!windows.InventoryVisible()) return false;
                  drag(app, [&app]() -> std::optional<Vec2> {
                      // A point of the window that takes the pointer, such as a slot or the title bar.
                      const ZqUiWindow* inventory = Windows(app).InventoryWindow();
                      if (!inventory) return std::nullopt;
                      const Rect rect = inventory->Root.ScreenRect();
                      // Tries points 10 pixels apart, row by row, in the left half. With a left
                      // edge at 100 and a width of 400, x runs from 110 to 290, so even the
                      // longest drag ends at 440, still within the window's width.
                      for (float y = rect.Y + 10; y < rect.Y + rect.Height; y += 10) {
                          for (float x = rect.X + 10; x < rect.X + rect.Width * 0.5f; x += 10) {
                              if (app.Hud->Over({x, y})) return Vec2(x, y);
                          }
                      }
                      return std::nullopt;
                  });
                  return true;
              })
        .Then("dragged over the window", played)
        .Then("the camera stayed; a right drag over the world",
              [&](ZqGameApp& app) {
                  EXPECT_FLOAT_EQ(app.World()->CamRig()->Yaw(), yaw) << "the drag began over a window";
                  // The same toggle that opened the inventory now closes it, and the drag waits
                  // for as long as the HUD still covers its start point.
                  app.App.Commands.Run(Command::ToggleWindow, static_cast<int>(ZqWindows::Kind::Inventory));
                  drag(app, [&app]() -> std::optional<Vec2> {
                      const Vec2i screen = CanvasSystem::Current().ScreenSize();
                      const Vec2 at{float(screen.x) * 0.3f, float(screen.y) * 0.55f};
                      if (app.Hud->Over(at)) return std::nullopt;
                      return at;
                  });
                  return true;
              })
        .Then("dragged over the world", played)
        .Then("the camera turned", [&](ZqGameApp& app) {
            // The second drag stored a new yaw at its own press, so this compares against that
            // moment and not against the first drag.
            EXPECT_NE(app.World()->CamRig()->Yaw(), yaw) << "a drag over the world turns the camera";
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
}

/// Played by touch on the desktop ("-zqTouch"), the mouse is a finger: a left click on the world is a tap on it.
TEST(PointerSeamsRoad, UnderTheTouchSchemeAMouseClickOnTheWorldIsATap) {
    LocalServer server;
    PlayRoad road(server, "seamstouch", "1280x720", {"-zqTouch"});
    int taps = 0;
    int frames = 0;
    // Zero stands for "no point found yet".
    Vec2 at{0};
    road.Then("the touch buttons show",
              [&](ZqGameApp& app) {
                  if (!TouchFingers::Touch(app).Overlay() || TouchFingers::View(app).Buttons().empty()) return false;
                  const Vec2i screen = CanvasSystem::Current().ScreenSize();
                  // Right of the stick's zone, clear of the buttons and the in-world screen.
                  for (float y = 0.45f; y < 0.7f && at == Vec2(0); y += 0.02f) {
                      // The break leaves only this inner loop; the outer one ends because the
                      // point is no longer zero. On a 1280 by 720 screen the first candidate is
                      // (704, 324).
                      for (float x = 0.55f; x < 0.8f; x += 0.02f) {
                          const Vec2 point{x * float(screen.x), y * float(screen.y)};
                          if (TouchFingers::View(app).HitButton(point) >= 0 || app.Hud->Over(point)) continue;
                          at = point;
                          break;
                      }
                  }
                  // Counted before the click, so taps noted earlier don't matter.
                  taps = TouchFingers::Notes(app, "Touch:tap");
                  return at != Vec2(0);
              })
        .Then("a left click on the world",
              [&](ZqGameApp&) {
                  InputSystem& in = *CanvasSystem::Current().Input();
                  // Move, press and release fall on separate runs of the step, and it ends on the
                  // sixth, leaving time for the tap to be noted.
                  ++frames;
                  if (frames == 1) in.MoveMouse(at);
                  if (frames == 2) in.PressMouse(0);
                  if (frames == 3) in.ReleaseMouse(0);
                  return frames > 5;
              })
        .Then("the click tapped the world", [&](ZqGameApp& app) {
            EXPECT_EQ(TouchFingers::Notes(app, "Touch:tap"), taps + 1);
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
}

}  // namespace
}  // namespace zq
