// The auction windows' own rules: the price field and its limits, the page list, the fee cap of re-listing and the
// filters of the buy window. The requests are caught.
#include <gtest/gtest.h>

#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Files.h"
#include "Support/SampleGame.h"
#include "Support/UI/QuietAuction.h"
#include "Support/UI/UiFixture.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"

namespace zq {
namespace {

// The windows work on the fixture's auction and character, so a test plays the server by changing
// _auction or calling OnSearch, and drives the windows by their own methods. Messages,
// registrations and searches end up in lists instead of going out.
class AuctionWindowsTest : public ::testing::Test {
protected:
    AuctionWindowsTest() {
        // The texts and the item are written before any window is made. The messages that the
        // tests expect, such as "too high" and "fee cap", are these entries.
        _ui.Data.Write("texts.json", R"({"10": "Rizazi", "3344": "too high", "3349": "fee cap"})");
        _ui.Data.WriteItems({{ClientItemTable::Ore, R"([{"i": 0, "n": "Ironstone", "dur": 99, "tr": 1}])"}});
        _character.BagNum = 1;
        _character.Rizazi = 1000;
        // One stack of 20 with serial 1, which the tests look up by that serial to list it.
        _character.Inventory.Insert(StorageCode::Bag, ServerItemTable::Ore, 0, 1, 20, 0);
    }

    /// On the HUD, or on the fixture's own UI, whose frames carry the keys and the pointer.
    std::unique_ptr<ZqAuctionWindows> Make(bool onFixture = false) {
        ZqAuctionWindows::Services services = QuietAuctionServices();
        services.Say = [this](const std::string& text) { _said.push_back(text); };
        ZqAuctionWindows::Requests ask = QuietAuctionRequests();
        // Keeps the amount and the price; the item and the last flag are dropped.
        ask.Register = [this](const InvItem&, int amount, uint32_t price, bool) {
            _registered.emplace_back(amount, price);
        };
        ask.Search = [this](int page) { _searched.push_back(page); };
        ZqUi& ui = onFixture ? *_ui.Ui : _hud.Ui;
        Element& root = onFixture ? _ui.Ui->Screen : *_hud.Root();
        return std::make_unique<ZqAuctionWindows>(ui, root, _auction, _character, std::move(services), std::move(ask));
    }
    /// Types into the price field as the keyboard does: the whole text at once.
    void Type(ZqAuctionWindows& windows, std::string_view text) { windows.DialogPriceField()->SetText(text, true); }
    std::vector<std::string> PagerTexts(ZqAuctionWindows& windows) {
        std::vector<std::string> texts;
        // The pager's children are taken to be labels without a check, the "..." at either end
        // included.
        Element& pager = *windows.BuyRoot()->Find("page_list");
        for (size_t i = 0; i < pager.ChildCount(); ++i)
            texts.push_back(pager.Child(i).As<Label>()->Text());
        return texts;
    }

