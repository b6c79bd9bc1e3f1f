/*
 * Drives the classic cash shop by clicks against a local server, as a road of steps that are
 * queued first and run by road.Play() at the end. A step returns false until the state it waits
 * for is there, then queues gestures in the Hand, which the next `played` step carries out. The
 * helpers find cells, rows and buttons by the text they show, so the same road works in both
 * languages. The expected balance is carried from purchase to purchase in `credits` and compared
 * with the client's, while the server's count of purchases shows which clicks led to a sale.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/CashShopFeature.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "UI/CashShop/ZqCashShopWindow.h"
#include "UI/Hud/HudCharNames.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqUiKit.h"
#include "server/People/CreditShopFeature.h"

namespace zq {
namespace {

// A plain aggregate, so that the list of screens at the end can be written with braces. The tag
// goes into the picture names: 1280x720 and en give 1280x720-en.
struct Screen {
    std::string Size;
    std::string Lang;
    std::string Tag() const { return Size + "-" + Lang; }
};

CashShopFeature& Cash(ZqGameApp& app) {
    return FeatureOf<CashShopFeature>(*app.OfLogin());
}

// Null when the shop's view is not the classic window. The later steps use the result unchecked,
// because an earlier one has already waited for the window to be open.
ZqCashShopWindow* Classic(ZqGameApp& app) {
    return dynamic_cast<ZqCashShopWindow*>(Cash(app).View());
}

/// The shown cell of the current page that holds the named good, or null.
const Element* CellNamed(ZqGameApp& app, const std::string& name) {
    ZqCashShopWindow* window = Classic(app);
    if (!window || !window->Root()) return nullptr;
    // The index of a cell's name is also the number in its element's name: a match at i = 4
    // returns the element "cell4". The first match wins.
    for (int i = 0; i < ZqCashShopWindow::Cells; ++i)
        if (window->CellName(i) == name) return window->Root()->Find("cell" + std::to_string(i));
    return nullptr;
}

/// The row of an open drop-down that reads `text`, or null.
const Element* RowOf(const ZqDropdown* dropdown, const std::string& text) {
    // Each link may be missing while the drop-down is closed or not built yet, and then the answer
    // is null.
    const Element* list = dropdown ? dropdown->List() : nullptr;
    const Element* content = list ? list->FindDeep("content") : nullptr;
    if (!content) return nullptr;
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        const Element* label = content->Child(i).Find("label");
        // The whole text has to match, so a caller must pass it exactly as the row shows it,
        // without extra spaces.
        if (label && label->As<Label>() && label->As<Label>()->Text() == text) return &content->Child(i);
    }
    return nullptr;
}

/// A button of the open quantity box: the one that counts up, or the one labelled with that text.
const Element* InQuantity(const std::string& label = {}) {
    // Called without a label it looks for the button that counts up, with a label for the button
    // that carries that text. It gives null while no quantity box is open.
    const auto& box = ZqUiKit::LastQuantity;
    const Element* root = box && box->Open() ? box->Root.Get() : nullptr;
    if (!root) return nullptr;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        const Element& child = root->Child(i);
        const Element* text = child.Find("label");
        // The button that counts up is recognised by its exact position, so moving it in the box
        // means changing this pair too. The ?: takes in the whole condition, as && binds tighter:
        // the text is compared only when a label was given.
        if (label.empty() ? child.Layout().Position == Vec2(91, -11)
                          : text && text->As<Label>() && text->As<Label>()->Text() == label)
            return &child;
    }
    return nullptr;
}

/// The shown name of an item of the client's tables, in the running language.
std::string NameOf(int table, uint32_t key) {
    // An unknown key gives an empty name, not a failure.
    const ItemDef* def = ZqStep3Data::ItemByKey(static_cast<ClientItemTable>(table), key);
    return def ? def->Name() : std::string();
}

// Reads the counter through With, which hands the server's features to the function.
int32_t Purchases(LocalServer& server) {
    return server.With([](ServerContext&, ServerFeatures& f) { return f.CreditShop.Purchases; });
}

// Carries the Screen parameter and has no set-up of its own.
class ClassicCashShopInWorld : public testing::TestWithParam<Screen> {};

/// The console hands Marta both badges, which stand on her plate. The classic cash shop of the running client
/// against the server, by clicks: the screen's button opens the window
/// on the catalogue that came in parts, with the sale notice of the server's event at the screen's edge; the pager
/// turns; the category drop-down narrows the cells to the potions; one is chosen, counted up to 3 and bought from
/// the board; the event drop-down opens the set window, whose three slots are picked from their drop-downs and
/// bought as a set; a good dearer than the balance is refused with its text; Esc closes the window.
TEST_P(ClassicCashShopInWorld, GoodsAndASetAreBoughtFromTheClassicWindow) {
    const Screen screen = GetParam();
    LocalServer server;
    // The language makes the names differ, olden and olduk. The last argument asks for the classic
    // window, and a step below checks that this is the view in use.
    PlayRoad road(server, "old" + screen.Lang, screen.Size, {"-zqLang", screen.Lang, "-zqOldCashShop"});
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    std::string potion, rifle;
    int32_t credits = 0;
    size_t potionsBefore = 0;
    // Adds up pieces, not bag slots: an item counts for its Dur, and for 1 if that is 0. A stack
    // of 3 and a single item with Dur 0 make 4. Items without a definition are skipped.
    const auto held = [](ZqGameApp& app, const std::string& name) {
        size_t n = 0;
        app.Login()->Step3.Items.ForEach([&](const HeldItem& item) {
            if (item->Def() && item->Def()->Name() == name) n += std::max<uint32_t>(1, item->Dur);
        });
        return n;
    };
    // Gives the text of the category of the first good with this name, which is the row to pick in
    // the category drop-down. It is empty if the catalogue has no such good, so it must be asked
    // after the catalogue has come.
    const auto category = [](ZqGameApp& app, const std::string& name) {
        const ZqCashShop& shop = Cash(app).Shop;
        for (const CashGood& good : shop.Goods)
            if (Classic(app)->GoodName(good) == name)
                return ZqStep3Data::Text(ZqCashShop::CategoryTexts[size_t(shop.CategoryOfGood(good))]);
        return std::string();
    };
    road.Then("the console hands Marta both badges",
              [&](ZqGameApp& app) {
                  // The command needs the zone index of a character in the world, and the plates
                  // belong to the HUD, so the step waits for the HUD to show.
                  if (!app.Hud || !app.Hud->Visible()) return false;
                  const std::string command = Format("/badge {0} 3", app.Session()->Base.ZoneIndex);
                  EXPECT_TRUE(server.Server->Command(command).starts_with("badges")) << command;
                  return true;
              })
        .Then("both badges stand on her own plate, 62 apart",
              [&](ZqGameApp& app) {
                  const auto plate = app.Hud->CharNames->Plates.find(HudCharNames::AvatarNameKey);
                  if (plate == app.Hud->CharNames->Plates.end()) return false;
                  const std::array<ElementHandle, 2>& badges = plate->second.Badge;
                  // The plate may be there before its badges, so the step waits until both exist
                  // and are active before it measures the distance.
                  if (!badges[0] || !badges[1] || !badges[0]->ActiveSelf() || !badges[1]->ActiveSelf()) return false;
                  EXPECT_EQ(badges[1]->Layout().Position.x - badges[0]->Layout().Position.x, 62);
                  hand.Wait(3);
                  // The picture is queued behind the pause, so it is taken when the hand gets
                  // there and not in this step. The comma makes the function return true, which
                  // tells the hand that this entry is done.
                  hand.Do([&] { return PlayRoad::Shot("badges-" + screen.Tag() + ".png"), true; });
                  return true;
              })
        .Then("the plate is seen", played)
        .Then("the catalogue and the events have come; the screen's shop button is clicked",
              [&](ZqGameApp& app) {
                  ZqHud* hud = app.Hud.get();
                  CashShopFeature& cash = Cash(app);
                  // The catalogue and the set event come separately from the server, and the later
                  // steps need both.
                  if (!hud || !hud->Visible() || !cash.Shop.CatalogFromServer || !cash.Shop.SetOn) return false;
                  EXPECT_GE(cash.Counts.CashCatalogParts, 3) << "the catalogue comes in several parts";
                  ZqCashShopWindow* window = Classic(app);
                  EXPECT_NE(window, nullptr) << "the classic window is the view";
                  if (!window) return true;
                  EXPECT_TRUE(window->Notice().Shown()) << "the server's discount event is running";
                  // The main window is built on opening, so there is no root before the shop
                  // button is clicked, while the notice already shows.
                  EXPECT_EQ(window->Root(), nullptr) << "the notice needs no main window";
                  // The names are looked up while the game runs, so they are in the language of
                  // the run and can be compared with what the cells show.
                  potion = NameOf(13, 0);
                  rifle = NameOf(6, 7);
                  // Counted before anything is bought, so that potions which the character already
                  // has do not pass for bought ones.
                  potionsBefore = held(app, potion);
                  hand.Click([hud] { return hud->Root()->FindDeep("btn_shop"); });
                  return true;
              })
        .Then("clicked the shop button", played)
        .Then("the window shows the balance and the first of two pages; the next page is clicked",
              [&](ZqGameApp& app) {
                  ZqCashShopWindow* window = Classic(app);
                  // The window can be open before the balance has come; an empty text means that
                  // it is still missing.
                  if (!window || !window->Open() || window->CreditsText().empty()) return false;
                  EXPECT_EQ(window->CreditsText(), ZqUi::Money(CreditsFeature::Start));
                  EXPECT_EQ(window->PageText(), "1 / 2");
                  hand.Wait(3);
                  hand.Do([&] { return PlayRoad::Shot("classic-cashshop-" + screen.Tag() + ".png"), true; });
                  hand.Click([window] { return window->NextButton(); });
                  return true;
              })
        .Then("clicked next", played)
        .Then("page 2 shows; the category drop-down is opened",
              [&](ZqGameApp& app) {
                  ZqCashShopWindow* window = Classic(app);
                  // The page text is the sign that the click on the pager has taken effect.
                  if (window->PageText() != "2 / 2") return false;
                  EXPECT_TRUE(window->CellName(0));
                  hand.Click([window] { return window->Combo(0)->Head.Get(); });
                  return true;
              })
        .Then("opened the categories", played)
        .Then("the potions' category is picked",
              [&](ZqGameApp& app) {
                  ZqCashShopWindow* window = Classic(app);
                  if (!window->Combo(0)->IsOpen()) return false;
                  const std::string row = category(app, potion);
                  EXPECT_FALSE(row.empty());
                  // `row` is captured by value because it is a local of this step, and the click
                  // is played in the next one.
                  hand.Click([window, row] { return RowOf(window->Combo(0), row); });
                  return true;
              })
        .Then("picked the category", played)
        .Then("the cells hold the potions; the potion is clicked, which asks how many",
              [&](ZqGameApp& app) {
                  // Category 0 is the state before a choice. With the potions picked the list
                  // shrinks from two pages to one.
                  if (Cash(app).Shop.Category == 0) return false;
                  EXPECT_EQ(Classic(app)->PageText(), "1 / 1");
                  hand.Click([&app, &potion] { return CellNamed(app, potion); });
                  return true;
              })
        .Then("clicked the potion", played)
        .Then("the count is raised to 3 and entered",
              [&](ZqGameApp& app) {
                  if (!ZqUiKit::LastQuantity || !ZqUiKit::LastQuantity->Open()) return false;
                  EXPECT_TRUE(Classic(app)->BuyBoardShown());
                  // Two clicks take the count to 3, so the box begins at 1. The check of the value
                  // is queued behind them and holds the hand until it is 3, before the button with
                  // text 861 is pressed.
                  hand.Click([] { return InQuantity(); });
                  hand.Click([] { return InQuantity(); });
                  hand.Do([] { return ZqUiKit::LastQuantity->Value == 3; });
                  hand.Do([&] { return PlayRoad::Shot("classic-cashshop-count-" + screen.Tag() + ".png"), true; });
                  hand.Click([] { return InQuantity(ZqStep3Data::Text(861)); });
                  return true;
              })
        .Then("counted", played)
        .Then("the board shows 3 at their price; its buy button is clicked",
              [&](ZqGameApp& app) {
                  ZqCashShopWindow* window = Classic(app);
                  // The shop takes over the count once the box is confirmed; before that the board
                  // would still be priced for another amount.
                  if (Cash(app).Shop.Count != 3) return false;
                  EXPECT_EQ(window->GoodName(*Cash(app).Shop.Selected), potion);
                  hand.Wait(3);
                  hand.Do([&] { return PlayRoad::Shot("classic-cashshop-board-" + screen.Tag() + ".png"), true; });
                  hand.Click([window] { return window->BuyButton(2); });
                  return true;
              })
        .Then("pressed buy", played)
        .Then("the potions arrive and the balance agrees; the event drop-down is opened",
              [&](ZqGameApp& app) {
                  ZqCashShopWindow* window = Classic(app);
                  // The potions coming into the bag are the sign that the purchase is through.
                  // With 2 potions held before, the step waits for 5.
                  if (held(app, potion) < potionsBefore + 3) return false;
                  // Three potions at 20 each take 60 from the starting balance. The later steps
                  // count on from this value.
                  credits = int32_t{CreditsFeature::Start} - 3 * 20;
                  EXPECT_EQ(Cash(app).Shop.Credits, credits);
                  EXPECT_EQ(window->CreditsText(), ZqUi::Money(credits));
                  EXPECT_FALSE(window->BuyBoardShown()) << "the answer closes the board";
                  EXPECT_EQ(Purchases(server), 1);
                  hand.Click([window] { return window->EventCombo()->Head.Get(); });
                  return true;
              })
        .Then("opened the events", played)
        .Then("the set row is picked",
              [&](ZqGameApp& app) {
                  ZqCashShopWindow* window = Classic(app);
                  if (!window->EventCombo()->IsOpen()) return false;
                  const std::string row = ZqStep3Data::Text(3326);
                  // RowOf compares whole texts, so the spaces around the table's text are trimmed
                  // off first.
                  hand.Click([window, row] { return RowOf(window->EventCombo(), std::string(Trim(row))); });
                  return true;
              })
        .Then("picked the set", played);
    // The loop runs while the road is built and queues four steps for each slot. `slot` is
    // captured by value, since the loop variable is gone when the steps run.
    for (int slot = 0; slot < 3; ++slot) {
        road.Then("slot " + std::to_string(slot) + "'s drop-down is opened",
                  [&, slot](ZqGameApp& app) {
                      ZqCashShopWindow* window = Classic(app);
                      if (!window->SetShown()) return false;
                      hand.Click([window, slot] { return window->SetCombo(slot)->Head.Get(); });
                      return true;
                  })
            .Then("opened the slot", played)
            .Then("its first good is picked",
                  [&, slot](ZqGameApp& app) {
                      ZqCashShopWindow* window = Classic(app);
                      if (!window->SetCombo(slot)->IsOpen()) return false;
                      const std::vector<const CashGood*> row = Cash(app).Shop.SetRow(slot);
                      EXPECT_FALSE(row.empty());
                      // The guard keeps an empty row from being read at index 0; the failed
                      // expectation above has then already reported it.
                      const std::string name = row.empty() ? std::string() : window->GoodName(*row[0]);
                      hand.Click([window, slot, name] { return RowOf(window->SetCombo(slot), name); });
                      return true;
                  })
            .Then("picked", played);
    }
    // Declared between the chains because one step writes it and the step after the purchase reads
    // it.
    int64_t setPrice = 0;
    road.Then("the set's sums show; its purchase button is clicked",
              [&](ZqGameApp& app) {
                  ZqCashShopWindow* window = Classic(app);
                  const ZqCashShop& shop = Cash(app).Shop;
                  // The pick of the last slot is the last to be set, so the sums are complete once
                  // it is there.
                  if (!shop.SetPick[2]) return false;
                  setPrice = shop.SetTotals().second;
                  EXPECT_GT(setPrice, 0);
                  // The pair holds the sum of the single prices first and the price as a set
                  // second; the set has to be cheaper.
                  EXPECT_LT(setPrice, shop.SetTotals().first);
                  hand.Wait(3);
                  hand.Do([&] { return PlayRoad::Shot("classic-cashshop-set-" + screen.Tag() + ".png"), true; });
                  hand.Click([window] { return window->SetRoot()->FindDeep("purchase_button"); });
                  return true;
              })
        .Then("bought the set", played)
        .Then("the set is paid at its price; the rifle's category is picked",
              [&](ZqGameApp& app) {
                  // Waits for the second sale on the server and for the new balance on the client,
                  // which may come at different times.
                  if (Purchases(server) < 2 || Cash(app).Shop.Credits != credits - setPrice) return false;
                  // Must stay behind the check above. The step is repeated until that check
                  // passes, and a subtraction before it would be made again on each repeat.
                  credits -= int32_t(setPrice);
                  ZqCashShopWindow* window = Classic(app);
                  hand.Click([window] { return window->SetRoot()->FindDeep("close_button"); });
                  hand.Click([window] { return window->Combo(0)->Head.Get(); });
                  const std::string row = category(app, rifle);
                  hand.Click([window, row] { return RowOf(window->Combo(0), row); });
                  // Holds the hand until the drop-down has closed, so that the rifle's cell is
                  // looked up and clicked after the choice of category.
                  hand.Do([&app] { return !Classic(app)->Combo(0)->IsOpen(); });
                  hand.Click([&app, &rifle] { return CellNamed(app, rifle); });
                  return true;
              })
        .Then("chose the rifle", played)
        .Then("the rifle costs more than the balance: buy says so",
              [&](ZqGameApp& app) {
                  ZqCashShopWindow* window = Classic(app);
                  if (!window->BuyBoardShown()) return false;
                  EXPECT_FALSE(window->SetShown());
                  hand.Click([window] { return window->BuyButton(2); });
                  // The hand waits here for the message to open, which is why the next step can
                  // read LastMessage without a check for null.
                  hand.Do([] { return ZqUiKit::LastMessage && ZqUiKit::LastMessage->Open(); });
                  return true;
              })
        .Then("pressed buy on the rifle", played)
        .Then("the message tells why; Esc closes it and then the window",
              [&](ZqGameApp& app) {
                  EXPECT_EQ(ZqUiKit::LastMessage->Text, ZqStep3Data::Text(2712));
                  // Still the two sales from before, and the balance below is unchanged too: the
                  // click on the rifle bought nothing.
                  EXPECT_EQ(Purchases(server), 2);
                  EXPECT_EQ(Cash(app).Shop.Credits, credits);
                  hand.Wait(3);
                  hand.Do([&] { return PlayRoad::Shot("classic-cashshop-dear-" + screen.Tag() + ".png"), true; });
                  // Return is tapped while the message is open, and Escape comes after it for the
                  // window.
                  hand.Tap(Key::Return);
                  hand.Tap(Key::Escape);
                  return true;
              })
        .Then("closed", played)
        .Then("the window is closed", [&](ZqGameApp& app) {
            if (Classic(app)->Open()) return false;
            // The server has counted no refusal, so the rifle was turned down by the client and
            // the purchase did not reach the server as a refused one.
            EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.CreditShop.Refusals; }), 0);
            return true;
        });
    // The steps run here and not where they are written. An empty result means that the last step
    // was reached; otherwise the log goes with the failure.
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// The language names each run, and GoogleTest needs these names to be unique, so a further screen
// in en or uk would need another naming rule.
INSTANTIATE_TEST_SUITE_P(Screens, ClassicCashShopInWorld,
                         testing::Values(Screen{"1280x720", "en"}, Screen{"1024x640", "uk"}),
                         [](const testing::TestParamInfo<Screen>& info) { return info.param.Lang; });

}  // namespace
}  // namespace zq
