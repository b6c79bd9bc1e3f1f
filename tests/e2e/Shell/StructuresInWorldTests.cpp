#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/FieldStructures.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/Step3Feature.h"
#include "Base/Format.h"
#include "Engine/Animation/AnimationState.h"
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
#include "View/Characters/ZqHiddenReasons.h"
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

/// The structures that the server holds, by serial.
std::map<uint32_t, StructureFeature::Placed> OnServer(LocalServer& server) {
    return server.With([](ServerContext&, ServerFeatures& features) { return features.Structures.All(); });
}

/// Puts a monster of level 8, which outlasts a few shots, down on the server beside a point of the map; its serial.
uint32_t MonsterAt(LocalServer& server, int map, const Point3& at, float aside) {
    const std::string reply =
        server.Command(Format("/monster spawn 00F00 {0} {1} {2} {3}", map, at[0] + aside, at[1], at[2]));
    return static_cast<uint32_t>(std::stoul(reply.substr(1)));
}

/// The first road of a guardian: the class with the tower and snare skills, which comes with the next world entry,
/// and the kits with the tower's materials in the bag.
void BecomeGuardian(LocalServer& server, PlayRoad& road, int& zone, uint16_t& kit, uint16_t& snare) {
    road.Then("the guardian's class, the kits and the tower's materials", [&](ZqGameApp& app) {
        zone = app.Login()->Session.Base.ZoneIndex;
        EXPECT_EQ(server.Command(Format("/player class {0} BWG1", zone)), "class BWG1 from the next world entry");
        // A tower kit costs twice what a new character's purse holds; no merchant sells the snare kit or ingots.
        kit = GivenSerial(server.Command(Format("/player give {0} itwr01 1", zone)));
        snare = GivenSerial(server.Command(Format("/player give {0} itrp01 1", zone)));
        server.Command(Format("/player give {0} ioore01 6", zone));
        server.Command(Format("/player give {0} irres01 2", zone));
        return true;
    });
    ASSERT_EQ(road.Play(), "") << road.Log.Text();
    road.Again();
}

/// Uses a bag item by a click on its cell; false while the bag does not show it.
bool UseFromBag(ZqGameApp& app, Hand& hand, uint16_t serial) {
    const HeldItem item = app.Login()->Step3.Items.Find(serial);
    InventoryWindow* bag = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
    if (!item || !bag || !bag->BagSlotRect(item->Slot)) return false;
    hand.Click([bag, slot = item->Slot] { return bag->BagSlotRect(slot); }, 1);
    return true;
}