    UiFixture _ui{{1280, 720}};
    // Takes its skin from _ui, which therefore has to be declared first.
    ZqHud _hud{*_ui.Skin, ""};
    Step3Model _character{[] { return int64_t{0}; }};
    ZqAuction _auction;
    std::vector<std::string> _said;
    std::vector<std::pair<int, uint32_t>> _registered;
    std::vector<int> _searched;
};

TEST_F(AuctionWindowsTest, ThePriceFieldShowsSeparatorsAndKeepsWithinTheLimitOfItsCurrency) {
    const auto windows = Make();
    windows->OpenRegister();
    ASSERT_TRUE(windows->TryRegister(_character.Items.Find(1).get(), true));
    ASSERT_EQ(windows->DialogId(), ZqAuctionWindows::DialogNew);
    struct Case {
        std::string_view Typed, Shown;
    };
    // 3000000000 still fits into 32 unsigned bits, so it is the price limit that cuts it to
    // 2,000,000,000 and not an overflow. It is also the one case that speaks, which is why a
    // single message is expected afterwards.
    for (const Case& c : {Case{"12345", "12,345"}, Case{"", ""}, Case{"0", "0"}, Case{"3000000000", "2,000,000,000"}}) {
        Type(*windows, c.Typed);
        EXPECT_EQ(windows->DialogPriceText(), c.Shown) << c.Typed;
    }
    EXPECT_EQ(_said, std::vector<std::string>{"too high"});
    EXPECT_FALSE(windows->DialogHasCurrencyChoice()) << "no credits before the options allow them";

    _auction.Options = market_options{.Flags = 2, .CoinRizazi = 1000, .CoinMaxPrice = 500};
    // The dialog is opened again after the options change, and this time it offers the choice of
    // currency.
    ASSERT_TRUE(windows->TryRegister(_character.Items.Find(1).get(), true));
    ASSERT_TRUE(windows->DialogHasCurrencyChoice());
    // With credits chosen the limit is CoinMaxPrice, so 600 becomes 500 and the message names that
    // range.
    windows->SetDialogCoin(true);
    Type(*windows, "600");
    EXPECT_EQ(windows->DialogPriceText(), "500");
    EXPECT_EQ(_said.back(), "Price in credits: 1 to 500");
    // 999 is more than the stack of 20, and the amount is cut to it on the way to the request. The
    // price of 300 lies within the limit of 500 and goes through as it is.
    windows->SetDialogValues(999, 300);
    windows->DialogOk();
    ASSERT_EQ(_registered.size(), 1u);
    EXPECT_EQ(_registered[0], (std::pair<int, uint32_t>{20, 300})) << "the amount is cut to what the bag holds";
}

/// The listing dialog offers the whole stack: an amount typed at once, or after a click into the field, replaces the
/// offer, and is what goes up for sale.
TEST_F(AuctionWindowsTest, AnAmountTypedIntoTheListingDialogReplacesTheOfferedStack) {
    // Made on the fixture's own UI, because the typed key and the click arrive through its frames.
    const auto windows = Make(true);
    windows->OpenRegister();
    // The first pass relies on the field being ready for typing as soon as the dialog opens, the
    // second on a click leaving its text selected. Without the selection the 5 would be added to
    // the 20 instead of replacing it.
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "after a click into the field" : "as the dialog opens");
        // Both passes register once, so the list is emptied to let the count of one hold for the
        // second as well.
        _registered.clear();
        ASSERT_TRUE(windows->TryRegister(_character.Items.Find(1).get(), true));
        _ui.Frame();
        InputField& amount = *windows->DialogAmountField();
        ASSERT_EQ(amount.Text(), "20");
        if (click) _ui.Click(&amount.GetElement());
        _ui.Input.Type("5");
        // The typed character reaches the field during this frame, so the text is read after it.
        _ui.Frame();
        EXPECT_EQ(amount.Text(), "5");
        Type(*windows, "300");
        windows->DialogOk();
        ASSERT_EQ(_registered.size(), 1u);
        EXPECT_EQ(_registered[0], (std::pair<int, uint32_t>{5, 300}));
    }
}

TEST_F(AuctionWindowsTest, ThePageListShowsTwelvePagesAroundTheCurrentOneAndAtMostAHundred) {
    const auto windows = Make();
    windows->OpenBuy();
    // Plays the server's answer to a search for that page and returns what the pager then shows.
    // Pages count from 0 here and from 1 in the labels.
    const auto show = [&](uint8_t page, uint32_t pages) {
        AuctionPage shown{.Division = 9, .Page = page, .MaxPage = pages};
        _auction.OnSearch(&shown, {9, 0, 0, 0, page}, 0);
        return PagerTexts(*windows);
    };
    // Page 19 is labelled [20]. Twelve labels, five before it and six after, run from [15] to
    // [26], with "..." at both ends because pages are left out on both sides.
    std::vector<std::string> around = {"..."};
    for (int p = 15; p <= 26; ++p)
        around.push_back("[" + std::to_string(p) + "]");
    around.push_back("...");
    EXPECT_EQ(show(19, 37), around);
    // At the first page nothing is left out before it: [1] to [12] and one "..." make 13 entries.
    const std::vector<std::string> first = show(0, 37);
    EXPECT_EQ(first.front(), "[1]");
    EXPECT_EQ(first.size(), 13u);
    EXPECT_EQ(first.back(), "...");
    // Page 99 is the hundredth and last, so no "..." follows it.
    EXPECT_EQ(show(99, 500).back(), "[100]") << "a page count above a hundred counts as a hundred";
}

