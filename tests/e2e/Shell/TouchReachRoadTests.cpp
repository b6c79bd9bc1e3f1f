/*
 * Plays a phone client by touch against a local server in one long test, with Bob and Carl as
 * further players in the same world. The free functions turn world state into what a finger or a
 * check needs: a point to press, a direction on the ground, a distance, a potion count. The test
 * queues steps on a road; a step that returns false is called again, so it keeps its progress in
 * its own captures. Serials, counts and the zone pass between steps through locals of the test,
 * which makes the order of the steps binding. A first short road prepares the character on the
 * server, and a second one holds the presses themselves.
 */
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Features/ItemUseFeature.h"
#include "App/Features/LootFeature.h"
#include "App/Features/UnitFeature.h"
#include "App/Features/UnitWorkshopFeature.h"
#include "App/Play/GroundItems.h"
#include "Engine/Render/Camera.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "NpcVisit.h"
#include "Platform/Device.h"
#include "Platform/Settings.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "SecondPlayer.h"
#include "TouchFingers.h"
#include "TouchRoadKit.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Touch/ZqTouchTutorial.h"
#include "UI/Windows/Units/ZqUnitStoreWindow.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqStructures.h"
#include "View/World/ThirdPersonCamera.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

using namespace TouchFingers;

/// The one entity of a kind in the world, null while there is none.
EntityRef OnlyOf(const WorldModel& model, ObjKind kind) {
    // The first match wins and further ones go unnoticed, so the answer means something only while
    // the world holds a single entity of that kind.
    for (const EntityRef& e : model.Entities())
        if (e->Kind == kind) return e;
    return nullptr;
}

/// Where a finger presses an entity: a point that picks it with no touch button on it, right of the stick's zone,
/// where a touch is a press on the world.
std::optional<Vec2> PressPoint(ZqGameApp& app, const EntityRef& entity) {
    // Asked anew for every press, since the point moves with the entity, the avatar and the
    // camera. None also covers an entity that has no point on the screen.
    const std::optional<Vec2> at = OnScreen(app, entity);
    // The extra 0.05 of the screen width keeps the finger clear of the zone's edge: on a screen
    // 1280 wide that is 64 pixels to the right of it.
    const float stick = (ZqTouchControls::StickZone + 0.05f) * float(View(app).Screen().x);
    // HitButton gives a negative number where no button lies, so zero already counts as a button.
    if (!at || at->x < stick || View(app).HitButton(*at) >= 0) return std::nullopt;
    return at;
}

/// The camera's flat forward direction in server units.
glm::vec3 Ahead(ZqGameApp& app) {
    // Without a camera rig a fixed forward direction stands in, so callers get a direction in that
    // case too.
    const ThirdPersonCamera* rig = app.World()->CamRig().Get();
    glm::vec3 ahead = ZqCoords::DirToServer(rig ? rig->FlatForward() : Vec3(0, 0, 1));
    // The height goes before the direction is normalized, so that the result has length 1 on the
    // ground and a caller's factor is the distance along it: 40 times this is 40 units away,
    // however steeply the camera looks down.
    ahead.y = 0;
    return glm::normalize(ahead);
}

/// The flat direction in server units that goes to the right on the screen.
glm::vec3 ScreenRight(ZqGameApp& app) {
    // A quarter turn of the forward direction on the ground: ahead (0, 0, 1) gives side (-1, 0,
    // 0). Whether that is left or right on the screen is not settled by this line but by the
    // projection below.
    const glm::vec3 ahead = Ahead(app), side{-ahead.z, 0, ahead.x};
    const Camera* camera = app.World()->MainCamera().Get();
    if (!camera) return side;
    const glm::vec3 own = app.Local()->Pos;
    // The avatar's place and a point 10 units to the side are both projected; if the second has
    // the larger x, side already points right, otherwise it is turned round. Without a camera
    // there is nothing to compare and side is returned as it is.
    const float x0 = camera->WorldToViewport(ZqCoords::ToVantor(own)).x;
    const float x1 = camera->WorldToViewport(ZqCoords::ToVantor(own + 10.0f * side)).x;
    return x1 > x0 ? side : -side;
}

