// A new character of the sample game earns the price of the war's dear tools by hunting, buys them from the
// merchants of her home town and uses them: no console line is given, and the hunt pays as the stand-in's own rates
// do.
#include <functional>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/CastEntry.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/NuclearFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/SfListsFeature.h"
#include "App/Features/UnitFeature.h"
#include "App/Features/UnitWorkshopFeature.h"
#include "App/Play/VehiclePolicy.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Nuclear/ZqNuclear.h"
#include "Game/Siege/ZqSiegeState.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Game/Units/ZqUnitState.h"
#include "Game/Units/ZqUnitTuning.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "UI/Hud/HudLinkBar.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Skills/ZqSfList.h"
#include "UI/Windows/Units/ZqUnitBoard.h"
#include "UI/Windows/Units/ZqUnitStoreWindow.h"
#include "UI/Windows/Units/ZqUnitTuningWindow.h"
#include "server/People/MoneyDeskFeature.h"
#include "server/World/BattleUnitFeature.h"
#include "server/World/ForceFeature.h"

namespace zq {
namespace {

/// The level from which the battle units' rounds are sold.
constexpr int RoundsLevel = 25;

HeldItem ControlInBag(const Step3Model& model) {
    return model.Items.FindIf(
        [](const InvItem& item) { return item.Table == ServerItemTable::Trap && item.Storage == StorageCode::Bag; });
}

/// Once the bought kit is in the bag, the character walks back to the herd, opens the bag there and puts the kit on by
/// a right press. `bought` checks what else must hold once the kit has arrived.
void PutTheKitOnAtTheHerd(PlayRoad& road, LocalServer& server, Hand& hand, ServerContent::ItemName kit,
                          std::function<void(ZqGameApp&)> bought = nullptr) {
    const auto played = [&hand](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    road.Then("the kit in the bag; back to the herd",
              [&server, kit, bought](ZqGameApp& app) {
                  if (!InBag(app, kit)) return false;
                  if (bought) bought(app);
                  return GoToTheHerd(server, app);
              })
        .Then("at the herd; the bag opens",
              [&hand](ZqGameApp& app) {
                  if (app.Local()->Moving() || !NearestMonster(app)) return false;
                  return OpenTheBag(app, hand);
              })
        .Then("opened at the herd", played)
        .Then("the kit put on from the bag", UseFromBag(hand, kit))
        .Then("put on", played);
}

/// The stand-in's election, on a short schedule, makes the new character her race's archon. She hunts for the price
/// of the strike control, buys it from the race manager, and fires the strike from her bag: the server takes the
/// point, the missile falls, the blast goes off and the strike ends, its marker gone and no bomb left in the state.
TEST(Playable, AnElectedArchonBuysTheStrikeControlAndFiresTheStrike) {
    LocalServer server([](ServerOptions& options) {
        AsPlayed(options);
        options.ElectionEvery = 2;
    });
    PlayRoad road(server, "striker", "1280x720");
    Hand hand;
    glm::vec3 home{0};
    Purchase control{.Item = ItemCoded(server, "itnuk01")};
    const uint32_t price = PriceOf(control.Item);
    ASSERT_GT(price, 0u) << "the strike control in the item table";
    const auto nuke = [](ZqGameApp& app) -> NuclearFeature& { return FeatureOf<NuclearFeature>(*app.OfLogin()); };
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    EarnAtTheHerd(road, server, home, price);
    BuyFromTheMerchant(road, control, hand);
    road.Then("the control in the bag; she leads her race; the bag opens",
              [&](ZqGameApp& app) {
                  nuke(app).SyncNuke();
                  if (!ControlInBag(app.Login()->Step3) || !nuke(app).Nuke.Leader()) return false;
                  EXPECT_EQ(ZqNuclear::UseClass(ZqNuclear::BossCode(app.Login()->Model.SelfStateFlag)), 0);
                  EXPECT_EQ(ClientPurse(app), ServerPurse(server, app));
                  return OpenTheBag(app, hand);
              })
        .Then("opened", played)
        .Then("a right press on the control puts the picker under the mouse",
              [&, pressed = false](ZqGameApp& app) mutable {
                  if (!pressed) {
                      pressed = true;
                      InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                      const Step3Model* step3 = &app.Login()->Step3;
                      hand.Click(
                          [inventory, step3]() -> const Element* {
                              const HeldItem held = ControlInBag(*step3);
                              return held && inventory ? inventory->BagSlotRect(held->Slot) : nullptr;
                          },
                          1);
                      hand.Do([&app, nuke] { return nuke(app).Nuke.Picking && nuke(app).PickerShown(); });
                      hand.Tap(Key::I);
                  }
                  return played(app);
              })
        .Then("a click on the ground beside her chooses the point and OK confirms it",
              [&, clicked = false](ZqGameApp& app) mutable {
                  if (!clicked) {
                      clicked = true;
                      hand.ClickPoint([] { return std::optional<Vec2>(Vec2{1280 * 0.72f, 720 * 0.55f}); });
                      hand.Do([&app, nuke] { return nuke(app).ConfirmOpen(); });
                      hand.Click([] { return BoxOk(); });
                      hand.Do([&app, nuke] { return !nuke(app).ConfirmOpen(); });
                  }
                  return played(app);
              })
        .Then("the missile falls and the blast goes off",
              [&](ZqGameApp& app) { return nuke(app).NukeExplosions == 1 && nuke(app).NukeMissiles == 1; })
        .Then("the strike is over: no marker, no picker, no bomb", [&](ZqGameApp& app) {
            return nuke(app).MarkersShown() == 0 && !nuke(app).PickerShown() && !nuke(app).MarkerSoundOn() &&
                   nuke(app).Nuke.Bombs.empty();
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The new character climbs to the level of a Goliath's rounds among the strongest herds of her map, hunts for its
/// key's price, its rounds and its fee at the home herd, buys the key from the mechanic's shop (which buys the unit),
/// fills its arm gun in his workshop, takes the unit out at his storehouse for its fee, boards it by a Ctrl-click and
/// its menu, rides it to the herd and fires on a monster, and leaves it by its board's button. The purse and the unit
/// agree with the server's.
TEST(Playable, AUnitKeyIsBoughtByHuntingAndTheUnitIsTakenOutBoardedFiredAndLeft) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "walker", "1280x720");
    // The longest hunt of the roads: a climb herd by herd to the strongest, then the money at the home herd.
    road.Patience = PlayRoad::LongestPatience;
    Hand hand;
    glm::vec3 home{0};
    Purchase key{.Item = ItemCoded(server, "iukey00")};
    const uint32_t price = PriceOf(key.Item);
    ASSERT_GT(price, 0u) << "the Goliath key in the item table";
    float footSpeed = 0;
    int delivery = -1, tuning = -1;
    uint32_t monsterSerial = 0;
    int unanswered = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    // A monster on the screen is clicked, then the automatic attack and Space; false while none is there to aim at.
    const auto aim = [&](ZqGameApp& app) {
        const EntityRef monster = NearestMonster(app);
        if (app.Local()->Moving() || !monster || !OnScreen(app, monster)) return false;
        monsterSerial = monster->Serial;
        hand.ClickPoint([&app, &monsterSerial] {
            const EntityRef prey = app.Login()->Model.TryGet(ObjKind::Monster, monsterSerial);
            return prey ? OnScreen(app, prey) : std::nullopt;
        });
        hand.Tap(Key::Z);
        hand.Tap(Key::Space);
        return true;
    };
    const auto units = [](ZqGameApp& app) -> UnitFeature& { return FeatureOf<UnitFeature>(*app.OfLogin()); };
    const auto store = [](ZqGameApp& app) { return FeatureOf<UnitWorkshopFeature>(*app.OfLogin()).Store(); };
    const auto parked = [&](ZqGameApp& app) {
        return app.Login()->Model.TryGet(ObjKind::Unit, units(app).Units.ParkedSerial);
    };
    const auto workshop = [](ZqGameApp& app) { return FeatureOf<UnitWorkshopFeature>(*app.OfLogin()).Tuning(); };
    // The key, the arm gun's rounds and the fee to take the unit out of the storehouse, each with the desk's tax.
    const uint32_t needed = price +
                            uint32_t(ZqUnitRecords::WithTax(ZqUnitRecords::BulletPrice(0), MoneyDeskFeature::TaxRate)) +
                            ZqUnitRecords::DeliveryFee(0, MoneyDeskFeature::TaxRate, false);
    EarnAtTheHerd(road, server, home, needed, RoundsLevel);
    BuyFromTheMerchant(road, key, hand);
    road.Then("the unit in slot 0 and its key in the bag; the mechanic talked to again",
              [&](ZqGameApp& app) {
                  const HeldItem held = InBag(app, key.Item);
                  if (!units(app).Units.Slots[0].Exists() || !held) return false;
                  EXPECT_EQ(held->Upt & 0xFF, 0u) << "the key names its unit's slot";
                  EXPECT_EQ(units(app).Units.Slots[0].Frame, key.Item.Index);
                  EXPECT_FALSE(ZqUnitSlot::BulletFilled(units(app).Units.Slots[0].Bullet[0])) << "a new unit is empty";
                  EXPECT_GE(app.Login()->Combat.Level, RoundsLevel) << "the hunt's experience";
                  EXPECT_EQ(ClientPurse(app), ServerPurse(server, app));
                  footSpeed = app.Local()->Speed();
                  const StoreEntry& store = *ZqTables::Store(key.Npc->StoreIndex);
                  delivery = MenuCode(store, NpcAction::UnitDelivery);
                  tuning = MenuCode(store, NpcAction::UnitTuning);
                  hand.ClickPoint([&app, &key] { return OnScreen(app, key.Npc); });
                  return delivery >= 0 && tuning >= 0;
              })
        .Then("clicked", played)
        .Then("his workshop button", PressDialogButtonAfterClick(hand, key.Npc, tuning))
        .Then("pressed", played)
        .Then("the key dragged from the bag onto the workshop's frame slot",
              [&](ZqGameApp& app) {
                  InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                  ZqUnitTuningWindow* window = workshop(app);
                  const HeldItem held = InBag(app, key.Item);
                  if (!inventory || !window || !window->TuningVisible() || !held) return false;
                  OpenTheBag(app, hand);
                  hand.Drag([inventory, slot = held->Slot] { return inventory->BagSlotRect(slot); },
                            [window] { return window->FrameSlot(); });
                  return true;
              })
        .Then("dragged", played)
        .Then("the unit loaded; its arm gun's magazine filled from the ammunition tab",
              [&](ZqGameApp& app) {
                  ZqUnitTuningWindow* window = workshop(app);
                  if (!window->Tuning.Loaded()) return false;
                  hand.Click([window] { return window->TabImage(1); });
                  hand.Click([window] { return window->CandidateSlot(0); });
                  return true;
              })
        .Then("filled", played)
        .Then("the fill pending; confirm pressed",
              [&](ZqGameApp& app) {
                  ZqUnitTuningWindow* window = workshop(app);
                  if (!window->Tuning.Pending(ZqUnitTuning::MagCode) || !window->ConfirmEnabled()) return false;
                  hand.Click([window] { return window->ConfirmButton(); });
                  return true;
              })
        .Then("confirmed", played)
        .Then("the gun loaded as on the server; Esc closes the workshop",
              [&](ZqGameApp& app) {
                  if (!ZqUnitSlot::BulletFilled(units(app).Units.Slots[0].Bullet[0]) || workshop(app)->Tuning.Step != 0)
                      return false;
                  EXPECT_EQ(ClientPurse(app), ServerPurse(server, app));
                  hand.Tap(Key::Escape);
                  return true;
              })
        .Then("closed", played)
        .Then("the mechanic clicked again",
              [&](ZqGameApp& app) {
                  // Esc shuts the open windows one at a time, the bag beside the workshop among them.
                  if (!hand.Frame(*CanvasSystem::Current().Input())) return false;
                  if (workshop(app)->TuningVisible()) return hand.Tap(Key::Escape), false;
                  hand.ClickPoint([&app, &key] { return OnScreen(app, key.Npc); });
                  return true;
              })
        .Then("clicked again", played)
        .Then("his storehouse button", PressDialogButtonAfterClick(hand, key.Npc, delivery))
        .Then("pressed", played)
        .Then("the unit's row chosen",
              [&](ZqGameApp& app) {
                  ZqUnitStoreWindow* window = store(app);
                  if (!window || !window->StoreVisible()) return false;
                  hand.Click([window] { return window->Row(0).Root.Get(); });
                  return true;
              })
        .Then("chosen", played)
        .Then("take-out pressed",
              [&](ZqGameApp& app) {
                  ZqUnitStoreWindow* window = store(app);
                  if (window->Selected != 0 || !window->TakeOutEnabled()) return false;
                  hand.Click([window] { return window->TakeOutButton(); });
                  return true;
              })
        .Then("pressed", played)
        .Then("the unit parked beside the avatar, the fee paid; Ctrl-clicked",
              [&](ZqGameApp& app) {
                  const EntityRef unit = parked(app);
                  if (!unit || !OnScreen(app, unit) || ClientPurse(app) != ServerPurse(server, app)) return false;
                  EXPECT_EQ(units(app).Units.DeliveredSlot, 0);
                  store(app)->CloseStore();
                  hand.ClickPoint([&app, unit] { return OnScreen(app, unit); }, Key::LeftCtrl);
                  return true;
              })
        .Then("Ctrl-clicked", played)
        .Then("the unit's menu; its first entry boards it",
              [&](ZqGameApp& app) {
                  if (!app.Hud->Menus->MenuRoot()) return false;
                  hand.Click([&app] {
                      Element* root = app.Hud->Menus->MenuRoot();
                      return root ? root->Find("entry0") : nullptr;
                  });
                  return true;
              })
        .Then("pressed", played)
        .Then("riding at the unit's pace with its board; off to the herd",
              [&](ZqGameApp& app) {
                  UnitFeature& feature = units(app);
                  if (!feature.Units.Riding || feature.RidingClip() || !feature.Board()) return false;
                  EXPECT_TRUE(feature.Board()->Visible());
                  EXPECT_NE(app.Local()->Speed(), footSpeed) << "the unit walks at its own pace";
                  return GoToTheHerd(server, app);
              })
        .Then("a monster of the herd within the gun's reach: she stops; clicked, then automatic attack and Space",
              [&](ZqGameApp& app) {
                  // The unit walks slowly: she rides only until her gun reaches the nearest monster.
                  const EntityRef monster = NearestMonster(app);
                  if (monster && app.Local()->Moving() &&
                      Flat(monster->Pos, app.Local()->Pos) < units(app).UnitReach(*monster))
                      app.Local()->Halt();
                  return aim(app);
              })
        .Then("clicked and pressed", played)
        .Then("the gun fires and the server answers; the attack stopped and the leave button pressed",
              [&](ZqGameApp& app) {
                  UnitFeature& feature = units(app);
                  if (feature.UnitAttacksSent < 1 || feature.UnitResults < 1) {
                      // The monster aimed at may have fallen to the herd's other hunters or walked off the screen
                      // before the gun was ready: after a while she aims at the nearest one again.
                      if (hand.Frame(*CanvasSystem::Current().Input()) && ++unanswered % 300 == 0) aim(app);
                      return false;
                  }
                  EXPECT_GE(server.With([](ServerContext&, ServerFeatures& f) { return f.Units.Attacks; }), 1);
                  app.Login()->Combat.AutoAttack = false;
                  app.Login()->Combat.StopAttack();
                  hand.Click([&feature] { return feature.Board()->LeaveButton(); });
                  return true;
              })
        .Then("pressed", played)
        .Then("on foot beside the parked unit again", [&](ZqGameApp& app) {
            UnitFeature& feature = units(app);
            if (feature.Units.Riding || !parked(app)) return false;
            EXPECT_EQ(app.Local()->Speed(), footSpeed);
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The new character hunts for a siege kit's price, buys it from the weaponsmith, goes back to the herd and puts the
/// kit on by a right press in the bag: the server lets it stand, and the avatar's attack on a monster goes out as a
/// siege attack and is answered. A second right press takes the kit off, and she walks again.
TEST(Playable, ASiegeKitIsBoughtByHuntingDeployedFiredAndReleased) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "sieger", "1280x720");
    // Some 500 frames of walks and fights, most of them in the hunt for the kit's price: a machine that draws one or
    // two frames a second needs all the time that a road may have.
    road.Patience = PlayRoad::LongestPatience;
    Hand hand;
    glm::vec3 home{0};
    Purchase kit{.Item = ItemCoded(server, "isgkt01")};
    const uint32_t price = PriceOf(kit.Item);
    ASSERT_GT(price, 0u) << "the siege kit in the item table";
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto siege = [](ZqGameApp& app) -> ZqSiegeState& { return FeatureOf<VehiclePolicy>(*app.OfLogin()).Siege; };
    const auto sieges = [&server](auto what) {
        return server.With([what](ServerContext&, ServerFeatures& features) { return what(features.Sieges); });
    };
    EarnAtTheHerd(road, server, home, price);
    BuyFromTheMerchant(road, kit, hand);
    PutTheKitOnAtTheHerd(road, server, hand, kit.Item,
                         [&](ZqGameApp& app) { EXPECT_EQ(ClientPurse(app), ServerPurse(server, app)); });
    road.Then("the kit stands; the nearest monster attacked",
              [&](ZqGameApp& app) {
                  if (siege(app).Phase != SiegePhase::Deployed || !siege(app).CanSiegeAttack(app.App.Clock.Real))
                      return false;
                  EXPECT_EQ(sieges([](auto& f) { return f.Deploys; }), 1);
                  EXPECT_FALSE(siege(app).CanMove());
                  const EntityRef prey = NearestMonster(app);
                  if (!prey) return false;
                  app.Login()->Combat.Select(prey);
                  app.Login()->Combat.AutoAttack = true;
                  app.Login()->Combat.StartAttack();
                  return true;
              })
        .Then("the siege attack answered; the kit taken off from the bag",
              [&](ZqGameApp& app) {
                  if (sieges([](auto& f) { return f.Attacks; }) < 1) return false;
                  app.Login()->Combat.AutoAttack = false;
                  app.Login()->Combat.StopAttack();
                  return UseFromBag(hand, kit.Item)(app);
              })
        .Then("pressed", played)
        .Then("the kit is off and she walks again", [&](ZqGameApp& app) {
            if (siege(app).Phase != SiegePhase::Off) return false;
            EXPECT_EQ(sieges([](auto& f) { return f.Releases; }), 1);
            EXPECT_EQ(FeatureOf<ItemUseFeature>(*app.OfLogin()).SiegeKitSerial, -1);
            EXPECT_TRUE(InBag(app, kit.Item)) << "the kit stays in the bag";
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A new character buys the siege orb from the force mentor and learns its force from the bag, buys the siege kit
/// from the weaponsmith and puts it on at the herd. With the kit standing, which refuses every other skill and
/// force, the siege force dragged from the force list to the first link slot and fired by its key goes out at a
/// monster and the server takes it.
TEST(Playable, ASiegeForceLearnedFromItsOrbIsCastWhileTheKitStands) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "siegeforce", "1280x720");
    Hand hand;
    Purchase orb{.Item = ItemCoded(server, "ifsgc01")};
    Purchase kit{.Item = ItemCoded(server, "isgkt01")};
    const SfDef* shot = nullptr;
    for (const SfDef& sf : ZqStep3Data::SfList(SfDef::ForceType))
        if (sf.Key == ZqSiegeState::KeyCompoundSiege) shot = &sf;
    ASSERT_NE(shot, nullptr) << "the siege force in the force table";
    double pressAgainAt = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto siege = [](ZqGameApp& app) -> ZqSiegeState& { return FeatureOf<VehiclePolicy>(*app.OfLogin()).Siege; };
    const auto serverCasts = [&server] {
        return server.With([](ServerContext&, ServerFeatures& features) { return features.Forces.AttackForces; });
    };
    glm::vec3 home{};
    // She hunts for the orb and the kit as a new player would, with no help from the server's console.
    EarnAtTheHerd(road, server, home, PriceOf(orb.Item) + PriceOf(kit.Item));
    BuyFromTheMerchant(road, orb, hand);
    road.Then("the orb in the bag; the bag opens",
              [&](ZqGameApp& app) { return InBag(app, orb.Item) && OpenTheBag(app, hand); })
        .Then("opened", played)
        .Then("the orb used from the bag", UseFromBag(hand, orb.Item))
        .Then("used", played)
        .Then("the siege force learned", [&](ZqGameApp& app) { return app.Login()->Step3.Abilities.Learned(shot); });
    BuyFromTheMerchant(road, kit, hand);
    PutTheKitOnAtTheHerd(road, server, hand, kit.Item);
    road.Then("the kit stands; the force list opens",
              [&](ZqGameApp& app) {
                  if (siege(app).Phase != SiegePhase::Deployed || !siege(app).CanSiegeAttack(app.App.Clock.Real))
                      return false;
                  EXPECT_EQ(siege(app).SfRuleNow(shot->Key), 0);
                  return app.App.Commands.Run(Command::OpenWindow, static_cast<int>(ZqWindows::Kind::Force));
              })
        .Then("the tab of the siege force clicked",
              [&](ZqGameApp& app) {
                  ZqSfList* list = FeatureOf<SfListsFeature>(*app.OfLogin()).Forces();
                  if (!list || !list->Frame().Has(Format("tab_{0}", WindowTab(*shot)))) return false;
                  hand.Click([list, tab = Format("tab_{0}", WindowTab(*shot))] { return &list->Frame().Rect(tab); });
                  return true;
              })
        .Then("tab clicked", played)
        .Then("the siege force's row dragged to the first link slot",
              [&](ZqGameApp& app) {
                  ZqSfList* list = FeatureOf<SfListsFeature>(*app.OfLogin()).Forces();
                  if (!list || !list->SfRow(shot)) return false;
                  ZqHud* hud = app.Hud.get();
                  hand.Drag([list, sf = shot] { return list->SfRow(sf); },
                            [hud] { return hud->LinkBar->LinkSlotRect(0); });
                  return true;
              })
        .Then("dragged", played)
        .Then("linked; the nearest monster chosen and F1 pressed",
              [&](ZqGameApp& app) {
                  if (app.Login()->Step3.HotBar.Links[0] != shot->Code()) return false;
                  const EntityRef prey = NearestMonster(app);
                  if (!prey) return false;
                  app.Login()->Combat.Select(prey);
                  CanvasSystem::Current().Input()->TapKey(Key::F1);
                  pressAgainAt = app.App.Clock.Real;
                  return true;
              })
        .Then("the siege force goes out while the kit stands and the server takes it", [&](ZqGameApp& app) {
            const CastEntry& cast = FeatureOf<CastEntry>(*app.OfLogin());
            if (cast.CastsSent < 1 || serverCasts() < 1) {
                // The first press may only draw the weapon: again, as a player would, once nothing waits.
                if (app.App.Clock.Real >= pressAgainAt + 1.5 && cast.MacroActionIdle()) {
                    app.App.Log.Info("test", "F1 again after refusal {0}", cast.LastCastRefusal);
                    if (const EntityRef prey = NearestMonster(app)) app.Login()->Combat.Select(prey);
                    CanvasSystem::Current().Input()->TapKey(Key::F1);
                    pressAgainAt = app.App.Clock.Real;
                }
                return false;
            }
            EXPECT_EQ(siege(app).Phase, SiegePhase::Deployed);
            EXPECT_NE(cast.LastCastRefusal, ZqSiegeState::TextSiegeSkillOnly);
            PlayRoad::Shot("siege-force-1280x720.png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