TEST_F(AuctionWindowsTest, PickingAllStopsAtTheListingWhoseFeeWouldPassTheCap) {
    _auction.FeeRate = 255;
    // The three listings have the same price, so it is the running sum of their fees that decides:
    // two fit under the cap and the third would pass it, which leaves it unpicked and gives one
    // message.
    for (uint32_t regist = 1; regist <= 3; ++regist)
        _auction.Expired.push_back(std::make_shared<AuctionOwn>(AuctionOwn{1, regist, 3'000'000'000u}));
    const auto windows = Make();
    windows->OpenRegister();
    windows->PickAll(true);
    EXPECT_TRUE(_auction.Expired[0]->Picked && _auction.Expired[1]->Picked);
    EXPECT_FALSE(_auction.Expired[2]->Picked);
    EXPECT_EQ(_said, std::vector<std::string>{"fee cap"});
    // With listings still picked the ordinary close is refused, while ForceClose goes through
    // regardless.
    windows->CloseRegister();
    EXPECT_TRUE(windows->RegisterOpen()) << "the re-listing must be answered first";
    windows->ForceClose();
    EXPECT_FALSE(windows->RegisterOpen());
}

TEST_F(AuctionWindowsTest, ADivisionRemembersItsChoiceAndTheSameSearchAgainGoesByRefresh) {
    const auto windows = Make();
    windows->OpenBuy();
    EXPECT_FALSE(windows->SearchEnabled());
    windows->PickDivision(9);
    EXPECT_TRUE(windows->SearchEnabled()) << "a division of one class and sub-class is searched at once";
    windows->PickDivision(0);
    EXPECT_FALSE(windows->SearchEnabled()) << "the weapons need a class first";
    // Combo 1 sets the class and leaves the sub-class at -1, not chosen; combo 2 then sets the
    // sub-class.
    windows->PickCombo(1, 2);
    EXPECT_EQ(_auction.SubClass, -1);
    windows->PickCombo(2, 3);
    // Leaving for another division and coming back has to bring class 2 and sub-class 3 back
    // without picking them again.
    windows->PickDivision(3);
    windows->PickDivision(0);
    EXPECT_EQ(_auction.Class, 2);
    EXPECT_EQ(_auction.SubClass, 3);
    AuctionPage page{.Division = 0, .Class = 2, .SubClass = 3};
    // The answer is for exactly the division, class and sub-class now chosen, so the search button
    // goes off; a different choice would be a new search.
    _auction.OnSearch(&page, {0, 2, 3, 0, 0}, 0);
    EXPECT_FALSE(windows->SearchButtonEnabled());
}

TEST_F(AuctionWindowsTest, AfterDestroyTheReadOutsReachNoPartOfTheGoneWindows) {
    const auto windows = Make();
    windows->OpenBuy();
    windows->ShowTax(5, "Wardens");
    windows->PickDivision(9);
    // The button has to be on before Destroy, or finding it off afterwards would prove nothing.
    ASSERT_TRUE(windows->SearchButtonEnabled());
    windows->Destroy();
    // After Destroy the read-outs answer with null, false or no value instead of following
    // pointers to elements that are gone.
    EXPECT_EQ(windows->SearchButton(), nullptr);
    EXPECT_EQ(windows->PurchaseButton(), nullptr);
    EXPECT_FALSE(windows->SearchButtonEnabled());
    EXPECT_FALSE(windows->MyListingsShown());
    EXPECT_EQ(windows->TaxText(), std::nullopt);
    EXPECT_EQ(windows->RowName(0), std::nullopt);
    windows->OpenBuy();
    EXPECT_TRUE(windows->BuyOpen()) << "the window is built anew";
    // The division picked before Destroy still counts, so the new window can search without
    // another choice.
    EXPECT_TRUE(windows->SearchButtonEnabled());
}

TEST_F(AuctionWindowsTest, ANewPriceOfAnExpiredListingGoesIntoTheListingThatStandsWhenOkIsPressed) {
    // Registration 41 at a price of 900; the number is what ties the open dialog to the listing.
    _auction.Expired.push_back(std::make_shared<AuctionOwn>(AuctionOwn{1, 41, 900}));
    const auto windows = Make();
    windows->OpenRegister();
    windows->PricePressed(0);
    ASSERT_EQ(windows->DialogId(), ZqAuctionWindows::DialogReprice);
    EXPECT_TRUE(_auction.Expired[0]->Picked) << "pressing the price of an unpicked listing picks it";
    EXPECT_TRUE(windows->DialogAmountField()->ReadOnly);
    // The server tells the expired listings again while the dialog is open: new records, the same registration.
    _auction.Expired = {std::make_shared<AuctionOwn>(AuctionOwn{1, 41, 900})};
    // The record that the dialog was opened for has been replaced, so OK has to look the listing
    // up by its registration and write the 700 into the new one.
    windows->SetDialogValues(1, 700);
    windows->DialogOk();
    EXPECT_EQ(_auction.Expired[0]->Price, 700u);
    // 0 means that no dialog is open.
    EXPECT_EQ(windows->DialogId(), 0);
}

/// The label under `root` that shows `text`, or null.
Label* LabelShowing(Element& root, const std::string& text) {
    // Tests the element itself and then its children, depth first, so of several labels with the
    // same text the first in tree order is returned. The text has to match in full.
    if (Label* label = root.As<Label>(); label && label->Text() == text) return label;
    for (size_t i = 0; i < root.ChildCount(); ++i)
        if (Label* found = LabelShowing(root.Child(i), text)) return found;
    return nullptr;
}

// The hint under the listings has room for two lines; a third one would lie on the box's lower edge.
TEST_F(AuctionWindowsTest, TheSampleGamesListingHintsFitTheirTwoLinesInEveryLanguage) {
    // The sample game's language files are copied into the fixture's data. Rescan comes after the
    // copying and before the first Set, so that the languages are known when they are chosen.
    const Path game = SampleGameFolder() / "ZqData";
    for (const char* file : {"en.json", "uk.json", "languages.json"})
        _ui.Data.Write(std::string("lang/") + file, Files::ReadText(game / "lang" / file));
    ZqLang::Rescan();
    for (const char* language : {"en", "uk"}) {
        ZqLang::Set(language);
        for (const bool expired : {false, true}) {
            SCOPED_TRACE(std::string(language) + (expired ? " expired" : " own"));
            // An expired listing makes the window show the other hint, so the list is emptied and
            // filled anew before the window is built.
            _auction.Expired.clear();
            if (expired) _auction.Expired.push_back(std::make_shared<AuctionOwn>(AuctionOwn{1, 41, 900}));
            const auto windows = Make();
            windows->OpenRegister();
            // Looked up after the language is set, so this is the wording that the window should
            // show.
            const std::string hint = ZqStep3Data::Text(expired ? 3347 : 3348);
            ASSERT_FALSE(hint.empty());
            Label* label = LabelShowing(*windows->RegisterRoot(), hint);
            ASSERT_NE(label, nullptr) << hint;
            const Vec2 box = label->Owner()->Layout().SizeDelta;
            // The width is what the text is wrapped to in the measurement below, so a box without
            // one would make the height meaningless.
            ASSERT_GT(box.x, 0);
            // Measures the hint wrapped to the box's width; a wording that needs one line too many
            // comes out higher than the box.
            EXPECT_LE(label->Measure(box.x).y, box.y) << hint;
            windows->ForceClose();
        }
    }
    // The language is global, so later tests get English back.
    ZqLang::Set("en");
}

}  // namespace
}  // namespace zq
