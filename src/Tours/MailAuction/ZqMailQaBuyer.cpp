/*
 * Runs the buyer's half of the tour and the seller's later settle run, driving the mail and
 * auction windows and checking the models and message boxes after the answers. The methods rest on
 * what the seller's run left on the server: a mail from the peer with 7 potions and 300 gold, a
 * knife for 5000, 5 potions for 150 and a single potion for 999. The buyer takes the first two
 * listings, so the third is the one that the settle run finds expired. A step typically notes a
 * balance, acts, waits for a model or box to change and then compares. Windows are asked for anew
 * after a wait, since a login or window may have gone meanwhile.
 */
#include <algorithm>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/AuctionFeature.h"
#include "App/Features/MailFeature.h"
#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Tours/MailAuction/ZqMailQa.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"
#include "UI/Windows/Mail/ZqMailWindows.h"

namespace zq {
namespace {

/// The position on the page of the first listing that passes; -1 when none does.
int FirstOnPage(const AuctionPage* page, const std::function<bool(const AuctionListing&)>& test) {
    // A null page counts as one without a match, so callers may pass the shown page before any
    // answer has come.
    if (!page) return -1;
    const auto found = std::ranges::find_if(page->Items, test);
    // The index is relative to this page, which is what the row presses and the page's item list
    // are given.
    return found == page->Items.end() ? -1 : static_cast<int>(found - page->Items.begin());
}

}  // namespace

Task<> ZqMailQa::BuyerMail() {
    Tour.Admin("/gm as " + _name + " show me the gold 1000");
    Tour.Admin("/gm as " + _name + " show me the rizazi 100000");
    // The outcome of the wait is not used; the check below reads the mailbox again, so running
    // into the limit shows up as a failed check.
    co_await Tour.Until([this] { return !Post().Mails.empty(); }, 10);
    if (!Tour.Check("the mail arrived ((58,4))", !Post().Mails.empty())) co_return;
    Tour.Check("the post event (kind 8) on the HUD", _app.App.Events.Has(EventKind::Mail));
    co_await Shot("01_new_mail_event");

    Mail().MailHotKey();
    co_await Tour.Until([this] { return MailListOpen(); }, 3);
    ZqMailWindows& windows = MailWindows();
    Tour.Check("POST_WINDOW opens the list", windows.ListOpen());
    const std::string sender = windows.RowSender(0).value_or(""), title = windows.RowTitle(0).value_or("");
    Tour.Check("the sender and title in row 1", sender == Peer && title == "Potions", sender + " / " + title);
    Tour.Check("unread = green", SameColor(windows.RowColor(0), Unread));
    Tour.Check("opening the list cleared the post event", !_app.App.Events.Has(EventKind::Mail));
    co_await Shot("02_list_unread");

    MailWindows().SelectRow(0);
    MailWindows().ReadSelected();
    co_await Tour.Until([this] { return MailWindows().ReadOpen(); }, 6);
    Tour.Check("(58,6): the read window",
               MailWindows().ReadOpen() && MailWindows().ReadItemShown() && MailWindows().ReadGold() == "300",
               "gold " + MailWindows().ReadGold().value_or(""));
    co_await Shot("03_read");

    // Both amounts are noted before the take and compared as differences, because the gold granted
    // at the start and any potions already held are part of them.
    const int64_t gold0 = Gold();
    const int pots0 = Potions();
    if (!Post().Current) throw std::logic_error("no mail shown");
    Mail().TakeMail(*Post().Current);
    // Item and gold must both be gone from the window; waiting for one alone could end before the
    // other was cleared.
    co_await Tour.Until([this] { return !MailWindows().ReadItemShown() && MailWindows().ReadGold() == "0"; }, 8);
    Tour.Check("taken: 7 potions + 300 gold, the window shows nothing attached",
               Potions() == pots0 + 7 && Gold() == gold0 + 300,
               Format("potions {0} -> {1}, gold {2} -> {3}", pots0, Potions(), gold0, Gold()));
    co_await Shot("04_taken");

    if (!Post().Current) throw std::logic_error("no mail shown");
    Mail().TakeMail(*Post().Current);
    // A refused take should change neither bag nor gold, so there is no new holding to wait for; a
    // fixed pause precedes reading the error code.
    co_await Tour.Wait(2);
    Tour.Check("a second take: nothing (12, text 2945)", Mail().LastMailError == 12,
               Format("{0}", Mail().LastMailError));

    // The list is opened anew so that the row's colour is looked at after the reading: the same
    // row was green before and must be white now.
    MailWindows().CloseAll();
    Mail().MailHotKey();
    co_await Tour.Until([this] { return MailListOpen(); }, 3);
    Tour.Check("read = white now", SameColor(MailWindows().RowColor(0), Read));
    MailWindows().SelectRow(0);
    MailWindows().DeletePressed();
    co_await Tour.Until([] { return Box().has_value(); }, 3);
    co_await Shot("05_delete_box");
    PressOk();
    co_await Tour.Until([this] { return Post().Mails.empty(); }, 6);
    Tour.Check("(58,12): deleted", Post().Mails.empty());
    co_await Shot("06_list_after_delete");

    // Sending shows two boxes in turn: the first OK confirms the sending, and then the refusal
    // must appear. The second wait compares the whole text, so the first box, if still open,
    // cannot satisfy it.
    MailWindows().OpenWrite("NoSuchChar77");
    MailWindows().SetTitle("x");
    MailWindows().SetContent("x");
    MailWindows().SetGoldText("");
    MailWindows().SendPressed();
    co_await Tour.Until([] { return Box().has_value(); }, 3);
    PressOk();
    co_await Tour.Until([] { return Box() == T(TextRefused); }, 8);
    Tour.Check("unknown receiver: box 2774, error 9 (text 2942)", Box() == T(TextRefused) && Mail().LastMailError == 9,
               Format("{0}", Mail().LastMailError));
    co_await Shot("07_send_error");
    PressOk();
    MailWindows().CloseAll();
}

Task<> ZqMailQa::BuyerAuction() {
    co_await OpenAuction(BuyMenu);
    // This accessor may give null, which the check tolerates and reports; AuctionWindows() throws
    // instead while the windows are missing. The pointer is not used after the next wait.
    const ZqAuctionWindows* aw = Auction().Windows();
    if (!Tour.Check("menu 20 opens the buy window", aw && aw->BuyOpen())) co_return;
    co_await Shot("08_buy_empty");
    // The division and the three lists below it are picked before the button is checked, since the
    // check is that a full choice enables the search.
    AuctionWindows().PickDivision(0);
    AuctionWindows().PickCombo(1, 0);
    AuctionWindows().PickCombo(2, 0);
    AuctionWindows().PickCombo(3, 0);
    Tour.Check("Search enabled for weapon / knife / 1-20", AuctionWindows().SearchButtonEnabled());
    co_await SearchGate();
    Auction().AuctionSearch(0);
    co_await Tour.Until([this] { return Lots().ShownPage() != nullptr && !Lots().ShownPage()->Items.empty(); }, 8);
    // Table and price together single out the seller's knife, so a knife listed at another price
    // is passed over.
    const int ki = FirstOnPage(Lots().ShownPage(), [](const AuctionListing& listing) {
        return static_cast<int>(listing.Table) == KnifeTable && listing.Price == 5000;
    });
    Tour.Check("(30,33): the knife listed", ki >= 0, Format("code {0}", Auction().LastAuctionCode));
    co_await Shot("09_search_knife");
    AuctionWindows().RowPressed(ki);
    Tour.Check("in the cart", Lots().Cart.size() == 1, AuctionWindows().TotalText());
    co_await Shot("10_cart");

    AuctionWindows().PurchasePressed();
    co_await Tour.Until([] { return Box().has_value(); }, 3);
    Tour.Check("the confirmation box 2092 / 2093 / 2094", BoxStarts(TextConfirmBuy));
    co_await Shot("11_confirm");
    // Noted before the OK, because that press sends the purchase. From 100000, for example, the
    // balance must go to 95000.
    const int64_t rizazi0 = Rizazi();
    PressOk();
    co_await Tour.Until([] { return BoxStarts(TextBought); }, 8);
    Tour.Check("(30,31): result box 1901, the knife in the bag, - 5000",
               BoxStarts(TextBought) && BagItem(KnifeTable, KnifeIndex, 1) && rizazi0 == Rizazi() + 5000,
               Format("code {0}, rizazi {1} -> {2}", Auction().LastAuctionCode, rizazi0, Rizazi()));
    co_await Shot("12_bought");
    PressOk();
    co_await Tour.Wait(1.2);

    AuctionWindows().PickDivision(PotionDivision);
    co_await SearchGate();
    Auction().AuctionSearch(0);
    // The knife search left a page behind, so a page being there proves nothing. The wait also
    // compares the division of the shown search with the one just picked.
    co_await Tour.Until(
        [this] { return Lots().ShownPage() != nullptr && Lots().Shown && (*Lots().Shown)[0] == PotionDivision; }, 8);
    // The amount tells the two potion listings apart: the seller has one of 5 and one of a single
    // potion, and the latter must stay unsold for the settle run.
    const int pi = FirstOnPage(Lots().ShownPage(), [](const AuctionListing& listing) {
        return static_cast<int>(listing.Table) == PotionTable && listing.Dur == 5;
    });
    // The test for a hit comes first, so that -1 is never turned into an index.
    Tour.Check("(30,33): the 5 potions for 150", pi >= 0 && Lots().ShownPage()->Items[size_t(pi)].Price == 150);
    co_await Shot("13_search_potions");
    if (pi < 0) co_return;
    AuctionWindows().RowPressed(pi);
    AuctionWindows().PurchasePressed();
    co_await Tour.Until([] { return Box().has_value(); }, 3);
    PressOk();
    co_await Tour.Until([] { return BoxStarts(TextBought); }, 8);
    Tour.Check("the potions bought", BoxStarts(TextBought), Format("code {0}", Auction().LastAuctionCode));
    PressOk();
    ToggleInventory();
    co_await Shot("14_bag_after");
    ToggleInventory();
    AuctionWindows().CloseBuy();
}

Task<> ZqMailQa::Settle() {
    // Nothing is pressed before this wait: the box comes from the login itself, and it has to be
    // closed before the later boxes can be told apart.
    co_await Tour.Until([] { return BoxStarts(TextSoldAway); }, 10);
    Tour.Check("(30,26) at the login: box 2851 with both sales", BoxStarts(TextSoldAway), OneLine(Box().value_or("")));
    co_await Shot("01_settled_box");
    PressOk();
    co_await Tour.Until([this] { return !Post().Returns.empty(); }, 8);
    // The result is kept because it also decides whether the block below runs. Without a returned
    // mail the check fails, but the auction part still goes ahead.
    const bool returned = !Post().Returns.empty() && _app.App.Events.Has(EventKind::Mail);
    Tour.Check("(58,13) the returned mail queued, event kind 8", returned);
    if (returned) {
        co_await Shot("02_returned_event");
        const int64_t gold0 = Gold();
        Mail().ConfirmReturnedMail(Post().Returns.front()->Serial);
        // MailWindows() throws while the windows are missing, so the wait goes through SafeBool,
        // which lets it go on asking until they exist.
        co_await Tour.Until([this] { return TourHarness::SafeBool([this] { return MailWindows().ReadOpen(); }); }, 4);
        Tour.Check("returned mode: title 3028", MailWindows().ReadTitleText() == T(TextReturnedTitle));
        co_await Shot("03_returned_read");
        if (!Post().Current) throw std::logic_error("no returned mail shown");
        Mail().ReturnConfirm(*Post().Current);
        co_await Tour.Until([this] { return Post().Returns.empty(); }, 8);
        // The sender gets back the attached 100 gold and the postage: 1000 before must be 1105
        // after.
        Tour.Check("(58,15): gold + 100 + the 5 gold postage",
                   Post().Returns.empty() && Gold() == gold0 + 100 + Postage, Format("{0} -> {1}", gold0, Gold()));
        co_await Shot("04_returned_taken");
        MailWindows().CloseAll();
    }

    // The longest limit in this method, since the listing may still have to run out on the server
    // after the login.
    co_await Tour.Until([this] { return !Lots().Expired.empty(); }, 80);
    if (!Tour.Check("(30,27) / (30,38): the expired listing", !Lots().Expired.empty())) co_return;
    Tour.Check("event 3107 queued", _app.App.Events.Has(EventKind::Auction));
    co_await OpenAuction(RegisterMenu);
    // The same menu opens the register window in a different mode while an expired listing waits;
    // once it is listed again, the mode must be off, which the result check below tests.
    Tour.Check("re-register layout", AuctionWindows().RegisterOpen() && Lots().ReRegisterMode());
    co_await Shot("05_reregister");
    AuctionWindows().PressPickAll();
    co_await Shot("06_reregister_picked");
    AuctionWindows().PressReRegisterOk();
    co_await Tour.Until([] { return BoxStarts(TextReRegistered); }, 8);
    // Of the seller's three listings two were sold, so the one just listed again must be the sole
    // one left.
    Tour.Check("(30,37): result box 1910, listed again",
               BoxStarts(TextReRegistered) && Lots().Own.size() == 1 && !Lots().ReRegisterMode(),
               Format("own {0}", Lots().Own.size()));
    co_await Shot("07_reregister_result");
    PressOk();
    co_await Tour.Wait(1.2);

    co_await OpenAuction(RegisterMenu);
    // The price dialog is opened and closed without its OK, so no reprice is sent before the
    // cancel.
    AuctionWindows().PressPrice(0);
    co_await Tour.Wait(0.3);
    AuctionWindows().CloseDialog();
    const size_t own = Lots().Own.size();
    // Besides protecting front(), this keeps own - 1 below from wrapping around to a huge unsigned
    // number that the wait could never meet.
    if (own == 0) throw std::logic_error("no own listing to cancel");
    Auction().AuctionCancel(Lots().Own.front());
    co_await Tour.Until([this, own] { return Lots().Own.size() == own - 1; }, 8);
    Tour.Check("End (30,11): the listing closed, the potion free", own == Lots().Own.size() + 1);
    co_await Shot("08_cancelled");
    AuctionWindows().CloseRegister();
}

}  // namespace zq
