#include <cmath>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/FieldStructures.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/Step3Feature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqStructures.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

class StructuresInWorld : public testing::TestWithParam<NpcScreen> {};

/// The one structure of a kind in the world, null while there is none.
EntityRef OnlyOf(const WorldModel& model, ObjKind kind) {
    for (const EntityRef& e : model.Entities())
        if (e->Kind == kind) return e;
    return nullptr;
}

/// The structure stands in the world with its model built, which took its building clip.
bool Standing(ZqGameApp& app, const EntityRef& e) {
    const CharacterView* view = e ? app.World()->ViewOf(e.get()) : nullptr;
    return view && view->HasModel() && view->Rig() && !ZqStructures::Fresh.contains(e->Key()) && OnScreen(app, e);
}

/// A guardian lays a snare from the bag, steps away and raises a guard tower from its kit, which uses up the
/// materials that its table lists; both stand in the world with their models. A Ctrl-click on each opens its menu,
/// whose one entry takes it back: the tower plays its take-up clip before it goes, the snare's kit returns to the
/// bag, and the bag agrees with the server's throughout.
TEST_P(StructuresInWorld, ATowerAndATrapAreBuiltSeenAndTakenBack) {
    const NpcScreen& screen = GetParam();
    LocalServer server;
    PlayRoad road(server, "tower" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    int zone = -1;
    uint16_t kit = 0, snare = 0;
    uint32_t tower = 0, trap = 0;
    std::string waiting;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto feature = [](ZqGameApp& app) -> FieldStructures& { return FeatureOf<FieldStructures>(*app.OfLogin()); };
    const auto inventory = [](ZqGameApp& app) { return FeatureOf<PlayWindows>(*app.OfLogin()).Inventory(); };
    const auto said = [](ZqGameApp& app, int text) {
        const auto& lines = app.Login()->Combat.System;
        return std::ranges::count(lines, ZqStep3Data::Text(text));
    };
    // The class with the tower and snare skills comes with the next world entry.
    road.Then("the guardian's class, the kits and the tower's materials", [&](ZqGameApp& app) {
        zone = app.Login()->Session.Base.ZoneIndex;
        EXPECT_EQ(server.Command(Format("/player class {0} BWG1", zone)), "class BWG1 from the next world entry");
        kit = GivenSerial(server.Command(Format("/player give {0} itwr01 1", zone)));
        snare = GivenSerial(server.Command(Format("/player give {0} itrp01 1", zone)));
        server.Command(Format("/player give {0} ioore01 6", zone));
        server.Command(Format("/player give {0} irres01 2", zone));
        return true;
    });
    ASSERT_EQ(road.Play(), "") << road.Log.Text();

    road.Again();
    const auto use = [&](ZqGameApp& app, uint16_t serial) {
        const HeldItem item = app.Login()->Step3.Items.Find(serial);
        InventoryWindow* bag = inventory(app);
        if (!item || !bag || !bag->BagSlotRect(item->Slot)) return false;
        hand.Click([bag, slot = item->Slot] { return bag->BagSlotRect(slot); }, 1);
        return true;
    };
    const auto takeBack = [&](ZqGameApp& app) {
        Element* menu = app.Hud->Menus->MenuRoot();
        if (!menu) return false;
        EXPECT_EQ(app.Hud->Menus->ObjMenuItems.size(), 1u);
        EXPECT_EQ(app.Hud->Menus->ObjMenuItems[0].Text, FieldStructures::TextCollect);
        hand.Click([&app] {
            Element* root = app.Hud->Menus->MenuRoot();
            return root ? root->Find("entry0") : nullptr;
        });
        return true;
    };
    road.Then("a guardian with both placement skills; the bag opens",
              [&](ZqGameApp& app) {
                  // The new login has a zone index of its own.
                  zone = app.Login()->Session.Base.ZoneIndex;
                  const Step3Feature& step3 = FeatureOf<Step3Feature>(*app.OfLogin());
                  if (!app.Login()->Step3.Items.Find(kit) || !app.Login()->Step3.Items.Find(snare)) return false;
                  EXPECT_EQ(step3.ClassIndex, ZqField::ClassByCode("BWG1")->index);
                  EXPECT_GE(ZqField::PlacementSkill(step3.ClassIndex, step3.ClassHistory, 19), 0);
                  EXPECT_GE(ZqField::PlacementSkill(step3.ClassIndex, step3.ClassHistory, 20), 0);
                  hand.Tap(Key::I);
                  return true;
              })
        .Then("opened", played)
        .Then("the snare kit is used", [&](ZqGameApp& app) { return use(app, snare); })
        .Then("used", played)
        .Then("the snare lies at the avatar's feet with its model; the avatar steps away",
              [&](ZqGameApp& app) {
                  const EntityRef e = OnlyOf(app.Login()->Model, ObjKind::Trap);
                  if (!e || said(app, FieldStructures::TextTrapMade) < 1) return false;
                  const CharacterView* view = app.World()->ViewOf(e.get());
                  if (!view || !view->HasModel()) return false;
                  trap = e->Serial;
                  EXPECT_EQ(e->MasterSerial, app.Login()->Session.AvatarSerial);
                  EXPECT_FALSE(app.Login()->Step3.Items.Find(snare)) << "the kit went into the snare";
                  // Sideways, so that the tower rises beside the avatar rather than between it and the camera.
                  app.Local()->MoveTo(app.Local()->Pos + glm::vec3(30, 0, 0));
                  return true;
              })
        .Then("the avatar stands; the tower kit is used",
              [&](ZqGameApp& app) { return !app.Local()->Moving() && use(app, kit); })
        .Then("used", played)
        .Then("the tower stands in front of the avatar with its model; the materials are spent as the server has them",
              [&](ZqGameApp& app) {
                  const EntityRef e = OnlyOf(app.Login()->Model, ObjKind::Tower);
                  const CharacterView* view = e ? app.World()->ViewOf(e.get()) : nullptr;
                  waiting = Format("tower {0} view {1} model {2} fresh {3} seen {4} said {5} bag {6} / {7}", bool(e),
                                   bool(view), view && view->HasModel(), e && ZqStructures::Fresh.contains(e->Key()),
                                   e && OnScreen(app, e), said(app, FieldStructures::TextTowerBuilt),
                                   BagOfClient(app.Login()->Step3), BagOnServer(server, zone));
                  if (!e || !Standing(app, e) || said(app, FieldStructures::TextTowerBuilt) < 1) return false;
                  if (BagOfClient(app.Login()->Step3) != BagOnServer(server, zone)) return false;
                  tower = e->Serial;
                  EXPECT_EQ(feature(app).TowerItems.at(tower), kit);
                  EXPECT_EQ(e->Name, ZqField::Tower(0)->Name());
                  EXPECT_LT(std::hypot(e->Pos.x - app.Local()->Pos.x, e->Pos.z - app.Local()->Pos.z),
                            FieldStructures::TowerMenuRange);
                  hand.Tap(Key::I);
                  return true;
              })
        .Then("the bag closed", played)
        .Then("the tower has risen; Ctrl-clicked",
              [&](ZqGameApp& app) {
                  const EntityRef e = app.Login()->Model.TryGet(ObjKind::Tower, tower);
                  const CharacterView* view = e ? app.World()->ViewOf(e.get()) : nullptr;
                  if (!view || !view->Rig() ||
                      view->Rig()->CurrentClip().value_or("").find("_CREATE") != std::string::npos || !OnScreen(app, e))
                      return false;
                  PlayRoad::Shot("tower-" + screen.Tag() + ".png");
                  hand.ClickPoint([&app, e] { return OnScreen(app, e); }, Key::LeftCtrl);
                  return true;
              })
        .Then("Ctrl-clicked", played)
        .Then("the tower's menu offers to take it back; pressed",
              [&](ZqGameApp& app) {
                  const EntityRef& target = app.Login()->Combat.Target;
                  waiting = Format("target {0} {1}", target ? int(target->Kind) : -1, target ? target->Serial : 0);
                  if (!app.Hud->Menus->MenuRoot()) return false;
                  PlayRoad::Shot("tower-menu-" + screen.Tag() + ".png");
                  return takeBack(app);
              })
        .Then("pressed", played)
        .Then("the tower plays its take-up clip, then goes; the kit stays in the bag",
              [&](ZqGameApp& app) {
                  if (app.Login()->Model.TryGet(ObjKind::Tower, tower) || said(app, FieldStructures::TextTowerBack) < 1)
                      return false;
                  EXPECT_EQ(feature(app).StagedRemovals, 1) << "the removal waited for the clip";
                  EXPECT_FALSE(feature(app).TowerItems.contains(tower));
                  EXPECT_TRUE(app.Login()->Step3.Items.Find(kit));
                  return true;
              })
        .Then("the snare is in view; Ctrl-clicked",
              [&](ZqGameApp& app) {
                  const EntityRef e = app.Login()->Model.TryGet(ObjKind::Trap, trap);
                  if (!e || !OnScreen(app, e)) return false;
                  PlayRoad::Shot("trap-" + screen.Tag() + ".png");
                  hand.ClickPoint([&app, e] { return OnScreen(app, e); }, Key::LeftCtrl);
                  return true;
              })
        .Then("Ctrl-clicked", played)
        .Then("the snare's menu offers to take it back; pressed", takeBack)
        .Then("pressed", played)
        .Then("the snare goes and its kit is back in the bag, as the server has it", [&](ZqGameApp& app) {
            if (app.Login()->Model.TryGet(ObjKind::Trap, trap) || said(app, FieldStructures::TextTrapBack) < 1)
                return false;
            bool back = false;
            app.Login()->Step3.Items.ForEach(
                [&](const HeldItem& item) { back = back || (item->Table == ZqField::TblTrap && item->Index == 0); });
            if (!back) return false;
            EXPECT_EQ(feature(app).Removed, 2);
            return BagOfClient(app.Login()->Step3) == BagOnServer(server, zone);
        });
    EXPECT_EQ(road.Play(), "") << waiting << "\n" << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, StructuresInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