/// How many potions the bag holds, all stacks together.
uint32_t PotionsInBag(const Step3Model& step3) {
    // Amounts are added, not stacks: a stack of 5 and one of 3 give 8. Potions in any other
    // storage are left out, so one that leaves the bag lowers the count.
    uint32_t count = 0;
    step3.Items.ForEach([&](const HeldItem& item) {
        if (item && item->Table == ServerItemTable::Potion && item->Storage == StorageCode::Bag)
            count += item->Amount();
    });
    return count;
}

// Flat distance from the avatar on x and z; a difference in height does not count against the
// reach of a button.
float Away(ZqGameApp& app, const WorldEntity& e) {
    return ZqCoords::DistXZ(app.Local()->Pos, e.Pos);
}

/// Playing by touch on a phone against the server, the far ends of the touch commands: a long press on the player's
/// own tower, snare and unit opens each one's object menu as a Ctrl-click does; the loot button takes up a box from
/// the ground; the target button cycles the monsters within its reach, nearest first, and never one a little beyond;
/// the enemy button finds a player of another race within its reach, behind the camera too, never one of the own race
/// nor one a little beyond.
TEST(TouchReachRoad, LongPressesOpenObjectMenusLootTakesABoxAndTargetButtonsKeepTheirReach) {
    LocalServer server;
    PlayedClient bob(server), carl(server);
    bob.EnterWorld("bobreach", "pw", "Bob", 2);     // another race
    carl.EnterWorld("carlreach", "pw", "Carl", 1);  // the own race, the other sex
    const std::string screen = TouchScreen::Size();
    PlayRoad road(server, "martareach", screen, {"-zqTouch"});
    // The default is doubled for this long road. The environment variable replaces the doubled
    // value, it does not multiply it.
    road.Patience *= 2;
    if (const char* p = std::getenv("ZQ_ROAD_PATIENCE")) road.Patience = std::strtod(p, nullptr);
    const TouchScreen density;
    Device& device = Device::Current();
    // Steps write here what they last saw, and the closing check prints it, so a road that stalls
    // tells which condition was missing. It is captured by reference because the steps run long
    // after they are queued.
    std::string state;
    // Names the player in the server's commands. It is read again after the second entry, so
    // commands must use this variable and not an earlier copy.
    int zone = -1;
    uint16_t kit = 0, snare = 0;
    uint32_t tower = 0, trap = 0;
    // Carl gets a frame before each call of a step, and Bob is handed to SecondPlayer::Along. A
    // step queued without this wrapper would leave Carl without frames. The lambda is mutable
    // because steps count frames and remember requests in their own captures.
    const auto along = [&](PlayRoad::Step step) {
        return SecondPlayer::Along(bob, [&carl, step = std::move(step)](ZqGameApp& app) mutable {
            carl.Frame();
            return step(app);
        });
    };
    const auto menus = [](ZqGameApp& app) -> HudMenus& { return *app.Hud->Menus; };
    // The avatar steps to the left of an entity, so that a finger on it lies outside the stick's zone.
    const auto bringRight = [&](std::function<EntityRef(ZqGameApp&)> which) {
        // The entity's lookup is copied into the step, since the parameter is gone by the time the
        // road runs; state stays a reference, so that the test sees what was written.
        return along([=, &state, sent = false](ZqGameApp& app) mutable {
            const EntityRef e = which(app);
            if (!e) return false;
            if (!sent) {
                // No walk is needed when the entity can already be pressed from here.
                if (PressPoint(app, e)) return true;
                // The goal lies 40 units to the left of the entity and 25 short of it as the
                // camera looks. With right (1, 0, 0), ahead (0, 0, 1) and the entity at the
                // origin, the avatar walks to (-40, 0, -25) and has the entity in front of it on
                // the right.
                app.Local()->MoveTo(e->Pos - 40.0f * ScreenRight(app) - 25.0f * Ahead(app));
                sent = true;
                return false;
            }
            state = Format("moving {0}, point {1}", app.Local()->Moving(), PressPoint(app, e).has_value());
            // The point is judged after the walk, planning included, because the view still shifts
            // until then.
            if (app.Local()->Moving() || app.Local()->Planning()) return false;
            // If the entity still cannot be pressed, sent falls back to false and the next call
            // sets out again from the new place.
            sent = PressPoint(app, e).has_value();
            return sent;
        });
    };
    // A finger held on an entity until its object menu opens; it lifts and presses again when three seconds pass
    // without one, the entity having moved from under it.
    const auto longPress = [&](int finger, std::function<EntityRef(ZqGameApp&)> which, std::string shot, size_t entries,
                               bool targets) {
        // The first frame puts the finger down and later frames watch for the menu, with at and
        // since describing the press under way. Everything but state is copied, as the step
        // outlives the call that made it.
        return along([=, &state, frame = 0, at = Vec2(0), since = 0.0](ZqGameApp& app) mutable {
            const EntityRef e = which(app);
            if (++frame == 1) {
                const std::optional<Vec2> point = e ? PressPoint(app, e) : std::nullopt;
                // With no point to press, the counter goes back to 0, so that the next call counts
                // as the first frame again and no finger is down meanwhile.
                if (!point) return frame = 0, false;
                at = *point;
                since = app.App.Clock.Real;
                Fingers().TouchDown(finger, at);
                return false;
            }
            // Both are asked for, because the object menu's entries are counted below and a menu
            // root alone does not say that it has any.
            const bool open = menus(app).MenuRoot() && !menus(app).ObjMenuItems.empty();
            state = Format("{0}: holds {1}, menu {2}", shot, Notes(app, "Touch:hold"), open);
            // The time runs from the latest press: a menu still missing after 3.1 seconds lifts
            // the finger, and the next call takes a fresh point and a fresh start time.
            if (!open && app.App.Clock.Real - since > 3) {
                Fingers().TouchUp(finger, at);
                frame = 0;
            }
            if (!open) return false;
            // A menu that came sooner would have been opened by something other than the hold,
            // such as the touch going down.
            EXPECT_GE(app.App.Clock.Real - since, ZqTouchControls::LongPressSec) << shot;
            EXPECT_EQ(menus(app).ObjMenuItems.size(), entries) << shot;
            // The tower and the snare must become the combat target through the press. The unit's
            // call passes false for targets, so for it this is not checked.
            const EntityRef& target = app.Login()->Combat.Target;
            if (targets)
                EXPECT_TRUE(target && e && target->Key() == e->Key()) << shot << ": the pressed one is the target";
            PlayRoad::Shot(Format("{0}-{1}.png", shot, screen));
            // The finger lifts and the menu closes before the step ends, so that the next step
            // starts with the world free and no touch held.
            Fingers().TouchUp(finger, at);
            menus(app).CloseAll();
            return true;
        });
    };

    // All of this is asked of the server directly and done in a single call, so returning true at
    // once keeps the gifts from being given twice.
    road.Then("a guardian's class, the kits, the tower's materials and a unit", along([&](ZqGameApp& app) {
                  zone = app.Login()->Session.Base.ZoneIndex;
                  // The server's answer says that the class counts from the next world entry,
                  // which is why the road is played here and taken up again before any kit is
                  // used.
                  EXPECT_EQ(server.Command(Format("/player class {0} BWG1", zone)),
                            "class BWG1 from the next world entry");
                  // A tower kit costs twice what a new character's purse holds; no merchant sells the snare kit or
                  // ingots.
                  kit = GivenSerial(server.Command(Format("/player give {0} itwr01 1", zone)));
                  // The serials are kept because the later steps find and use exactly these two
                  // items by them.
                  snare = GivenSerial(server.Command(Format("/player give {0} itrp01 1", zone)));
                  server.Command(Format("/player give {0} ioore01 6", zone));
                  server.Command(Format("/player give {0} irres01 2", zone));
                  EXPECT_EQ(server.Command("/unit give Marta 0 3"), "unit slot 0");
                  server.Command("/gm as Marta show me the money 20000");
                  return true;
              }));
    // Fatal on purpose: without the class, the kits and the unit, the steps below could not be met
    // and would wait in vain.
    ASSERT_EQ(road.Play(), "") << road.Log.Text();
    road.Again();

    road.Then("the run is a phone's, the kits in the bag", along([&](ZqGameApp& app) {
                  Settings::Current().SetInt(ZqTouchTutorial::Pref, 1);
                  // Worked out anew in each call: true until the overlay has its virtual mouse,
                  // false from then on, as the step goes on to wait for that mouse.
                  device.IsPhone = !Touch(app).VirtualMouse();
                  const ZqTouchControls* view = Touch(app).Overlay();
                  zone = app.Login()->Session.Base.ZoneIndex;
                  // The kits must have reached the client's own item model, since the next steps
                  // look them up there and hand them to the item use.
                  return view && view->Shown() && Touch(app).VirtualMouse() && app.Login()->Step3.Items.Find(kit) &&
                         app.Login()->Step3.Items.Find(snare);
              }))
        .Then("the snare is laid at the avatar's feet; the avatar steps aside",
              along([&, used = false](ZqGameApp& app) mutable {
                  // The step is called many times while the snare appears, and the flag keeps the
                  // kit from being used again in the meantime.
                  if (!used) {
                      FeatureOf<ItemUseFeature>(*app.OfLogin()).UseItem(app.Login()->Step3.Items.Find(snare));
                      used = true;
                  }
                  const EntityRef e = OnlyOf(app.Login()->Model, ObjKind::Trap);
                  const CharacterView* view = e ? app.World()->ViewOf(e.get()) : nullptr;
                  // An entity known to the model may not be drawn yet; the step waits for its view
                  // to have a model.
                  if (!view || !view->HasModel()) return false;
                  trap = e->Serial;
                  // The next step waits for this walk to end before it uses the tower kit.
                  app.Local()->MoveTo(app.Local()->Pos + glm::vec3(30, 0, 0));
                  return true;
              }))
        .Then("the tower rises in front of the avatar", along([&, used = false](ZqGameApp& app) mutable {
                  if (app.Local()->Moving()) return false;
                  if (!used) {
                      FeatureOf<ItemUseFeature>(*app.OfLogin()).UseItem(app.Login()->Step3.Items.Find(kit));
                      used = true;
                  }
                  const EntityRef e = OnlyOf(app.Login()->Model, ObjKind::Tower);
                  const CharacterView* view = e ? app.World()->ViewOf(e.get()) : nullptr;
                  state = Format("tower {0} view {1}", bool(e), bool(view));
                  // A tower that is still listed as fresh, or has no rig yet, is not ready to be
                  // pressed.
                  if (!view || !view->HasModel() || !view->Rig() || ZqStructures::Fresh.contains(e->Key()))
                      return false;
                  // The tower's building animation has to be over as well. A rig that plays no
                  // clip counts as finished, through the empty default.
                  if (view->Rig()->CurrentClip().value_or("").find("_CREATE") != std::string::npos) return false;
                  // Besides the press, this serial serves to take the tower down before the
                  // monsters are spawned.
                  tower = e->Serial;
                  return OnScreen(app, e).has_value();
              }))
        .Then("the tower is right of the stick's zone",
              bringRight([&](ZqGameApp& app) { return app.Login()->Model.TryGet(ObjKind::Tower, tower); }))
        .Then("a long press on the tower opens its menu",
              longPress(
                  21, [&](ZqGameApp& app) { return app.Login()->Model.TryGet(ObjKind::Tower, tower); },
                  "touch-tower-menu", 1, true))
        .Then("the snare is right of the stick's zone",
              bringRight([&](ZqGameApp& app) { return app.Login()->Model.TryGet(ObjKind::Trap, trap); }))
        .Then("a long press on the snare opens its menu",
              longPress(
                  22, [&](ZqGameApp& app) { return app.Login()->Model.TryGet(ObjKind::Trap, trap); }, "touch-trap-menu",
                  1, true))
        .Then("the unit is taken out of its storehouse and parks beside the avatar",
              along([&, asked = false](ZqGameApp& app) mutable {
                  UnitFeature& units = FeatureOf<UnitFeature>(*app.OfLogin());
                  // The unit given on the first road must have arrived in slot 0 before the
                  // storehouse is asked for it.
                  if (!units.Units.Slots[0].Exists()) return false;
                  if (!asked) {
                      UnitWorkshopFeature& store = FeatureOf<UnitWorkshopFeature>(*app.OfLogin());
                      // The delivery is opened first and the unit taken out second, both once; the
                      // calls after that wait for the unit to show up in the world.
                      EXPECT_TRUE(store.OpenDelivery(0));
                      EXPECT_TRUE(store.UnitTakeOut(0));
                      asked = true;
                  }
                  const EntityRef unit = app.Login()->Model.TryGet(ObjKind::Unit, units.Units.ParkedSerial);
                  state = Format("unit {0}", bool(unit));
                  if (!unit || !OnScreen(app, unit)) return false;
                  // The storehouse window is closed before the step ends, so that it does not lie
                  // over the world when the unit is pressed.
                  if (UnitWorkshopFeature& store = FeatureOf<UnitWorkshopFeature>(*app.OfLogin()); store.Store())
                      store.Store()->CloseStore();
                  return true;
              }))
        .Then("the unit is right of the stick's zone", bringRight([&](ZqGameApp& app) {
                  return app.Login()->Model.TryGet(ObjKind::Unit,
                                                   FeatureOf<UnitFeature>(*app.OfLogin()).Units.ParkedSerial);
              }))
        .Then("a long press on the own unit opens its menu",
              longPress(
                  23,
                  [&](ZqGameApp& app) {
                      // Looked up by the parked serial in each call, so the press follows the unit
                      // now parked and finds nothing while there is none.
                      return app.Login()->Model.TryGet(ObjKind::Unit,
                                                       FeatureOf<UnitFeature>(*app.OfLogin()).Units.ParkedSerial);
                  },
                  "touch-unit-menu", 3, false));

    // The loot button.
    uint16_t box = 0xFFFF, given = 0;
    // Counted with the given stack in the bag and before the throw. With 3 potions held and 5
    // given it is 8, and the loot step waits until the bag holds 8 again.
    uint32_t potions = 0;
    // The variable asked is the stage of the throw: 0 asks the server for the potions, 1 waits for
    // them and throws, 2 waits for the confirmation and accepts it, 3 waits for the box. No stage
    // is entered twice.
    road.Then("potions thrown to the ground lie there in a box", along([&, asked = 0](ZqGameApp& app) mutable {
                  Step3Model& step3 = app.Login()->Step3;
                  const HeldItem potion = step3.Items.Find(given);
                  if (asked == 0) {
                      given = GivenSerial(server.Command(Format("/player give {0} 13.0 5", zone)));
                      asked = 1;
                      return false;
                  }
                  if (asked == 1 && potion) {
                      // This has to come before the throw, as the potions leave the bag with it.
                      potions = PotionsInBag(step3);
                      FeatureOf<LootFeature>(*app.OfLogin()).ConfirmThrow(potion);
                      asked = 2;
                      return false;
                  }
                  if (asked == 2 && menus(app).ConfirmOpen()) {
                      menus(app).ConfirmKey(true);
                      asked = 3;
                  }
                  state = Format("throw {0}, potion {1}, ground {2}", asked, bool(potion), step3.Loot.Ground.size());
                  // Both sides of the move are awaited: the thrown stack is gone from the items
                  // and something lies on the ground.
                  if (asked < 3 || potion || step3.Loot.Ground.empty()) return false;
                  // The first entry is taken as the thrown box, which holds as long as nothing
                  // else lies on the ground.
                  box = step3.Loot.Ground.begin()->first;
                  return static_cast<bool>(FeatureOf<GroundItems>(*app.OfLogin()).BoxView(box));
              }))
        .Then("the loot button takes it back into the bag",
              along(Tap(
                  24, [&](ZqGameApp& app) { return ButtonPx(app, "loot"); },
                  [&](ZqGameApp& app) {
                      const Step3Model& step3 = app.Login()->Step3;
                      state = Format("loot notes {0}, box {1}, potions {2} of {3}", Notes(app, "Touch:loot"),
                                     step3.Loot.Ground.contains(box), PotionsInBag(step3), potions);
                      // A box that is gone does not prove that the potions came back, so the count
                      // is awaited too.
                      if (step3.Loot.Ground.contains(box) || PotionsInBag(step3) != potions) return false;
                      // One tap must leave exactly one note; a second would mean that the button
                      // acted twice.
                      EXPECT_EQ(Notes(app, "Touch:loot"), 1);
                      // The client's picture of the bag is held against the server's, so that
                      // potions shown but not really owned would be noticed.
                      EXPECT_EQ(BagOfClient(step3), BagOnServer(server, zone));
                      return true;
                  })));

    // The target button: three monsters within its reach in front of the camera and one a little beyond.
    std::vector<uint32_t> near;
    uint32_t beyond = 0;
    road.Then(
        "four monsters stand in front of the camera, at 60, 110, 170 and 225 units",
        along([&, spawned = false](ZqGameApp& app) mutable {
            if (!spawned) {
                // The guard tower built above shoots every monster within its range and fells one in a few shots;
                // it is taken down first, so that the four live through the presses however slowly frames come.
                EXPECT_EQ(server.Command(Format("/structure hp {0} 0", tower)), Format("structure {0} hp 0", tower));
                // The camera looks out along the ground, so that the farthest of them is on the screen too.
                if (ThirdPersonCamera* rig = app.World()->CamRig().Get()) {
                    rig->SetPitch(6);
                    rig->SetDistance(rig->MaxDistance);
                }
                const glm::vec3 ahead = Ahead(app), side{-ahead.z, 0, ahead.x};
                // With the sidesteps the true distances are about 61, 111, 171 and 226 units. The
                // test rests on the button's reach lying between the last two; if TouchTargetRange
                // changes, these numbers must follow. The sidesteps change sides from one monster
                // to the next, so that a nearer one does not stand right in front of the one
                // behind it.
                const float distances[] = {60, 110, 170, 225};
                const float asides[] = {-12, 12, -20, 20};
                for (int i = 0; i < 4; ++i) {
                    const glm::vec3 at = app.Local()->Pos + distances[i] * ahead + asides[i] * side;
                    const std::string answer = server.Command(Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}",
                                                                     app.Session()->Base.MapIndex, at.x, at.y, at.z));
                    // The number starts at the second character of the answer, and strtoul stops
                    // at the first character that is not a digit. The first three serials go to
                    // near, the fourth to beyond.
                    const auto serial = static_cast<uint32_t>(std::strtoul(answer.c_str() + 1, nullptr, 10));
                    (i < 3 ? near.push_back(serial) : void(beyond = serial));
                }
                spawned = true;
            }
            const TouchFeature& touch = Touch(app);
            int seen = 0, known = 0;
            for (uint32_t serial : near)
                known += app.Login()->Model.TryGet(ObjKind::Monster, serial) ? 1 : 0;
            for (uint32_t serial : near)
                if (const EntityRef e = app.Login()->Model.TryGet(ObjKind::Monster, serial); e && touch.OnScreen(*e))
                    ++seen;
            const EntityRef far = app.Login()->Model.TryGet(ObjKind::Monster, beyond);
            state = Format("near known {0} seen {1}, beyond known {2} seen {3}", known, seen, bool(far),
                           far && touch.OnScreen(*far));
            // The farthest must be on the screen as well. Otherwise the button could pass it over
            // for not being seen, and its reach would not be tested.
            if (seen < 3 || !far || !touch.OnScreen(*far)) return false;
            EXPECT_GT(Away(app, *far), FeatureOf<TouchFeature>(*app.OfLogin()).TouchTargetRange);
            // Cleared so that the first press starts without a target, as the check for the
            // nearest monster expects.
            app.Login()->Combat.CancelTarget();
            PlayRoad::Shot(Format("touch-reach-monsters-{0}.png", screen));
            return true;
        }));
    // The first press takes the nearest monster, and the presses after it go round every monster within reach; the
    // one beyond is never chosen. Monsters of the map's own herds within reach take their turns among them.
    std::vector<uint32_t> chosen;
    road.Then("the target button cycles the monsters within reach, nearest first",
              along([&, frame = 0, presses = 0](ZqGameApp& app) mutable {
                  // One press takes a frame for the finger going down and one for it going up;
                  // from the third on the step waits for the button's note, then sets the counter
                  // back for the next press.
                  ++frame;
                  if (frame == 1) {
                      Fingers().TouchDown(25, ButtonPx(app, "target"));
                      return false;
                  }
                  if (frame == 2) {
                      Fingers().TouchUp(25, ButtonPx(app, "target"));
                      return false;
                  }
                  const EntityRef& target = app.Login()->Combat.Target;
                  // The notes add up over the presses: after two finished presses the step waits
                  // for the third note. Without this the target of the press before would be
                  // judged again.
                  if (Notes(app, "Touch:next") <= presses) return false;
                  ++presses;
                  frame = 0;
                  // The failure is recorded and the step ends, so that the road goes on to the
                  // enemy button rather than pressing without end.
                  if (!target || target->Kind != ObjKind::Monster) {
                      ADD_FAILURE() << "press " << presses << " chose no monster";
                      return true;
                  }
                  EXPECT_LE(Away(app, *target), TouchFeature::TouchTargetRange) << "press " << presses;
                  EXPECT_NE(target->Serial, beyond) << "press " << presses;
                  if (chosen.empty()) {
                      // Compared just once, while chosen is empty. Monsters walk, so the distances
                      // are taken now and not from where they were spawned, and one that is gone
                      // is passed over.
                      for (uint32_t serial : near) {
                          const EntityRef e = app.Login()->Model.TryGet(ObjKind::Monster, serial);
                          if (e) EXPECT_LE(Away(app, *target), Away(app, *e)) << "the first press takes the nearest";
                      }
                  }
                  chosen.push_back(target->Serial);
                  // Until each of the three within reach had its turn; monsters that walk meanwhile change the order.
                  const bool all = std::ranges::all_of(
                      near, [&](uint32_t serial) { return std::ranges::find(chosen, serial) != chosen.end(); });
                  // Twelve presses are the limit when other monsters take turns as well. Reaching
                  // it ends the step without a failure here; the loop at the end of the test
                  // reports a monster that was never chosen.
                  return all || presses >= 12;
              }));

    // The enemy button: Carl of the own race stands nearer than Bob of another, whom the button finds behind the
    // camera only once he is within its reach.
    std::string mapCode;
    // The places are sent with one decimal, so a player may land up to 0.05 units off on each
    // axis, well within what standsAt allows. The map code must be filled in before the first
    // jump.
    const auto jump = [&](const std::string& name, const glm::vec3& at) {
        return server.Command(Format("/gm as {0} jump {1} {2:0.0} {3:0.0} {4:0.0}", name, mapCode, at.x, at.y, at.z));
    };
    // Judged by what this client knows of the player, not by the server's answer, since the touch
    // buttons work on the client's model. A dead player does not count as standing there.
    const auto standsAt = [&](ZqGameApp& app, uint32_t serial, const glm::vec3& at) {
        const EntityRef e = app.Login()->Model.TryGet(ObjKind::Player, serial);
        return e && !e->Dead && ZqCoords::DistXZ(e->Pos, at) < 2;
    };
    road.Then("Carl of the own race comes near in front, Bob of another race a little beyond reach behind the camera",
              along([&, sent = false](ZqGameApp& app) mutable {
                  // Read anew in each call, so avatar and camera have to keep still until both
                  // have arrived: at 262 units a turn of less than half a degree already moves
                  // Bob's expected place by 2 units.
                  const glm::vec3 own = app.Local()->Pos, ahead = Ahead(app);
                  if (!sent) {
                      const int map = app.Login()->Session.Base.MapIndex;
                      mapCode = server.With(
                          [map](ServerContext& context, ServerFeatures&) { return context.Content.Map(map)->Code; });
                      EXPECT_NE(jump("Carl", own + 40.0f * ahead), "");
                      // The two places behind the camera, 262 units here and 238 in the later
                      // step, must lie on either side of TouchEnemyRange.
                      EXPECT_NE(jump("Bob", own - 262.0f * ahead), "");
                      sent = true;
                  }
                  state = Format("Carl {0}, Bob {1}", standsAt(app, carl.Session.AvatarSerial, own + 40.0f * ahead),
                                 standsAt(app, bob.Session.AvatarSerial, own - 262.0f * ahead));
                  if (!standsAt(app, carl.Session.AvatarSerial, own + 40.0f * ahead) ||
                      !standsAt(app, bob.Session.AvatarSerial, own - 262.0f * ahead))
                      return false;
                  // A target left over from the monsters would otherwise be mistaken for one that
                  // the enemy button chose.
                  app.Login()->Combat.CancelTarget();
                  return true;
              }))
        .Then("the enemy button finds no one: Carl is of the own race, Bob beyond reach",
              along(Tap(
                  26, [&](ZqGameApp& app) { return ButtonPx(app, "enemy"); },
                  [&](ZqGameApp& app) {
                      // The button leaves its note even when it finds no one. Waiting for it
                      // proves that the press was handled; the empty target alone would be true
                      // before it.
                      if (Notes(app, "Touch:enemy") < 1) return false;
                      EXPECT_FALSE(app.Login()->Combat.Target);
                      return true;
                  })))
        .Then("Bob comes within reach behind the camera", along([&, sent = false](ZqGameApp& app) mutable {
                  const glm::vec3 at = app.Local()->Pos - 238.0f * Ahead(app);
                  if (!sent) EXPECT_NE(jump("Bob", at), "");
                  sent = true;
                  const EntityRef e = app.Login()->Model.TryGet(ObjKind::Player, bob.Session.AvatarSerial);
                  if (!standsAt(app, bob.Session.AvatarSerial, at)) return false;
                  // The entity is there at this point, because standsAt has just found it under
                  // the same serial. Bob must be off the screen, or the step would not show that
                  // the button also looks behind the camera.
                  EXPECT_FALSE(Touch(app).OnScreen(*e)) << "Bob stands behind the camera";
                  return true;
              }))
        .Then("the enemy button picks Bob", along(Tap(
                                                27, [&](ZqGameApp& app) { return ButtonPx(app, "enemy"); },
                                                [&](ZqGameApp& app) {
                                                    const EntityRef& target = app.Login()->Combat.Target;
                                                    state =
                                                        Format("enemy notes {0}, target {1}", Notes(app, "Touch:enemy"),
                                                               target ? target->Serial : 0);
                                                    // The earlier press that found no one left the first
                                                    // note, so the second belongs to this one.
                                                    if (Notes(app, "Touch:enemy") < 2) return false;
                                                    EXPECT_TRUE(target && target->Kind == ObjKind::Player &&
                                                                target->Serial == bob.Session.AvatarSerial);
                                                    EXPECT_LE(Away(app, *target), TouchFeature::TouchEnemyRange);
                                                    PlayRoad::Shot(Format("touch-reach-enemy-{0}.png", screen));
                                                    return true;
                                                })));
    EXPECT_EQ(road.Play(), "") << state << "\n" << road.Log.Text();
    // The device is shared by the whole process, so the flag is put back for the tests that run
    // after this one.
    device.IsPhone = false;
    // Completes the cycling step, which may also have ended at its limit of presses.
    for (uint32_t serial : near)
        EXPECT_NE(std::ranges::find(chosen, serial), chosen.end()) << "monster " << serial << " within reach";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
