// A new Davadezi of the sample game hunts for a launcher and a siege kit, buys both from the weaponsmith of her home
// town, and lets the autofarm play her with siege mode switched on in the server menu: no console line is given, and
// the hunt pays and teaches as the stand-in's own rates do.
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/AutofarmFeature.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Play/VehiclePolicy.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Siege/ZqSiegeState.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "ServerMenuRoad.h"
#include "UI/ServerMenu/ZqFarmPage.h"
#include "server/World/FarmFeature.h"
#include "server/World/SiegeFeature.h"

namespace zq {
namespace {

// Used with EquipOf to find the worn weapon; the test then compares that item's index with the
// launcher's.
constexpr int WeaponTable = 6;

/// What the stand-in holds of the player's kit and farm.
struct OnServer {
    // Index of the kit that stands, in the same numbering as the item's index. Below zero means
    // none, and it also stays -1 when the server has no client for the avatar.
    int Kit = -1;
    bool Farming = false;
    // Running totals of the server's siege feature, not reset between the two farm runs, so later
    // steps compare them with 1, 2 or an earlier reading.
    int Deploys = 0, Releases = 0, Attacks = 0;
};

// Takes a fresh snapshot through the server's With and returns it by value. Two calls in one step
// are two readings, so values that must belong together should come from one call.
OnServer ServerSide(LocalServer& server, ZqGameApp& app) {
    const uint32_t avatar = app.Session()->AvatarSerial;
    return server.With([avatar](ServerContext&, ServerFeatures& features) {
        OnServer seen{.Deploys = features.Sieges.Deploys,
                      .Releases = features.Sieges.Releases,
                      .Attacks = features.Sieges.Attacks};
        // The totals are filled in before this lookup, so they are right even when the avatar is
        // not found; Kit and Farming then keep their defaults.
        if (const ZoneClient* client = features.Clients.ByAvatar(avatar)) {
            seen.Kit = features.Sieges.KitOf(*client);
            seen.Farming = features.Farm.Of(*client).Farm.Active;
        }
        return seen;
    });
}

/// The farm zone of the player's map that lies nearest the avatar, as the server listed it to the client.
const ZqAutofarm::Zone* NearestZone(ZqGameApp& app) {
    const ZqAutofarm& farm = FeatureOf<AutofarmFeature>(*app.OfLogin()).Autofarm();
    const ZqAutofarm::Zone* nearest = nullptr;
    for (const ZqAutofarm::Zone& zone : farm.Zones) {
        // Zones of other maps are skipped first, since a distance to them from this avatar's
        // position would mean nothing.
        if (zone.Map != app.Session()->Base.MapIndex) continue;
        // The first zone of the map is taken without a comparison. The strict less-than keeps the
        // earlier zone on a tie.
        if (!nearest || zone.Dist(app.Local()->Pos) < nearest->Dist(app.Local()->Pos)) nearest = &zone;
    }
    // Null when no zone is listed for this map. The pointer leads into the feature's own list, so
    // it is used at once and not kept across steps.
    return nearest;
}

/// Shift and the server menu's key, which start the farm and stop it.
void PressFarmKeys(Hand& hand) {
    // The comma drops PressKey's result and hands back true, so the step counts as done at once.
    // Shift has to go down before Home is tapped, because Home without it is what openMenu uses to
    // bring up the menu.
    hand.Steps.push_back([](InputSystem& in) { return in.PressKey(Key::LeftShift), true; });
    hand.Tap(Key::Home);
    // Without this release the later taps and clicks would be made with Shift still held.
    hand.Steps.push_back([](InputSystem& in) { return in.ReleaseKey(Key::LeftShift), true; });
}

/// The Davadezi buys a launcher and a siege kit with what she hunted, wears the launcher and stands in the farm
/// zone of her home map. With siege mode on, the farm walks her into siege reach of a monster, puts the kit on and
/// fights from the spot, and takes the kit off when she stops it. A kit that she puts on herself the farm fights from
/// and leaves standing when it stops. Each step is checked against what the server holds.
TEST(Playable, TheAutofarmDeploysAKitOfItsOwnAndReleasesItButLeavesThePlayersKitStanding) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "siegefarmer", "1280x720", {"-zqRace", "4"});
    Hand hand;
    // The steps below capture these locals by reference and run later, inside road.Play(), so they
    // must live until that call returns. The spot where the farm deploys is kept in stand for the
    // step after it.
    glm::vec3 home{0}, stand{0};
    Purchase launcher{.Item = ItemCoded(server, "iwlnc01")};
    Purchase kit{.Item = ItemCoded(server, "isgkt01")};
    // The launcher fires its own shells, a bag stack of them.
    Purchase shells{.Item = ItemCoded(server, "ibshl01")};
    // The hunt's goal covers one launcher, one kit and 99 shells. With prices of 1000, 500 and 2
    // it would be 1000 + 500 + 198 = 1698.
    const uint32_t price = PriceOf(launcher.Item) + PriceOf(kit.Item) + 99 * PriceOf(shells.Item);
    // A price of zero would set the hunt's goal too low, and the purchase would fail much later
    // with a less telling message.
    ASSERT_GT(PriceOf(launcher.Item), 0u) << "the launcher in the item table";
    ASSERT_GT(PriceOf(kit.Item), 0u) << "the siege kit in the item table";
    int attacksBefore = 0;
    std::string state;
    // Rewrites the text that is printed if the road fails. Steps call it before their early
    // returns, so a step that never succeeds still leaves its latest values behind.
    const auto watch = [&](ZqGameApp& app) {
        const AutofarmFeature& f = FeatureOf<AutofarmFeature>(*app.OfLogin());
        const auto& said = app.Login()->Combat.System;
        const VehiclePolicy& vehicle = FeatureOf<VehiclePolicy>(*app.OfLogin());
        const CombatModel& combat = app.Login()->Combat;
        const OnServer held = ServerSide(server, app);
        // There may be no target and no system line yet, so the name, distance, reach and last
        // line each have a fallback in place of a null or empty access.
        state = Format(
            "playing {0}, starts {1}, decisions {2}, phase {3}, level {4}, target {5} at {6:0.0} of {7:0.0}, "
            "attacking {8}, siege attacks {9}, held {10}, last line \"{11}\"; on the server farming {12}, kit {13}, "
            "deploys {14}, releases {15}",
            f.AutofarmPlaying(), f.StartsSent, f.Decisions, int(vehicle.Siege.Phase), combat.Level,
            combat.Target ? combat.Target->Name : std::string("none"),
            combat.Target ? Flat(combat.Target->Pos, app.Local()->Pos) : 0.0f,
            combat.Target ? combat.Loop.Reach(combat.Target.get()) : 0.0f, combat.Attacking, vehicle.SiegeAttacksSent,
            vehicle.Siege.AttacksHeld, said.empty() ? std::string() : said.back(), held.Farming, held.Kit, held.Deploys,
            held.Releases);
    };
    // Hand calls such as Tap and Click queue input, and this step plays it, returning false until
    // Frame reports that the queue is done. That is why a step that queues input is followed by
    // one that plays it.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto farm = [](ZqGameApp& app) -> AutofarmFeature& { return FeatureOf<AutofarmFeature>(*app.OfLogin()); };
    const auto siege = [](ZqGameApp& app) -> ZqSiegeState& { return FeatureOf<VehiclePolicy>(*app.OfLogin()).Siege; };
    // Null while the menu is missing or shut, so the result also serves as the test for whether
    // the menu is open.
    const auto page = [](ZqGameApp& app) -> ZqFarmPage* {
        ZqServerMenuWindow* menu = MenuOf(app);
        return menu && menu->Open() ? &menu->FarmPage(false) : nullptr;
    };
    // The member pointer picks the button. A shut page, or a button not yet made or not visible,
    // gives false and the road tries the step again; true means that the click is queued, not that
    // it has happened.
    const auto press = [&](ZqGameApp& app, std::shared_ptr<ZqBrand::Button> ZqFarmPage::* button) {
        ZqFarmPage* farmPage = page(app);
        if (!farmPage || !(farmPage->*button) || !(farmPage->*button)->Visible()) return false;
        // The rectangle is looked up when the click is played, not now, so it follows the layout
        // of that moment.
        hand.Click([farmPage, button]() -> const Element* { return (farmPage->*button)->Rect.Get(); });
        return true;
    };
    // Home is tapped if the page is not up already. The wait for the page is queued as well, so
    // this returns true at once and the following played step does the waiting.
    const auto openMenu = [&](ZqGameApp& app) {
        if (!page(app)) hand.Tap(Key::Home);
        ZqGameApp* client = &app;
        hand.Do([client, page] { return page(*client) != nullptr; });
        return true;
    };

