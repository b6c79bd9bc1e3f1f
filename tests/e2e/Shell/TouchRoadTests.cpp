/*
 * Plays one character through the touch interface as a single chain of steps, each a callback that
 * is called frame after frame until it returns true, with injected fingers and keys doing the
 * input. The steps lean on their order: the finger that starts the walk stays down through the
 * three-finger step and lifts in the one after, and the monster brought before the camera is the
 * one then tapped, held and targeted again. What steps share sits in the test's locals, captured
 * by reference, while a step's own progress lives in its mutable lambda. Success is read from the
 * client's state and from counted notes such as "Touch:tap".
 */
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Features/CastEntry.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/ReviveFeature.h"
#include "App/Features/TouchFeature.h"
#include "App/Play/KeyLog.h"
#include "App/Play/PointerInput.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Element.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/SfDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Platform/Settings.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "TouchFingers.h"
#include "TouchRoadKit.h"
#include "UI/CashShop/ZqCashSaleNotice.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Touch/ZqTouchTutorial.h"
#include "UI/Windows/ZqWindows.h"
#include "View/World/ThirdPersonCamera.h"

namespace zq {
namespace {

using namespace TouchFingers;

/// A pixel with no button and no HUD near it, in the stick zone or right of it.
std::optional<Vec2> Free(ZqGameApp& app, bool left) {
    const ZqTouchControls& view = View(app);
    const Vec2i screen = view.Screen();
    // The bands are fractions of the screen's width: at 1280 pixels the left one starts at about
    // 102 and ends before 461, the right one starts at 704 and ends before 1024.
    const float from = left ? 0.08f : 0.55f, to = left ? 0.36f : 0.8f;
    // Scanned row by row from 40% of the height, so the topmost free point wins, and the leftmost
    // within its row.
    for (float y = 0.4f; y < 0.7f; y += 0.02f) {
        for (float x = from; x < to; x += 0.02f) {
            const Vec2 at{x * float(screen.x), y * float(screen.y)};
            // A negative index means that no button is hit. Only this one pixel is tested, not the
            // way a finger may later slide from it.
            if (view.HitButton(at) < 0 && !app.Hud->Over(at)) return at;
        }
    }
    // With nothing free the calling step returns false and searches again on a later frame.
    return std::nullopt;
}

/// The first learned and usable attack skill that has a cooldown, so that its sweep shows.
const SfDef* StrikeSkill(const Step3Model& step3, const CombatModel& combat) {
    for (int index = 0; index < 48; ++index) {
        const SfDef* sf = ZqStep3Data::Sf(SfDef::SkillType, index);
        // Passive skills and those not aimed at an enemy are passed over, as is a delay of zero,
        // which would leave no cooldown to sweep.
        if (!sf || !sf->Attack || !sf->Active || !sf->OnEnemy() || sf->DelayMs <= 0) continue;
        if (!step3.Abilities.Learned(sf)) continue;
        // Zero means usable with the current HP, FP and SP, so the answer depends on the moment of
        // the call and can change from frame to frame.
        if (step3.Casting.CheckUse(sf, combat.Hp, combat.Fp, combat.Sp, false, CastTarget::Enemy, false) == 0)
            return sf;
    }
    return nullptr;
}

/// Playing by touch in the running client under "-zqTouch" with injected touches: the stick walks, three fingers
/// hold the stick, the attack button and a camera drag at once, a pinch zooms without tapping, a tap targets a
/// monster and a long press acts on it, the target buttons and a slot button act, the back key closes a window,
/// and outside the layout editor a window's handle does not move it.
TEST(TouchRoad, StickButtonsCameraPinchTapsSlotsBackKeyAndLockedWindows) {
    // Declared before the road, so it is destroyed after it: the client goes down while its server
    // still exists.
    LocalServer server;
    const std::string screen = TouchScreen::Size();
    PlayRoad road(server, "martatouch", screen, {"-zqTouch"});
    if (const char* p = std::getenv("ZQ_ROAD_PATIENCE")) road.Patience = std::strtod(p, nullptr);
    // Destroyed before the road, so the density is reset while the road's device is still there.
    const TouchScreen density;
    // The latest progress text, printed if the road fails. Steps that don't write it leave the
    // text of an earlier step in place.
    std::string state;
    glm::vec3 start{};
    // The first two are pixels, the pinch is an offset in millimetres that is multiplied by the
    // pixels per millimetre when used. The pinch step overwrites the right point with its own
    // first finger's place.
    Vec2 left{0}, right{0}, pinch{0, 8};
    // Counts taken when a step begins, so that it is judged by what was added since and not by
    // what earlier steps caused.
    int drags = 0, zooms = 0, taps = 0;
    uint32_t monster = 0;
    std::string spawned;
    double heldSince = 0;
    // Far enough in the past that the two-second wait between spawns does not hold back the first
    // one, even with the clock at 0.
    double spawnedAt = -10;
    // The monster of the road while it lives; a dead or missing one is replaced in front of the camera.
    const auto LivingMonster = [&](ZqGameApp& app) -> EntityRef {
        EntityRef entity = app.Login()->Model.TryGet(ObjKind::Monster, monster);
        if (entity && !entity->Dead) return entity;
        // A spawned monster needs time to reach the client's model. Without this wait, each frame
        // until then would spawn another one.
        if (app.App.Clock.Real - spawnedAt < 2) return nullptr;
        spawnedAt = app.App.Clock.Real;
        const ThirdPersonCamera* rig = app.World()->CamRig().Get();
        glm::vec3 ahead = ZqCoords::DirToServer(rig ? rig->FlatForward() : Vec3(0, 0, 1));
        // Flattened before it is normalized, so the monster stands a full 35 units away along the
        // ground, however the direction was tilted.
        ahead.y = 0;
        const glm::vec3 at = app.Local()->Pos + 35.0f * glm::normalize(ahead);
        const std::string answer = server.Command(
            Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}", app.Session()->Base.MapIndex, at.x, at.y, at.z));
        // The serial is read from just after the answer's first character up to the first
        // non-digit. Text with no number there gives 0.
        monster = static_cast<uint32_t>(std::strtoul(answer.c_str() + 1, nullptr, 10));
        spawned = answer;
        // Null even when the spawn has just been ordered: the caller has to ask again on later
        // frames until the model knows the monster.
        return nullptr;
    };
    // A tap of one finger on a point: down in one frame, up in the next.
    const auto tap = [](std::function<std::optional<Vec2>(ZqGameApp&)> where, std::function<bool(ZqGameApp&)> done,
                        std::optional<double> again = std::nullopt) {
        // Tap steps share finger 7, apart from the ids 1 to 5 and 8 to 10 that other steps press
        // by hand, so a tap cannot be mixed up with one of those touches.
        return Tap(7, std::move(where), std::move(done), again);
    };
    road.Then("the touch buttons show",
              [&](ZqGameApp& app) {
                  // This player has finished the first-time tutorial, which would hold the touches off the world.
                  Settings::Current().SetInt(ZqTouchTutorial::Pref, 1);
                  ZqTouchControls* view = Touch(app).Overlay();
                  if (!view || !view->Shown() || !app.Hud->Visible()) return false;
                  // Both points must be free in the same frame. Nothing is stored otherwise, so
                  // later steps don't start from half a result.
                  const std::optional<Vec2> l = Free(app, true), r = Free(app, false);
                  if (!l || !r) return false;
                  left = *l;
                  right = *r;
                  // The walk of the next step is measured from here.
                  start = app.Local()->Pos;
                  PlayRoad::Shot(Format("touch-buttons-{0}.png", screen));
                  return true;
              })
        .Then("the stick walks forwards",
              [&, frame = 0](ZqGameApp& app) mutable {
                  ++frame;
                  const float ppm = View(app).Ppm();
                  if (frame == 1) Fingers().TouchDown(1, left);
                  // The finger climbs 1.2 mm a frame, from 2.4 mm at frame 2 to 12 mm at frame 10,
                  // and then rests there, which keeps the stick pushed.
                  if (frame > 1 && frame <= 10) Fingers().TouchMove(1, left + Vec2(0, float(frame) * 1.2f * ppm));
                  const float moved = ZqCoords::DistXZ(app.Local()->Pos, start);
                  state = Format("stick {0}, moved {1}", app.Login()->Context.StickTouch.y, moved);
                  if (frame == 10) PlayRoad::Shot(Format("touch-stick-{0}.png", screen));
                  // Finger 1 is left down on purpose of the next step, which needs the stick still
                  // held while other fingers work.
                  return frame > 10 && moved > 15 && app.Login()->Context.StickTouch.y > 0.9f;
              })
        .Then("three fingers: the stick, the attack button and a camera drag",
              [&, frame = 0](ZqGameApp& app) mutable {
                  ++frame;
                  const float ppm = View(app).Ppm();
                  if (frame == 1) {
                      drags = app.Pointer.Touch.Drags;
                      // Fingers 2 and 3 go down in the same frame, while finger 1 is still on the
                      // stick.
                      Fingers().TouchDown(2, ButtonPx(app, "attack"));
                      Fingers().TouchDown(3, right);
                  } else if (frame <= 12) {
                      // Two millimetres a frame, so 4 mm at frame 2 and 24 mm at frame 12.
                      Fingers().TouchMove(3, right + Vec2(float(frame) * 2 * ppm, 0));
                  }
                  const bool pressed = View(app).Buttons()[size_t(View(app).IndexOf("attack"))].Pressed;
                  state = Format("drags {0}, attack {1}, stick {2}", app.Pointer.Touch.Drags - drags,
                                 Notes(app, "Touch:attack"), app.Login()->Context.StickTouch.y);
                  // All of it must hold in one frame. The stick still above 0.9 shows that neither
                  // the button nor the drag took it over from finger 1.
                  return frame > 12 && pressed && app.Pointer.Touch.Drags > drags && Notes(app, "Touch:attack") > 0 &&
                         app.Login()->Context.StickTouch.y > 0.9f;
              })
        .Then("the fingers lift and the stick lets go",
              [&, frame = 0](ZqGameApp& app) mutable {
                  if (++frame == 1) {
                      Fingers().TouchUp(1, left);
                      Fingers().TouchUp(2, ButtonPx(app, "attack"));
                      Fingers().TouchUp(3, right);
                  }
                  // Compared with exactly zero: a stick that only falls back close to the centre
                  // does not pass.
                  return frame > 2 && app.Login()->Context.StickTouch == glm::vec2(0) && !View(app).StickShown();
              })
        .Then("a pinch zooms without tapping",
              [&, frame = 0](ZqGameApp& app) mutable {
                  ++frame;
                  const float ppm = View(app).Ppm();
                  if (frame == 1) {
                      // Two fingers 6 to 12 mm apart right of the stick zone, both away from the buttons and the HUD.
                      const auto free = [&](Vec2 at) { return View(app).HitButton(at) < 0 && !app.Hud->Over(at); };
                      const Vec2i size = View(app).Screen();
                      bool found = false;
                      // A grid over the middle and right of the screen. At each point the offsets
                      // are tried in turn, and the first pair with both ends free is taken.
                      for (float y = 0.25f; y < 0.85f && !found; y += 0.03f) {
                          for (float x = 0.42f; x < 0.8f && !found; x += 0.03f) {
                              const Vec2 at{x * float(size.x), y * float(size.y)};
                              for (const Vec2& way : {Vec2(0, 8), Vec2(8, 0), Vec2(6, 6), Vec2(0, 6), Vec2(6, 0)}) {
                                  // Only the starting places are tested. Each finger later moves
                                  // up to 10 mm further out, which may lead over a button or the
                                  // HUD.
                                  if (!free(at) || !free(at + way * ppm)) continue;
                                  right = at;
                                  pinch = way;
                                  found = true;
                                  break;
                              }
                          }
                      }
                      // Back to 0, so the next call is frame 1 again and repeats the search. No
                      // finger has been put down yet, so there is nothing to lift.
                      if (!found) return frame = 0, false;
                      zooms = app.Pointer.Touch.Zooms;
                      taps = Notes(app, "Touch:tap");
                  }
                  // Computed anew on each call, but from values that stay fixed once frame 1 has
                  // found its pair.
                  const Vec2 a = right, b = right + pinch * ppm;
                  if (frame == 1) {
                      Fingers().TouchDown(4, a);
                      Fingers().TouchDown(5, b);
                  } else if (frame <= 10) {
                      // Apart along the line between them.
                      const Vec2 way = glm::normalize(pinch) * (float(frame) * ppm);
                      // The gap widens by 2 mm a frame. Starting from 8 mm, it is 12 mm at frame 2
                      // and 28 mm at frame 10.
                      Fingers().TouchMove(4, a - way);
                      Fingers().TouchMove(5, b + way);
                  } else if (frame == 11) {
                      Fingers().TouchUp(4, a);
                      Fingers().TouchUp(5, b);
                  }
                  state =
                      Format("zooms {0}, taps {1}", app.Pointer.Touch.Zooms - zooms, Notes(app, "Touch:tap") - taps);
                  // The check waits until frame 15, some frames after the fingers lifted at frame
                  // 11, so that a tap noted late on the lift is still caught.
                  return frame > 14 && app.Pointer.Touch.Zooms > zooms && Notes(app, "Touch:tap") == taps;
              })
        .Then("a monster comes in front of the camera",
              [&](ZqGameApp& app) {
                  const EntityRef entity = LivingMonster(app);
                  state = Format("monster {0}: seen {1}, on screen {2}", spawned, entity != nullptr,
                                 entity && Touch(app).OnScreen(*entity));
                  // A living monster outside the view is not replaced; the step goes on waiting
                  // until it can be seen.
                  return entity && OnScreen(app, entity).has_value();
              })
        .Then("a tap targets it", tap(
                                      [&](ZqGameApp& app) -> std::optional<Vec2> {
                                          // Where no button covers it.
                                          const std::optional<Vec2> at =
                                              OnScreen(app, app.Login()->Model.TryGet(ObjKind::Monster, monster));
                                          // A touch there would press the button instead of the
                                          // monster, so no point is given until the way is clear.
                                          if (!at || View(app).HitButton(*at) >= 0) return std::nullopt;
                                          return at;
                                      },
                                      [&](ZqGameApp& app) {
                                          const EntityRef& target = app.Login()->Combat.Target;
                                          // The count is compared with the one taken before the
                                          // pinch, and the serial makes sure that it is this
                                          // monster and not another nearby.
                                          return target && target->Serial == monster && Notes(app, "Touch:tap") > taps;
                                      },
                                      // The monster wanders: a tap on where it stood a frame ago can miss it.
                                      2.0))
        .Then("a long press acts as a click with Ctrl",
              [&, frame = 0, at = Vec2(0)](ZqGameApp& app) mutable {
                  if (++frame == 1) {
                      const std::optional<Vec2> point =
                          OnScreen(app, app.Login()->Model.TryGet(ObjKind::Monster, monster));
                      if (!point) return frame = 0, false;
                      // Kept for the whole press: the finger stays where it went down even if the
                      // monster walks on.
                      at = *point;
                      heldSince = app.App.Clock.Real;
                      Fingers().TouchDown(8, at);
                      return false;
                  }
                  if (Notes(app, "Touch:hold") == 0) return false;
                  // The press lasted the long press's time before it acted.
                  EXPECT_GE(app.App.Clock.Real - heldSince, ZqTouchControls::LongPressSec);
                  // Lifted only after the action was noted, so the press acted while the finger
                  // was still down, not on its release.
                  Fingers().TouchUp(8, at);
                  return true;
              })
        .Then("the next-target button picks the monster",
              tap([&](ZqGameApp& app) { return app.Login()->Combat.CancelTarget(), ButtonPx(app, "target"); },
                  [&](ZqGameApp& app) {
                      // The target was cancelled when the button's point was asked for, so a match
                      // here comes from the button and not from the earlier tap.
                      const EntityRef& target = app.Login()->Combat.Target;
                      return Notes(app, "Touch:next") > 0 && target && target->Serial == monster;
                  }))
        .Then("the enemy button searches", tap([&](ZqGameApp& app) { return ButtonPx(app, "enemy"); },
                                               [&](ZqGameApp& app) { return Notes(app, "Touch:enemy") > 0; }))
        .Then("a slot button casts its skill and sweeps its cooldown",
              [&, frame = 0, next = 0.0, near = uint32_t(0), asked = -10.0,
               strike = static_cast<const SfDef*>(nullptr)](ZqGameApp& app) mutable {
                  SessionScope& login = *app.Login();
                  // Chosen once: while its cooldown runs the skill is not usable, and that is what is to be seen.
                  if (!strike) strike = StrikeSkill(login.Step3, login.Combat);
                  if (!strike) return false;
                  // A monster right in front, within the blade's reach, so that the server takes the cast where
                  // the client stands and no approach or plain blow of the attack loop comes between.
                  EntityRef target = near ? login.Model.TryGet(ObjKind::Monster, near) : nullptr;
                  // This monster is separate from the one of the tapping steps, which stands too
                  // far off for the blade.
                  if (!target || target->Dead) {
                      if (app.App.Clock.Real - asked > 2) {
                          asked = app.App.Clock.Real;
                          const glm::vec3 at = app.Local()->Pos + glm::vec3(6, 0, 0);
                          const std::string answer =
                              server.Command(Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}",
                                                    app.Session()->Base.MapIndex, at.x, at.y, at.z));
                          near = static_cast<uint32_t>(std::strtoul(answer.c_str() + 1, nullptr, 10));
                      }
                      return false;
                  }
                  // Selected again only when the target differs, for instance after a replacement
                  // was spawned.
                  if (login.Combat.Target != target) login.Combat.Select(target);
                  login.Step3.HotBar.LinkPage = 0;
                  // Written on each call, so the first slot of page 0 holds the chosen skill
                  // whenever the tap lands. The button's name counts from 0, while its note
                  // "Touch:slot1" counts from 1.
                  login.Step3.HotBar.Links[0] = strike->Code();
                  const Vec2 at = ButtonPx(app, "slot0");
                  const ZqTouchControls::Btn& slot = View(app).Buttons()[size_t(View(app).IndexOf("slot0"))];
                  // A tap a second: the first may only switch to combat mode.
                  if (app.App.Clock.Real >= next) {
                      // Restarting the frame count makes this call frame 1 and the next one frame
                      // 2: down, then up. Later frames do nothing until a second has passed.
                      next = app.App.Clock.Real + 1;
                      frame = 0;
                  }
                  ++frame;
                  if (frame == 1) Fingers().TouchDown(9, at);
                  if (frame == 2) Fingers().TouchUp(9, at);
                  const CastEntry& cast = FeatureOf<CastEntry>(*app.OfLogin());
                  const Step3Casting& casting = login.Step3.Casting;
                  state = Format(
                      "slot notes {0}, sweep {1}, skill {2} delay {3}, casts {4}, refusal {5}, answers {6}, "
                      "errors {7} (last {8}), hits {9}, cooldown {10}, distance {11:0.0}",
                      Notes(app, "Touch:slot1"), slot.Cd->Fill().Amount, strike->Name(), strike->DelayMs,
                      cast.CastsSent, cast.LastCastRefusal, casting.CastResults, casting.CastErrors,
                      int(casting.LastSfError), casting.SfAttackResults,
                      login.Step3.Cooldowns.Fraction(strike, login.Step3.NowMs()),
                      ZqCoords::DistXZ(app.Local()->Pos, target->Pos));
                  // The cast starts the skill's cooldown, which the button sweeps over its icon.
                  if (Notes(app, "Touch:slot1") == 0 || cast.CastsSent == 0 || slot.Cd->Fill().Amount <= 0 ||
                      !slot.Cd->Enabled())
                      return false;
                  // Reached only in a frame where the note, a sent cast and a visible sweep are
                  // all present, so the picture shows the cooldown running.
                  PlayRoad::Shot(Format("touch-slot-{0}.png", screen));
                  return true;
              })
        .Then("the lock button opens the slots",
              tap(
                  [&](ZqGameApp& app) -> std::optional<Vec2> {
                      // The cash event's notice keeps above the buttons wherever the screen has room for it;
                      // where it has none, the HUD may cover the small lock, which is then opened directly.
                      const Vec2 at = ButtonPx(app, "lock");
                      const bool room = View(app).AboveBottomRightHud(ZqCashSaleNotice::H).has_value();
                      // Reads as "if there is room, the HUD must not cover the lock"; with no room
                      // it passes whatever the HUD does.
                      EXPECT_TRUE(!room || !app.Hud->Over(at));
                      if (!app.Hud->Over(at)) {
                          PlayRoad::Shot(Format("touch-lock-{0}.png", screen));
                          return at;
                      }
                      // Toggled only while locked, because a second call would otherwise lock the
                      // slots again.
                      if (View(app).SlotLock) View(app).ToggleSlotLock();
                      // Outside the screen, so the tap that follows presses no button and cannot
                      // undo the toggle.
                      return Vec2(-100, -100);
                  },
                  [&](ZqGameApp& app) { return !View(app).SlotLock; }))
        .Then("a slot slid onto the monster casts on it",
              [&, frame = 0, to = Vec2(0), ghost = false](ZqGameApp& app) mutable {
                  ++frame;
                  const Vec2 from = ButtonPx(app, "slot0");
                  if (frame == 1) {
                      const std::optional<Vec2> point = OnScreen(app, LivingMonster(app));
                      // Only onto a monster that is seen away from every button.
                      if (!point || View(app).HitButton(*point) >= 0) return frame = 0, false;
                      to = *point;
                      Fingers().TouchDown(10, from);
                  } else if (frame <= 8) {
                      // Slides in equal parts along a straight line: a quarter of the way at frame
                      // 2, all of it at frame 8.
                      Fingers().TouchMove(10, from + (to - from) * (float(frame) / 8));
                  } else if (frame == 9) {
                      // Looked at before the finger lifts, since the ghost must be gone at the
                      // end. A sighting from an earlier try is kept.
                      ghost = ghost || View(app).GhostShown();
                      Fingers().TouchUp(10, to);
                  }
                  state = Format("ghost {0}, drag casts {1}", ghost, Notes(app, "Touch:dragcast"));
                  if (frame > 9 && ghost && Notes(app, "Touch:dragcast") > 0 && !View(app).GhostShown()) return true;
                  // The monster moved away from the point: another try.
                  if (frame > 30) frame = 0;
                  // Up to frame 30 the step just waits for the cast to be noted; after that it
                  // aims afresh at where the monster then is.
                  return false;
              })
        .Then("the back key closes the bag",
              [&, frame = 0](ZqGameApp& app) mutable {
                  ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).EnsureWindows();
                  if (!windows) return false;
                  ++frame;
                  if (frame == 1) {
                      // The command toggles, so running it on an open bag would close it.
                      if (!windows->InventoryVisible()) app.App.Commands.Run(Command::ToggleWindow, 0);
                      return false;
                  }
                  if (frame == 3) {
                      PlayRoad::Shot(Format("touch-bag-{0}.png", screen));
                      // Without this check, a bag that did not open would look the same at the end
                      // as one closed by the key.
                      EXPECT_TRUE(windows->InventoryVisible());
                      Fingers().PressKey(Key::Back);
                  }
                  if (frame == 4) Fingers().ReleaseKey(Key::Back);
                  return frame > 4 && !windows->InventoryVisible();
              })
        .Then("hurt, with HP potions in the bag",
              [&, asked = false](ZqGameApp& app) mutable {
                  if (!HurtWithHpPotions(server, app, asked)) return false;
                  // The button shows the potion and how many there are.
                  return View(app).Buttons()[size_t(View(app).IndexOf("pot_hp"))].Count->Text() == "5";
              })
        .Then("the HP potion button drinks one", tap([&](ZqGameApp& app) { return ButtonPx(app, "pot_hp"); },
                                                     [&](ZqGameApp& app) {
                                                         const ItemRef potion = Touch(app).TouchPotion(0);
                                                         state = Format("{0} potions", potion ? potion->Amount() : 0);
                                                         // Exactly one fewer than before, so a tap that drank
                                                         // two would not pass.
                                                         return Notes(app, "Touch:potion0") > 0 && potion &&
                                                                potion->Amount() == 4;
                                                     }))
        .Then("killed, the revive button is offered",
              [&, asked = false](ZqGameApp& app) mutable {
                  // The comma drops the server's answer and yields true, so the kill is sent once
                  // however often the step is called.
                  if (!asked) asked = (server.Command(Format("/player kill {0}", app.Session()->Base.ZoneIndex)), true);
                  if (!app.Login()->Combat.Dead || !View(app).ReviveShown()) return false;
                  PlayRoad::Shot(Format("touch-revive-{0}.png", screen));
                  // In a guild battle the fallen come back by the battle's rules: no button then.
                  FeatureOf<ReviveFeature>(*app.OfLogin()).Revival.InGuildBattle = true;
                  // The guild battle flag stays set for the next step, which relies on it and
                  // clears it.
                  return true;
              })
        .Then("in a guild battle the button is not offered",
              [&, frames = 0](ZqGameApp& app) mutable {
                  // Two calls pass first, giving the overlay time to take up the changed flag
                  // before it is judged.
                  if (++frames < 3) return false;
                  EXPECT_FALSE(View(app).ReviveShown());
                  // Must be cleared here, as the following steps wait for the button to be offered
                  // again.
                  FeatureOf<ReviveFeature>(*app.OfLogin()).Revival.InGuildBattle = false;
                  return true;
              })
        .Then("out of it, offered again", [&](ZqGameApp& app) { return View(app).ReviveShown(); })
        .Then("the revive button brings the character back",
              tap(
                  [&](ZqGameApp& app) -> std::optional<Vec2> {
                      const Rect safe = View(app).SafeMm();
                      // Half the safe area's width and 58% of its height, turned from millimetres
                      // to pixels. A safe area of 160 by 90 mm at the origin gives 80 by 52.2 mm.
                      // The point is computed here, so it has to follow the button if the layout
                      // moves it.
                      return (safe.Min() + safe.Size() * Vec2(0.5f, 0.58f)) * View(app).Ppm();
                  },
                  [&](ZqGameApp& app) {
                      // Being alive is not enough: the map and the session must be ready as well,
                      // since the next step opens a window in the world.
                      return Notes(app, "Touch:revive") > 0 && !app.Login()->Combat.Dead && app.MapReady() &&
                             app.Session()->State == SessionState::InWorld && !View(app).ReviveShown();
                  }))
        .Then("a window cannot be dragged outside the layout editor", [&, bag = BagDrag()](ZqGameApp& app) mutable {
            // The pointer goes from 48 right and 24 down the y axis at frame 4 to 120 and 60 at
            // frame 10. Once done, the drag keeps returning true, so the checks below can be
            // repeated on later frames.
            if (!bag.Step(app, {12, -6})) return false;
            // The refusal tells once how to unlock the interface.
            const std::deque<std::string>& log = app.Login()->Combat.System;
            const auto hints = std::ranges::count_if(
                log, [](const std::string& line) { return line.find("Customize interface") != std::string::npos; });
            state = Format("tries {0}, hints {1}", Touch(app).LockedDragTried, hints);
            // The centre must equal the starting point exactly, so even a small shift fails. The
            // handle was found at the drag's second frame and must still exist here.
            return Touch(app).LockedDragTried > 0 && hints == 1 && bag.Handle->ScreenRect().Center() == bag.At &&
                   ZqUiDrag::Locked;
        });
    EXPECT_EQ(road.Play(), "") << state << "\n" << road.Log.Text();
    // The check above does not end the test when it fails, so the server's violations are reported
    // for a broken road too.
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
