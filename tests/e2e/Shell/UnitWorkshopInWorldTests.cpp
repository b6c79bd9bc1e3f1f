/*
 * Drives the unit workshop from end to end: a client joins a local server and is worked by queued
 * pointer and key gestures. Steps are registered on a road, and one that returns false is tried
 * again, so a step first waits for the outcome of the one before. Most steps queue gestures on the
 * shared hand, and the step that follows plays them out frame by frame. Server state is prepared
 * with commands and read back through the server object, which lets the client's unit and money be
 * compared with the server's.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/UnitFeature.h"
#include "App/Features/UnitWorkshopFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Units/ZqUnitTuning.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Units/ZqUnitTuningWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

class UnitWorkshopInWorld : public testing::TestWithParam<NpcScreen> {};

constexpr int Back = UnitPart::Back, CargoPack = 2;

/// The mechanic's workshop opened on a Goliath with three rounds in its arm gun: its key is dragged from the bag onto
/// the frame slot, which loads the unit and locks the key in the bag; the cargo pack is picked for its back, the arm
/// gun's magazine is filled, and the third spare pack that the cargo pack makes room for is filled too. Confirm sends
/// the part change, the magazine fill and the pack fill, each after the server's answer to the one before; the unit
/// comes back from the server as it was tuned and the money agrees with the server's. Esc closes the window and lets
/// the key go.
TEST_P(UnitWorkshopInWorld, ATunedUnitIsCommittedStepByStepAndTheMoneyAgrees) {
    const NpcScreen screen = GetParam();
    LocalServer server;
    // The first four characters of the size keep the names of the runs apart: a size of 1280x720
    // gives "tune1280".
    PlayRoad road(server, "tune" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    // The hand and the slot number live outside the steps because gestures queued in one step are
    // played in a later one, after the locals of the first are gone.
    Hand hand;
    int keySlot = -1;
    // The playing step: it hands the current canvas input to the hand and is done when the hand
    // says so. It has to follow each step that queues gestures, or the next wait would never see
    // their effect.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    // The written return type matters: a plain lambda would drop the reference and return the
    // feature by value.
    const auto workshop = [](ZqGameApp& app) -> UnitWorkshopFeature& {
        return FeatureOf<UnitWorkshopFeature>(*app.OfLogin());
    };
    const auto units = [](ZqGameApp& app) -> ZqUnitState& { return FeatureOf<UnitFeature>(*app.OfLogin()).Units; };
    // Both lambdas return by value, so the caller compares a copy of the log taken inside the
    // server call.
    const auto serverLog = [&server] {
        return server.With([](ServerContext&, ServerFeatures& features) { return features.Units.WorkshopLog; });
    };
    road.Then("a unit, money and the level for its parts",
              [&](ZqGameApp&) {
                  // Only this reply is checked here. The effects of the two commands below are
                  // awaited by the next step, which holds back until the client itself shows the
                  // money and the level.
                  EXPECT_EQ(server.Command("/unit give Marta 0 3"), "unit slot 0");
                  server.Command("/gm as Marta show me the money 200000");
                  server.Command("/gm as Marta lv 30");
                  return true;
              })
        .Then("the unit and its key known; the bag and the workshop open",
              [&](ZqGameApp& app) {
                  Step3Model& step3 = app.Login()->Step3;
                  // All the waiting is done before anything with an effect. A return of false
                  // after the toggle or the opening below would run them again on the next try.
                  if (!units(app).Slots[0].Exists() || step3.Rizazi < 200000 || app.Login()->Combat.Level < 30)
                      return false;
                  const HeldItem key = step3.Items.FindIf([](const InvItem& item) {
                      return item.Table == ServerItemTable::UnitKey && item.Storage == StorageCode::Bag;
                  });
                  if (!key) return false;
                  keySlot = key->Slot;
                  ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).EnsureWindows();
                  // The command toggles, so it is run only when the bag is hidden; otherwise it
                  // would close an open bag.
                  if (!windows->InventoryVisible()) app.App.Commands.Run(Command::ToggleWindow, 0);
                  EXPECT_TRUE(workshop(app).OpenTuning(0));
                  return true;
              })
        .Then("the key dragged onto the frame slot",
              [&](ZqGameApp& app) {
                  InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                  ZqUnitTuningWindow* window = workshop(app).Tuning();
                  if (!inventory || !window || !window->TuningVisible()) return false;
                  PlayRoad::Shot("unit-workshop-empty-" + screen.Tag() + ".png");
                  // Both ends are given as functions, so the places can be looked up when the drag
                  // is played instead of being fixed now. The slot number is captured by reference
                  // to the test's own variable, which outlives the step.
                  hand.Drag([inventory, &keySlot] { return inventory->BagSlotRect(keySlot); },
                            [window] { return window->FrameSlot(); });
                  return true;
              })
        .Then("dragged", played)
        .Then("the unit loaded, its key locked; the back category chosen",
              [&](ZqGameApp& app) {
                  ZqUnitTuningWindow& window = *workshop(app).Tuning();
                  // Loading is the sign that the drop was accepted; until then the step just
                  // waits, and the lock and the icon are not yet worth checking.
                  if (!window.Tuning.Loaded()) return false;
                  InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                  EXPECT_TRUE(inventory->IsBagLocked(window.Tuning.Key.get())) << "the key in work cannot move";
                  EXPECT_TRUE(window.IconShown(window.FrameSlot()));
                  hand.Click([&window] { return window.CategoryIcon(Back); });
                  return true;
              })
        .Then("chosen", played)
        .Then("the cargo pack picked",
              [&](ZqGameApp& app) {
                  ZqUnitTuningWindow& window = *workshop(app).Tuning();
                  if (window.Tuning.Category != Back) return false;
                  int at = -1;
                  // Searches the positions of the visible strip for the part, since its place
                  // among the candidates is not assumed.
                  for (int k = 0; k < ZqUnitTuningWindow::Strip; ++k)
                      if (window.Tuning.CandidateAt(k) == CargoPack) at = k;
                  EXPECT_GE(at, 0) << "the cargo pack is offered";
                  // The position is captured by value because it is a local that is gone when the
                  // click is played. The maximum turns the -1 of a failed search into 0, so no
                  // negative index is asked for; the expectation above has then already failed.
                  hand.Click([&window, at] { return window.CandidateSlot(std::max(at, 0)); });
                  return at >= 0;
              })
        .Then("picked", played)
        .Then("the ammunition tab opened",
              [&](ZqGameApp& app) {
                  ZqUnitTuningWindow& window = *workshop(app).Tuning();
                  // The pack must be in the tuned parts before the ammunition is touched, because
                  // it is what makes room for the third spare pack.
                  if (window.Tuning.Parts[Back] != CargoPack) return false;
                  PlayRoad::Shot("unit-workshop-parts-" + screen.Tag() + ".png");
                  // Four clicks whose order carries the meaning. The first candidate is clicked
                  // twice: once right after the tab opens, for the magazine, and once after pack
                  // slot 2 is chosen, for that pack. Indices start at 0, so slot 2 is the third
                  // pack.
                  hand.Click([&window] { return window.TabImage(1); });
                  hand.Click([&window] { return window.CandidateSlot(0); });
                  hand.Click([&window] { return window.PackSlot(2); });
                  hand.Click([&window] { return window.CandidateSlot(0); });
                  return true;
              })
        .Then("the magazine and the third pack filled", played)
        .Then("both pending; confirm pressed",
              [&](ZqGameApp& app) {
                  ZqUnitTuningWindow& window = *workshop(app).Tuning();
                  const ZqUnitTuning& tuning = window.Tuning;
                  // Waits on the pack because it is the last of the queued edits. The magazine was
                  // filled before it, so it is expected to be pending by now and not waited for.
                  if (!tuning.Pending(ZqUnitTuning::PackCode + 2)) return false;
                  EXPECT_TRUE(tuning.Pending(ZqUnitTuning::MagCode));
                  EXPECT_TRUE(window.ConfirmEnabled());
                  PlayRoad::Shot("unit-workshop-ammo-" + screen.Tag() + ".png");
                  hand.Click([&window] { return window.ConfirmButton(); });
                  return true;
              })
        .Then("confirmed", played)
        .Then("the three requests sent in turn; the unit as tuned; the money as the server's",
              [&](ZqGameApp& app) {
                  ZqUnitTuningWindow& window = *workshop(app).Tuning();
                  // Done means that no commit step is under way, at least one commit has been
                  // counted and three results have come in. The counters keep an idle window from
                  // passing for a finished one.
                  if (window.Tuning.Step != 0 || window.Tuning.Commits < 1 || workshop(app).WorkshopResults < 3)
                      return false;
                  // The whole list is compared, so a missing, extra or reordered request fails.
                  // The first value is 23 * 256 + 5 = 5893, or 0x1705; the other two are 0x1709
                  // and 0x170B.
                  EXPECT_EQ(serverLog(), (std::vector<int>{23 * 256 + 5, 23 * 256 + 9, 23 * 256 + 11}));
                  const ZqUnitSlot& unit = units(app).Slots[0];
                  EXPECT_EQ(unit.Parts[Back], CargoPack);
                  EXPECT_EQ(unit.Bullet[0], ZqUnitSlot::Full(0));
                  EXPECT_EQ(unit.Spare[2], ZqUnitSlot::Full(0));
                  const uint32_t rizazi = server.With([](ServerContext& context, ServerFeatures&) {
                      return context.Clients->ByName("Marta")->Character->Rizazi;
                  });
                  // Equality alone would also hold if neither side had charged anything, so the
                  // next line asks that the balance has dropped below the 200000 given at the
                  // start.
                  EXPECT_EQ(app.Login()->Step3.Rizazi, rizazi);
                  EXPECT_LT(rizazi, 200000u);
                  EXPECT_FALSE(window.Tuning.Differs());
                  PlayRoad::Shot("unit-workshop-done-" + screen.Tag() + ".png");
                  hand.Tap(Key::Escape);
                  return true;
              })
        .Then("Esc pressed", played)
        .Then("the window closed and the key free", [&](ZqGameApp& app) {
            // The window is still dereferenced after Esc, so closing must hide it and keep the
            // object alive.
            ZqUnitTuningWindow& window = *workshop(app).Tuning();
            if (window.TuningVisible()) return false;
            EXPECT_FALSE(window.Tuning.Loaded());
            const HeldItem key = app.Login()->Step3.Items.FindIf(
                [](const InvItem& item) { return item.Table == ServerItemTable::UnitKey; });
            InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
            EXPECT_FALSE(inventory->IsBagLocked(key.get()));
            return true;
        });
    // The steps run here, inside Play. An empty text means that the road was completed; otherwise
    // both logs are added to the failure.
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, UnitWorkshopInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
