/*
 * Plays the game client through scripted sessions against a local server and compares the figures
 * on its screen with the models and the server's purse. A test queues named steps on a PlayRoad
 * and then runs them with Play, which gives back an empty string when the road was walked to its
 * end. A step returning false is asked again later, so most steps first wait for a state and then
 * check it. Mouse and keyboard work is queued in a Hand by one step and played by the next, and
 * locals captured by reference carry values between steps. Two tests log in again on the same
 * server to see what was kept.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/QuestFeature.h"
#include "App/Features/ShopWindowFeature.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Quests/ZqQuestData.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "UI/Common/ZqTooltip.h"
#include "UI/Hud/HudSystemLog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"
#include "UI/Windows/Shop/ZqShopWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

constexpr uint16_t HeroStore = 88;  // the hero of race 0's home town

// Brings a text to its bare words with one blank between them, so that two texts compare equal
// however their lines are broken. It cuts at blanks, cuts each part again at line ends and drops
// empty pieces: two lines "a  b" and "c" become "a b c". A word broken across two lines would come
// out as two words.
std::string Words(std::string_view text) {
    std::string words;
    for (const std::string_view word : Split(text, " ")) {
        for (const std::string_view piece : SplitLines(word)) {
            if (piece.empty()) continue;
            if (!words.empty()) words += ' ';
            words += piece;
        }
    }
    return words;
}

// Yields an empty string while the HUD or its system log is not there yet, so a search in it
// simply finds nothing and the calling step waits.
std::string SystemShown(ZqGameApp& app) {
    return app.Hud && app.Hud->System ? app.Hud->System->ShownText() : std::string();
}

// Finds the OK button of the latest quantity box by its caption, looking at the root's direct
// children and the label inside each. The result is null when there is no box, when it is closed
// or when no caption matches. The pointer owns nothing, so it is looked up anew when a click is
// played and is not kept.
const Element* QuantityOk() {
    const std::shared_ptr<ZqUiKit::NumInput> box = ZqUiKit::LastQuantity;
    const Element* root = box && box->Open() ? box->Root.Get() : nullptr;
    // A null root ends the loop before its first round, which covers the missing and the closed
    // box without a branch of their own.
    for (size_t i = 0; root && i < root->ChildCount(); ++i) {
        const Element* label = root->Child(i).Find("label");
        const auto* text = label ? label->As<Label>() : nullptr;
        if (text && text->Text() == ZqStep3Data::Text(861)) return &root->Child(i);
    }
    return nullptr;
}

// The parameter is the window size as text, such as 1280x720. It goes to PlayRoad and into the
// names of the screenshots, so the pictures of the two sizes do not overwrite each other.
class ShownFigures : public testing::TestWithParam<const char*> {};

/// The hero's briefing read page by page with its button: every page draws all of its lines, the button says Next
/// while a page follows and OK on the last, and the whole story is read. Read once, it does not open again at the
/// next login.
TEST_P(ShownFigures, TheBriefingShowsEveryLineAndStaysReadAfterARelog) {
    // The first four characters set the runs apart: PlayRoad gets brief1280 for one size and
    // brief1024 for the other.
    const std::string size = GetParam();
    LocalServer server;
    PlayRoad road(server, "brief" + size.substr(0, 4), size);
    Hand hand;
    EntityRef hero;
    std::string read, brief;
    int pagesSeen = 0;
    // Feeds one frame of the queued input at a time; the step that uses it is over once Frame
    // reports true.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto windows = [](ZqGameApp& app) { return FeatureOf<QuestFeature>(*app.OfLogin()).QuestWindows(); };
    road.Then("click the hero",
              [&](ZqGameApp& app) {
                  // There is no break, so if several entities matched, the last one would be
                  // taken.
                  for (const EntityRef& entity : app.Login()->Model.Entities())
                      if (entity->Kind == ObjKind::Npc && entity->StoreIndex == HeroStore) hero = entity;
                  if (!hero) return false;
                  // The point is computed when the click is played and not when it is queued, so
                  // it follows the hero's place on the screen at that moment.
                  hand.ClickPoint([&app, &hero] { return OnScreen(app, hero); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the briefing opens", [&](ZqGameApp& app) {
            ZqQuestWindows* w = windows(app);
            const QuestEntryPtr entry = FeatureOf<QuestFeature>(*app.OfLogin()).Quests.Book.Find(0);
            if (!w || !w->BriefingVisible() || !entry) return false;
            // The full story is copied here, to be held against the pages collected later.
            brief = entry->Def->BriefText();
            // With a single page the way from one page to the next would go untested, so at least
            // two are expected.
            EXPECT_GE(w->BriefingPages(), 2);
            return true;
        });
    // The number of pages is not known while the road is being built, so ten rounds are queued in
    // advance. With three pages, the first three rounds read and press, and the other seven find
    // the briefing closed and pass at once. A story of more than ten pages needs a higher bound.
    for (int press = 0; press < 10; ++press) {
        road.Then(Format("the page completed by the button, then the button ({0})", press),
                  [&](ZqGameApp& app) {
                      ZqQuestWindows* w = windows(app);
                      // Plays what the click further down has queued while the page was typing. It
                      // returns false even when the input is done, so the window is looked at
                      // afresh on the next call.
                      if (!hand.Steps.empty()) return hand.Frame(*CanvasSystem::Current().Input()), false;
                      if (!w->BriefingVisible()) return true;
                      if (w->BriefingTyping()) {
                          // A press while the page types shows the rest of it at once.
                          if (!w->BriefingPageText().empty()) hand.Click([w] { return w->BriefingButton(); });
                          return false;
                      }
                      const std::string page = w->BriefingPageText();
                      // Line breaks stand between lines, hence the one added: a page with two
                      // breaks must draw three lines.
                      const int lines = int(std::ranges::count(page, '\n')) + 1;
                      EXPECT_EQ(w->BriefingLinesDrawn(), lines) << "page " << w->BriefingPage() << ": " << page;
                      EXPECT_EQ(w->BriefingButtonText(), ZqStep3Data::Text(106))
                          << "page " << w->BriefingPage() << " of " << w->BriefingPages();
                      // Page numbers start at 0 and pagesSeen is a count: page 0 makes it 1 and
                      // page 1 makes it 2. A page met a second time is therefore neither collected
                      // nor photographed again. The blank put before each page keeps its first
                      // word from growing into the last word of the page before.
                      if (w->BriefingPage() + 1 > pagesSeen) {
                          pagesSeen = w->BriefingPage() + 1;
                          read += " " + page;
                          PlayRoad::Shot(Format("briefing-page{0}-{1}.png", pagesSeen, size));
                      }
                      hand.Click([w] { return w->BriefingButton(); });
                      return true;
                  })
            .Then(Format("pressed ({0})", press), played);
    }
    road.Then("closed, and the server counts it read", [&](ZqGameApp& app) {
        const QuestEntryPtr entry = FeatureOf<QuestFeature>(*app.OfLogin()).Quests.Book.Find(0);
        // The window closes on the client alone, while the count is the sign that the reading was
        // booked, so both are awaited before the texts are compared.
        if (windows(app)->BriefingVisible() || !entry || entry->Counts[0] != 1) return false;
        EXPECT_EQ(Words(read), Words(brief)) << "every word of the story was on a page";
        return true;
    });
    // An assertion and not an expectation: without a completed first session, the relog below
    // would prove nothing.
    ASSERT_EQ(road.Play(), "") << road.Log.Text();

    // The LocalServer object lives on, so the second login meets whatever the first session left
    // there.
    road.Again();
    double since = -1;
    bool reopened = false;
    road.Then("a while in the world after the relog", [&](ZqGameApp& app) {
        // A negative value means not yet set. The first call stores the clock, and the wait runs
        // from there: begun at 12.0, it is over once the clock has passed 15.0.
        if (since < 0) since = app.App.Clock.Real;
        ZqQuestWindows* w = windows(app);
        // Once true it stays true, so a briefing that shows for a single frame and closes again is
        // still caught.
        reopened = reopened || (w && w->BriefingVisible());
        // The quest entry must be there as well. Without it, a quiet screen could merely mean that
        // the client had no quests yet to open a briefing for.
        return app.App.Clock.Real - since > 3 && FeatureOf<QuestFeature>(*app.OfLogin()).Quests.Book.Find(0);
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_FALSE(reopened) << "the briefing read before opened again";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// Experience that lifts the character to level 2 with 90 of the 200 that the next level needs: the level-up is
/// told on the screen, and the gauge reads the server's 45 % before a relog and after it.
TEST_P(ShownFigures, ALevelUpIsToldAndTheExperienceGaugeSurvivesARelog) {
    const std::string size = GetParam();
    LocalServer server;
    PlayRoad road(server, "level" + size.substr(0, 4), size);
    road.Then("experience from the server",
              [&](ZqGameApp& app) {
                  server.Command(Format("/player exp {0} 190", app.Session()->Base.ZoneIndex));
                  return true;
              })
        .Then("level 2, told on the screen, at 45 %", [&](ZqGameApp& app) {
            const CombatModel& combat = app.Login()->Combat;
            // The level and a gauge above zero are awaited together, so the expectation below does
            // not judge a share that is still missing.
            if (combat.Level != 2 || combat.ExpRate == 0) return false;
            // The rate counts hundredths of a percent. Of the 190 points, 100 go into reaching
            // level 2 and 90 remain, and 90 of 200 is 45 %, or 4500.
            EXPECT_EQ(combat.ExpRate, 4500);
            // The expected line is built through ZqLang with the level filled in, so the search is
            // for the whole message and not just for a number.
            const std::string told = ZqLang::F(900050, "Level up: %d", 2);
            if (SystemShown(app).find(told) == std::string::npos) return false;
            PlayRoad::Shot("level-up-" + size + ".png");
            return true;
        });
    ASSERT_EQ(road.Play(), "") << road.Log.Text();
    road.Again();
    // Nothing is awaited here: the level and the share must already be right when this step first
    // runs, and a gauge that still stood at zero would fail.
    road.Then("the gauge after the relog", [&](ZqGameApp& app) {
        EXPECT_EQ(app.Login()->Combat.Level, 2);
        EXPECT_EQ(app.Login()->Combat.ExpRate, 4500) << "the share that the server holds";
        return true;
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

/// A stack of draughts bought through the quantity box the player's way: a plain click on the good opens the box with
/// its field ready for keys, Enter without a click into it takes the amount onto the cursor, and a bag slot takes the
/// purchase; the box's OK clicked with the mouse, press and release within one frame, does the same. Put up for sale
/// in part, the stack's tooltip prices the one that the cart sells, which the server then pays.
TEST_P(ShownFigures, TheQuantityBoxBuysByEnterAndByItsOkAndTheSaleTipPricesThePart) {
    const std::string size = GetParam();
    LocalServer server(AsPlayed);
    PlayRoad road(server, "qty" + size.substr(0, 4), size);
    Hand hand;
    Purchase potions;
    // These three are filled by one step and read by later ones: the row of the good in the shop,
    // the serial of the stack for sale, and the purse before the latest deal.
    int goodAt = -1;
    uint16_t stack = 0;
    uint32_t before = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto shop = [](ZqGameApp& app) { return FeatureOf<ShopWindowFeature>(*app.OfLogin()).Window(); };
    const auto inventory = [](ZqGameApp& app) { return FeatureOf<PlayWindows>(*app.OfLogin()).Inventory(); };
    // Searches the bag from slot 19 down to 0 and passes over slots that hold an item or are
    // already promised to a purchase in the cart. With both 19 and 18 taken it gives 17 if that is
    // free, and with no slot left it gives -1.
    const auto freeSlot = [](ZqGameApp& app) {
        for (int s = 19; s >= 0; --s)
            if (!app.Login()->Step3.Inventory.BagAt(s) && !app.Login()->Step3.Store.Cart.BuyAt(s)) return s;
        return -1;
    };
    potions.Item = ItemCoded(server, "ipbhp01");
    road.Then("to the merchant", [&](ZqGameApp& app) { return potions.FindAndWalk(app); })
        .Then("his shop", [&](ZqGameApp& app) { return potions.Talking(app); });
    // The purchase is made twice, first with Enter and then with the mouse. The steps run only
    // after this loop has ended, so a step that needs byMouse must capture it by value; the
    // captures by reference may only reach variables of the test itself.
    for (const bool byMouse : {false, true}) {
        const std::string how = byMouse ? "its OK clicked" : "Enter";
        road.Then("a plain click on the draughts (" + how + ")",
                  [&](ZqGameApp& app) {
                      ZqShopWindow* w = shop(app);
                      if (!w || !w->ShopVisible()) return false;
                      const auto& goods = w->Goods();
                      // The good is looked up by its number, since its row in the shop is not
                      // fixed by the test. The iterator is then turned into the row index that
                      // SlotRect takes.
                      const auto good = std::ranges::find(goods, uint32_t(potions.Number), &ZqShopWindow::Good::Serial);
                      goodAt = int(good - goods.begin());
                      // Taken anew in each round, so the difference measured later covers one
                      // purchase only.
                      before = app.Login()->Step3.Rizazi;
                      hand.Click([w, &goodAt] { return w->SlotRect(goodAt); });
                      return good != goods.end();
                  })
            .Then("clicked (" + how + ")", played)
            .Then("the box opens with its field ready; two typed, then " + how,
                  [&, byMouse](ZqGameApp&) {
                      const auto box = ZqUiKit::LastQuantity;
                      if (!box || !box->Open()) return false;
                      // Checked before any key is tapped, because this test never clicks into the
                      // field and all typing below relies on the focus.
                      EXPECT_TRUE(box->Field->IsFocused()) << "the field has the keys without a click into it";
                      // Three taps clear an amount of up to three digits. With a 1 left standing,
                      // the 2 typed next could read as 12.
                      hand.Tap(Key::Backspace);
                      hand.Tap(Key::Backspace);
                      hand.Tap(Key::Backspace);
                      hand.Steps.push_back([](InputSystem& in) { return in.Type("2"), true; });
                      // Confirming has to wait until the box has taken over the typed text as its
                      // value; otherwise Enter or OK could go out with the earlier amount. The
                      // captured shared pointer keeps the box alive until then.
                      hand.Do([box] { return box->Value == 2; });
                      if (byMouse) {
                          // A fast hand: press and release within one frame, as the box closes on them.
                          hand.QuickClick([] { return QuantityOk(); });
                      } else {
                          hand.Tap(Key::Return);
                      }
                      return true;
                  })
            .Then("entered (" + how + ")", played)
            .Then("two draughts on the cursor go to a bag slot, and OK buys them (" + how + ")",
                  [&](ZqGameApp& app) {
                      ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
                      // A closed box alone would not do, since it could also close without a
                      // purchase. The goods must be on the cursor before a bag slot is clicked.
                      if (ZqUiKit::LastQuantity->Open() || !windows->Hold.Held()) return false;
                      const int slot = freeSlot(app);
                      // The slot is chosen now and captured by value, while its rectangle is asked
                      // for when the click is played.
                      hand.Click([&app, inventory, slot] { return inventory(app)->BagSlotRect(slot); });
                      // The drop only places the goods in the cart, so the shop's own OK has to
                      // follow it.
                      hand.Click([w = shop(app)] { return &w->Frame().Rect("ok_button"); });
                      return slot >= 0;
                  })
            .Then("dropped and OK (" + how + ")", played)
            .Then("bought, and the purse agrees with the server (" + how + ")", [&](ZqGameApp& app) {
                // A changed purse and a cart no longer waiting for its answer together mark the
                // end of the deal. Looking earlier could compare the client with a server that is
                // already a step ahead.
                if (app.Login()->Step3.Rizazi == before || app.Login()->Step3.Store.Cart.BuySent) return false;
                const ItemDef* def = ZqStep3Data::ItemOf(ServerItemTable{potions.Item.Table}, potions.Item.Index);
                // The purse has fallen, so the new amount is subtracted from the old one and the
                // unsigned result stays positive. At a price of 30, two draughts cost 60.
                EXPECT_EQ(before - app.Login()->Step3.Rizazi, 2 * uint32_t(def->Price));
                EXPECT_EQ(ClientPurse(app), ServerPurse(server, app));
                return true;
            });
    }
    road.Then("the sell tab, and the stack dropped on the shop",
              [&](ZqGameApp& app) {
                  const HeldItem held = InBag(app, potions.Item);
                  // At least two are needed, so that selling one leaves a rest and the price of
                  // the part differs from that of the whole.
                  if (!held || held->Amount() < 2) return false;
                  stack = held->Serial;
                  ZqShopWindow* w = shop(app);
                  hand.Click([w] { return &w->Frame().Rect("tab_sell"); });
                  // The first click opens the sell tab, this one picks up the stack and the third
                  // drops it on the shop. The stack is found again by its serial, so the click
                  // goes to the slot it is in when the click is played.
                  hand.Click([&app, inventory, serial = stack] {
                      const HeldItem item = app.Login()->Step3.Items.Find(serial);
                      return item ? inventory(app)->BagSlotRect(item->Slot) : nullptr;
                  });
                  hand.Click([w] { return w->SlotRect(0); });
                  return true;
              })
        .Then("dropped", played)
        .Then("the box asks how many; one",
              [&](ZqGameApp& app) {
                  const auto box = ZqUiKit::LastQuantity;
                  if (!box || !box->Open()) return false;
                  hand.Tap(Key::Backspace);
                  hand.Tap(Key::Backspace);
                  hand.Steps.push_back([](InputSystem& in) { return in.Type("1"), true; });
                  hand.Do([box] { return box->Value == 1; });
                  hand.Tap(Key::Return);
                  hand.Hover([w = shop(app)] { return w->SlotRect(0); });
                  return true;
              })
        .Then("one for sale; the pointer rests on it", played)
        .Then("the tip prices the one that the cart sells; OK",
              [&](ZqGameApp& app) {
                  ZqShopWindow* w = shop(app);
                  const HeldItem item = app.Login()->Step3.Items.Find(stack);
                  // The tip is read only after the cart has the stack down for exactly one piece.
                  // Read earlier, it could still show a price for another amount.
                  if (!item || w->SellAmount(item) != 1 || !app.Hud->Tooltip->Shown()) return false;
                  const ItemDef* def = item->Def();
                  // A sale brings half the price, rounded down: 25 gives 12.
                  const std::string price = ZqUi::Money(int64_t{def->Price} / 2);
                  // The whole stack is multiplied first and halved afterwards. Two pieces at 25
                  // give 50 and then 25, and not twice 12. The 64-bit type keeps the product from
                  // overflowing.
                  const std::string whole = ZqUi::Money(int64_t{def->Price} * item->Amount() / 2);
                  const std::string& tip = app.Hud->Tooltip->ShownText();
                  // The blank behind the number marks its end, so a 12 is not found in a 125.
                  EXPECT_NE(tip.find(price + " "), std::string::npos) << tip;
                  // When both amounts read the same, the line above demands the very text that
                  // this one forbids, so the check is left out.
                  if (whole != price) EXPECT_EQ(tip.find(whole + " "), std::string::npos) << tip;
                  EXPECT_EQ(w->RizaziTotalShown, int64_t{def->Price} / 2);
                  PlayRoad::Shot("shop-sale-tip-" + size + ".png");
                  // The purse has changed since the purchases, so the sale gets a starting value
                  // of its own.
                  before = app.Login()->Step3.Rizazi;
                  hand.Click([w] { return &w->Frame().Rect("ok_button"); });
                  return true;
              })
        .Then("OK pressed", played)
        .Then("the server pays what the tip said", [&](ZqGameApp& app) {
            if (app.Login()->Step3.Rizazi == before) return false;
            const HeldItem item = app.Login()->Step3.Items.Find(stack);
            const ItemDef* def = ZqStep3Data::ItemOf(ServerItemTable{potions.Item.Table}, potions.Item.Index);
            // This time the purse grows, so the order of the subtraction is the reverse of the one
            // after a purchase.
            EXPECT_EQ(app.Login()->Step3.Rizazi - before, uint32_t(def->Price) / 2);
            EXPECT_EQ(ClientPurse(app), ServerPurse(server, app));
            // Looked up by the serial noted before the sale, so it must be the same stack that
            // remains and not another one of its kind.
            EXPECT_TRUE(item) << "the rest of the stack stays";
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

/// The starting knife in the inventory: its tooltip calls it unbreakable, as the shop's does, and not broken at
/// "0 / 500", since the server keeps no wear for it.
TEST_P(ShownFigures, TheStartingKnifeReadsAsTheShopSaysIt) {
    const std::string size = GetParam();
    LocalServer server;
    PlayRoad road(server, "knife" + size.substr(0, 4), size);
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto inventory = [](ZqGameApp& app) { return FeatureOf<PlayWindows>(*app.OfLogin()).Inventory(); };
    road.Then("the inventory by its key",
              [&](ZqGameApp& app) {
                  // The key is not tapped until the play windows exist, as it would have nothing
                  // to open before that.
                  if (!FeatureOf<PlayWindows>(*app.OfLogin()).EnsureWindows()) return false;
                  hand.Tap(Key::I);
                  // The window is looked up when the pointer moves, because the tap that opens it
                  // is still waiting in the queue at this point.
                  hand.Hover([&app, inventory] {
                      InventoryWindow* w = inventory(app);
                      return w ? w->EquipSlotRect("slot_weapon") : nullptr;
                  });
                  return true;
              })
        .Then("the pointer on the knife", played)
        .Then("its tip", [&](ZqGameApp& app) {
            if (!app.Hud->Tooltip->Shown()) return false;
            const std::string& tip = app.Hud->Tooltip->ShownText();
            EXPECT_NE(tip.find(ZqStep3Data::Text(888)), std::string::npos) << tip;
            // The leading blank matters: " 0 / " is found in " 0 / 500" but not in " 10 / 500", so
            // only a wear of exactly zero is caught.
            EXPECT_EQ(tip.find(" 0 / "), std::string::npos) << tip;
            PlayRoad::Shot("knife-tip-" + size + ".png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

// Each size becomes a test named by its first four characters, 1280 or 1024. Those must stay
// unique, as GoogleTest refuses duplicate names: 1280x800 could not be added beside 1280x720
// without changing this function.
INSTANTIATE_TEST_SUITE_P(Sizes, ShownFigures, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 4);
                         });

}  // namespace
}  // namespace zq