    // The launcher asks for a level that the home herd does not teach: she climbs to it among the stronger herds.
    const ItemDef* launcherDef = ZqStep3Data::ItemOf(ServerItemTable(launcher.Item.Table), launcher.Item.Index);
    // Stops the test here, before the level is read through this pointer on the next line.
    ASSERT_TRUE(launcherDef);
    // From here on steps are added to the road in the order in which they will run. The money and
    // the level come first, because the purchases spend the one and wearing the launcher needs the
    // other.
    EarnAtTheHerd(road, server, home, price, launcherDef->Level);
    BuyFromTheMerchant(road, launcher, hand);
    BuyFromTheMerchant(road, kit, hand);
    BuyFromTheMerchant(road, shells, hand);
    road.Then("all three in the bag; the bag opens",
              [&](ZqGameApp& app) {
                  // The purses are compared once all three items have arrived; before that a
                  // purchase could still be under way.
                  if (!InBag(app, launcher.Item) || !InBag(app, kit.Item) || !InBag(app, shells.Item)) return false;
                  EXPECT_EQ(ClientPurse(app), ServerPurse(server, app));
                  return OpenTheBag(app, hand);
              })
        .Then("opened", played)
        .Then("the launcher put on from the bag", UseFromBag(hand, launcher.Item))
        .Then("pressed", played)
        .Then("the launcher worn; the shells put in from the bag",
              [&](ZqGameApp& app) {
                  // Nothing is returned until the server's answer has put a weapon in the slot,
                  // and the starter's weapon may still be there, so both the null and the index
                  // are checked.
                  const HeldItem weapon = app.Login()->Step3.Inventory.EquipOf(ServerItemTable{WeaponTable});
                  if (!weapon || weapon->Index != launcher.Item.Index) return false;
                  // UseFromBag returns a step, which is called on the spot; its result decides
                  // whether this step is finished or tried again.
                  return UseFromBag(hand, shells.Item)(app);
              })
        .Then("pressed", played)
        .Then("the shells in their slot; into the farm zone by the herd",
              [&](ZqGameApp& app) {
                  // The stack leaving the bag is the sign that the use has gone through. After
                  // that, a missing stack in the slot is a failure and not a reason to wait.
                  if (InBag(app, shells.Item)) return false;
                  bool loaded = false;
                  for (const HeldItem& held : app.Login()->Step3.Inventory.InStorage(StorageCode::Embellishment))
                      loaded =
                          loaded || (TableNumber(held->Table) == shells.Item.Table && held->Index == shells.Item.Index);
                  EXPECT_TRUE(loaded) << "the shells worn";
                  const std::optional<glm::vec3> herd = HerdOf(server, app);
                  if (!herd) return false;
                  // Takes x and z from the herd but keeps the avatar's own height.
                  app.Local()->MoveTo(glm::vec3(herd->x, app.Local()->Pos.y, herd->z));
                  return true;
              })
        .Then("inside the zone; the server menu opens on its farm page",
              [&](ZqGameApp& app) {
                  const ZqAutofarm::Zone* zone = NearestZone(app);
                  // The arrival is judged at rest, and the null check has to come before Contains.
                  if (app.Local()->Moving() || !zone || !zone->Contains(app.Local()->Pos)) return false;
                  return openMenu(app);
              })
        .Then("opened", played)
        .Then("siege mode offered and switched on", [&](ZqGameApp& app) { return press(app, &ZqFarmPage::Siege); })
        .Then("switched", played)
        .Then("each potion threshold stepped down to Off, since she carries no draughts of every kind",
              [&](ZqGameApp& app) {
                  ZqFarmPage* farmPage = page(app);
                  // This step plays its own clicks: the queue must be empty before the thresholds
                  // are read again, or they would be judged by values from before the last click.
                  if (!farmPage || !hand.Frame(*CanvasSystem::Current().Input())) return false;
                  for (int k = 0; k < 3; ++k) {
                      // The first threshold that is not yet zero gets one click per pass. If a
                      // click took off 10, a threshold of 30 would need three passes before the
                      // loop moved on to the next.
                      if (farm(app).AutofarmSettings().Pct(k) == 0) continue;
                      // The minus button stands left of the value.
                      hand.Click([farmPage, k]() -> const Element* {
                          Element* pct = farmPage->Pct[size_t(k)]->Owner();
                          Element* parent = pct->Parent();
                          // Finds the value among its parent's children and returns the one before
                          // it. The search starts at 1 because child 0 has no left neighbour, and
                          // it yields null if there is no parent or no match.
                          for (size_t i = 1; parent && i < parent->ChildCount(); ++i)
                              if (&parent->Child(i) == pct) return &parent->Child(i - 1);
                          return nullptr;
                      });
                      // Ends the pass after one click, so that its effect is seen before another
                      // is queued.
                      return false;
                  }
                  return true;
              })
        .Then("Shift and the menu key start the farm",
              [&](ZqGameApp& app) {
                  if (!farm(app).AutofarmSettings().Siege) return false;
                  // With no kit standing before the start, the one found later must be the farm's
                  // doing.
                  EXPECT_EQ(siege(app).Phase, SiegePhase::Off);
                  PressFarmKeys(hand);
                  return true;
              })
        .Then("pressed", played)
        .Then("the farm plays, walks into siege reach and puts the kit on, on the server too",
              [&](ZqGameApp& app) {
                  watch(app);
                  const OnServer held = ServerSide(server, app);
                  // Client and server have to agree before anything is checked, as either side may
                  // learn of the kit first.
                  if (!farm(app).AutofarmPlaying() || siege(app).Phase != SiegePhase::Deployed || held.Kit < 0)
                      return false;
                  EXPECT_TRUE(held.Farming);
                  EXPECT_EQ(held.Kit, kit.Item.Index);
                  // Exactly one, so a farm that put the kit on repeatedly would fail here.
                  EXPECT_EQ(held.Deploys, 1);
                  // The kit in use is still a bag item, and the client must name that very item by
                  // its serial.
                  EXPECT_EQ(FeatureOf<ItemUseFeature>(*app.OfLogin()).SiegeKitSerial, InBag(app, kit.Item)->Serial);
                  stand = app.Local()->Pos;
                  return true;
              })
        .Then("it fights from the spot with siege attacks that the server takes",
              [&](ZqGameApp& app) {
                  watch(app);
                  // Checked on each try while waiting for the first attack, so even a brief step
                  // away from the spot is recorded.
                  EXPECT_LT(Flat(app.Local()->Pos, stand), 1.0f) << "the kit holds her where it stands";
                  return ServerSide(server, app).Attacks >= 1;
              })
        .Then("Shift and the menu key stop it", [&](ZqGameApp&) { return PressFarmKeys(hand), true; })
        .Then("pressed", played)
        .Then("the farm ends and takes its kit off, on the server too",
              [&](ZqGameApp& app) {
                  // The state reported on a failure is the one of this step, not of the fight before it.
                  watch(app);
                  const OnServer held = ServerSide(server, app);
                  // Waits for three things: the farm ended on the client, ended on the server, and
                  // the kit off on the client. The server's kit and its count of releases are then
                  // checked once.
                  if (farm(app).AutofarmPlaying() || held.Farming || siege(app).Phase != SiegePhase::Off) return false;
                  EXPECT_EQ(held.Kit, -1);
                  EXPECT_EQ(held.Releases, 1);
                  EXPECT_TRUE(InBag(app, kit.Item)) << "the kit stays in the bag";
                  return true;
              })
        .Then("the menu shut by Esc; the bag opens",
              [&](ZqGameApp& app) {
                  if (!hand.Frame(*CanvasSystem::Current().Input())) return false;
                  // Returns false after queueing Esc. The next try plays the key and looks again,
                  // and the bag is opened only when the page is gone.
                  if (page(app)) return hand.Tap(Key::Escape), false;
                  return OpenTheBag(app, hand);
              })
        .Then("opened", played)
        .Then("she puts the kit on herself", UseFromBag(hand, kit.Item))
        .Then("pressed", played)
        .Then("the kit stands, on the server too",
              [&](ZqGameApp& app) {
                  watch(app);
                  if (siege(app).Phase != SiegePhase::Deployed || ServerSide(server, app).Kit < 0) return false;
                  // One deploy by the farm and one by her own hand.
                  EXPECT_EQ(ServerSide(server, app).Deploys, 2);
                  // The first fight has already raised the total, so the next fight is measured
                  // from here: with 7 attacks now, the farm has fought from her kit once the
                  // server counts 8.
                  attacksBefore = ServerSide(server, app).Attacks;
                  return true;
              })
        .Then("Shift and the menu key start the farm", [&](ZqGameApp&) { return PressFarmKeys(hand), true; })
        .Then("pressed", played)
        .Then("the farm fights from her kit",
              [&](ZqGameApp& app) {
                  watch(app);
                  return farm(app).AutofarmPlaying() && ServerSide(server, app).Attacks > attacksBefore;
              })
        .Then("Shift and the menu key stop it", [&](ZqGameApp&) { return PressFarmKeys(hand), true; })
        .Then("pressed", played)
        .Then("the farm ends and leaves her kit standing, on the server too", [&](ZqGameApp& app) {
            watch(app);
            const OnServer held = ServerSide(server, app);
            // Waits for the farm alone, not for the siege phase, so a kit that was taken off shows
            // up as a failed check below.
            if (farm(app).AutofarmPlaying() || held.Farming) return false;
            EXPECT_EQ(siege(app).Phase, SiegePhase::Deployed);
            EXPECT_EQ(held.Kit, kit.Item.Index);
            // Still the one release from the first run.
            EXPECT_EQ(held.Releases, 1) << "no release by the farm";
            return true;
        });
    // An empty string means that the road was played to its end. Otherwise the last watched state
    // and both logs are printed with the failure.
    EXPECT_EQ(road.Play(), "") << state << "\n" << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
