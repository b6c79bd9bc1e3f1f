/*
 * Plays the ordering of a nuclear strike from the bag to the blast against a local server, once
 * for each screen size and language. The steps that use the mouse and keys fill the hand's queue
 * once and then play it a frame at a time, while the others poll the nuclear feature until the
 * server's answers show. The order matters: the leader's state and the control come before the
 * picker, the picker before the confirm box, and the box before the marker and the missile.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/NuclearFeature.h"
#include "App/Features/PlayWindows.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "UI/Windows/Inventory/InventoryWindow.h"

namespace zq {
namespace {

struct Screen {
    int W = 0, H = 0;
    std::string Lang;
};

// Carries only the screen; the server, the road and the hand are made anew inside the test, so the
// runs share nothing.
class NuclearRoad : public testing::TestWithParam<Screen> {};

// Gives the first match, or an empty HeldItem that tests as false, which the callers use to wait
// for the item.
HeldItem FindItem(const Step3Model& model, ServerItemTable table, uint8_t storage) {
    return model.Items.FindIf([&](const InvItem& it) { return it.Table == table && it.Storage == storage; });
}

/// A race's archon orders a strike: a right click on the strike control in the bag, and the server's go-ahead puts
/// the picker under the mouse; a click on the ground chooses the point and the box's OK confirms it. The server takes
/// the point: the drop marker glows there, the missile falls and the blast goes off, and the marker and its sound end
/// with the strike.
TEST_P(NuclearRoad, TheArchonAimsConfirmsAndSeesTheStrike) {
    const Screen& screen = GetParam();
    const std::string tag = Format("{0}-{1}", screen.W, screen.Lang);
    LocalServer server;
    // The width is part of the name, so the two runs play as archon1280 and archon1024.
    PlayRoad road(server, "archon" + std::to_string(screen.W), Format("{0}x{1}", screen.W, screen.H),
                  {"-zqLang", screen.Lang});
    Hand hand;
    int zone = -1;
    // Looks the feature up on each use instead of keeping a reference across the steps.
    const auto nuke = [](ZqGameApp& app) -> NuclearFeature& { return FeatureOf<NuclearFeature>(*app.OfLogin()); };
    // True once the whole queue has been played, which ends the step that filled it.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    road.Then("the server makes Marta her race's archon and gives her the strike control",
              [&, sent = false](ZqGameApp& app) mutable {
                  // The flag turns true when the answer starts with "state"; from then on the runs
                  // only poll, so the control is not given again.
                  if (!sent) {
                      zone = app.Session()->Base.ZoneIndex;
                      sent = server.Command(Format("/player state {0} 65536", zone)).starts_with("state");
                      // A strike control costs five times what a new character's purse holds.
                      EXPECT_FALSE(server.Command(Format("/player give {0} itnuk01 1", zone)).starts_with("error:"));
                  }
                  nuke(app).SyncNuke();
                  // The rank and the item are both awaited, since the next step needs both.
                  return nuke(app).Nuke.Leader() && FindItem(app.Login()->Step3, ServerItemTable::Trap, 0);
              })
        .Then("a right click on the control in the bag puts the picker under the mouse",
              [&, prepared = false](ZqGameApp& app) mutable {
                  // Without the flag every frame would add the same keys and clicks to the queue
                  // again.
                  if (!prepared) {
                      prepared = true;
                      InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                      const Step3Model* step3 = &app.Login()->Step3;
                      hand.Tap(Key::I);
                      hand.Wait(3);
                      // The comma drops the result of Shot and returns true, so the picture does
                      // not hold the hand up.
                      hand.Do([tag] { return PlayRoad::Shot("nuke-control-" + tag + ".png"), true; });
                      // The slot is looked up when the hand gets here, as the bag opens only with
                      // the key queued above; there is no rectangle while the control or the
                      // window is missing.
                      hand.Click(
                          [inventory, step3]() -> const Element* {
                              const HeldItem control = FindItem(*step3, ServerItemTable::Trap, 0);
                              return control && inventory ? inventory->BagSlotRect(control->Slot) : nullptr;
                          },
                          1);
                      hand.Do([&app, nuke] { return nuke(app).Nuke.Picking && nuke(app).PickerShown(); });
                      // Closes the bag again, so that it does not lie over the ground clicked
                      // next.
                      hand.Tap(Key::I);
                  }
                  return played(app);
              })
        .Then("a click on the ground beside the avatar chooses the point",
              [&, prepared = false](ZqGameApp& app) mutable {
                  if (!prepared) {
                      prepared = true;
                      // Fractions of the screen keep the point right of the middle and a little
                      // below it at both sizes: about (922, 396) at 1280x720 and (737, 352) at
                      // 1024x640.
                      const Vec2 ground{screen.W * 0.72f, screen.H * 0.55f};
                      hand.ClickPoint([ground] { return std::optional<Vec2>(ground); });
                      hand.Do([&app, nuke] { return nuke(app).ConfirmOpen(); });
                      hand.Wait(3);
                      hand.Do([tag] { return PlayRoad::Shot("nuke-confirm-" + tag + ".png"), true; });
                      // The box is searched for at the time of the click, because it does not
                      // exist yet when the queue is filled.
                      hand.Click([] { return BoxOk(); });
                      hand.Do([&app, nuke] { return !nuke(app).ConfirmOpen(); });
                  }
                  return played(app);
              })
        .Then("the drop marker glows where the server took the point",
              [&, frames = 0, sound = false](ZqGameApp& app) mutable {
                  const bool shown = nuke(app).MarkersShown() == 1;
                  if (shown) {
                      // Counts only frames with the marker up: a lasting one is pictured on its
                      // fourth, while one that goes after two lets the step end without a picture.
                      ++frames;
                      // Remembers a sound heard on any of these frames, as it may have stopped by
                      // the time of the check.
                      sound = sound || nuke(app).MarkerSoundOn();
                  }
                  // A few frames let the glow come up; on a busy machine the missile may come first.
                  if (frames == 0 || (shown && frames < 4)) return false;
                  EXPECT_TRUE(sound);
                  if (shown) PlayRoad::Shot("nuke-marker-" + tag + ".png");
                  return true;
              })
        .Then("the missile and the blast",
              [&, frames = 0](ZqGameApp& app) mutable {
                  // The counter moves only after the blast has been counted, so the picture is
                  // taken on the blast's fourth frame.
                  if (nuke(app).NukeExplosions != 1 || ++frames < 4) return false;
                  EXPECT_EQ(nuke(app).NukeMissiles, 1);
                  PlayRoad::Shot("nuke-blast-" + tag + ".png");
                  return true;
              })
        .Then("the strike over, its marker and sound gone", [&](ZqGameApp& app) {
            // The screen, the sound and the model's list of bombs all have to be clear, so nothing
            // of the strike is left behind.
            return nuke(app).MarkersShown() == 0 && !nuke(app).PickerShown() && !nuke(app).MarkerSoundOn() &&
                   nuke(app).Nuke.Bombs.empty();
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, NuclearRoad, testing::Values(Screen{1280, 720, "en"}, Screen{1024, 640, "uk"}),
                         [](const testing::TestParamInfo<Screen>& info) {
                             // Gives 1280en and 1024uk; GoogleTest takes only letters, digits and
                             // underscores in these names.
                             return std::to_string(info.param.W) + info.param.Lang;
                         });

}  // namespace
}  // namespace zq
