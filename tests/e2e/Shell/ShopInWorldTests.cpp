/*
 * Plays a whole visit to a merchant in a running client: a purchase onto a chosen bag slot, a sale
 * of a stack, and a walk out of range. Steps that queue clicks alternate with `played` steps that
 * carry them out, and the locals of the test hand the merchant, slots, serials and counters from
 * one step to the next. The client's money and bag are compared with what the server's console
 * reports, so steps that depend on an answer wait until it has arrived. The order matters, since
 * the potions bought first are the stack that is sold last.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/ShopWindowFeature.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Shop/ZqShopWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/World/ZqWorldView.h"
#include "server/Admin/AdminCommands.h"

namespace zq {
namespace {

// Returns the first menu code whose action is the shop. It is the code itself and not the action,
// because the dialog's buttons are later searched for the same value.
int ShopCode(const StoreEntry& store) {
    for (const int32_t code : store.menu)
        if (ZqNpcMenu::ActionOf(code) == NpcAction::Shop) return code;
    return -1;
}

/// The server's money of the player, as "rizazi N gold M".
std::string MoneyOnServer(LocalServer& server) {
    // Asking for 0 leaves the money as it is, and the reply carries the balance. The `money`
    // lambda of the test builds the same text from the client's side, so rizazi and gold are
    // compared in one go.
    return server.Command("/gm as Marta show me the money 0");
}

/// The bag slot in which the server keeps an item, -1 for none.
int SlotOnServer(LocalServer& server, ZqGameApp& app, uint16_t serial) {
    const std::string reply = server.Command(Format("/player inv {0}", app.Login()->Session.Base.ZoneIndex));
    for (const std::string_view line : SplitLines(reply)) {
        const auto fields = AdminCommands::Split(line);
        // The length is tested first, as the later fields are read by index. Field 1 is the slot,
        // field 3 the item's serial and field 9 the storage, which must be the bag; a matching
        // line with 7 in field 1 gives 7.
        if (fields.size() >= 12 && fields[0] == "slot" && fields[3] == ToText(serial) &&
            fields[9] == ToText(StorageCode::Bag))
            return std::stoi(std::string(fields[1]));
    }
    // The chosen slot lies between 0 and 19, so -1 never equals it and the step that asks simply
    // waits on.
    return -1;
}

class ShopInWorld : public testing::TestWithParam<const char*> {};

/// A new character buys a stack of potions with her starting money. A merchant clicked on the screen is walked to; its
/// dialog's shop button opens the shop with its goods. A good picked from the shop and dropped on a chosen bag slot is
/// bought there by OK, pressed twice and sent once; a stack put up for sale by a Shift-press is sold by OK; the money
/// agrees with the server's after each, and so does the bought item's slot. Walking away closes the shop and empties
/// its cart.
TEST_P(ShopInWorld, AMerchantsGoodIsBoughtOntoAChosenSlotAndAStackIsSold) {
    const std::string size = GetParam();
    LocalServer server(AsPlayed);
    // The first four characters of the size keep the two cases apart: "shop1280" and "shop1024".
    PlayRoad road(server, "shop" + size.substr(0, 4), size);
    Hand hand;
    EntityRef npc;
    int shopCode = -1;
    int goodAt = -1, target = -1;
    uint16_t stackSerial = 0, boughtSerial = 0;
    int commitsBefore = 0;
    uint32_t moneyBefore = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto shop = [](ZqGameApp& app) { return FeatureOf<ShopWindowFeature>(*app.OfLogin()).Window(); };
    const auto inventory = [](ZqGameApp& app) { return FeatureOf<PlayWindows>(*app.OfLogin()).Inventory(); };
    const auto money = [](ZqGameApp& app) {
        return Format("rizazi {0} gold {1}", app.Login()->Step3.Rizazi, app.Login()->Step3.Gold);
    };
    Purchase potions{.Item = ItemCoded(server, "ipbhp01"), .Count = 5};
    // Adds its own steps to the road ahead of those below. This purchase is the first of the two
    // that the server must have counted later.
    BuyFromTheMerchant(road, potions, hand);
    road.Then("money for the good",
              [&](ZqGameApp& app) {
                  const HeldItem stack = InBag(app, potions.Item);
                  if (!stack) return false;
                  // The serial is kept, not the item, so that the stack can be looked up at any
                  // time and its absence shows that it was sold.
                  stackSerial = stack->Serial;
                  // The bag and the satchel that the nearest merchant sells cost more than a new character's purse.
                  server.Command("/gm as Marta show me the money 100000");
                  return true;
              })
        .Then("find a merchant and click it",
              [&](ZqGameApp& app) {
                  // The grant is made on the server, so the step waits until the client shows it.
                  // Taking `moneyBefore` any earlier would leave the grant in the comparison after
                  // the purchase.
                  if (app.Login()->Step3.Rizazi < 100000) return false;
                  moneyBefore = app.Login()->Step3.Rizazi;
                  const glm::vec3 at = app.Local()->Pos;
                  for (const EntityRef& entity : app.Login()->Model.Entities()) {
                      const StoreEntry* store =
                          entity->Kind == ObjKind::Npc ? ZqTables::Store(entity->StoreIndex) : nullptr;
                      // A merchant counts only with a shop entry in its menu and goods to sell; an
                      // entity that is not an NPC has a null store and drops out here too.
                      if (!store || ShopCode(*store) < 0 || store->goods.empty()) continue;
                      // Keeps the nearest by flat distance: with merchants at 30, 12 and 20, the
                      // second replaces the first and the third changes nothing.
                      if (!npc || Flat(entity->Pos, at) < Flat(npc->Pos, at)) npc = entity;
                  }
                  if (!npc) return false;
                  shopCode = ShopCode(*ZqTables::Store(npc->StoreIndex));
                  // The screen point is worked out when the click is played, so it follows the
                  // view and the merchant up to that moment.
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the dialog opens on arrival and its shop button is pressed",
              [&](ZqGameApp& app) {
                  HudNpcDialog* dialog = app.Hud->NpcDialog.get();
                  // The character has to walk there first, so the step waits until the talk is
                  // with this very merchant and the dialog is open.
                  if (FeatureOf<NpcFeature>(*app.OfLogin()).Talking != npc || !dialog || !dialog->DialogOpen())
                      return false;
                  const auto button = std::ranges::find(dialog->DialogButtons, shopCode);
                  EXPECT_NE(button, dialog->DialogButtons.end());
                  // The place of the code among the buttons is also the index of the button's
                  // rectangle: if the shop's code comes second, k is 1.
                  const int k = static_cast<int>(button - dialog->DialogButtons.begin());
                  hand.Click([dialog, k] { return &dialog->Window->Rect("menu_button", k); });
                  return true;
              })
        .Then("pressed", played)
        .Then("the server opens the shop with its goods",
              [&](ZqGameApp& app) {
                  ZqShopWindow* window = shop(app);
                  if (!window || !window->ShopVisible() || window->Goods().empty()) return false;
                  EXPECT_EQ(window->ShopStore(), npc->StoreIndex);
                  // A good that does not stack goes to the cursor at a click; a free slot of the first bag takes it.
                  for (size_t i = 0; i < window->Goods().size() && i < ZqShopWindow::Slots; ++i)
                      if (window->Goods()[i].Def && !window->Goods()[i].Def->Overlap()) goodAt = static_cast<int>(i);
                  // The loop has no break, so `goodAt` is the last good that does not stack among
                  // the slots the window can show, and stays -1 if there is none.
                  EXPECT_GE(goodAt, 0);
                  // The potions may already have raised this counter, so the later check looks at
                  // the difference and not at the total.
                  commitsBefore = window->CommitsSent;
                  // Searches from slot 19 down, so the highest free slot is taken: with only slot
                  // 0 filled, the target is 19.
                  for (int s = 19; s >= 0 && target < 0; --s)
                      if (!app.Login()->Step3.Inventory.BagAt(s)) target = s;
                  PlayRoad::Shot("shop-" + size + ".png");
                  hand.Click([window, k = goodAt] { return window->SlotRect(k); });
                  hand.Click([&app, inventory, &target] { return inventory(app)->BagSlotRect(target); });
                  return goodAt >= 0 && target >= 0;
              })
        .Then("the good dropped on the slot", played)
        .Then("the purchase waits on the slot; OK is pressed twice",
              [&](ZqGameApp& app) {
                  // Dropping the good only adds a line to the cart, tied to the target slot; the
                  // item itself comes after OK.
                  const CartBuyLine* line = app.Login()->Step3.Store.Cart.BuyAt(target);
                  EXPECT_TRUE(line) << "the good waits on the chosen slot";
                  PlayRoad::Shot("shop-cart-" + size + ".png");
                  ZqShopWindow* window = shop(app);
                  hand.Click([window] { return &window->Frame().Rect("ok_button"); });
                  // The second press follows while the first purchase may still be unanswered, and
                  // it must not send another one.
                  hand.Click([window] { return &window->Frame().Rect("ok_button"); });
                  return line != nullptr;
              })
        .Then("pressed OK", played)
        .Then("the bought item lies on the chosen slot and the money agrees",
              [&](ZqGameApp& app) {
                  const HeldItem bought = app.Login()->Step3.Inventory.BagAt(target);
                  // Waits for both the item on its slot and the end of the pending purchase; the
                  // counters and the money are compared only after that.
                  if (!bought || app.Login()->Step3.Store.Cart.BuySent) return false;
                  boughtSerial = bought->Serial;
                  EXPECT_EQ(shop(app)->CommitsSent, commitsBefore + 1) << "the second OK sent nothing";
                  EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Stores.Purchases; }), 2)
                      << "the potions and this good";
                  EXPECT_EQ(money(app), MoneyOnServer(server));
                  EXPECT_LT(app.Login()->Step3.Rizazi, moneyBefore);
                  ZqShopWindow* window = shop(app);
                  // The sell tab has to be open before the Shift-press, which then puts the stack
                  // into the sale list.
                  hand.Click([window] { return &window->Frame().Rect("tab_sell"); });
                  hand.Click(
                      [&app, inventory, serial = stackSerial] {
                          // The stack is found again by its serial when the click is played, so
                          // its current slot is used.
                          const HeldItem stack = app.Login()->Step3.Items.Find(serial);
                          return stack ? inventory(app)->BagSlotRect(stack->Slot) : nullptr;
                      },
                      0, Key::LeftShift);
                  return true;
              })
        .Then("the stack put up for sale", played)
        .Then("the stack waits in the sale list; OK",
              [&](ZqGameApp& app) {
                  ZqShopWindow* window = shop(app);
                  const HeldItem stack = app.Login()->Step3.Items.Find(stackSerial);
                  // The amount of 5 is the whole stack as bought at the start, so the sale must
                  // leave nothing of it behind.
                  EXPECT_TRUE(stack && window->SellAmount(stack) == 5 && app.Login()->Step3.Store.Cart.Selling(stack));
                  EXPECT_GT(window->RizaziTotalShown, 0);
                  PlayRoad::Shot("shop-sale-" + size + ".png");
                  hand.Click([window] { return &window->Frame().Rect("ok_button"); });
                  return stack != nullptr;
              })
        .Then("pressed OK again", played)
        .Then("the stack is sold, the money agrees, and the server keeps the bought item where it was dropped",
              [&](ZqGameApp& app) {
                  // The client must have lost the stack and both balances must agree before the
                  // server is asked for the slot.
                  if (app.Login()->Step3.Items.Find(stackSerial) || money(app) != MoneyOnServer(server)) return false;
                  // The bag slots reach the server in the next report, within five seconds.
                  if (SlotOnServer(server, app, boughtSerial) != target) return false;
                  EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Stores.Sales; }), 1);
                  // The move is ordered directly, without the hand. It leads 45 along each of two
                  // axes, about 63.6 in a straight line, to get beyond the range in which the shop
                  // stays open.
                  app.Local()->MoveTo(app.Local()->Pos + glm::vec3(45, 0, 45));
                  return true;
              })
        .Then("walking away closes the shop and empties its cart", [&](ZqGameApp& app) {
            if (shop(app)->ShopVisible()) return false;
            EXPECT_TRUE(app.Login()->Step3.Store.Cart.Buys.empty());
            EXPECT_TRUE(app.Login()->Step3.Store.Cart.Sells.empty());
            // Shows that the window closed because of the distance: at this point the player is at
            // least the window range away.
            EXPECT_GE(Flat(app.Local()->Pos, npc->Pos), NpcFeature::NpcWindowRange);
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// Test names take no 'x' from the sizes here: the first four characters give 1280 and 1024.
INSTANTIATE_TEST_SUITE_P(Sizes, ShopInWorld, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 4);
                         });

}  // namespace
}  // namespace zq
