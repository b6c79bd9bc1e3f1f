/*
 * Drives the client in an X11 window through trading, shopping, selling, the auction, whispers and
 * mail, with input sent by XTest instead of calls into the client. The fixture owns the virtual
 * display and the desk that moves the mouse and types; its helpers turn client elements into
 * display points and find the shop, quantity box and cursor. A test points SDL at that display,
 * queues steps on a PlayRoad and plays them. Input arrives some frames after it is sent, so a
 * waiting step follows it, and the step after that checks the result again.
 */
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/AuctionFeature.h"
#include "App/Features/MailFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/ShopWindowFeature.h"
#include "App/Features/TradeWindowFeature.h"
#include "App/Play/KeyLog.h"
#include "Base/Format.h"
#include "DeskSteps.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Core/Engine.h"
#include "Game/Auction/ZqAuction.h"
#include "Game/Character/Step3Model.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "Support/Engine/BareDisplay.h"
#include "Support/e2e/RealDesk.h"
#include "Support/server/PlayedClient.h"
#include "UI/Common/ZqHeldKinds.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"
#include "UI/Windows/Mail/ZqMailWindows.h"
#include "UI/Windows/Shop/ZqShopWindow.h"
#include "UI/Windows/Trade/ZqTradeWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

/// The quantity box's OK and Cancel buttons among its children.
constexpr size_t QuantityOk = 5, QuantityCancel = 6;

/// Where a point of the client's picture (pixels from its bottom left) lies on the display, from its top left.
Vec2i OnDesk(Vec2 pixel) {
    // The client counts upwards from the bottom and the display downwards from the top, so y is
    // turned over within the window's height: in a 720 pixel high window at (0, 0), the pixel
    // (640, 300) lies at (640, 420) on the display. A window that gives no position is taken to
    // stand in the corner.
    const Window& window = Engine::Current().GetWindow();
    const Vec2i at = window.Position().value_or(Vec2i(0));
    return {at.x + int(pixel.x), at.y + window.Size().y - int(pixel.y)};
}

// The rectangle is read at the moment of the call, so the element must already stand where it will
// be clicked.
Vec2i OnDesk(const Element& element) {
    return OnDesk(element.ScreenRect().Center());
}

/// Whether the system lines hold `text`.
bool Told(ZqGameApp& app, std::string_view text) {
    // The whole line must be equal, and older lines count too. A text with a changing part has to
    // be searched for by its beginning, as the mail test does.
    return std::ranges::any_of(app.Login()->Combat.System, [text](const std::string& line) { return line == text; });
}

/// The client in a real window, at a size of the test's parameter, against the local server with a second player
/// beside it; the mouse and the keys come through the display server, as a player's do.
class MarketRoad : public testing::TestWithParam<const char*> {
protected:
    // A machine without the virtual display skips the test; a display that is up but lacks XTest
    // fails it. In both cases the test body doesn't run.
    void SetUp() override {
        if (!_display.Up()) GTEST_SKIP() << "no Xvfb to give the client a display";
        ASSERT_TRUE(_desk.Open()) << "the display has no XTest";
    }

    /// A click at the middle of an element, handed to the client at once.
    void ClickOn(const Element& element) {
        // The pointer must be on the element before the button goes down. Send hands the queued
        // input over, so input without it would wait for a later Send.
        _desk.MoveTo(OnDesk(element));
        _desk.Click();
        _desk.Send();
    }

    std::string Size() const { return GetParam(); }

    // May be null before the shop has been opened, which the steps that wait for the shop test
    // for.
    static ZqShopWindow* Shop(ZqGameApp& app) { return FeatureOf<ShopWindowFeature>(*app.OfLogin()).Window(); }
    /// The quantity box while it is open.
    static std::shared_ptr<ZqUiKit::NumInput> Box() {
        // LastQuantity can still point to a box that has been closed, hence the question whether
        // it is open. Null therefore means that no box is waiting for an amount.
        return ZqUiKit::LastQuantity && ZqUiKit::LastQuantity->Open() ? ZqUiKit::LastQuantity : nullptr;
    }
    /// How many of a good lie on the cursor; -1 with none there.
    static int GoodsHeld(ZqGameApp& app) {
        // The cast gives null both for an empty cursor and for something else lying there, such as
        // an item from the bag, so -1 covers both.
        const auto* good =
            dynamic_cast<const ZqHeldGood*>(FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->Hold.Held().get());
        return good ? good->Amount : -1;
    }
    /// Clicks the good in the merchant's shop once it shows it there; answers its slot, or -1 before.
    int ClickTheGood(ZqGameApp& app, const Purchase& purchase) {
        // The store index must be that of the merchant in the purchase, so a window showing
        // another shop isn't clicked. The purchase's Npc is read here, which is why the walk and
        // the talk come first.
        ZqShopWindow* window = Shop(app);
        if (!window || !window->ShopVisible() || window->ShopStore() != purchase.Npc->StoreIndex) return -1;
        const auto& goods = window->Goods();
        const auto good = std::ranges::find(goods, static_cast<uint32_t>(purchase.Number), &ZqShopWindow::Good::Serial);
        const int k = static_cast<int>(good - goods.begin());
        // A good beyond the visible slots has no rectangle to click and counts as not shown: with
        // N slots, only places 0 to N - 1 are clicked.
        if (good == goods.end() || k >= ZqShopWindow::Slots) return -1;
        ClickOn(*window->SlotRect(k));
        return k;
    }

    // Declared before the desk because members are built in this order, and the desk takes its
    // display name from here. With no display the desk gets an empty name, and SetUp skips the
    // test.
    BareDisplay _display{"1280x720x24"};
    RealDesk _desk{_display.Up() ? _display.Name() : std::string()};
};

