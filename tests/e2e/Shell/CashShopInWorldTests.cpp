/*
 * Plays a whole visit to the cash shop by virtual clicks against a local server, once for each
 * window size. Steps are queued on a PlayRoad; a step gives false while the state it needs has not
 * come, and otherwise checks that state and queues the next clicks on a shared Hand, which the
 * step after it plays out. The helpers find goods by their shown name, and clicks look their
 * element up when they are due. The order matters, since later balances and counts build on the
 * earlier purchases.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/CashShopFeature.h"
#include "App/Features/PremiumFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "UI/CashShop/ZqCashShopPanel.h"
#include "UI/Hud/ZqHud.h"
#include "server/People/CreditShopFeature.h"

namespace zq {
namespace {

CashShopFeature& Cash(ZqGameApp& app) {
    return FeatureOf<CashShopFeature>(*app.OfLogin());
}

ZqCashShopPanel* Panel(ZqGameApp& app) {
    return dynamic_cast<ZqCashShopPanel*>(Cash(app).View());
}

/// The shown card of the good with that name, or null.
const Element* CardNamed(ZqGameApp& app, std::string_view name) {
    ZqCashShopPanel* panel = Panel(app);
    if (!panel) return nullptr;
    // Good and Rt are tested before the name is read, as an empty card has none to look up. An
    // inactive card is skipped even when its good matches, so a click cannot be aimed at a hidden
    // card.
    for (const auto& card : panel->Cards())
        if (card->Good && card->Rt && card->Rt->ActiveSelf() && panel->GoodName(*card->Good) == name)
            return card->Rt.Get();
    return nullptr;
}

/// The sidebar row of the category that holds the named good.
const Element* CategoryOf(ZqGameApp& app, std::string_view name) {
    ZqCashShopPanel* panel = Panel(app);
    if (!panel) return nullptr;
    // Goes from name to good, from good to category number, and from there to the row with that
    // number. If that row is missing or inactive, the search goes on with a later good of the same
    // name and ends in null.
    for (const CashGood& good : panel->Shop.Goods) {
        if (panel->GoodName(good) != name) continue;
        const int32_t category = panel->Shop.CategoryOfGood(good);
        for (const auto& row : panel->CatRows())
            if (row->Cat == category && row->Rt && row->Rt->ActiveSelf()) return row->Rt.Get();
    }
    return nullptr;
}

// Both the detail pane and the confirmation have an element named buy, so the dialog narrows the
// search first; an empty dialog searches from the panel's root. A missing panel, dialog or element
// gives null.
const Element* InPanel(ZqGameApp& app, std::string_view dialog, std::string_view name) {
    ZqCashShopPanel* panel = Panel(app);
    const Element* root = panel ? panel->Root() : nullptr;
    if (root && !dialog.empty()) root = root->FindDeep(dialog);
    return root ? root->FindDeep(name) : nullptr;
}

// Adds up pieces, not bag slots: Dur is taken as the size of a stack, with at least 1 per item.
// Two stacks with Dur 3 and 0 count as 3 + 1 = 4. Items without a definition are left out, because
// they have no name to compare.
size_t HeldOf(ZqGameApp& app, std::string_view name) {
    size_t held = 0;
    app.Login()->Step3.Items.ForEach([&](const HeldItem& item) {
        if (item->Def() && item->Def()->Name() == name) held += std::max<uint32_t>(1, item->Dur);
    });
    return held;
}

bool Said(ZqGameApp& app, std::string_view line) {
    return std::ranges::find(app.Login()->Combat.System, line) != app.Login()->Combat.System.end();
}

class CashShopInWorld : public testing::TestWithParam<const char*> {};

/// The cash shop of the running client against the server, by clicks: the screen's button opens the panel on the
/// catalogue that came in parts and the balance; a category narrows the grid; a potion is chosen, counted up to 3
/// and bought through the confirmation; the potions arrive in the bag, the line says so and the balance agrees with
/// the server's. A good dearer than the balance cannot be bought and says why; a price the server no longer asks is
/// refused as an outdated catalogue, and the client asks for the goods list again; Esc closes the panel.
TEST_P(CashShopInWorld, AGoodIsChosenCountedAndBoughtWithCredits) {
    const std::string size = GetParam();
    LocalServer server;
    PlayRoad road(server, "cash" + size.substr(0, 4), size);
    Hand hand;
    constexpr std::string_view Potion = "Small Healing Draught", Rifle = "Brass Rifle";
    size_t potionsBefore = 0;
    int listsBefore = 0;
    // Clicks the good's category, its card, Buy and the confirmation's Buy.
    const auto buyOne = [&hand](ZqGameApp& app, const std::string& name) {
        // The name is captured by copy, since the lambdas run in later frames, when the caller's
        // temporary string is gone. The category goes first, because another one may still hide
        // the card.
        hand.Click([&app, name] { return CategoryOf(app, name); });
        hand.Click([&app, name] { return CardNamed(app, name); });
        hand.Click([&app] { return InPanel(app, "detail", "buy"); });
        hand.Do([&app] { return Panel(app)->ConfirmOpen(); });
        hand.Click([&app] { return InPanel(app, "confirm", "buy"); });
    };
    const auto goodsLists = [&] {
        return server.With([](ServerContext&, ServerFeatures& f) { return f.CreditShop.GoodsLists; });
    };
    // Follows each step that queues input and hands the Hand's answer to the road, so the next
    // check comes after the clicks have been played.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto serverCredits = [&](ZqGameApp&) {
        return server.With([](ServerContext&, ServerFeatures& f) {
            // -1 remains when no connected client plays the test's character, so a missing client
            // cannot pass for an empty balance.
            int32_t credits = -1;
            f.Clients.ForEach([&](ZoneClient& client) {
                if (client.Character && client.Character->Name == "Marta") credits = f.Credits.Told(client);
            });
            return credits;
        });
    };
    road.Then("the catalogue has come; the screen's shop button is clicked",
              [&](ZqGameApp& app) {
                  ZqHud* hud = app.Hud.get();
                  CashShopFeature& cash = Cash(app);
                  if (!hud || !hud->Visible() || !cash.Shop.CatalogFromServer) return false;
                  EXPECT_GE(cash.Counts.CashCatalogParts, 3) << "the catalogue comes in several parts";
                  EXPECT_GE(cash.Shop.Goods.size(), 9u);
                  potionsBefore = HeldOf(app, Potion);
                  hand.Click([hud] { return hud->Root()->FindDeep("btn_shop"); });
                  return true;
              })
        .Then("clicked the shop button", played)
        .Then("the panel shows the balance; the potions' category is clicked",
              [&](ZqGameApp& app) {
                  ZqCashShopPanel* panel = Panel(app);
                  if (!panel || !panel->Open() || panel->CreditsText().empty()) return false;
                  EXPECT_EQ(panel->CreditsText(), ZqUi::Money(CreditsFeature::Start));
                  EXPECT_EQ(panel->Shop.Filtered().size(), panel->Shop.Goods.size()) << "all goods at first";
                  hand.Wait(3);
                  // The comma drops the result of Shot and gives the true that the action has to
                  // return; size is copied because the action runs later.
                  hand.Do([size] { return PlayRoad::Shot("cashshop-" + size + ".png"), true; });
                  hand.Click([&app, Potion] { return CategoryOf(app, Potion); });
                  return true;
              })
        .Then("clicked the category", played)
        .Then("the grid holds that category only; the potion's card is clicked and its count raised to 3",
              [&](ZqGameApp& app) {
                  ZqCashShopPanel* panel = Panel(app);
                  // Category 0 is the state with every good in the grid. A nonzero value shows
                  // that the click took effect, and the strict comparison demands that the
                  // category leaves out at least one good.
                  if (panel->Shop.Category == 0) return false;
                  EXPECT_LT(panel->Shop.Filtered().size(), panel->Shop.Goods.size());
                  hand.Click([&app, Potion] { return CardNamed(app, Potion); });
                  // The count starts at 1 when a good is chosen, so two clicks on plus take it
                  // from 1 over 2 to 3.
                  hand.Click([&app] { return InPanel(app, "detail", "plus"); });
                  hand.Click([&app] { return InPanel(app, "detail", "plus"); });
                  return true;
              })
        .Then("chose and counted", played)
        .Then("the detail pane shows 3 at their price; Buy opens the confirmation",
              [&](ZqGameApp& app) {
                  ZqCashShopPanel* panel = Panel(app);
                  // Waiting for a count of 3 covers both plus clicks. At the price of 20 that the
                  // later balance check uses, the total is 60.
                  if (!panel->BuyBoardShown() || panel->Shop.Count != 3) return false;
                  EXPECT_EQ(panel->GoodName(*panel->Shop.Selected), Potion);
                  EXPECT_EQ(panel->TotalText(), ZqUi::Money(panel->Shop.Cost(&*panel->Shop.Selected, 3)));
                  EXPECT_TRUE(panel->BuyEnabled());
                  hand.Click([&app] { return InPanel(app, "detail", "buy"); });
                  return true;
              })
        .Then("pressed Buy", played)
        .Then("the confirmation's Buy is clicked",
              [&](ZqGameApp& app) {
                  if (!Panel(app)->ConfirmOpen()) return false;
                  hand.Wait(3);
                  hand.Do([size] { return PlayRoad::Shot("cashshop-confirm-" + size + ".png"), true; });
                  hand.Click([&app] { return InPanel(app, "confirm", "buy"); });
                  return true;
              })
        .Then("confirmed", played)
        .Then("the potions arrive, the line says so and the balance agrees with the server's",
              [&](ZqGameApp& app) {
                  CashShopFeature& cash = Cash(app);
                  // The received message and the bag are awaited together, because the checks
                  // below need both up to date. If the bag held no potions before, three must be
                  // counted now.
                  if (cash.Counts.CashItemsReceived < 1 || HeldOf(app, Potion) < potionsBefore + 3) return false;
                  ZqCashShopPanel* panel = Panel(app);
                  EXPECT_FALSE(panel->ConfirmOpen());
                  EXPECT_TRUE(Said(app, Format("{0} has arrived.", Potion)));
                  // The client's balance is held against the server's record, the sum by hand
                  // (three at 20 leave Start - 60) and the text on the panel.
                  EXPECT_EQ(panel->Shop.Credits, serverCredits(app));
                  EXPECT_EQ(panel->Shop.Credits, int32_t{CreditsFeature::Start} - 3 * 20);
                  EXPECT_EQ(panel->CreditsText(), ZqUi::Money(panel->Shop.Credits));
                  EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.CreditShop.Purchases; }), 1);
                  hand.Wait(3);
                  hand.Do([size] { return PlayRoad::Shot("cashshop-bought-" + size + ".png"), true; });
                  hand.Click([&app, Rifle] { return CategoryOf(app, Rifle); });
                  hand.Click([&app, Rifle] { return CardNamed(app, Rifle); });
                  return true;
              })
        .Then("chose the rifle", played)
        .Then("the rifle costs more than the balance: Buy says so and opens nothing",
              [&](ZqGameApp& app) {
                  ZqCashShopPanel* panel = Panel(app);
                  // The potion may still be selected here, so the name is compared and not just
                  // the presence of a selection.
                  if (!panel->Shop.Selected || panel->GoodName(*panel->Shop.Selected) != Rifle) return false;
                  EXPECT_FALSE(panel->BuyEnabled());
                  EXPECT_EQ(panel->BuyLabel(), "Not enough credits");
                  EXPECT_NE(panel->AfterText().find("more credits needed"), std::string::npos) << panel->AfterText();
                  // Buy is pressed although it is disabled; without this click, the closed
                  // confirmation in the next check would prove nothing.
                  hand.Click([&app] { return InPanel(app, "detail", "buy"); });
                  hand.Do([&app] { return !Panel(app)->ConfirmOpen(); });
                  hand.Do([size] { return PlayRoad::Shot("cashshop-dear-" + size + ".png"), true; });
                  buyOne(app, ZqPremium::GoodName(7));
                  return true;
              })
        .Then("bought a week of premium", played)
        .Then("the premium status that follows announces the package once and the balance agrees",
              [&](ZqGameApp& app) {
                  const ZqPremium& premium = FeatureOf<PremiumFeature>(*app.OfLogin()).Premium;
                  // Active alone does not show that the purchase has been dealt with;
                  // PremiumBoughtDays must be 0 again as well before the arrival lines are
                  // counted.
                  if (!premium.Active || Cash(app).Shop.PremiumBoughtDays != 0) return false;
                  const std::string line = ZqPremium::GoodName(7) + " has arrived.";
                  // An exact count, because a second announcement of the same package would be as
                  // wrong as none.
                  EXPECT_EQ(std::ranges::count(app.Login()->Combat.System, line), 1) << line;
                  EXPECT_EQ(Cash(app).Shop.Credits, int32_t{CreditsFeature::Start} - 3 * 20 - 1500);
                  EXPECT_EQ(Cash(app).Shop.Credits, serverCredits(app));
                  hand.Wait(3);
                  hand.Do([size] { return PlayRoad::Shot("cashshop-premium-" + size + ".png"), true; });
                  // The shop's prices moved on since the catalogue came: the client offers the potion at its old one.
                  for (CashGood& good : Cash(app).Shop.Goods)
                      if (Panel(app)->GoodName(good) == Potion) good.Price += 1;
                  // The client's copy now says 21 while the server still asks 20. The number of
                  // lists is noted before the purchase, so that a rise can be put down to the
                  // refusal.
                  listsBefore = goodsLists();
                  buyOne(app, std::string(Potion));
                  return true;
              })
        .Then("bought at an outdated price", played)
        .Then("the server refuses the outdated catalogue and the client asks for the goods list again",
              [&](ZqGameApp& app) {
                  const CashShopFeature& cash = Cash(app);
                  if (cash.Counts.LastCashError != CreditShopFeature::Outdated || goodsLists() <= listsBefore)
                      return false;
                  EXPECT_EQ(cash.Counts.CashErrors, 1);
                  EXPECT_FALSE(cash.Shop.Busy()) << "the refusal ends the wait";
                  // Still the potions and the premium week: a refused order does not count as a
                  // purchase.
                  EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.CreditShop.Purchases; }), 2);
                  hand.Tap(Key::Escape);
                  return true;
              })
        .Then("Esc pressed", played)
        .Then("Esc has closed the panel", [&](ZqGameApp& app) {
            if (Panel(app)->Open()) return false;
            // The outdated offer is the single refusal; the press on the rifle's disabled Buy
            // added none.
            EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.CreditShop.Refusals; }), 1);
            return true;
        });
    // The queued steps run in here, while the locals they captured by reference are still alive.
    // An empty answer means that the road went through; otherwise the log is printed.
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// The names end in 1280 and 1024. gtest wants them distinct, so another size with the same first
// four characters, such as 1280x800, would clash.
INSTANTIATE_TEST_SUITE_P(Sizes, CashShopInWorld, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 4);
                         });

}  // namespace
}  // namespace zq
