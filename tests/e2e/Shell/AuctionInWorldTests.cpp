/*
 * Plays the auction from both sides: a client on screen worked by Hand, and the headless client
 * Cid, who speaks to the server in packets. The helpers only append steps to a PlayRoad, and these
 * run later, in Play, so whatever they hold by reference must live until then. AtBrokerWithAStack
 * ends with the listing button pressed, which is where ListPart starts. A step returns false to be
 * asked again and true once its input is queued, and a played step then carries it out. Most
 * results are settled by comparing the client's purse and bag with the server's.
 */
#include <cmath>
#include <memory>
#include <ranges>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/AuctionFeature.h"
#include "App/Features/CashShopFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Services/ZqNpcServiceWatch.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/MarketRecords.h"
#include "UI/CashShop/ZqCashShopPanel.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "server/Admin/AdminCommands.h"
#include "server/People/CreditsFeature.h"

namespace zq {
namespace {

// The table number as the give command takes it, in 17.0, and as a held item carries it, by which
// Bob's purchase is recognised.
constexpr uint8_t OreTable = 17;
// Codes in an NPC's store menu. Broker searches the menu for the browse code, and OpenAtBroker
// presses the dialog button that carries the code it is given.
constexpr int RegisterCode = 19, BrowseCode = 20;

// Distance over the ground with the height left out: from (0, 5, 0) to (3, 9, 4) it is 5.
float Flat(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Dereferences the login without a check, so it is for steps that run while the player is logged
// in.
AuctionFeature& Auction(ZqGameApp& app) {
    return FeatureOf<AuctionFeature>(*app.OfLogin());
}

// The result may be null, so the steps that first meet a window test it before they use it.
ZqAuctionWindows* Windows(ZqGameApp& app) {
    return Auction(app).Windows();
}

// Spells the purse in the words of the server's reply, so that the two can be compared as plain
// strings; a change of wording on either side fails the tests.
std::string Money(ZqGameApp& app) {
    return Format("rizazi {0} gold {1}", app.Login()->Step3.Rizazi, app.Login()->Step3.Gold);
}

// Used as a question: a gift of 0 leaves the purse as it is, and the reply names what the server
// holds.
std::string MoneyOnServer(LocalServer& server, const std::string& name) {
    return server.Command("/gm as " + name + " show me the money 0");
}

/// The bag as "table:index xAmount" lines, sorted, as the client holds it and as the server does.
std::string Bag(ZqGameApp& app) {
    std::vector<std::string> lines;
    app.Login()->Step3.Items.ForEach([&](const HeldItem& item) {
        // A Dur of 0 is written as 1, in line with the amounts in the server's listing: index 3 of
        // table 17 with Dur 0 reads "17:3 x1".
        if (item->Storage == StorageCode::Bag)
            lines.push_back(Format("{0}:{1} x{2}", int(item->Table), item->Index, std::max<uint32_t>(item->Dur, 1)));
    });
    // Client and server may list the same items in a different order, so both sides are sorted
    // before they are joined.
    std::ranges::sort(lines);
    return Join(lines, "\n");
}

std::string BagOnServer(LocalServer& server, ZqGameApp& app) {
    // The player is named by the zone index of the session, so the same helper serves Marta and
    // Bob.
    const std::string reply = server.Command(Format("/player inv {0} 0", app.Login()->Session.Base.ZoneIndex));
    std::vector<std::string> lines;
    for (const std::string_view line : SplitLines(reply)) {
        // Only lines that start with "slot" and have at least eight fields describe an item.
        // Counted from 0, field 5 is the table and index pair and field 7 the amount.
        const auto fields = AdminCommands::Split(line);
        if (fields.size() >= 8 && fields[0] == "slot") lines.push_back(Format("{0} x{1}", fields[5], fields[7]));
    }
    std::ranges::sort(lines);
    return Join(lines, "\n");
}

/// The nearest NPC whose store offers the auction.
EntityRef Broker(ZqGameApp& app) {
    EntityRef found;
    const glm::vec3 at = app.Local()->Pos;
    for (const EntityRef& entity : app.Login()->Model.Entities()) {
        // Anything that is not an NPC gets a null store here and is passed over by the same test
        // as an NPC without one.
        const StoreEntry* store = entity->Kind == ObjKind::Npc ? ZqTables::Store(entity->StoreIndex) : nullptr;
        // The browse entry alone decides, also when the caller is after the listing entry.
        if (!store || std::ranges::find(store->menu, BrowseCode) == store->menu.end()) continue;
        // The strict comparison keeps the first of two brokers at the same distance. With no
        // broker in view the result stays null, and the caller asks again.
        if (!found || Flat(entity->Pos, at) < Flat(found->Pos, at)) found = entity;
    }
    return found;
}

/// The button of the open message box with that label.
Element* BoxButton(int textId) {
    const auto& box = ZqUiKit::LastMessage;
    // A box that is missing, closed or without a root gives null, which the steps read as not
    // there yet.
    Element* root = box && box->Open() ? box->Root.Get() : nullptr;
    if (!root) return nullptr;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        Element* label = root->Child(i).Find("label");
        // The button is matched by the table's text and not by its place in the box. The tests
        // pass 106, the id of the OK label.
        if (label && label->As<Label>() && label->As<Label>()->Text() == ZqStep3Data::Text(textId))
            return &root->Child(i);
    }
    return nullptr;
}

// Empty while no box is open, so a step that waits for certain words in it waits for the box as
// well.
std::string BoxText() {
    const auto& box = ZqUiKit::LastMessage;
    return box && box->Open() ? box->Text : std::string();
}

/// Entry i of a drop-down's open list.
Element* ListEntry(ZqDropdown* combo, int i) {
    Element* list = combo ? combo->List() : nullptr;
    Element* content = list ? list->Find("view/content") : nullptr;
    // Entries are counted from 0. A list that is closed, or shorter than asked for, gives null, so
    // an entry can be looked up only after the head of its drop-down was clicked.
    if (!content || i >= static_cast<int>(content->ChildCount())) return nullptr;
    return &content->Child(static_cast<size_t>(i));
}

/// Steps that walk up to the broker by a click and press the dialog's button of that menu code.
void OpenAtBroker(PlayRoad& road, Hand& hand, EntityRef& npc, int code, const std::function<bool(ZqGameApp&)>& played) {
    road.Then("click the broker",
              [&](ZqGameApp& app) {
                  npc = Broker(app);
                  if (!npc) return false;
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              })
        .Then("clicked the broker", played)
        .Then("the broker's dialog opens; its auction button is pressed",
              [&, code, since = -1.0](ZqGameApp& app) mutable {
                  HudNpcDialog* dialog = app.Hud->NpcDialog.get();
                  if (FeatureOf<NpcFeature>(*app.OfLogin()).Talking != npc || !dialog || !dialog->DialogOpen()) {
                      // Until the dialog with this very NPC is open the step stays false and lets
                      // the helper click again. The variable since lives in the mutable lambda, so
                      // the helper finds its value again at the next call; it starts at -1.
                      ClickNpcAgainWhenIdle(app, hand, npc, since);
                      return false;
                  }
                  const auto button = std::ranges::find(dialog->DialogButtons, code);
                  EXPECT_NE(button, dialog->DialogButtons.end());
                  // The position of the code among the dialog's buttons is also the index of the
                  // button's rectangle: the second button gives k = 1.
                  const int k = static_cast<int>(button - dialog->DialogButtons.begin());
                  hand.Click([dialog, k] { return &dialog->Window->Rect("menu_button", k); });
                  return true;
              });
}

/// Steps that list part of the ore stack: a Shift-click in the bag, the amount and the price typed, and OK.
void ListPart(PlayRoad& road, Hand& hand, uint16_t& stack, int amount, int price, const std::string& shot,
              const std::function<bool(ZqGameApp&)>& played) {
    // The serial of the stack is taken by reference because it is still 0 while the road is being
    // built; an earlier step fills it in. Amount, price and screenshot name are copied, as this
    // function returns before the steps run.
    road.Then("the register window is open; the bag is opened by its key",
              [&](ZqGameApp& app) {
                  ZqAuctionWindows* windows = Windows(app);
                  // Besides the open window this waits for Busy to clear, so the listing does not
                  // start while an earlier request is still running.
                  if (!windows || !windows->RegisterOpen() || Auction(app).Auction().Busy) return false;
                  if (!FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->InventoryVisible()) hand.Tap(Key::I);
                  return true;
              })
        .Then("opened the bag", played)
        .Then("Shift-click the stack in the bag",
              [&](ZqGameApp& app) {
                  if (!FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->InventoryVisible()) return false;
                  InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                  hand.Click(
                      [&app, inventory, &stack] {
                          // The stack is found by serial when the click is played, so its slot is
                          // the current one; a stack that is gone gives no rectangle.
                          const HeldItem item = app.Login()->Step3.Items.Find(stack);
                          return item ? inventory->BagSlotRect(item->Slot) : nullptr;
                      },
                      0, Key::LeftShift);
                  return true;
              })
        .Then("shift-clicked", played)
        .Then("the price dialog asks; the amount is typed and the price field clicked",
              [&, amount](ZqGameApp& app) {
                  ZqAuctionWindows* windows = Windows(app);
                  // The same dialog also serves a price change under another id, so the id is
                  // tested and not just whether a dialog is open.
                  if (windows->DialogId() != ZqAuctionWindows::DialogNew) return false;
                  // Three taps clear an amount of up to three digits that the field may hold
                  // already; what is typed next would otherwise be added to it.
                  for (int i = 0; i < 3; ++i)
                      hand.Tap(Key::Backspace);
                  // The comma makes the queued step type the text and then return true, so it is
                  // done after a single call.
                  hand.Steps.push_back([amount](InputSystem& in) { return in.Type(std::to_string(amount)), true; });
                  hand.Click([windows] { return &windows->DialogPriceField()->GetElement(); });
                  return true;
              })
        .Then("clicked the price field", played)
        // Each of these waits on what the hand did before it, however long a loaded machine's frames stretch, and
        // the road names the one that did not come: the click's keyboard, or the typed price.
        .Then("the price field has the keyboard and the amount reads as typed; the price is typed",
              [&, amount, price](ZqGameApp& app) {
                  ZqAuctionWindows* windows = Windows(app);
                  const InputField* field = windows->DialogPriceField();
                  // Typed text goes to the field that has the keyboard. Without this wait the
                  // price could end up in the amount field.
                  if (!field || !field->IsFocused()) return false;
                  // An exact match shows that the old amount was fully cleared before the new one
                  // was typed.
                  EXPECT_EQ(windows->DialogAmountField()->Text(), std::to_string(amount));
                  hand.Steps.push_back([price](InputSystem& in) { return in.Type(std::to_string(price)), true; });
                  return true;
              })
        .Then("typed the price", played)
        .Then("the price field shows the typed price",
              [&, price](ZqGameApp& app) { return Windows(app)->DialogPriceText() == ZqUi::Money(price); })
        .Then("the fee follows the price; OK",
              [&, price, shot](ZqGameApp& app) {
                  ZqAuctionWindows* windows = Windows(app);
                  EXPECT_EQ(windows->DialogPriceText(), ZqUi::Money(price));
                  // The fee is a thousandth of the price in whole numbers: 9000 gives 9 and 1500
                  // gives 1. A missing fee text reads as empty and so fails the check.
                  EXPECT_NE(windows->FeeText().value_or("").find(ZqUi::Money(price / 1000)), std::string::npos)
                      << windows->FeeText().value_or("");
                  // An empty name means that no picture is taken.
                  if (!shot.empty()) PlayRoad::Shot(shot);
                  hand.Click([windows] { return windows->DialogOkButton(); });
                  return true;
              })
        .Then("pressed OK", played);
}

/// Steps that give Marta money and a stack of 20 ore, walk her to the broker and open her listings there.
void AtBrokerWithAStack(PlayRoad& road, LocalServer& server, Hand& hand, EntityRef& npc, uint16_t& stack,
                        const std::function<bool(ZqGameApp&)>& played) {
    road.Then("money and an ore stack", [&](ZqGameApp& app) {
        server.Command("/gm as Marta show me the money 100000");
        const std::string serial =
            server.Command(Format("/player give {0} {1}.0 20", app.Login()->Session.Base.ZoneIndex, OreTable));
        // The serial follows the first space of the reply: "x 41" would give 41. Without a space,
        // npos + 1 wraps to 0 and the reply is read from its beginning.
        stack = static_cast<uint16_t>(std::stoi(serial.substr(serial.find(' ') + 1)));
        return true;
    });
    road.Then("the stack arrives", [&](ZqGameApp& app) {
        // The item and the money are waited for together, since the listing needs both and the
        // tests count from a purse of 100000.
        return app.Login()->Step3.Items.Find(stack) && app.Login()->Step3.Rizazi >= 100000;
    });
    OpenAtBroker(road, hand, npc, RegisterCode, played);
    road.Then("pressed the listing button", played);
}

// The parameter is the window size as text; its first four characters go into the account names
// and the test names.
class AuctionInWorld : public testing::TestWithParam<const char*> {};

/// Marta lists part of an ore stack at the broker by real clicks, with its fee, and logs out. Bob, at the broker,
/// searches the ores by division, class and sub-class, finds two pages (another seller lists twelve stacks), turns to
/// the second, puts Marta's listing into the cart and buys it after the question; his bag and purse agree with the
/// server's. When Marta logs in again, she is told what sold while she was away, and her bag and purse agree too.
TEST_P(AuctionInWorld, APartOfAStackListedAtTheBrokerIsFoundOnTheSecondPageAndBoughtWhileTheSellerIsAway) {
    const std::string size = GetParam();
    const std::string tag = size.substr(0, 4);
    LocalServer server;
    auto cid = std::make_unique<HeadlessClient>(server);
    cid->EnterWorld("cid" + tag, "pw", "Cid");
    // Twelve stacks from Cid and one from Marta make 13 listings, which fill a page of ten and
    // leave three. The cheapest come first, from 100 on, so Marta's at 9000 falls on the second
    // page.
    EXPECT_EQ(server.Command("/auction seed Cid 12 17 0 3 100"), "listed 12");
    Hand hand;
    EntityRef npc;
    uint16_t stack = 0;
    // Marta's listing number, declared out here because her road stores it and Bob's road searches
    // for it.
    uint32_t regist = 0;
    const auto played = [&](ZqGameApp&) {
        // Cid has no loop to run in, so the connection is served in the same frames that move the
        // hand.
        cid->Pump();
        return hand.Frame(*CanvasSystem::Current().Input());
    };
    {
        // The end of this block ends Marta's client, so she is out of the world when Bob buys.
        PlayRoad road(server, "marta" + tag, size);
        AtBrokerWithAStack(road, server, hand, npc, stack, played);
        ListPart(road, hand, stack, 5, 9000, "auction-dialog-" + size + ".png", played);
        road.Then("the listing stands; the bag and purse agree with the server's", [&](ZqGameApp& app) {
            ZqAuction& auction = Auction(app).Auction();
            if (auction.Own.size() != 1 || auction.Busy) return false;
            regist = auction.Own[0]->Regist;
            const HeldItem source = app.Login()->Step3.Items.Find(stack);
            EXPECT_TRUE(source && source->Dur == 15) << "five of twenty went into the listing";
            // The listed part is an item of its own with a new serial, and she goes on holding it
            // while it is on sale; the original stack keeps the other fifteen.
            const HeldItem part = app.Login()->Step3.Items.Find(auction.Own[0]->Serial);
            EXPECT_TRUE(part && part->Dur == 5 && part->Serial != stack);
            EXPECT_EQ(Bag(app), BagOnServer(server, app));
            EXPECT_EQ(Money(app), MoneyOnServer(server, "Marta"));
            // 9000 / 1000 is 9, so 99991 are left.
            EXPECT_EQ(app.Login()->Step3.Rizazi, 100000u - 9) << "a fee of 0.1% of 9000";
            EXPECT_TRUE(Windows(app)->RegisterOpen());
            PlayRoad::Shot("auction-register-" + size + ".png");
            return true;
        });
        // Bob's road needs the listing and its number, so a failure here ends the test at once.
        ASSERT_EQ(road.Play(), "") << road.Log.Text();
    }
    {
        // The character is named here because Marta is the one played without this argument.
        PlayRoad road(server, "bob" + tag, size, {"-zqChar", "Bob"});
        road.Then("money", [&](ZqGameApp&) {
            server.Command("/gm as Bob show me the money 50000");
            return true;
        });
        road.Then("the money arrives", [&](ZqGameApp& app) { return app.Login()->Step3.Rizazi >= 50000; });
        OpenAtBroker(road, hand, npc, BrowseCode, played);
        road.Then("pressed the browse button", played)
            .Then("the buy window opens; the ore division is chosen",
                  [&](ZqGameApp& app) {
                      ZqAuctionWindows* windows = Windows(app);
                      if (!windows || !windows->BuyOpen()) return false;
                      EXPECT_FALSE(windows->SearchButtonEnabled()) << "no division chosen yet";
                      // The lookups run as the clicks are played, which this queue needs: an entry
                      // can be found only once the click before it has opened its list. Entry 5
                      // must turn up as division 5 in the next step, and the two entries 0 as
                      // class and sub-class 0.
                      hand.Click([windows] { return windows->Combo(0)->Head.Get(); });
                      hand.Click([windows] { return ListEntry(windows->Combo(0), 5); });
                      hand.Click([windows] { return windows->Combo(1)->Head.Get(); });
                      hand.Click([windows] { return ListEntry(windows->Combo(1), 0); });
                      hand.Click([windows] { return windows->Combo(2)->Head.Get(); });
                      hand.Click([windows] { return ListEntry(windows->Combo(2), 0); });
                      return true;
                  })
            .Then("chose division, class and sub-class", played)
            .Then("the search is sent by its button",
                  [&](ZqGameApp& app) {
                      ZqAuctionWindows* windows = Windows(app);
                      ZqAuction& auction = Auction(app).Auction();
                      EXPECT_EQ(auction.Division, 5);
                      EXPECT_EQ(auction.Class, 0);
                      EXPECT_EQ(auction.SubClass, 0);
                      EXPECT_TRUE(windows->SearchButtonEnabled());
                      hand.Click([windows] { return windows->SearchButton(); });
                      return true;
                  })
            .Then("searched", played)
            .Then("the first page shows the cheapest ten; the second page is asked for by its label",
                  [&](ZqGameApp& app) {
                      ZqAuctionWindows* windows = Windows(app);
                      const ZqAuction& auction = Auction(app).Auction();
                      const AuctionPage* page = auction.ShownPage();
                      if (!page || auction.Busy) return false;
                      // The broker refuses another search within half a second of the last answer, as a player
                      // who clicks too fast is told; on a slow machine the three frames of a click can be shorter.
                      if (app.App.Clock.Real * 1000 - static_cast<double>(auction.LastResultMs) < 600) return false;
                      EXPECT_EQ(page->Items.size(), 10u);
                      EXPECT_EQ(page->MaxPage, 2u);
                      EXPECT_EQ(windows->RowPrice(0).value_or(""), "100 " + windows->Currency());
                      EXPECT_FALSE(windows->SearchButtonEnabled()) << "the same search again goes by refresh";
                      PlayRoad::Shot("auction-buy-" + size + ".png");
                      // Labels are counted from 0, so label 1 is the second page.
                      hand.Click([windows] { return windows->PageLabel(1); });
                      return true;
                  })
            .Then("turned the page", played)
            .Then("Marta's listing is on the second page; a click puts it into the cart; purchase",
                  [&](ZqGameApp& app) {
                      ZqAuctionWindows* windows = Windows(app);
                      ZqAuction& auction = Auction(app).Auction();
                      const AuctionPage* page = auction.ShownPage();
                      // Element 4 of the shown search is its page, counted from 0. Without this
                      // test the first page, still on show, could be taken for the answer.
                      if (!page || auction.Busy || (*auction.Shown)[4] != 1) return false;
                      // What is left of the 13 listings after a first page of ten.
                      EXPECT_EQ(page->Items.size(), 3u);
                      const auto mine = std::ranges::find(page->Items, regist, &AuctionListing::Regist);
                      EXPECT_NE(mine, page->Items.end());
                      // EXPECT does not stop the step, so a missing listing has to leave here,
                      // before the end iterator is read.
                      if (mine == page->Items.end()) return true;
                      EXPECT_EQ(mine->OwnerName, "Marta");
                      const int k = static_cast<int>(mine - page->Items.begin());
                      hand.Click([windows, k] { return windows->RowRect(k); });
                      // Holds the hand back until the click on the row has filled the cart;
                      // purchase pressed earlier would find it empty.
                      hand.Do([&auction] { return !auction.Cart.empty(); });
                      hand.Click([windows] { return windows->PurchaseButton(); });
                      return true;
                  })
            .Then("pressed purchase", played)
            .Then("the question lists the cart; OK",
                  [&](ZqGameApp& app) {
                      // Finding the OK button also shows that the question is open, so its text
                      // can be read below.
                      if (!BoxButton(106)) return false;
                      EXPECT_NE(BoxText().find("Raw Ironstone"), std::string::npos) << BoxText();
                      EXPECT_NE(Windows(app)->TotalText().find(ZqUi::Money(9000)), std::string::npos);
                      PlayRoad::Shot("auction-cart-" + size + ".png");
                      hand.Click([] { return BoxButton(106); });
                      return true;
                  })
            .Then("confirmed", played)
            .Then("bought: Bob's bag and purse agree with the server's", [&](ZqGameApp& app) {
                bool bought = false;
                app.Login()->Step3.Items.ForEach([&](const HeldItem& item) {
                    // The purchase is recognised as an ore stack of exactly five, the amount Marta
                    // put on sale.
                    bought = bought || (static_cast<int>(item->Table) == OreTable && item->Dur == 5);
                });
                if (!bought || Auction(app).Auction().Busy) return false;
                EXPECT_TRUE(Auction(app).Auction().Cart.empty());
                // The buyer pays the bare price with no fee on top: 50000 - 9000 leaves 41000.
                EXPECT_EQ(app.Login()->Step3.Rizazi, 50000u - 9000);
                EXPECT_EQ(Money(app), MoneyOnServer(server, "Bob"));
                EXPECT_EQ(Bag(app), BagOnServer(server, app));
                PlayRoad::Shot("auction-bought-" + size + ".png");
                return true;
            });
        ASSERT_EQ(road.Play(), "") << road.Log.Text();
        // The server must have counted this as a sale to an absent seller, which is what the third
        // road relies on.
        EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Auction.SoldAway; }), 1);
    }
    {
        // The same account on the same server, so the purse, bag and listings are those Marta left
        // behind.
        PlayRoad road(server, "marta" + tag, size);
        road.Then("Marta is told what sold while she was away; bag and purse agree", [&](ZqGameApp& app) {
            if (BoxText().find("Raw Ironstone") == std::string::npos) return false;
            // The tax is a twentieth of the price: 5% of 9000 is 450.
            EXPECT_NE(BoxText().find("sale tax 450"), std::string::npos) << BoxText();
            EXPECT_NE(BoxText().find("108,541"), std::string::npos) << "the purse after the sale: " << BoxText();
            // 100000 less the fee of 9, plus 9000, less the tax of 450 makes 108541, the figure
            // the box shows.
            EXPECT_EQ(app.Login()->Step3.Rizazi, 100000u - 9 + 9000 - 450);
            EXPECT_EQ(Money(app), MoneyOnServer(server, "Marta"));
            EXPECT_EQ(Bag(app), BagOnServer(server, app));
            EXPECT_TRUE(Auction(app).Auction().Own.empty());
            PlayRoad::Shot("auction-away-" + size + ".png");
            return true;
        });
        EXPECT_EQ(road.Play(), "") << road.Log.Text();
    }
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// At the broker Marta lists a part of her stack and changes its price by a click on it; Cid buys it while she is in
/// the world, and she is told by an event line. She lists another part, which runs out: its event line opens her
/// listings to list it again, which she does by a pick and OK; she takes it back by its end button. Last, walking away
/// from the broker closes the auction's windows. Bag and purse agree with the server's throughout.
TEST_P(AuctionInWorld, APriceChangeASaleInTheWorldARelistingOfAnExpiredListingACancelAndTheRange) {
    const std::string size = GetParam();
    const std::string tag = size.substr(0, 4);
    LocalServer server;
    auto cid = std::make_unique<HeadlessClient>(server);
    cid->EnterWorld("cid" + tag, "pw", "Cid");
    // Cid needs money in this test, as the headless client is the buyer here.
    server.Command("/gm as Cid show me the money 50000");
    Hand hand;
    EntityRef npc;
    uint16_t stack = 0;
    const auto played = [&](ZqGameApp&) {
        cid->Pump();
        return hand.Frame(*CanvasSystem::Current().Input());
    };
    // Compares purse and bag in one go. It reports a difference at once and does not wait, so it
    // belongs after a step's condition that the update has arrived.
    const auto agree = [&](ZqGameApp& app) {
        EXPECT_EQ(Money(app), MoneyOnServer(server, "Marta"));
        EXPECT_EQ(Bag(app), BagOnServer(server, app));
    };
    PlayRoad road(server, "marta" + tag, size);
    AtBrokerWithAStack(road, server, hand, npc, stack, played);
    ListPart(road, hand, stack, 5, 1500, "", played);
    road.Then("listed; a click on its price asks for a new one",
              [&](ZqGameApp& app) {
                  ZqAuctionWindows* windows = Windows(app);
                  if (Auction(app).Auction().Own.size() != 1 || Auction(app).Auction().Busy) return false;
                  hand.Click([windows] { return windows->RegisterPriceBox(0); });
                  return true;
              })
        .Then("clicked the price", played)
        .Then("the price dialog holds the old price; a new one is typed",
              [&](ZqGameApp& app) {
                  ZqAuctionWindows* windows = Windows(app);
                  if (windows->DialogId() != ZqAuctionWindows::DialogReprice) return false;
                  EXPECT_EQ(windows->DialogPriceText(), "1,500");
                  // "1,500" has five characters with its comma, so six taps empty the field.
                  for (int i = 0; i < 6; ++i)
                      hand.Tap(Key::Backspace);
                  hand.Steps.push_back([](InputSystem& in) { return in.Type("1200"), true; });
                  // Leaves two frames between the typing and the click on OK.
                  hand.Wait(2);
                  hand.Click([windows] { return windows->DialogOkButton(); });
                  return true;
              })
        .Then("typed and pressed OK", played)
        .Then("the new price stands and its fee is paid; Cid buys it",
              [&](ZqGameApp& app) {
                  ZqAuction& auction = Auction(app).Auction();
                  // The listing is still there with its old price until the server's answer comes,
                  // so the price is tested as well as the presence.
                  if (auction.Busy || auction.Own.empty() || auction.Own[0]->Price != 1200) return false;
                  EXPECT_NE(BoxText().find("1,200"), std::string::npos) << BoxText();
                  // Both fees round down to 1: 1500 / 1000 for the listing and 1200 / 1000 for the
                  // change. That leaves 99998.
                  EXPECT_EQ(app.Login()->Step3.Rizazi, 100000u - 1 - 1);
                  agree(app);
                  PlayRoad::Shot("auction-reprice-" + size + ".png");
                  // The entry names the price as it stands after the change, not the one first
                  // asked.
                  const ZqAuctionFeed::CartEntry line{auction.Own[0]->Regist, 1200};
                  cid->Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, 0, 255, {&line, 1}, false, false));
                  return true;
              })
        .Then("Marta hears of the sale by an event line, whose box tells the money",
              [&](ZqGameApp& app) {
                  // This step polls without the played step, so it has to serve Cid's connection
                  // itself or the purchase could stand still.
                  cid->Pump();
                  const GameEventPtr event = app.App.Events.Find(EventKind::Auction);
                  if (!event || !Auction(app).Auction().Own.empty()) return false;
                  // Takes the event line in place of a click on it; the box read below comes from
                  // this.
                  app.App.Events.Accept(event);
                  EXPECT_NE(BoxText().find("1,200"), std::string::npos) << BoxText();
                  // The tax on 1200 is 60, so the purse goes from 99998 to 101138.
                  EXPECT_EQ(app.Login()->Step3.Rizazi, 100000u - 1 - 1 + 1200 - 60);
                  return true;
              })
        .Then("the sold part left the bag", [&](ZqGameApp& app) {
            cid->Pump();
            // The bag may change later than the purse, so equality is waited for first and only
            // then checked and reported.
            if (Bag(app) != BagOnServer(server, app)) return false;
            agree(app);
            PlayRoad::Shot("auction-sold-" + size + ".png");
            return true;
        });
    // The stack still holds 15 after the first part was sold, so another five can be split off.
    ListPart(road, hand, stack, 5, 8000, "", played);
    road.Then("listed again; it runs out", [&](ZqGameApp& app) {
        if (Auction(app).Auction().Own.size() != 1 || Auction(app).Auction().Busy) return false;
        // The server is told to let the listing run out, which spares the test the real waiting
        // time.
        EXPECT_EQ(server.Command("/auction expire Marta"), "expired 1");
        return true;
    });
    road.Then("the expiry's event line opens the listings to list it again; it is picked and OK",
              [&](ZqGameApp& app) {
                  const GameEventPtr event = app.App.Events.Find(EventKind::Auction);
                  if (!event || !Auction(app).Auction().ReRegisterMode()) return false;
                  app.App.Events.Accept(event);
                  ZqAuctionWindows* windows = Windows(app);
                  EXPECT_TRUE(windows->RegisterOpen());
                  hand.Click([windows] { return windows->RegisterSlot(0); });
                  // The fee rises above 0 once the picked listing counts; OK pressed before that
                  // would have nothing to confirm.
                  hand.Do([&app] { return Auction(app).Auction().ReRegisterFee() > 0; });
                  hand.Do([&size] { return PlayRoad::Shot("auction-relist-" + size + ".png"), true; });
                  hand.Click([windows] { return windows->RegisterOkButton(); });
                  return true;
              })
        .Then("picked and confirmed", played)
        .Then("on sale again; the windows close after the answer's box",
              [&](ZqGameApp& app) {
                  ZqAuction& auction = Auction(app).Auction();
                  if (auction.Busy || auction.ReRegisterMode() || auction.Own.size() != 1) return false;
                  // Listing again closes the register window by itself, which is why the broker
                  // has to be visited once more below.
                  EXPECT_FALSE(Windows(app)->RegisterOpen());
                  EXPECT_NE(server.Command("/auction show").find("price 8000 state 0"), std::string::npos);
                  agree(app);
                  // The box is closed before the next click on the broker in the world.
                  hand.Click([] { return BoxButton(106); });
                  return true;
              })
        .Then("closed the box", played);
    OpenAtBroker(road, hand, npc, RegisterCode, played);
    road.Then("pressed the listing button again", played)
        .Then("its end button takes it back",
              [&](ZqGameApp& app) {
                  ZqAuctionWindows* windows = Windows(app);
                  if (!windows->RegisterOpen()) return false;
                  hand.Click([windows] { return windows->RegisterEndButton(0); });
                  return true;
              })
        .Then("pressed the end button", played)
        .Then("taken back; the broker's buy window is opened", [&](ZqGameApp& app) {
            ZqAuction& auction = Auction(app).Auction();
            if (auction.Busy || !auction.Own.empty()) return false;
            EXPECT_EQ(server.Command("/auction show"), "none");
            EXPECT_FALSE(Auction(app).IsAuctionListed(*app.Login()->Step3.Items.Find(stack)));
            agree(app);
            return true;
        });
    // The register window is left open on purpose of the next check, which needs both windows up
    // before the walk.
    OpenAtBroker(road, hand, npc, BrowseCode, played);
    road.Then("pressed browse", played)
        .Then("both windows are open; the player walks away",
              [&](ZqGameApp& app) {
                  ZqAuctionWindows* windows = Windows(app);
                  if (!windows->BuyOpen() || !windows->RegisterOpen()) return false;
                  // Takes the direction from the broker to the player and goes 45 units further
                  // along it: someone 3 units away heads for a point 48 away. The player must not
                  // stand exactly on the broker, where the direction has no length.
                  const glm::vec3 away = app.Local()->Pos + glm::normalize(app.Local()->Pos - npc->Pos) * 45.0f;
                  app.Local()->MoveTo(glm::vec3(away.x, app.Local()->Pos.y, away.z));
                  return true;
              })
        .Then("thirty units from the broker both windows close", [&](ZqGameApp& app) {
            ZqAuctionWindows* windows = Windows(app);
            const float distance = Flat(app.Local()->Pos, npc->Pos);
            // While either window is open the distance may pass the range by less than one unit,
            // which allows for the ground covered between two frames.
            if (windows->BuyOpen() || windows->RegisterOpen()) {
                EXPECT_LT(distance, ZqRangeRule::Auction().Range + 1) << "open too far away";
                return false;
            }
            // Reached only with both windows closed. A distance short of the range would mean that
            // they closed too early.
            EXPECT_GE(distance, ZqRangeRule::Auction().Range);
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// Cid lists two parts of an ore stack in credits, one within a new account's credits and one beyond them. Marta, new,
/// sees her balance in the cash shop; at the broker the dearer listing is refused at the cart, as her balance does not
/// reach it, and the cheaper one is bought with credits alone. The server's answer tells her new balance, which the
/// cash shop shows when she opens it again, as the server holds it.
TEST(AuctionInWorldCredits, AListingInCreditsIsCheckedAgainstTheCashShopsBalanceWhichTheBuyLowers) {
    // The dear price lies 1000 above a new account's credits, so it stays out of reach whatever
    // that start is; the cheap one has to fit within it.
    constexpr uint32_t Cheap = 50, Dear = CreditsFeature::Start + 1000;
    LocalServer server;
    HeadlessClient cid(server);
    cid.EnterWorld("cidcoin", "pw", "Cid");
    server.Command("/gm as Cid show me the money 1000000");
    const std::string given = server.Command(Format("/player give {0} {1}.0 20", cid.Session.Base.ZoneIndex, OreTable));
    const auto stack = static_cast<uint16_t>(std::stoi(given.substr(given.find(' ') + 1)));
    std::vector<uint32_t> regists;
    for (const uint32_t price : {Cheap, Dear}) {
        cid.Session.Send(ZqAuctionFeed::BuildRegist(255, stack, 5, ServerItemTable::Ore, 0, price, 1, false, true));
        // Answers received earlier still count, so the wait is for the first one in the first
        // round and for the second in the next.
        const int want = static_cast<int>(regists.size()) + 1;
        cid.PumpUntil([&] { return cid.Received(Op::unmannedtrader_regist_item_success_result_zocl) >= want; },
                      "the listing in credits");
        // The packets are searched from the newest back, so the number read belongs to the listing
        // just sent. That keeps regists in the order of the prices: 0 is the cheap one, 1 the dear
        // one.
        const auto last =
            std::ranges::find(cid.Packets | std::views::reverse, Op::unmannedtrader_regist_item_success_result_zocl,
                              &std::pair<ZqOp, Bytes>::first);
        regists.push_back(ZqMessages::TryRead<_unmannedtrader_regist_item_success_result_zocl>(last->second)->regist);
    }
    ASSERT_EQ(regists.size(), 2u);

    Hand hand;
    EntityRef npc;
    const auto played = [&](ZqGameApp&) {
        cid.Pump();
        return hand.Frame(*CanvasSystem::Current().Input());
    };
    const auto cash = [](ZqGameApp& app) -> CashShopFeature& { return FeatureOf<CashShopFeature>(*app.OfLogin()); };
    // Gives null when there is no view or when the view is of another kind, so the steps test it
    // before use.
    const auto panel = [&cash](ZqGameApp& app) { return dynamic_cast<ZqCashShopPanel*>(cash(app).View()); };
    // The row of a listing on the page now shown, or -1 while no page is there or the listing is
    // not on it. It is asked for anew in each step, since a new page may move the rows.
    const auto rowOf = [](ZqGameApp& app, uint32_t regist) {
        const AuctionPage* page = Auction(app).Auction().ShownPage();
        if (!page) return -1;
        const auto found = std::ranges::find(page->Items, regist, &AuctionListing::Regist);
        return found == page->Items.end() ? -1 : static_cast<int>(found - page->Items.begin());
    };
    PlayRoad road(server, "martacoin", "1280x720");
    road.Then("the screen's shop button opens the cash shop",
              [&](ZqGameApp& app) {
                  ZqHud* hud = app.Hud.get();
                  // The shop is opened only after its catalogue has come from the server.
                  if (!hud || !hud->Visible() || !cash(app).Shop.CatalogFromServer) return false;
                  hand.Click([hud] { return hud->Root()->FindDeep("btn_shop"); });
                  return true;
              })
        .Then("clicked the shop button", played)
        .Then("the cash shop shows the new account's credits; Esc closes it",
              [&](ZqGameApp& app) {
                  ZqCashShopPanel* shop = panel(app);
                  // The text of the credits is empty at first, so it is waited for before it is
                  // compared.
                  if (!shop || !shop->Open() || shop->CreditsText().empty()) return false;
                  EXPECT_EQ(shop->CreditsText(), ZqUi::Money(CreditsFeature::Start));
                  hand.Tap(Key::Escape);
                  return true;
              })
        .Then("closed the cash shop", [&](ZqGameApp& app) { return played(app) && !panel(app)->Open(); });
    OpenAtBroker(road, hand, npc, BrowseCode, played);
    road.Then("pressed the browse button", played)
        .Then("the ores are chosen and searched",
              [&](ZqGameApp& app) {
                  ZqAuctionWindows* windows = Windows(app);
                  if (!windows || !windows->BuyOpen()) return false;
                  hand.Click([windows] { return windows->Combo(0)->Head.Get(); });
                  hand.Click([windows] { return ListEntry(windows->Combo(0), 5); });
                  hand.Click([windows] { return windows->Combo(1)->Head.Get(); });
                  hand.Click([windows] { return ListEntry(windows->Combo(1), 0); });
                  hand.Click([windows] { return windows->Combo(2)->Head.Get(); });
                  hand.Click([windows] { return ListEntry(windows->Combo(2), 0); });
                  hand.Click([windows] { return windows->SearchButton(); });
                  return true;
              })
        .Then("searched", played)
        .Then("both listings in credits are shown; the dearer one is clicked",
              [&](ZqGameApp& app) {
                  ZqAuction& auction = Auction(app).Auction();
                  // Both listings must be on the page, as the later steps use one and then the
                  // other.
                  if (auction.Busy || rowOf(app, regists[0]) < 0 || rowOf(app, regists[1]) < 0) return false;
                  EXPECT_TRUE(auction.IsCoin(regists[0]) && auction.IsCoin(regists[1]));
                  const int k = rowOf(app, regists[1]);
                  hand.Click([&app, k] { return Windows(app)->RowRect(k); });
                  return true;
              })
        .Then("clicked the dearer listing", played)
        .Then("the balance does not reach it: the cart stays empty and a box says why",
              [&](ZqGameApp& app) {
                  // A filled cart is already the failure. Returning true records it and lets the
                  // road go on, where waiting for a box could only end in a timeout.
                  if (!Auction(app).Auction().Cart.empty()) {
                      ADD_FAILURE() << "the cart took a listing dearer than the known balance";
                      return true;
                  }
                  if (!BoxButton(106)) return false;
                  // If code 71 had no text, the "?" would not match the box, and the check would
                  // fail instead of reading an empty optional.
                  EXPECT_EQ(BoxText(), ZqAuction::CoinErrorText(71).value_or("?"));
                  PlayRoad::Shot("auction-credits-short-1280x720.png");
                  hand.Click([] { return BoxButton(106); });
                  return true;
              })
        .Then("closed the box", played)
        .Then("the cheaper listing goes into the cart; purchase",
              [&](ZqGameApp& app) {
                  ZqAuction& auction = Auction(app).Auction();
                  const int k = rowOf(app, regists[0]);
                  // Waits until the refusal's box is gone, as the next click goes to a row of the
                  // window behind it.
                  if (BoxButton(106) || k < 0) return false;
                  hand.Click([&app, k] { return Windows(app)->RowRect(k); });
                  hand.Do([&auction] { return !auction.Cart.empty(); });
                  hand.Click([&app] { return Windows(app)->PurchaseButton(); });
                  return true;
              })
        .Then("pressed purchase", played)
        .Then("the question names the total in credits; OK",
              [&](ZqGameApp& app) {
                  if (!BoxButton(106)) return false;
                  EXPECT_NE(Windows(app)->TotalText().find(ZqAuction::CreditUnit()), std::string::npos)
                      << Windows(app)->TotalText();
                  hand.Click([] { return BoxButton(106); });
                  return true;
              })
        .Then("confirmed", played)
        .Then("bought with credits: the answer tells the balance, which the cash shop now holds as the server does",
              [&](ZqGameApp& app) {
                  AuctionFeature& auction = Auction(app);
                  // LastCoinBuy is empty until the server has answered a purchase in credits, so
                  // its fields are read only after this test.
                  if (!auction.LastCoinBuy || auction.Auction().Busy || !auction.Auction().Cart.empty()) return false;
                  constexpr int32_t Left = CreditsFeature::Start - Cheap;
                  EXPECT_EQ(auction.LastCoinBuy->Ret, 0);
                  EXPECT_EQ(auction.LastCoinBuy->Regist, regists[0]);
                  EXPECT_EQ(auction.LastCoinBuy->Balance, Left);
                  EXPECT_TRUE(cash(app).Shop.CreditsKnown);
                  EXPECT_EQ(cash(app).Shop.Credits, Left) << "the cash shop is told before it asks again";
                  EXPECT_EQ(server.Command("/auction credits Marta"), Format("credits {0}", Left));
                  // Marta was given no race money in this test, so a price or fee taken in the
                  // wrong currency could not leave the purse unnoticed.
                  EXPECT_EQ(app.Login()->Step3.Rizazi, 0u) << "no race money changes hands";
                  EXPECT_EQ(Bag(app), BagOnServer(server, app));
                  hand.Tap(Key::Escape);
                  return true;
              })
        .Then("Esc", played)
        .Then("the shop button again",
              [&](ZqGameApp& app) {
                  hand.Click([&app] { return app.Hud->Root()->FindDeep("btn_shop"); });
                  return true;
              })
        .Then("clicked the shop button again", played)
        .Then("the cash shop shows the lowered balance", [&](ZqGameApp& app) {
            ZqCashShopPanel* shop = panel(app);
            if (!shop || !shop->Open()) return false;
            // The window is opened afresh here, so this checks the text on show, where the step
            // before checked the shop's stored balance.
            EXPECT_EQ(shop->CreditsText(), ZqUi::Money(CreditsFeature::Start - Cheap));
            PlayRoad::Shot("auction-credits-shop-1280x720.png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// The test names end in 1280 and 1024. Names must differ within a suite, so a further size that
// shares its first four characters with one of these would need a longer name.
INSTANTIATE_TEST_SUITE_P(Sizes, AuctionInWorld, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 4);
                         });

}  // namespace
}  // namespace zq