/// A trade with money by the mouse: the partner asks, a click on the bag's money lines leaves the character where it
/// stands, Confirm before the lock tells what comes first, a bet typed into the trade's money field, the lock button
/// and Confirm move the money, and both purses agree with the server's.
TEST_P(MarketRoad, MoneyGoesIntoATradeByItsFieldAndConfirmFirstAsksForTheLock) {
    LocalServer server;
    // A second full client in the same process. It has no loop of its own here, so its frames are
    // run from the steps.
    PlayedClient bob(server);
    bob.EnterWorld("bobtrade", "pw", "Bob");
    PlayRoad road(server, "mtrade" + Size().substr(0, 4), Size());
    // SDL reads its driver, and X11 the display, from the environment, so both variables must be
    // set while Play runs. They are named locals so that they last to the end of the test.
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    const auto trade = [](ZqGameApp& app) -> Step4Trade& { return app.Login()->Step4.Trade; };
    const auto window = [](ZqGameApp& app) { return FeatureOf<TradeWindowFeature>(*app.OfLogin()).Window(); };
    // Gives Bob a frame before each run of the step, or his side of the trade would stand still.
    // The lambda is mutable because a step may carry state of its own, as a timed wait does.
    const auto along = [&bob](PlayRoad::Step step) {
        return [&bob, step = std::move(step)](ZqGameApp& app) mutable { return bob.Frame(), step(app); };
    };
    glm::vec3 stood{0};
    road.Then("Bob in view and money in the purse", along([&](ZqGameApp& app) {
                  if (!app.Login()->Model.TryGet(ObjKind::Player, bob.Session.AvatarSerial)) return false;
                  // Sent only while the purse reads 0. The step waits for exactly 1000, since the
                  // last step reckons with it: 1000 less the bet of 150 leaves 850.
                  if (app.Login()->Step3.Rizazi == 0) server.Command("/gm as Marta show me the rizazi 1000");
                  return app.Login()->Step3.Rizazi == 1000;
              }))
        .Then("Bob asks for a trade, which is answered yes", along([&](ZqGameApp& app) {
                  if (!trade(app).Asked) {
                      // The step runs again until the question reaches Marta; this condition keeps
                      // Bob from asking anew in each of those frames.
                      if (!bob.Exchange.Trade.Asked && !bob.Exchange.Trade.Trading)
                          bob.Exchange.Trade.AskTrade(app.Login()->Session.Base.ZoneIndex,
                                                      app.Login()->Session.AvatarSerial, "Marta", false);
                      return false;
                  }
                  return trade(app).AnswerTrade(true);
              }))
        .Then("the trade and the bag are open; the bag's money lines are clicked", along([&](ZqGameApp& app) {
                  ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
                  if (!window(app) || !window(app)->TradeVisible() || !windows->InventoryVisible()) return false;
                  // Noted before the click, to be compared once a walk begun by it would have
                  // shown.
                  stood = app.Local()->Pos;
                  ClickOn(windows->InventoryWindow()->Rect("money_band"));
                  return true;
              }))
        // A while for the click to come, so that the next step would see a walk that it began.
        .Then("clicked", along(Until([](ZqGameApp&) { return false; }, 2)))
        .Then("the character stands; Confirm is clicked before the lock", along([&](ZqGameApp& app) {
                  // Both are asked: a short walk could be over by now, and a long one barely
                  // begun.
                  EXPECT_FALSE(app.Local()->Moving()) << "a click on a window walked the character";
                  EXPECT_LT(glm::distance(app.Local()->Pos, stood), 0.5f);
                  ClickOn(*window(app)->ConfirmButton());
                  return true;
              }))
        .Then("Confirm tells that the lock comes first",
              along(Until([](ZqGameApp& app) { return Told(app, ZqStep3Data::Text(459)); })))
        .Then("the money field is clicked and a bet typed", along([&](ZqGameApp& app) {
                  // Until goes on when its time is up, whether or not the condition came true, so
                  // what it waited for is checked again here.
                  EXPECT_TRUE(Told(app, ZqStep3Data::Text(459)));
                  EXPECT_EQ(ZqStep3Data::Text(459).find("cancelled"), std::string::npos)
                      << "an early Confirm cancels nothing: " << ZqStep3Data::Text(459);
                  // The early press must stay with the client: nothing has been confirmed yet.
                  EXPECT_FALSE(trade(app).OkSent);
                  ClickOn(window(app)->RizaziBet().GetElement());
                  _desk.Type("150");
                  _desk.Send();
                  return true;
              }))
        .Then("typed", along(Until([&](ZqGameApp& app) {
                  // Looks for the digits within the text instead of comparing the whole of it, so
                  // whatever else the field shows does no harm.
                  return window(app)->RizaziBet().Text().find("150") != std::string::npos;
              })))
        .Then("the lock button is clicked", along([&](ZqGameApp& app) {
                  PlayRoad::Shot("market-trade-bet-" + Size() + ".png");
                  ClickOn(*window(app)->LockButton());
                  return true;
              }))
        .Then("locked with the bet; Bob locks too", along([&](ZqGameApp& app) {
                  if (!trade(app).Locked) return false;
                  EXPECT_EQ(trade(app).BetRizazi, 150u);
                  // Bob adds nothing of his own, so the bet is the only money that moves.
                  return bob.Exchange.Trade.Lock(0, 0);
              }))
        .Then("both locked; Confirm is clicked", along([&](ZqGameApp& app) {
                  // One's own lock has to be confirmed and the partner's has to have arrived; a
                  // press before that would be the early Confirm again.
                  if (!trade(app).LockConfirmed || !trade(app).PartnerLocked) return false;
                  PlayRoad::Shot("market-trade-locked-" + Size() + ".png");
                  ClickOn(*window(app)->ConfirmButton());
                  return true;
              }))
        .Then("Bob confirms; the money moves", along([&](ZqGameApp& app) {
                  // Bob waits for Marta's confirmation, and his own OkSent keeps him from
                  // confirming once more in the frames that follow.
                  if (trade(app).OkSent && bob.Exchange.Trade.Trading && !bob.Exchange.Trade.OkSent)
                      bob.Exchange.Trade.Confirm();
                  // The trade being over isn't enough, as the purses change by messages of their
                  // own: 1000 - 150 = 850 for Marta, and 0 + 150 = 150 for Bob.
                  return !trade(app).Trading && app.Login()->Step3.Rizazi == 850 && bob.Character.Rizazi == 150;
              }));
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The quantity box of a stacking good at the merchant's: it opens offering what the purse buys, under a title that
/// asks how many; a click into the box and the amount typed there give that amount, not the box's offer with the
/// digits added to it, and OK puts that many on the cursor.
TEST_P(MarketRoad, AnAmountTypedAfterAClickIntoTheShopsQuantityBoxIsTheAmountTaken) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "mshop" + Size().substr(0, 4), Size());
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    Purchase potions{.Item = ItemCoded(server, "ipbhp01")};
    const auto shop = &MarketRoad::Shop;
    const auto box = &MarketRoad::Box;
    // The slot clicked is kept so that a later step can ask the shop for the same good.
    int k = -1;
    road.Then("to the merchant", [&](ZqGameApp& app) { return potions.FindAndWalk(app); })
        .Then("his shop", [&](ZqGameApp& app) { return potions.Talking(app); })
        .Then("the potions are clicked in the shop",
              [&](ZqGameApp& app) { return (k = ClickTheGood(app, potions)) >= 0; })
        .Then("the quantity box offers what the purse buys; a click into its field",
              Until([&](ZqGameApp&) { return box() != nullptr; }))
        .Then("clicked into the box's field and 10 typed",
              [&](ZqGameApp& app) {
                  // The wait before may have run out with no box. The failure is noted and the
                  // step still ends, so that nothing below reaches through a null box.
                  if (!box()) {
                      PlayRoad::Shot("market-quantity-none-" + Size() + ".png");
                      ADD_FAILURE() << "no quantity box";
                      return true;
                  }
                  // The amount typed later must lie below the offer. Were the purse to buy only
                  // eight, a correct box couldn't take 10.
                  EXPECT_GT(box()->Value, 10) << "the purse buys more than ten";
                  EXPECT_EQ(box()->Value, shop(app)->MaxBuy(shop(app)->GoodAt(k))) << "the offer is what it buys";
                  const Element* title = box()->Root->Find("title");
                  const Label* asked = title ? title->As<Label>() : nullptr;
                  EXPECT_TRUE(asked && !asked->Text().empty() &&
                              asked->Text() == ZqLang::T(ZqUiKit::QuantityTitleText, ""))
                      << "the box's title asks how many";
                  if (asked) {
                      // Y counts upwards here, so the title's lower edge is compared with the
                      // field's upper one, with a pixel of overlap allowed: a field at 300 and 20
                      // high lets the title begin at 320, not at 319.
                      const Rect strip = title->ScreenRect(), field = box()->Field->GetElement().ScreenRect();
                      EXPECT_GT(strip.Y, field.Y + field.Height - 1) << "the title stands above the field";
                  }
                  PlayRoad::Shot("market-quantity-offer-" + Size() + ".png");
                  ClickOn(box()->Field->GetElement());
                  _desk.Type("10");
                  _desk.Send();
                  return true;
              })
        .Then("typed", Until([&](ZqGameApp&) { return !box() || box()->Field->Text() == "10"; }))
        .Then("the box holds 10; OK",
              [&](ZqGameApp&) {
                  if (!box()) {
                      ADD_FAILURE() << "the quantity box closed";
                      return true;
                  }
                  // The text is what the player sees and Value is what OK takes; they are checked
                  // apart because one could change without the other. An offer of 25 with the
                  // digits added would read 2510.
                  EXPECT_EQ(box()->Field->Text(), "10");
                  EXPECT_EQ(box()->Value, 10);
                  PlayRoad::Shot("market-quantity-" + Size() + ".png");
                  ClickOn(box()->Root->Child(QuantityOk));
                  return true;
              })
        .Then("potions on the cursor", Until([](ZqGameApp& app) { return GoodsHeld(app) >= 0; }))
        .Then("ten of them, as typed", [](ZqGameApp& app) {
            // Read from the cursor, so it shows that OK passed on the typed amount and not the
            // first offer.
            EXPECT_EQ(GoodsHeld(app), 10);
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

/// The shop's quantity box waits for its amount: a click on an empty bag slot beside it leaves it the keys, so a
/// letter typed then is refused by the box instead of drawing the weapon, the digit after it is the amount, and OK puts
/// that many on the cursor.
TEST_P(MarketRoad, ABagSlotClickedBesideTheShopsQuantityBoxLeavesItTheKeys) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "mkeep" + Size().substr(0, 4), Size());
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    Purchase potions{.Item = ItemCoded(server, "ipbhp01")};
    // The length of the game's key log before the typing, for comparison afterwards.
    size_t notes = 0;
    road.Then("to the merchant", [&](ZqGameApp& app) { return potions.FindAndWalk(app); })
        .Then("his shop", [&](ZqGameApp& app) { return potions.Talking(app); })
        .Then("the potions are clicked in the shop", [&](ZqGameApp& app) { return ClickTheGood(app, potions) >= 0; })
        .Then("the quantity box opens", Until([](ZqGameApp&) { return Box() != nullptr; }))
        .Then("an empty bag slot clicked",
              [&](ZqGameApp& app) {
                  if (!Box()) {
                      ADD_FAILURE() << "no quantity box";
                      return true;
                  }
                  InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                  EXPECT_TRUE(inventory && FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->InventoryVisible())
                      << "the shop opens the bag beside it";
                  // Finds the lowest free slot by counting up past the taken ones: with 0, 1 and 3
                  // taken it stops at 2. The slot must be empty, because a click on an item would
                  // pick it up.
                  int empty = 0;
                  const auto items = app.Login()->Step3.Inventory.InStorage(StorageCode::Bag);
                  while (std::ranges::any_of(items, [empty](const HeldItem& held) { return held->Slot == empty; }))
                      ++empty;
                  const Element* slot = inventory ? inventory->BagSlotRect(empty) : nullptr;
                  EXPECT_NE(slot, nullptr);
                  if (slot) ClickOn(*slot);
                  return true;
              })
        // The player types a moment after the click, as a hand does, not in the frame that reads the click.
        .Then("clicked", Until([](ZqGameApp&) { return false; }))
        .Then("\"a7\" typed",
              [&](ZqGameApp& app) {
                  // Noted just before the typing, so that keys logged on the way to the shop don't
                  // count.
                  notes = app.Keys.Entries().size();
                  _desk.Type("a7");
                  _desk.Send();
                  return true;
              })
        .Then("typed", Until([](ZqGameApp&) { return !Box() || Box()->Field->Text() == "7"; }))
        .Then("the box took the digit, the game nothing; OK",
              [&](ZqGameApp& app) {
                  PlayRoad::Shot("market-keep-" + Size() + ".png");
                  EXPECT_FALSE(app.Login()->Combat.CombatMode) << "the letter typed into the box drew the weapon";
                  // Catches any logged key action, where the check above sees only the drawn
                  // weapon.
                  EXPECT_EQ(app.Keys.Entries().size(), notes)
                      << "what was typed into the box acted as the game's keys: " << app.Keys.LastKeyAction();
                  if (!Box()) {
                      ADD_FAILURE() << "the quantity box closed";
                      return true;
                  }
                  EXPECT_EQ(Box()->Field->Text(), "7");
                  // The text alone wouldn't show whether the box still has the keys after the
                  // click beside it.
                  EXPECT_TRUE(Box()->Field->IsFocused()) << "the click beside the box took its keys";
                  ClickOn(Box()->Root->Child(QuantityOk));
                  return true;
              })
        .Then("potions on the cursor", Until([](ZqGameApp& app) { return GoodsHeld(app) >= 0; }))
        .Then("seven of them", [](ZqGameApp& app) {
            EXPECT_EQ(GoodsHeld(app), 7);
            EXPECT_FALSE(app.Login()->Combat.CombatMode);
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

/// A stack sold from the bag by the mouse: the stack dropped on the shop's sale page asks how many, offering the whole
/// stack; an amount typed beyond it shows what is held; the amount typed then and OK put that many in the sale, the
/// shop's OK sells them at the price the window showed, and the purse agrees with the server's. The box closed by Esc
/// or by its Cancel puts nothing in the sale, and the shop's OK then sells nothing.
TEST_P(MarketRoad, AStackSoldFromTheBagAsksHowManyAndSellsThatManyOrNone) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "msell" + Size().substr(0, 4), Size());
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    Purchase potions{.Item = ItemCoded(server, "ipbhp01"), .Amount = 5};
    // Answers the first bag stack of the potion's table and index, or null. It is looked up anew
    // each time, since the stack and its slot can change between steps.
    const auto stack = [&potions](ZqGameApp& app) -> HeldItem {
        for (const HeldItem& held : app.Login()->Step3.Inventory.InStorage(StorageCode::Bag))
            if (TableNumber(held->Table) == potions.Item.Table && held->Index == potions.Item.Index) return held;
        return nullptr;
    };
    const auto held = [](ZqGameApp& app) { return FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->Hold.Held(); };
    int64_t rizazi = 0;
    int commits = 0;
    // The stack picked up from the bag and dropped on the first slot of the sale page.
    const auto offer = [&](const std::string& why) {
        return std::vector<std::pair<std::string, PlayRoad::Step>>{
            {why + ": the stack picked up from the bag",
             [&](ZqGameApp& app) {
                 InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                 const HeldItem potion = stack(app);
                 EXPECT_NE(potion, nullptr);
                 // Picks the stack up from the slot it lies in now, which matters in the later
                 // rounds, when part of it has been sold.
                 if (potion) ClickOn(*inventory->BagSlotRect(potion->Slot));
                 return true;
             }},
            {why + ": on the cursor", Until([&](ZqGameApp& app) { return held(app) != nullptr; })},
            {why + ": dropped on the sale page",
             [&](ZqGameApp& app) {
                 EXPECT_NE(held(app), nullptr) << "the stack did not come onto the cursor";
                 // Fails quietly in no case: if the drop brings no box, the step that uses the box
                 // notes the failure.
                 ClickOn(*Shop(app)->SlotRect(0));
                 return true;
             }},
            {why + ": the box asks how many", Until([](ZqGameApp&) { return Box() != nullptr; })},
        };
    };
    road.Then("to the merchant", [&](ZqGameApp& app) { return potions.FindAndWalk(app); })
        .Then("his shop", [&](ZqGameApp& app) { return potions.Talking(app); })
        .Then("five potions bought", [&](ZqGameApp& app) { return Shop(app) && potions.Buy(app); })
        .Then("they are in the bag; the sale tab clicked",
              [&](ZqGameApp& app) {
                  // The purchase is settled by the server, so the sale tab is clicked only when
                  // the five pieces have arrived.
                  if (potions.Pieces(app) != 5) return false;
                  ClickOn(Shop(app)->Frame().Rect("tab_sell"));
                  return true;
              })
        .Then("the sale page", Until([](ZqGameApp& app) { return Shop(app)->ShopMode() == ZqShopWindow::SellMode; }));
    // The vector lives as long as the loop over it, while the road takes each name and step for
    // later.
    for (auto& [step, run] : offer("a sale"))
        road.Then(step, run);
    road.Then("it offers the stack; 99 typed",
              [&](ZqGameApp& app) {
                  EXPECT_EQ(Shop(app)->ShopMode(), ZqShopWindow::SellMode);
                  if (!Box()) {
                      ADD_FAILURE() << "no quantity box for the sale";
                      return true;
                  }
                  EXPECT_EQ(Box()->Max, 5);
                  EXPECT_EQ(Box()->Value, 5);
                  PlayRoad::Shot("market-sell-offer-" + Size() + ".png");
                  // Typed without a click into the field, so the box must have the keys as soon as
                  // it opens. 99 is more than the five held, and the box has to bring it back to
                  // 5.
                  _desk.Type("99");
                  _desk.Send();
                  return true;
              })
        .Then("typed", Until([](ZqGameApp&) { return !Box() || Box()->Field->Text() == "5"; }))
        .Then("it shows what is held; 3 typed in its place",
              [&](ZqGameApp&) {
                  if (!Box()) {
                      ADD_FAILURE() << "the quantity box closed";
                      return true;
                  }
                  EXPECT_EQ(Box()->Field->Text(), "5") << "more than is held";
                  EXPECT_EQ(Box()->Value, 5);
                  // Takes the 5 out first, so that the field holds 3 alone.
                  _desk.Tap("BackSpace");
                  _desk.Type("3");
                  _desk.Send();
                  return true;
              })
        .Then("typed 3", Until([](ZqGameApp&) { return !Box() || Box()->Field->Text() == "3"; }))
        .Then("OK",
              [&](ZqGameApp&) {
                  if (!Box()) {
                      ADD_FAILURE() << "the quantity box closed";
                      return true;
                  }
                  EXPECT_EQ(Box()->Value, 3);
                  ClickOn(Box()->Root->Child(QuantityOk));
                  return true;
              })
        .Then("three in the sale; the shop's OK",
              [&](ZqGameApp& app) {
                  ZqShopWindow* shop = Shop(app);
                  // The cart fills once the box has been answered; until then the shop's OK would
                  // have nothing to sell.
                  if (app.Login()->Step3.Store.Cart.Sells.empty()) return false;
                  const HeldItem potion = stack(app);
                  EXPECT_EQ(shop->SellAmount(potion), 3);
                  // The product is formed before the halving, so an odd price loses at most half a
                  // coin in total: three at 5 give 15 / 2 = 7, while halving each first would give
                  // 6.
                  EXPECT_EQ(shop->ShopTotals().first, int64_t{3} * potion->Def()->Price / 2)
                      << "the sale's total is three potions at half their price";
                  // The purse expected after the sale, worked out from the shown total before OK
                  // is pressed. The closing rounds below compare with the same value, as they must
                  // not change it.
                  rizazi = int64_t{app.Login()->Step3.Rizazi} + shop->ShopTotals().first;
                  PlayRoad::Shot("market-sell-cart-" + Size() + ".png");
                  ClickOn(shop->Frame().Rect("ok_button"));
                  return true;
              })
        .Then("sold", Until([&](ZqGameApp& app) { return potions.Pieces(app) == 2; }))
        .Then("two left, the purse paid as shown and as the server has it", [&](ZqGameApp& app) {
            EXPECT_EQ(potions.Pieces(app), 2u);
            EXPECT_EQ(int64_t{app.Login()->Step3.Rizazi}, rizazi);
            EXPECT_EQ(ClientPurse(app), ServerPurse(server, app));
            // Taken after the one real sale, so that a later request shows up even if the server
            // were to sell nothing for it.
            commits = Shop(app)->CommitsSent;
            return true;
        });
    // Queues a full round for each way of closing. Both begin with the two potions left over from
    // the sale.
    for (const char* way : {"Esc", "Cancel"}) {
        const std::string why = std::string("closed by ") + way;
        for (auto& [step, run] : offer(why))
            road.Then(step, run);
        // The pointer to the word is captured by value because the loop is long over when the step
        // runs; the literal it points to remains.
        road.Then(why,
                  [&, way](ZqGameApp&) {
                      if (!Box()) {
                          ADD_FAILURE() << "no quantity box";
                          return true;
                      }
                      // Turned into a string_view so that the letters are compared and not two
                      // addresses.
                      if (std::string_view(way) == "Esc") {
                          _desk.Tap("Escape");
                          _desk.Send();
                      } else {
                          ClickOn(Box()->Root->Child(QuantityCancel));
                      }
                      return true;
                  })
            .Then(why + ": closed", Until([](ZqGameApp&) { return Box() == nullptr; }))
            .Then(why + ": nothing in the sale; the shop's OK",
                  [&](ZqGameApp& app) {
                      EXPECT_EQ(Box(), nullptr);
                      EXPECT_TRUE(app.Login()->Step3.Store.Cart.Sells.empty())
                          << "a box closed unanswered put potions in the sale";
                      // The same key closes windows, so the shop must still stand on its sale page
                      // after the box has taken it.
                      EXPECT_EQ(Shop(app)->ShopMode(), ZqShopWindow::SellMode) << "Esc closed more than the box";
                      // Pressed with an empty sale. The wait after it gives a wrong request time
                      // to be answered before the counts are checked.
                      ClickOn(Shop(app)->Frame().Rect("ok_button"));
                      return true;
                  })
            .Then(why + ": the merchant", Until([](ZqGameApp&) { return false; }))
            .Then(why + ": nothing sold", [&](ZqGameApp& app) {
                // Three signs that nothing was sold: the pieces are still 5 - 3 = 2, the purse
                // holds what the sale left, and no further request was sent.
                EXPECT_EQ(potions.Pieces(app), 2u);
                EXPECT_EQ(int64_t{app.Login()->Step3.Rizazi}, rizazi);
                EXPECT_EQ(Shop(app)->CommitsSent, commits);
                return true;
            });
    }
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The auction by the mouse: Cid lists an ingot; at the broker, Browse, Marta opens the division list, picks the ore
/// division, whose class and sub-class lists name the ingots' shelf, searches and finds Cid's listing.
TEST_P(MarketRoad, AnIngotListedByAnotherPlayerIsFoundByTheFiltersAtTheBroker) {
    constexpr uint8_t Resources = 18;
    LocalServer server;
    HeadlessClient cid(server);
    cid.EnterWorld("cidbrowse", "pw", "Cid");
    // Becomes "/auction seed Cid 1 18 0 1 100", whose last number is the price looked for at the
    // end. It is an ASSERT because without the listing the search has nothing to find.
    ASSERT_EQ(server.Command(Format("/auction seed Cid 1 {0} 0 1 100", Resources)), "listed 1");
    PlayRoad road(server, "mbrow" + Size().substr(0, 4), Size());
    // The menu code of Browse, found while looking for the broker and used by the step after it.
    int browse = -1;
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    const auto windows = [](ZqGameApp& app) { return FeatureOf<AuctionFeature>(*app.OfLogin()).Windows(); };
    const auto auction = [](ZqGameApp& app) -> ZqAuction& {
        return FeatureOf<AuctionFeature>(*app.OfLogin()).Auction();
    };
    // Walks the rows of an open list and answers the one whose label equals the text. A missing
    // drop-down, a closed list and an unknown text all give null.
    const auto entry = [](ZqDropdown* combo, std::string_view text) -> Element* {
        Element* list = combo ? combo->List() : nullptr;
        Element* content = list ? list->Find("view/content") : nullptr;
        for (size_t i = 0; content && i < content->ChildCount(); ++i) {
            const Element* label = content->Child(i).Find("label");
            if (label && label->As<Label>() && label->As<Label>()->Text() == text) return &content->Child(i);
        }
        return nullptr;
    };
    // Opens drop-down `which` by a click on its head, and picks the entry that reads `text`.
    const auto pick = [&](int which, std::string text) {
        return std::vector<std::pair<std::string, PlayRoad::Step>>{
            {"the head of list " + std::to_string(which) + " clicked",
             [&, which](ZqGameApp& app) {
                 ClickOn(*windows(app)->Combo(which)->Head.Get());
                 return true;
             }},
            {"list " + std::to_string(which) + " opens",
             Until([&, which](ZqGameApp& app) { return windows(app)->Combo(which)->IsOpen(); })},
            {"\"" + text + "\" picked",
             [&, which, text](ZqGameApp& app) {
                 PlayRoad::Shot(Format("market-auction-list{0}-{1}.png", which, Size()));
                 Element* list = windows(app)->Combo(which)->List();
                 Element* content = list ? list->Find("view/content") : nullptr;
                 EXPECT_NE(content, nullptr) << "list " << which << " is not open";
                 // Looks over the rows that aren't picked too, since a row without a label text
                 // would otherwise pass unnoticed.
                 for (size_t i = 0; content && i < content->ChildCount(); ++i) {
                     const Element* label = content->Child(i).Find("label");
                     EXPECT_TRUE(label && !label->As<Label>()->Text().empty())
                         << "list " << which << " has a blank row " << i;
                 }
                 Element* row = entry(windows(app)->Combo(which), text);
                 EXPECT_NE(row, nullptr) << "list " << which << " has no \"" << text << "\"";
                 if (row) ClickOn(*row);
                 return true;
             }},
            {"picked", Until([&, which](ZqGameApp& app) { return !windows(app)->Combo(which)->IsOpen(); })},
        };
    };
    road.Then("to the broker and its Browse", [&](ZqGameApp& app) {
        cid.Pump();
        for (const EntityRef& entity : app.Login()->Model.Entities()) {
            // Only an NPC has its store index looked up; other entities and NPCs without a store
            // are passed over.
            const StoreEntry* store = entity->Kind == ObjKind::Npc ? ZqTables::Store(entity->StoreIndex) : nullptr;
            if (!store) continue;
            // The broker is known by an entry in his menu and not by his name. The code is stored
            // only if the click command ran, and the comma with true makes the step succeed
            // whatever the code's value is.
            for (const int32_t code : store->menu)
                if (ZqNpcMenu::ActionOf(code) == NpcAction::AuctionBuy)
                    return app.App.Commands.Run(Command::ClickNpc, static_cast<int>(entity->Serial)) &&
                           (browse = code, true);
        }
        return false;
    });
    road.Then("Browse pressed", [&](ZqGameApp& app) {
        cid.Pump();
        // Repeated until the command is accepted, which needs the broker's menu to be there after
        // the click on him.
        return app.App.Commands.Run(Command::NpcMenu, browse);
    });
    road.Then("the buy window opens", [&](ZqGameApp& app) {
        cid.Pump();
        // An open window isn't enough: the auction's options must have arrived too before the
        // lists are used.
        return windows(app) && windows(app)->BuyOpen() && auction(app).Options.has_value();
    });
    // The division comes first, then the class, then the sub-class, because each choice decides
    // what the next list names.
    for (auto& [step, run] : pick(0, ZqStep3Data::Text(1652)))
        road.Then(step, run);
    for (auto& [step, run] : pick(1, ZqStep3Data::Text(1928)))
        road.Then(step, run);
    for (auto& [step, run] : pick(2, "Iron Ingot"))
        road.Then(step, run);
    road.Then("Search clicked",
              [&](ZqGameApp& app) {
                  EXPECT_TRUE(windows(app)->SearchButtonEnabled());
                  ClickOn(*windows(app)->SearchButton());
                  return true;
              })
        .Then("Cid's ingot is on the page", Until([&](ZqGameApp& app) {
                  // There is no page before the search is answered, and an empty one doesn't end
                  // the wait either.
                  const AuctionPage* page = auction(app).ShownPage();
                  return page && !page->Items.empty();
              }))
        .Then("it reads Iron Ingot at 100", [&](ZqGameApp& app) {
            PlayRoad::Shot("market-auction-found-" + Size() + ".png");
            // An absent row reads as an empty text, so the test fails by comparison and not by
            // reading a missing value.
            EXPECT_EQ(windows(app)->RowName(0).value_or(""), "Iron Ingot");
            EXPECT_EQ(windows(app)->RowPrice(0).value_or(""), "100 " + windows(app)->Currency());
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

/// A whisper and the player menu by the mouse and keys: "/w NAME text", the way many players whisper, reaches Bob as
/// "/NAME text" does; one to a name that nobody in the world has says that there is no such player rather than that he
/// blocks whispers; a right click on Bob opens his character menu.
TEST_P(MarketRoad, AWhisperByEitherFormReachesThePlayerAndARightClickOpensHisMenu) {
    LocalServer server;
    HeadlessClient bob(server);
    bob.EnterWorld("bobsocial", "pw", "Bob");
    PlayRoad road(server, "msoc" + Size().substr(0, 4), Size());
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    // Bob's entity as the client knows it, kept for the right click and to compare with the target
    // afterwards.
    EntityRef other;
    const auto chatFocused = [](ZqGameApp& app) { return app.Hud->Chat->Input && app.Hud->Chat->Input->IsFocused(); };
    // Enter over the world opens the chat line; the line is typed and sent by Enter.
    const auto say = [&](std::string line) {
        return std::vector<std::pair<std::string, PlayRoad::Step>>{
            {"Enter opens the chat line for \"" + line + "\"",
             [&](ZqGameApp& app) {
                 bob.Pump();
                 // Enter opens the chat line only over the world, so the pointer is first moved up
                 // from the input to 300 pixels above the picture's lower edge.
                 _desk.MoveTo(OnDesk(Vec2(app.Hud->Chat->Input->GetElement().ScreenRect().Center().x, 300)));
                 _desk.Tap("Return");
                 _desk.Send();
                 return true;
             }},
            {"the chat line takes the keys", Until(chatFocused)},
            {"\"" + line + "\" typed and sent",
             [&, line](ZqGameApp& app) {
                 EXPECT_TRUE(chatFocused(app));
                 app.Hud->Chat->Input->SetText("", false);
                 // The hands type letters, digits and spaces; the slash is a key of its own.
                 _desk.Tap("slash");
                 // The leading slash has just been pressed by name, so the rest follows without
                 // it: "/Bob hello" is the slash key and then "Bob hello".
                 _desk.Type(line.substr(1));
                 _desk.Tap("Return");
                 _desk.Send();
                 return true;
             }},
        };
    };
    road.Then("Bob in view", [&](ZqGameApp& app) {
        bob.Pump();
        for (const EntityRef& entity : app.Login()->Model.Entities())
            if (entity->Kind == ObjKind::Player && entity->Name == "Bob") other = entity;
        return other != nullptr;
    });
    // Searches what Bob has received since he entered, not just the newest packets. That works
    // because the whole text is compared: "hello there" from the first whisper doesn't pass for
    // the "hello" of the second.
    const auto hears = [&](std::string text) {
        return [&, text](ZqGameApp&) {
            bob.Pump();
            return std::ranges::any_of(bob.Packets, [&text](const auto& packet) {
                // Packets that aren't chat lines give no value here and are passed over.
                const auto line = ZqChat::TryParse(packet.first, ByteView(packet.second.data(), packet.second.size()));
                return line && line->Text == text;
            });
        };
    };
    for (auto& [step, run] : say("/w Bob hello there"))
        road.Then(step, run);
    road.Then("Bob hears the whisper by /w", hears("hello there"));
    road.Then("and the sender reads none of the system's refusals", [&](ZqGameApp& app) {
        EXPECT_FALSE(Told(app, ZqLang::T(900054, "No such player.")));
        PlayRoad::Shot("market-whisper-" + Size() + ".png");
        return true;
    });
    for (auto& [step, run] : say("/Bob hello"))
        road.Then(step, run);
    road.Then("Bob hears the whisper by his name", hears("hello"));
    for (auto& [step, run] : say("/Nobody hello"))
        road.Then(step, run);
    road.Then("the system lines tell that no such player is in the world",
              Until([](ZqGameApp& app) { return Told(app, ZqLang::T(900054, "No such player.")); }));
    road.Then("no word of blocking", [&](ZqGameApp& app) {
        // Asked only after the other refusal has been waited for, so the answer to this whisper is
        // already in the list.
        EXPECT_FALSE(Told(app, ZqLang::T(900053, "The player blocks whispers.")));
        return true;
    });
    // The start time lives inside the step, which is why the lambda is mutable. It is set on the
    // first run and kept through the repeats.
    road.Then("Bob is right-clicked", [&, since = -1.0](ZqGameApp& app) mutable {
        bob.Pump();
        app.Hud->BlurChat();
        const std::optional<Vec2> at = OnScreen(app, other);
        if (since < 0) since = app.App.Clock.Real;
        // Bob may be out of the picture for a while, so his place is asked for again for up to ten
        // seconds: first tried at 100, the step gives up from 110 on. Then the failure is noted
        // and the step ends without a click.
        if (!at && app.App.Clock.Real - since < 10) return false;
        EXPECT_TRUE(at) << "Bob is not to be seen";
        if (!at) return true;
        _desk.MoveTo(OnDesk(*at));
        // Button 3 is the right one in X11.
        _desk.Click(3);
        _desk.Send();
        return true;
    });
    road.Then("his menu opens", Until([](ZqGameApp& app) { return app.Hud->Menus->CharMenuOpen(); }));
    road.Then("it is his", [&](ZqGameApp& app) {
        EXPECT_TRUE(app.Hud->Menus->CharMenuOpen()) << "a right click on a player opens no menu";
        // A menu could open for somebody else standing there, so the target has to be the very
        // entity that was clicked.
        EXPECT_EQ(app.Login()->Combat.Target, other);
        PlayRoad::Shot("market-menu-" + Size() + ".png");
        return true;
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A new character's first mail, by the mouse and keys: the mailbox by its key, Write, a receiver, a title and a text
/// typed and Send; the fee refused for want of gold names the townsman who sells gold.
TEST_P(MarketRoad, ANewCharactersMailForWantOfGoldSaysWhereGoldComesFrom) {
    LocalServer server;
    PlayRoad road(server, "mmail" + Size().substr(0, 4), Size());
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    const ScopedVariable name("DISPLAY", _display.Name());
    const auto mail = [](ZqGameApp& app) { return FeatureOf<MailFeature>(*app.OfLogin()).MailWindows(); };
    // Makes a step that clicks a field of the letter and types into it. The text is copied because
    // the step runs later; the field's id points to a literal and needs no copy.
    const auto typeInto = [&](const char* id, std::string text) {
        return [&, id, text](ZqGameApp& app) {
            ClickOn(mail(app)->WriteField(id)->GetElement());
            _desk.Type(text);
            _desk.Send();
            return true;
        };
    };
    // Waits until the field shows the whole text. The keys take their way through the display
    // server, and a click on the next field before they have arrived would send the rest of them
    // there.
    const auto holds = [&](const char* id, std::string text) {
        return Until([&, id, text](ZqGameApp& app) { return mail(app)->WriteField(id)->Text() == text; });
    };
    road.Then("the mailbox by its key",
              [&](ZqGameApp& app) {
                  // The key is pressed only when the log shows the mail list and the HUD is up.
                  if (!road.Log.Has("(58,3) mail list") || !app.Hud || !app.Hud->Visible()) return false;
                  // The refusal at the end depends on this: with gold enough for the fee, the
                  // letter would not be refused for want of it.
                  EXPECT_EQ(app.Login()->Step3.Gold, 0u) << "a new character has no gold";
                  // A point inside both window sizes of this suite: the middle at 1280x720, and
                  // still within the picture at 1024x640.
                  _desk.MoveTo(OnDesk(Vec2(640, 360)));
                  _desk.Tap("k");
                  _desk.Send();
                  return true;
              })
        .Then("its Write clicked",
              [&](ZqGameApp& app) {
                  if (!mail(app) || !mail(app)->ListOpen()) return false;
                  ClickOn(*mail(app)->ListButton("write_button"));
                  return true;
              })
        .Then("the receiver typed",
              [&](ZqGameApp& app) { return mail(app)->WriteOpen() && typeInto("receiver", "Bob")(app); })
        .Then("typed the receiver", holds("receiver", "Bob"))
        .Then("the title typed", typeInto("mail_title", "Hello"))
        .Then("typed the title", holds("mail_title", "Hello"))
        .Then("the text typed", typeInto("content", "A first letter"))
        .Then("typed the text", holds("content", "A first letter"))
        .Then("Send clicked",
              [&](ZqGameApp& app) {
                  ClickOn(*mail(app)->WriteButton("send_button"));
                  return true;
              })
        .Then("the fee is refused", Until([](ZqGameApp& app) {
                  // Only the beginning is compared, because the rest of the line names the seller,
                  // which the next step looks at.
                  return std::ranges::any_of(app.Login()->Combat.System, [](const std::string& line) {
                      return line.starts_with("Sending costs 5 gold");
                  });
              }))
        .Then("and the refusal names the exchange that gives gold", [&](ZqGameApp& app) {
            const auto line = std::ranges::find_if(app.Login()->Combat.System, [](const std::string& said) {
                return said.starts_with("Sending costs 5 gold");
            });
            EXPECT_NE(line, app.Login()->Combat.System.end());
            // The wait before can end without the line, so the iterator is looked into only if it
            // points to one.
            if (line != app.Login()->Combat.System.end())
                EXPECT_NE(line->find("Armorsmith"), std::string::npos) << *line;
            PlayRoad::Shot("market-mail-" + Size() + ".png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

// Each test runs at both sizes. The name is what stands before the x, so "1280x720" becomes
// "1280"; GoogleTest needs these names to differ and to hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, MarketRoad, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).find('x'));
                         });

}  // namespace
}  // namespace zq
