/*
 * Plays the seller's first run: it stocks the character through admin commands, mails part of the
 * stock to the peer and lists the rest at the broker, leaving the state that the buyer and settle
 * runs expect. The potions are counted through both methods: 20 given, 7 mailed, 5 listed, then 1
 * listed, which leaves 7 free. SellerMail therefore has to succeed before SellerAuction, whose
 * searches of the bag ask for stacks of 13 and then 8. Amounts and prices here are matched by
 * value in the buyer's checks, so a change has to be made on both sides.
 */
#include <algorithm>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/AuctionFeature.h"
#include "App/Features/MailFeature.h"
#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Text/Placeholders.h"
#include "Tours/MailAuction/ZqMailQa.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"
#include "UI/Windows/Mail/ZqMailWindows.h"

namespace zq {

Task<> ZqMailQa::SellerMail() {
    Tour.Admin("/gm as " + _name + " show me the gold 10000");
    Tour.Admin("/gm as " + _name + " show me the rizazi 100000");
    co_await Tour.Until([this] { return Gold() > 9999; }, 5);
    // Give gets a test of the bag, so the arrival is judged by the client's own items and not by
    // the reply to the command.
    co_await Give(std::string(PotionCode), 20, [this] { return BagItem(PotionTable, PotionIndex, 20) != nullptr; });
    co_await Give(std::string(KnifeCode), 1, [this] { return BagItem(KnifeTable, KnifeIndex, 1) != nullptr; });
    // Asking for at least 20 finds one stack that can cover the mail and the later listings;
    // smaller stacks held from before do not match.
    const HeldItem pot = BagItem(PotionTable, PotionIndex, 20);
    if (!pot) {
        Tour.Check("20 potions and a knife given", false);
        co_return;
    }
    if (!Tour.Check("20 potions and a knife given", BagItem(KnifeTable, KnifeIndex, 1) != nullptr)) co_return;

    Mail().ToggleMail();
    co_await Tour.Until([this] { return MailListOpen(); }, 5);
    Tour.Check("the game menu opens the mail list", MailListOpen());
    co_await Shot("01_list_empty");
    // The reference is used up to the attaching, with no wait in between; after the screenshot the
    // windows are asked for again.
    ZqMailWindows& windows = MailWindows();
    windows.OpenWrite();
    Tour.Check("write window replaces the list", windows.WriteOpen() && !windows.ListOpen());
    windows.SetReceiver(Peer);
    windows.SetTitle("Potions");
    windows.SetContent("Seven potions and 300 gold for the auction test.");
    windows.SetGoldText("300");
    windows.SetAttach(pot, 7);
    co_await Shot("02_write_filled");

    const int64_t gold0 = Gold();
    MailWindows().SendPressed();
    co_await Tour.Until([] { return Box().has_value(); }, 3);
    // The expected text is built from the same table entry with the postage filled in, so the box
    // must match as a whole, fee included.
    const std::string fee = Fill(FillStyle::Bare, T(TextFeeBox), int64_t{Postage});
    Tour.Check("the fee box 3042 (5 gold)", Box() == fee, Box().value_or(""));
    co_await Shot("03_fee_box");
    PressOk();
    co_await Tour.Until([] { return Box() == T(TextSent); }, 8);
    Tour.Check("box 2773 'Mail has been sent.'", Box() == T(TextSent), Format("error {0}", Mail().LastMailError));
    // Attached gold and postage both leave the purse: 10000 before must be 9695 after.
    Tour.Check("gold - 300 - 5", gold0 == Gold() + 300 + Postage, Format("{0} -> {1}", gold0, Gold()));
    // Looked up by serial, so that the count is that of the very stack mailed from: 20 - 7 = 13.
    const HeldItem left = Tour.Login().Step3.Items.Find(pot->Serial);
    Tour.Check("13 potions left in the stack", left && left->Dur == 13);
    Tour.Check("back on the list", MailWindows().ListOpen() && !MailWindows().WriteOpen());
    co_await Shot("04_sent");
    PressOk();
    MailWindows().CloseAll();
}

Task<> ZqMailQa::SellerAuction() {
    co_await OpenAuction(RegisterMenu);
    // The windows are asked for afresh after every frame that passes: none is held across a wait.
    const ZqAuctionWindows* aw = Auction().Windows();
    if (!Tour.Check("menu 19 opens the register window", aw && aw->RegisterOpen())) co_return;
    co_await Shot("05_register_empty");

    const HeldItem knife = BagItem(KnifeTable, KnifeIndex, 1);
    // The dialog's id is read only if the knife was accepted, because && stops at a refusal.
    Tour.Check("knife registered: dialog id 100", AuctionWindows().TryRegister(knife.get(), false) &&
                                                      AuctionWindows().DialogId() == ZqAuctionWindows::DialogNew);
    AuctionWindows().SetDialogValues(1, 5000);
    co_await Shot("06_register_dialog");
    const std::string feeText = AuctionWindows().FeeText().value_or("");
    // 0.1 % of 5000 is 5. The blank after the digit matters: without it a fee of 50 or 500 would
    // pass as well.
    Tour.Check("fee 0.1 % shown", feeText.starts_with("5 "), feeText);
    AuctionWindows().DialogOk();
    co_await Tour.Until([this] { return Lots().Own.size() == 1; }, 8);
    Tour.Check("(30,28): one listing", Lots().Own.size() == 1, Format("code {0}", Auction().LastAuctionCode));
    Tour.Check("the knife is marked listed", knife && Auction().IsAuctionListed(*knife));
    co_await Tour.Wait(1.2);

    // 13 is what the mail left in the stack. Listing 5 of them leaves 8.
    const HeldItem rest = BagItem(PotionTable, PotionIndex, 13);
    AuctionWindows().TryRegister(rest.get(), false);
    AuctionWindows().SetDialogValues(5, 100);
    AuctionWindows().DialogOk();
    co_await Tour.Until([this] { return Lots().Own.size() == 2; }, 8);
    // The size is tested before the second listing is touched. Its serial leads to the item in the
    // bag, which must now be a stack of its own holding just the 5 listed potions.
    const HeldItem part = Lots().Own.size() == 2 ? Tour.Login().Step3.Items.Find(Lots().Own[1]->Serial) : HeldItem();
    Tour.Check("5 potions listed (the stack split)", part && part->Dur == 5,
               Format("code {0}", Auction().LastAuctionCode));
    co_await Shot("07_registered");
    ToggleInventory();
    co_await Shot("08_bag_listed_mark");
    ToggleInventory();
    co_await Tour.Wait(1.2);

    // The reprice dialog's amount cannot be edited: only the price changes.
    AuctionWindows().PressPrice(1);
    // The price goes from 100 to 150, the figure that the buyer's run checks and that the sale is
    // made at.
    AuctionWindows().SetDialogValues(5, 150);
    co_await Shot("09_reprice_dialog");
    AuctionWindows().DialogOk();
    co_await Tour.Until([] { return BoxStarts(TextReprice); }, 8);
    Tour.Check("reprice box 1744 / 1745 / 1963", BoxStarts(TextReprice), Format("code {0}", Auction().LastAuctionCode));
    Tour.Check("the listing costs 150 now", Lots().Own.size() == 2 && Lots().Own[1]->Price == 150);
    co_await Shot("10_reprice_box");
    PressOk();
    co_await Tour.Wait(1.2);

    // At least 8 excludes the listed stack of 5 and finds the remainder of the split.
    const HeldItem last = BagItem(PotionTable, PotionIndex, 8);
    AuctionWindows().TryRegister(last.get(), false);
    // The buyer looks for an amount of 5 and so leaves this single potion alone; it is the listing
    // that the settle run needs to find expired.
    AuctionWindows().SetDialogValues(1, 999);
    AuctionWindows().DialogOk();
    co_await Tour.Until([this] { return Lots().Own.size() == 3; }, 8);
    Tour.Check("a third listing (1 potion for 999)", Lots().Own.size() == 3);
    AuctionWindows().CloseRegister();
    Tour.Check("X closes the register window", !AuctionWindows().RegisterOpen());
    co_await OpenAuction(TaxMenu);
    co_await Tour.Until([this] { return TourHarness::SafeBool([this] { return AuctionWindows().TaxOpen(); }); }, 6);
    // Read once through SafeBool and kept, so that the tax text is asked for only when the windows
    // are there; AuctionWindows() would throw otherwise.
    const bool tax = TourHarness::SafeBool([this] { return AuctionWindows().TaxOpen(); });
    Tour.Check("menu 34: (30,23) -> the tax window", tax, tax ? AuctionWindows().TaxText().value_or("") : "");
    co_await Shot("11_tax_window");
}

}  // namespace zq
