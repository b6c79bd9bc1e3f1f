/*
 * Plays one long scene through the real client and a local server: a unit is delivered, boarded,
 * fired until it reloads and left again. The scene is a chain of named steps on a PlayRoad, and a
 * step that returns false is not finished yet. Steps that need input queue clicks or keys on the
 * shared Hand, and the step after them plays that input out. Values needed later, such as the
 * walking speed and the monster's serial, live in locals of the test that the steps capture by
 * reference. After the road has ended, the server's own counts are checked against what the client
 * showed.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/UnitFeature.h"
#include "App/Features/UnitWorkshopFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Units/ZqUnitBoard.h"
#include "UI/Windows/Units/ZqUnitStoreWindow.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// The parameter is the window size as text. The fixture holds no state, so each size builds its
// own server, road and hand.
class UnitInWorld : public testing::TestWithParam<const char*> {};

/// A Goliath with three rounds in its arm gun is taken out of the storehouse by its row and the take-out button, for
/// the fee with the tax, and stands beside the avatar. A Ctrl-click on it opens its menu, whose
/// first entry boards it: the avatar becomes the unit, runs at the unit's speed and shows its gauges and control
/// board. Against a monster it fires its three rounds, loads a spare pack when the magazine runs dry and fires again;
/// the board's leave button sets the avatar down beside the unit again.
TEST_P(UnitInWorld, BoardFireUntilTheMagazineIsEmptyRefillAndLeave) {
    const std::string size = GetParam();
    LocalServer server;
    // The size's first four characters keep the login names apart: "1280x720" gives "pilot1280"
    // and "1024x640" gives "pilot1024".
    PlayRoad road(server, "pilot" + size.substr(0, 4), size);
    Hand hand;
    // Written by one step and read by later ones, so both must outlive road.Play() at the end of
    // the test.
    uint32_t monsterSerial = 0;
    float footSpeed = 0;
    // Shared by the input steps: it feeds the queued input to the current canvas frame by frame
    // and finishes the step when hand.Frame returns true.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto units = [](ZqGameApp& app) -> UnitFeature& { return FeatureOf<UnitFeature>(*app.OfLogin()); };
    const auto store = [](ZqGameApp& app) -> UnitWorkshopFeature& {
        return FeatureOf<UnitWorkshopFeature>(*app.OfLogin());
    };
    // Looked up afresh on each call, and tested for emptiness by the steps, because the parked
    // unit may not be in the client's model yet.
    const auto parked = [&](ZqGameApp& app) {
        return app.Login()->Model.TryGet(ObjKind::Unit, units(app).Units.ParkedSerial);
    };
    road.Then("a unit from the server",
              [&](ZqGameApp&) {
                  EXPECT_EQ(server.Command("/unit give Marta 0 3"), "unit slot 0");
                  server.Command("/gm as Marta show me the money 20000");
                  return true;
              })
        .Then("the slot known; the storehouse open and its row chosen",
              [&](ZqGameApp& app) {
                  // The grant was made on the server, so the step waits until the client's slot 0
                  // shows it. Waiting comes before any click is queued, which keeps a repeated
                  // step from queuing input twice.
                  if (!units(app).Units.Slots[0].Exists()) return false;
                  // Must be read on foot. The riding step expects a different speed and the last
                  // step expects this one back.
                  footSpeed = app.Local()->Speed();
                  EXPECT_TRUE(store(app).OpenDelivery(0));
                  // The row is looked up when the click is played, not when it is queued, and a
                  // missing window yields null.
                  hand.Click([&app, store] {
                      const ZqUnitStoreWindow* window = store(app).Store();
                      return window ? window->Row(0).Root.Get() : nullptr;
                  });
                  return true;
              })
        .Then("the row clicked", played)
        .Then("the fee shown and take-out pressed",
              [&](ZqGameApp& app) {
                  ZqUnitStoreWindow& window = *store(app).Store();
                  if (window.Selected != 0) return false;
                  EXPECT_TRUE(window.TakeOutEnabled());
                  EXPECT_NE(window.Row(0).Fee.Get()->As<zq::Label>()->Text().find("11,000"), std::string::npos);
                  PlayRoad::Shot("unit-store-" + size + ".png");
                  // The window is captured by reference and used in the following step, so it may
                  // only be closed after that click has been played.
                  hand.Click([&window] { return window.TakeOutButton(); });
                  return true;
              })
        .Then("take-out pressed", played)
        .Then("the unit parked beside the avatar; Ctrl-clicked",
              [&](ZqGameApp& app) {
                  const EntityRef unit = parked(app);
                  if (!unit || !OnScreen(app, unit)) return false;
                  EXPECT_EQ(units(app).Units.DeliveredSlot, 0);
                  EXPECT_EQ(app.Login()->Step3.Rizazi, 20000u - 11000u) << "the delivery fee with the tax";
                  store(app).Store()->CloseStore();
                  PlayRoad::Shot("unit-parked-" + size + ".png");
                  // The point is computed again when the click is played, so it follows the unit
                  // if the view has moved. The unit reference is a local of this step and is
                  // therefore captured by value.
                  hand.ClickPoint([&app, unit] { return OnScreen(app, unit); }, Key::LeftCtrl);
                  return true;
              })
        .Then("Ctrl-clicked", played)
        .Then("the unit's menu; its first entry pressed",
              [&](ZqGameApp& app) {
                  Element* menu = app.Hud->Menus->MenuRoot();
                  if (!menu) return false;
                  EXPECT_EQ(app.Hud->Menus->ObjMenuItems.size(), 3u);
                  PlayRoad::Shot("unit-menu-" + size + ".png");
                  hand.Click([&app] {
                      Element* root = app.Hud->Menus->MenuRoot();
                      return root ? root->Find("entry0") : nullptr;
                  });
                  return true;
              })
        .Then("pressed", played)
        .Then("riding: the board, the unit's gauges and speed; a monster beside it",
              [&](ZqGameApp& app) {
                  UnitFeature& feature = units(app);
                  // Riding alone is not enough: the boarding clip must have ended and the board
                  // must exist before its contents are read.
                  if (!feature.Units.Riding || feature.RidingClip() || !feature.Board()) return false;
                  EXPECT_TRUE(feature.Board()->Visible());
                  EXPECT_EQ(feature.Board()->RoundsText(0), "3");
                  EXPECT_EQ(feature.UnitGauges().size(), 8u);
                  EXPECT_NE(app.Local()->Speed(), footSpeed) << "the unit walks at its own pace";
                  // The stealth rules and the camera's height both know that the own character rides.
                  ZqWorldView& world = *app.World();
                  // The hook is tested for being set before it is called.
                  EXPECT_TRUE(world.StealthSelfRiding && world.StealthSelfRiding());
                  EXPECT_TRUE(world.CamRig()->InUnit);
                  const glm::vec3 at = app.Local()->Pos;
                  // Coordinates are sent with one decimal: an avatar at 100, 20, 50 puts the
                  // monster at 145.0, 20.0, 60.0.
                  const std::string reply =
                      server.Command(Format("/monster spawn 00F00 {0} {1:0.0} {2:0.0} {3:0.0}",
                                            app.Login()->Session.Base.MapIndex, at.x + 45, at.y, at.z + 10));
                  // Skips the reply's first character and reads the digits after it. A reply
                  // without a number there makes stoul throw.
                  monsterSerial = static_cast<uint32_t>(std::stoul(reply.substr(1)));
                  PlayRoad::Shot("unit-riding-" + size + ".png");
                  return true;
              })
        .Then("the monster on the screen; clicked, then automatic attack and Space",
              [&](ZqGameApp& app) {
                  const EntityRef monster = app.Login()->Model.TryGet(ObjKind::Monster, monsterSerial);
                  if (!monster || !OnScreen(app, monster)) return false;
                  hand.ClickPoint([&app, monster] { return OnScreen(app, monster); });
                  hand.Tap(Key::Z);
                  hand.Tap(Key::Space);
                  return true;
              })
        .Then("clicked and pressed", played)
        .Then("three rounds fired; the magazine refilled from a spare pack; firing on",
              [&](ZqGameApp& app) {
                  UnitFeature& feature = units(app);
                  const ZqUnitSlot& slot = feature.Units.Slots[0];
                  // The gun starts with three rounds, so a fourth attack sent means that the
                  // magazine has been refilled.
                  if (feature.UnitAttacksSent < 4) return false;
                  EXPECT_EQ(slot.Spare[0], ZqUnitSlot::EmptyBullet) << "the first spare pack went into the gun";
                  EXPECT_TRUE(ZqUnitSlot::BulletFilled(slot.Bullet[0]));
                  // One less than the attacks sent, since the result of the latest one may still
                  // be on its way.
                  EXPECT_GE(feature.UnitResults, 3);
                  PlayRoad::Shot("unit-firing-" + size + ".png");
                  // Automatic attack is switched off before the current attack is stopped, and
                  // both happen before the leave click is queued.
                  app.Login()->Combat.AutoAttack = false;
                  app.Login()->Combat.StopAttack();
                  hand.Click([&feature] { return feature.Board()->LeaveButton(); });
                  return true;
              })
        .Then("the leave button pressed", played)
        .Then("on foot beside the parked unit again", [&](ZqGameApp& app) {
            UnitFeature& feature = units(app);
            if (feature.Units.Riding || !parked(app)) return false;
            // The board object still exists after leaving and is only hidden, so it can be asked
            // here.
            EXPECT_FALSE(feature.Board()->Visible());
            EXPECT_TRUE(feature.UnitGauges().empty());
            EXPECT_EQ(app.Local()->Speed(), footSpeed);
            PlayRoad::Shot("unit-left-" + size + ".png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    // Counted by the server itself, so four attacks must have arrived there and not merely been
    // sent by the client.
    EXPECT_GE(server.With([](ServerContext&, ServerFeatures& features) { return features.Units.Attacks; }), 4);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// Test names use the first four characters too, so a further size must differ there: "1280x720"
// and "1280x800" would both become "1280".
INSTANTIATE_TEST_SUITE_P(Sizes, UnitInWorld, testing::Values("1280x720", "1024x640"),
                         [](const auto& info) { return std::string(info.param).substr(0, 4); });

}  // namespace
}  // namespace zq