/// Whether the structure plays a clip whose name holds `clip`, and has played a good part of it, so that a picture
/// shows it under way.
bool Plays(ZqGameApp& app, const EntityRef& e, std::string_view clip) {
    const CharacterView* view = e ? app.World()->ViewOf(e.get()) : nullptr;
    const Handle<CharacterRig> rig = view ? view->Rig() : Handle<CharacterRig>();
    const std::optional<std::string> current = rig ? rig->CurrentClip() : std::nullopt;
    if (!current || current->find(clip) == std::string::npos || !rig->Anim) return false;
    const AnimationState* state = rig->Anim->State(*current);
    return state && state->Time >= std::min(0.4f, 0.3f * state->Length());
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
    const auto said = [](ZqGameApp& app, int text) {
        const auto& lines = app.Login()->Combat.System;
        return std::ranges::count(lines, ZqStep3Data::Text(text));
    };
    BecomeGuardian(server, road, zone, kit, snare);
    const auto use = [&](ZqGameApp& app, uint16_t serial) { return UseFromBag(app, hand, serial); };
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

/// Built, a tower fights: it shoots a monster that comes into its range, which strikes back, and the tower's hit
/// points shrink on its kit; struck once more at its last point it plays its death clip and falls, its kit lost as
/// the server has it. An armed snare springs on a monster that steps on it, plays its death clip and is spent.
TEST_P(StructuresInWorld, ATowerFightsAMonsterAndFallsAndAnArmedSnareSpringsOnAnother) {
    const NpcScreen& screen = GetParam();
    LocalServer server;
    PlayRoad road(server, "fight" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    int zone = -1, map = -1;
    uint16_t kit = 0, snare = 0;
    uint32_t tower = 0, trap = 0, monster = 0;
    std::string waiting;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto feature = [](ZqGameApp& app) -> FieldStructures& { return FeatureOf<FieldStructures>(*app.OfLogin()); };
    const auto said = [](ZqGameApp& app, int text) {
        return std::ranges::count(app.Login()->Combat.System, ZqStep3Data::Text(text));
    };
    BecomeGuardian(server, road, zone, kit, snare);
    road.Then("a guardian; the bag opens",
              [&](ZqGameApp& app) {
                  zone = app.Login()->Session.Base.ZoneIndex;
                  map = app.Login()->Session.Base.MapIndex;
                  if (!app.Login()->Step3.Items.Find(kit) || !app.Login()->Step3.Items.Find(snare)) return false;
                  hand.Tap(Key::I);
                  return true;
              })
        .Then("opened", played)
        .Then("the snare kit is used", [&](ZqGameApp& app) { return UseFromBag(app, hand, snare); })
        .Then("used", played)
        .Then("the snare lies at the avatar's feet; the avatar steps aside",
              [&](ZqGameApp& app) {
                  const EntityRef e = OnlyOf(app.Login()->Model, ObjKind::Trap);
                  if (!e) return false;
                  trap = e->Serial;
                  app.Local()->MoveTo(app.Local()->Pos + glm::vec3(30, 0, 0));
                  return true;
              })
        .Then("the avatar stands; the tower kit is used",
              [&](ZqGameApp& app) { return !app.Local()->Moving() && UseFromBag(app, hand, kit); })
        .Then("used", played)
        .Then("the tower stands; the bag closes",
              [&](ZqGameApp& app) {
                  const EntityRef e = OnlyOf(app.Login()->Model, ObjKind::Tower);
                  if (!e || !Standing(app, e)) return false;
                  tower = e->Serial;
                  hand.Tap(Key::I);
                  return true;
              })
        .Then("closed", played)
        .Then("the tower is built and the snare armed; a monster comes beside the tower",
              [&](ZqGameApp& app) {
                  waiting = Format("built {0} armed {1}", said(app, FieldStructures::TextTowerComplete),
                                   said(app, FieldStructures::TextTrapComplete));
                  if (said(app, FieldStructures::TextTowerComplete) < 1 ||
                      said(app, FieldStructures::TextTrapComplete) < 1)
                      return false;
                  // Between the tower and the avatar, a little aside, so that the fight shows on the screen.
                  const Point3 at = OnServer(server).at(tower).At;
                  const Point3 self = server.With([](ServerContext& context, ServerFeatures&) {
                      return context.Clients->ByName("Marta")->Character->Pos;
                  });
                  const Point3 snare = OnServer(server).at(trap).At;
                  const float dx = self[0] - at[0], dz = self[2] - at[2], length = std::max(std::hypot(dx, dz), 1.0f);
                  // Of the two sides, the one away from the snare, which must not spring on this one.
                  const auto beside = [&](float side) {
                      return Point3{at[0] + 15 * (dx - side * dz) / length, at[1],
                                    at[2] + 15 * (dz + side * dx) / length};
                  };
                  const auto off = [&](const Point3& p) { return std::hypot(p[0] - snare[0], p[2] - snare[2]); };
                  const Point3 left = beside(1), right = beside(-1);
                  monster = MonsterAt(server, map, off(left) > off(right) ? left : right, 0);
                  return true;
              })
        .Then("the tower shoots the monster, which strikes back: the tower's hit points shrink",
              [&](ZqGameApp& app) {
                  const EntityRef e = app.Login()->Model.TryGet(ObjKind::Tower, tower);
                  const EntityRef foe = app.Login()->Model.TryGet(ObjKind::Monster, monster);
                  waiting =
                      Format("shots {0} hp {1} monster {2}", feature(app).TowerShots, e ? e->HpRate : -1, bool(foe));
                  if (!e || !foe || feature(app).TowerShots < 1 || e->HpRate >= 10000) return false;
                  const HeldItem held = app.Login()->Step3.Items.Find(kit);
                  EXPECT_TRUE(held && held->Amount() < uint32_t(ZqField::Tower(0)->hp)) << "the kit carries its hp";
                  EXPECT_GT(foe->LastHitTime, 0) << "the shot landed on the monster";
                  if (!OnScreen(app, e) || !OnScreen(app, foe)) return false;
                  PlayRoad::Shot("tower-fights-" + screen.Tag() + ".png");
                  server.Command(Format("/structure hp {0} 1", tower));
                  return true;
              })
        .Then("the next blow fells the tower: it plays its death clip",
              [&](ZqGameApp& app) {
                  const EntityRef e = app.Login()->Model.TryGet(ObjKind::Tower, tower);
                  // On a loaded machine the whole clip may pass between two frames: then the staged removal,
                  // which waits for the clip, tells that it played.
                  if (!e) return feature(app).StagedRemovals >= 1;
                  if (!Plays(app, e, "_DIE_")) return false;
                  PlayRoad::Shot("tower-falls-" + screen.Tag() + ".png");
                  return true;
              })
        .Then("the tower is gone with its kit, as the server has it; a monster comes onto the snare",
              [&](ZqGameApp& app) {
                  if (app.Login()->Model.TryGet(ObjKind::Tower, tower) || app.Login()->Step3.Items.Find(kit))
                      return false;
                  if (BagOfClient(app.Login()->Step3) != BagOnServer(server, zone)) return false;
                  EXPECT_EQ(feature(app).StagedRemovals, 1) << "the removal waited for the death clip";
                  MonsterAt(server, map, OnServer(server).at(trap).At, 0);
                  return true;
              })
        .Then("the snare springs on it and plays its death clip",
              [&](ZqGameApp& app) {
                  const EntityRef e = app.Login()->Model.TryGet(ObjKind::Trap, trap);
                  waiting = Format("springs {0} trap {1}", feature(app).TrapAttacks, bool(e));
                  if (feature(app).TrapAttacks < 1) return false;
                  if (!e) return feature(app).StagedRemovals >= 2;
                  if (!Plays(app, e, "_DIE_")) return false;
                  PlayRoad::Shot("snare-springs-" + screen.Tag() + ".png");
                  return true;
              })
        .Then("the snare is spent", [&](ZqGameApp& app) {
            if (app.Login()->Model.TryGet(ObjKind::Trap, trap)) return false;
            EXPECT_EQ(feature(app).StagedRemovals, 2);
            EXPECT_TRUE(OnServer(server).empty());
            return true;
        });
    EXPECT_EQ(road.Play(), "") << waiting << "\n" << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// An armed snare hides from the other races: its guardian sees it, a player of another race who comes to the place
/// later has it in his world but sees nothing of it, and one of the guardian's race who comes sees it.
TEST_P(StructuresInWorld, AnArmedSnareIsHiddenFromAnotherRaceOnly) {
    const NpcScreen& screen = GetParam();
    const std::string size = screen.Size.substr(0, 4);
    LocalServer server;
    PlayRoad road(server, "stealth" + size, screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    int zone = -1;
    uint16_t kit = 0, snare = 0;
    uint32_t trap = 0;
    std::string waiting, mapCode;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto said = [](ZqGameApp& app, int text) {
        return std::ranges::count(app.Login()->Combat.System, ZqStep3Data::Text(text));
    };
    BecomeGuardian(server, road, zone, kit, snare);
    road.Then("a guardian; the bag opens",
              [&](ZqGameApp& app) {
                  if (!app.Login()->Step3.Items.Find(snare)) return false;
                  const int map = app.Login()->Session.Base.MapIndex;
                  mapCode = server.With(
                      [map](ServerContext& context, ServerFeatures&) { return context.Content.Map(map)->Code; });
                  hand.Tap(Key::I);
                  return true;
              })
        .Then("opened", played)
        .Then("the snare kit is used", [&](ZqGameApp& app) { return UseFromBag(app, hand, snare); })
        .Then("used", played)
        .Then("the snare is armed; its guardian still sees it", [&](ZqGameApp& app) {
            const EntityRef e = OnlyOf(app.Login()->Model, ObjKind::Trap);
            if (!e || said(app, FieldStructures::TextTrapComplete) < 1) return false;
            const CharacterView* view = app.World()->ViewOf(e.get());
            if (!view || !view->HasModel() || !OnScreen(app, e)) return false;
            trap = e->Serial;
            EXPECT_FALSE(e->Concealed);
            EXPECT_FALSE(ZqHiddenReasons::IsHidden(view->GetNode()));
            hand.Tap(Key::I);
            PlayRoad::Shot("snare-own-" + screen.Tag() + ".png");
            return true;
        });
    ASSERT_EQ(road.Play(), "") << road.Log.Text();
    const Point3 at = OnServer(server).at(trap).At;

    // Each visitor comes to the place from his own town, a little way off, so that the snare lies in his view.
    const auto visit = [&](const std::string& name, const std::string& raceSex, bool seen) {
        PlayRoad visitor(server, name + size, screen.Size,
                         {"-zqLang", screen.Lang, "-zqChar", name, "-zqRace", raceSex});
        visitor
            .Then("the visitor comes to the snare's place",
                  [&](ZqGameApp& app) {
                      if (!app.Hud || !app.Hud->Visible()) return false;
                      EXPECT_NE(server.Command(Format("/gm as {0} jump {1} {2} {3} {4}", name, mapCode, at[0] + 30,
                                                      at[1], at[2] + 30)),
                                "");
                      return true;
                  })
            .Then(seen ? "the snare is in his world and shown" : "the snare is in his world and hidden",
                  [&, frames = 0](ZqGameApp& app) mutable {
                      const EntityRef e = app.Login()->Model.TryGet(ObjKind::Trap, trap);
                      const CharacterView* view = e ? app.World()->ViewOf(e.get()) : nullptr;
                      waiting = Format("trap {0} view {1} model {2}", bool(e), bool(view), view && view->HasModel());
                      // The place is on the screen a few frames, the loading picture long gone.
                      if (!view || !view->HasModel() || !app.Local() ||
                          std::hypot(app.Local()->Pos.x - e->Pos.x, app.Local()->Pos.z - e->Pos.z) > 80 ||
                          ++frames < 20)
                          return false;
                      if (seen && !OnScreen(app, e)) return false;
                      EXPECT_EQ(e->Concealed, !seen);
                      EXPECT_EQ(ZqHiddenReasons::IsHidden(view->GetNode()), !seen);
                      EXPECT_EQ(e->StealthLook, seen ? StealthLook::Normal : StealthLook::Hidden);
                      PlayRoad::Shot("snare-" + name + "-" + screen.Tag() + ".png");
                      return true;
                  });
        EXPECT_EQ(visitor.Play(), "") << name << ": " << waiting << "\n" << visitor.Log.Text();
    };
    visit("Nadia", "2", false);
    visit("Olek", "1", true);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, StructuresInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
