// The classic cash shop window on the sample game's layouts, skin and texts, over a model that the test fills.
#include <gtest/gtest.h>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Support/SampleGame.h"
#include "Support/ScopedPlatform.h"
#include "Support/UI/UiFixture.h"
#include "UI/CashShop/ZqCashShopWindow.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

// In these tests a Potion is a stack whose count is asked, and an Upper is a single piece.
constexpr auto Potion = ServerItemTable::Potion;
constexpr auto Upper = ServerItemTable::Upper;

/// One good of a test catalogue.
struct Offer {
    // The defaults make a plain potion at 100 credits with no rental, no set and no sale, so a
    // test names just what matters to it.
    ServerItemTable Table = Potion;
    uint16_t Index = 0;
    int32_t Price = 100;
    uint8_t Method = 0;
    // In seconds, and told as a rental when Method is 1: 172800 is 2 days.
    int32_t Lend = 0;
    int32_t SetRow = 0;
    bool OnSale = false;
};

// The handler is called directly, without a pointer position or a hit test, so a dimmed button has
// to refuse the click by itself. A null element fails the test, but the ASSERT leaves only this
// helper and the test runs on.
void Click(Element* element) {
    ASSERT_NE(element, nullptr);
    PointerEvent event{};
    ZqUiMouse::Of(*element).Left(event);
}

std::string Texted(int32_t id) {
    return ZqStep3Data::Text(id);
}

struct CashShopWindowTest : testing::Test {
    CashShopWindowTest() {
        // The language is global and a test below switches it, so each test starts from English.
        ZqLang::Set("en");
        Shop.Now = [this] { return Clock; };
        CashShopRequests requests;
        requests.Text = [](int32_t id) { return ZqStep3Data::Text(id); };
        requests.SendFrame = [this](const Bytes& frame) {
            Sent.push_back(frame);
            return Connected;
        };
        Window = std::make_unique<ZqCashShopWindow>(*Ui.Ui, Ui.Ui->Screen, Shop, std::move(requests));
    }
    ~CashShopWindowTest() override {
        // The last dialogs are kept outside the fixture. They are dropped here because a
        // destructor's body runs before the members go, so the canvas that they stand on still
        // exists.
        ZqUiKit::LastMessage.reset();
        ZqUiKit::LastQuantity.reset();
    }

    /// A new catalogue, in one part, store numbers from 1.
    void Goods(const std::vector<Offer>& offers) {
        ByteWriter out;
        const auto n = static_cast<uint8_t>(offers.size());
        out.U8(1).U32(++Version).U16(n).U8(0).U8(1).U8(n);
        uint16_t store = 0;
        for (const Offer& offer : offers) {
            out.U16(++store).U8(uint8_t(offer.Table)).U16(offer.Index).I32(offer.Price);
            // The order and width of the fields are the wire format: each record is 48 bytes. A
            // sale sets two places, 10 right after the price and 1 in the last four bytes.
            out.U8(offer.OnSale ? 10 : 0).U8(1).U8(offer.Method).I32(offer.Lend);
            out.I32(offer.SetRow).Fill(24).I32(offer.OnSale ? 1 : 0);
        }
        ASSERT_TRUE(Shop.OnCatalogPart(out.Take()));
    }
    // All n goods are the same potion and differ only in store number, so their cells show the
    // same name.
    void Goods(int n, int32_t price = 100) { Goods(std::vector<Offer>(size_t(n), Offer{.Price = price})); }

    ScopedPlatform Platform;
    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    ZqCashShop Shop;
    double Clock = 0;
    uint32_t Version = 0;
    bool Connected = true;
    std::vector<Bytes> Sent;
    std::unique_ptr<ZqCashShopWindow> Window;
};

TEST_F(CashShopWindowTest, APageShowsItsGoodsInCellsAndThePagerFollows) {
    Goods(3);
    EXPECT_EQ(Window->Root(), nullptr) << "nothing is built before it is shown";
    Window->Show();
    ASSERT_TRUE(Window->Open());
    // The window is 706 x 674 in 1280 x 720: 574 / 2 = 287 across and 46 / 2 = 23 down, negative
    // because y grows upwards.
    EXPECT_EQ(Window->Root()->Layout().Position, Vec2(287, -23)) << "centred";
    const std::string potion = ZqStep3Data::ItemOf(Potion, 0)->Name();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Window->CellName(i), potion) << i;
    EXPECT_EQ(Window->CellName(5), std::nullopt);
    Window->ClickCell(5);
    EXPECT_FALSE(Shop.Selected);
    EXPECT_EQ(Window->PageText(), "1 / 1");
    EXPECT_EQ(Window->CreditsText(), "") << "the balance is not known yet";
    EXPECT_FALSE(ZqUiKit::Enabled(Window->PrevButton()));
    EXPECT_FALSE(ZqUiKit::Enabled(Window->NextButton()));
    Click(Window->NextButton());
    EXPECT_EQ(Shop.Page, 0) << "a dimmed pager button does nothing";

    // A page holds 8 cells: 10 goods make 2 pages, and the second has goods in cells 0 and 1.
    Goods(10);
    Shop.SetCredits(12345);
    EXPECT_EQ(Window->CreditsText(), "12,345");
    EXPECT_EQ(Window->PageText(), "1 / 2");
    EXPECT_TRUE(ZqUiKit::Enabled(Window->NextButton()));
    Click(Window->NextButton());
    EXPECT_EQ(Window->PageText(), "2 / 2");
    EXPECT_TRUE(Window->CellName(1));
    EXPECT_FALSE(Window->CellName(2));
    EXPECT_TRUE(ZqUiKit::Enabled(Window->PrevButton()));
    EXPECT_FALSE(ZqUiKit::Enabled(Window->NextButton()));

    // Each opening asks for the goods list; closing a closed window does nothing.
    Window->Close();
    Window->Close();
    Window->Toggle();
    EXPECT_TRUE(Window->Open());
    // Two frames: one from Show and one from Toggle. Filling the catalogue, paging and closing
    // sent nothing.
    EXPECT_EQ(Sent, std::vector<Bytes>(2, ZqCashShopFeed::BuildGoodsList()));
}

TEST_F(CashShopWindowTest, TheFrameCarriesTheTitleAndTheBalancesCaptionInThePlayersLanguage) {
    // The window writes no title or caption of its own: the sample game letters both into the frame, a picture for
    // each language, over the language-free frame of the skin.
    const SpritePtr plain = Ui.Ui->Skin.Get(ZqSpriteRef{ZqCashShopWindow::Pack, 0, 0});
    ASSERT_NE(plain, nullptr);
    std::vector<SpritePtr> shown;
    for (const std::string_view language : {"en", "uk"}) {
        ZqLang::Set(language);
        ZqCashShopWindow window(*Ui.Ui, Ui.Ui->Screen, Shop, {});
        window.Show();
        ASSERT_NE(window.Root(), nullptr);
        const Element* frame = window.Root()->Find("frame");
        ASSERT_NE(frame, nullptr);
        const SpritePtr lettered = Ui.Ui->Skin.Lettered({ZqCashShopWindow::Pack, 0, 0}, language);
        ASSERT_NE(lettered, nullptr) << language;
        EXPECT_EQ(frame->As<CanvasImage>()->GetSprite(), lettered) << language;
        // The lettered picture has to match the size of the frame it replaces, or the controls
        // placed over it would no longer fit.
        EXPECT_EQ(Ui.Ui->Skin.Size("lang/" + std::string(language) + "/CashShop", 0, 0), Ui.Ui->Skin.Size(30, 0, 0));
        for (const std::string_view id : {"title", "credits_label"})
            EXPECT_EQ(window.Root()->FindDeep(id), nullptr) << id;
        shown.push_back(lettered);
        window.Destroy();
    }
    // Equal pictures would mean that both languages got the same lettering, which the checks in
    // the loop could not show.
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[0], plain);

    // A window built in one language takes the other's lettering when the player switches while it stands.
    ZqLang::Set("en");
    ZqCashShopWindow window(*Ui.Ui, Ui.Ui->Screen, Shop, {});
    window.Show();
    for (const std::string_view language : {"uk", "en"}) {
        ZqLang::Set(language);
        EXPECT_EQ(window.Root()->Find("frame")->As<CanvasImage>()->GetSprite(),
                  Ui.Ui->Skin.Lettered({ZqCashShopWindow::Pack, 0, 0}, language))
            << "after a switch to " << language;
    }
    window.Destroy();
    ZqLang::Set("en");
}

TEST_F(CashShopWindowTest, NamesTellRentalDaysAndUnknownItems) {
    const std::string potion = ZqStep3Data::ItemOf(Potion, 0)->Name();
    // Whole days are counted: 86399 seconds is one short of a day and adds nothing, 172800 / 86400
    // adds 2 days, and with Method 0 the same time is ignored. An item missing from the tables is
    // named by table number and index.
    const struct {
        Offer Good;
        std::string Name;
    } cases[] = {
        {{.Method = 1, .Lend = 86399}, potion},
        {{.Method = 1, .Lend = 172800}, potion + " (2 days)"},
        {{.Method = 0, .Lend = 172800}, potion},
        {{.Table = ServerItemTable::Shoes, .Index = 15000}, "#3/15000"},
    };
    for (const auto& [offer, name] : cases) {
        CashGood good{.Table = offer.Table, .Index = offer.Index, .Method = offer.Method, .Lend = offer.Lend};
        EXPECT_EQ(Window->GoodName(good), name);
    }
}

TEST_F(CashShopWindowTest, TheNoticeTellsTheEventByStatusAndKind) {
    using Kind = CashEventKind;
    // Status 2 gives the hours, 3 and 4 a text that is shown, and 5 a text of its kind that stays
    // hidden, as do 0, 1 and 6 with another. Hours from 12 on are written less 12 after PM, so
    // 12:00 reads PM00:00 and 18:30 reads PM06:30, while 0:05 reads AM00:05.
    const struct {
        Kind K;
        uint8_t Status, Hour0, Minute0, Hour1, Minute1;
        int32_t Text;  // 0 for the time range
        std::string Range;
        bool Shown;
    } cases[] = {
        {Kind::Discount, 2, 9, 0, 18, 30, 0, "AM09:00 - PM06:30", true},
        {Kind::Set, 2, 0, 5, 12, 0, 0, "AM00:05 - PM00:00", true},
        {Kind::OnePlusOne, 3, 0, 0, 0, 0, 3205, "", true},
        {Kind::Set, 4, 0, 0, 0, 0, 3206, "", true},
        {Kind::Discount, 5, 0, 0, 0, 0, 3207, "", false},
        {Kind::OnePlusOne, 5, 0, 0, 0, 0, 3209, "", false},
        {Kind::Set, 5, 0, 0, 0, 0, 3210, "", false},
        {Kind::Discount, 0, 0, 0, 0, 0, 3208, "", false},
        {Kind::OnePlusOne, 1, 0, 0, 0, 0, 3211, "", false},
        {Kind::Set, 6, 0, 0, 0, 0, 3212, "", false},
    };
    for (const auto& c : cases) {
        // The row lists each hour with its minute, but the period takes both hours first, as
        // designated initialisers must follow the order of declaration.
        const CashEventInfo event{
            .Kind = c.K,
            .Status = c.Status,
            .Period = {.Hour0 = c.Hour0, .Hour1 = c.Hour1, .Minute0 = c.Minute0, .Minute1 = c.Minute1}};
        const auto [text, shown] = ZqCashSaleNotice::EventText(event, Texted);
        const std::string wanted = c.Text ? std::string(Trim(Texted(c.Text))) : c.Range;
        // Guards the comparison: with a missing text both sides could be empty and agree.
        EXPECT_FALSE(wanted.empty());
        EXPECT_EQ(text, wanted) << int(c.Status);
        EXPECT_EQ(shown, c.Shown) << int(c.Status);
    }

    // The notice stands at the screen's right edge and needs no main window; a later event replaces it.
    Window->OnEvent({.Kind = Kind::Discount, .Status = 3});
    EXPECT_EQ(Window->Root(), nullptr);
    const ZqCashSaleNotice& notice = Window->Notice();
    ASSERT_TRUE(notice.Shown());
    // The notice is 175 x 63 and leaves 50 below it: its upper edge is 720 - 63 - 50 = 607 down
    // from the top of the screen.
    EXPECT_EQ(notice.Root()->Layout().Position, Vec2(1280 - 175, -(720 - 63 - 50)));
    EXPECT_EQ(notice.Text(), Trim(Texted(3205)));
    Window->OnEvent({.Kind = Kind::Discount, .Status = 5});
    EXPECT_FALSE(notice.Shown());
    EXPECT_EQ(notice.Text(), Trim(Texted(3207)));
    Window->Destroy();
    EXPECT_EQ(notice.Root(), nullptr) << "the notice goes with its window";
}

TEST_F(CashShopWindowTest, TheEventDropDownOffersTheEventsOnAndLeadsToThem) {
    Goods({{.SetRow = 1}, {.SetRow = 2}});
    Window->Show();
    EXPECT_FALSE(Window->EventCombo()->Head->ActiveSelf()) << "no event on";
    EXPECT_TRUE(Window->EventNames().empty());

    Goods({{.SetRow = 1}, {.SetRow = 2, .OnSale = true}});
    Shop.OnePlusOn = Shop.SetOn = true;
    // The switches are set on the model directly, which tells nobody; Bump makes the window read
    // them.
    Shop.Bump();
    EXPECT_TRUE(Window->EventCombo()->Head->ActiveSelf());
    EXPECT_EQ(Window->EventNames(), (std::vector<std::string>{Texted(3325), "OnePlus", Texted(3326)}))
        << "one good on sale offers the sale without the discount switch";
    Window->PickEvent(1);
    EXPECT_EQ(Shop.Category, ZqCashShop::CatOnePlus);
    Window->PickEvent(0);
    EXPECT_EQ(Shop.Category, ZqCashShop::CatDiscount);
    Window->PickEvent(3);
    EXPECT_EQ(Window->EventPick(), 0) << "out of range is ignored";
    Window->PickEvent(2);
    EXPECT_TRUE(Window->SetShown());
    EXPECT_EQ(Shop.Category, ZqCashShop::CatDiscount) << "the set row leaves the category";
    EXPECT_EQ(Window->Combo(0)->HeadLabel->Text(), "") << "the category list holds 0 to 14 only";
}

TEST_F(CashShopWindowTest, TheBoardBuysTheChosenGoodOnceAndAsksTheCountOfAStack) {
    Goods({{.Table = Upper, .Index = 0, .Price = 300}, {.Table = Potion, .Index = 0, .Price = 300}});
    Window->Show();
    Sent.clear();
    Window->ClickCell(0);
    ASSERT_TRUE(Window->BuyBoardShown());
    EXPECT_FALSE(ZqUiKit::LastQuantity && ZqUiKit::LastQuantity->Open()) << "no count for a single piece";
    EXPECT_FALSE(Window->BuyButton(0)->HitTarget);
    EXPECT_FALSE(Window->BuyButton(1)->HitTarget);
    EXPECT_TRUE(Window->BuyButton(2)->HitTarget);

    Window->PressBuyNow();
    EXPECT_TRUE(Sent.empty()) << "the balance is not known";
    // The balance must be set before the click, since the click opens the count with its limit:
    // 1000 / 300 gives 3.
    Shop.SetCredits(1000);
    Window->ClickCell(1);
    ASSERT_TRUE(ZqUiKit::LastQuantity && ZqUiKit::LastQuantity->Open());
    EXPECT_EQ(ZqUiKit::LastQuantity->Max, 3) << "what 1000 credits buy at 300";
    // Answers outside the range are pulled in: 50 becomes 3 and -2 becomes 1. A count of 2 costs 2
    // x 300 = 600.
    ZqUiKit::LastQuantity->Ok(50);
    EXPECT_EQ(Shop.Count, 3);
    ZqUiKit::LastQuantity->Ok(-2);
    EXPECT_EQ(Shop.Count, 1);
    ZqUiKit::LastQuantity->Ok(2);
    EXPECT_NE(Window->BuyInfo().find("600"), std::string::npos) << Window->BuyInfo();

    Window->PressBuyNow();
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0][2], 57);
    EXPECT_EQ(Sent[0][3], 3);
    EXPECT_FALSE(ZqUiKit::Enabled(Window->BuyButton(2))) << "waiting for the answer";
    Window->ClickCell(0);
    EXPECT_EQ(Window->GoodName(*Shop.Selected), ZqStep3Data::ItemOf(Potion, 0)->Name()) << "no new choice meanwhile";
    Window->PressBuyNow();
    EXPECT_EQ(Sent.size(), 1u);

    // A request that cannot be sent leaves nothing waiting.
    Shop.BusyUntil = -1;
    Connected = false;
    Window->PressBuyNow();
    EXPECT_EQ(Sent.size(), 2u);
    EXPECT_FALSE(Shop.Busy());

    // A good dearer than the balance says so.
    Shop.SetCredits(100);
    Window->ClickCell(0);
    Window->PressBuyNow();
    ASSERT_TRUE(ZqUiKit::LastMessage && ZqUiKit::LastMessage->Open());
    EXPECT_EQ(ZqUiKit::LastMessage->Text, Texted(2712));
    EXPECT_EQ(Sent.size(), 2u);
    Window->Close();
    EXPECT_TRUE(ZqUiKit::LastMessage->Open()) << "closing the window leaves its answer standing";
}

TEST_F(CashShopWindowTest, TheSetWindowPicksModesAndBuysWhatTheBalanceCovers) {
    Goods({{.Price = 100, .SetRow = 1}, {.Price = 200, .SetRow = 2}, {.Price = 300, .SetRow = 3}});
    Window->Show();
    // The main window's right edge now meets the screen's, so a set window placed beside it would
    // fall outside; at 309 wide it has to start at x = 971.
    Window->Root()->SetPosition({1280 - 706, -10});
    Window->ShowSet();
    ASSERT_TRUE(Window->SetShown());
    EXPECT_EQ(Window->SetRoot()->Layout().Position, Vec2(1280 - 309, -10)) << "pulled back onto the screen";
    EXPECT_EQ(Window->SetTexts().substr(0, 4), "15 %");

    Element* mode1 = Window->SetRoot()->FindDeep("mode_button1");
    ASSERT_NE(mode1, nullptr);
    Click(mode1);
    EXPECT_EQ(Shop.SetMode, 1);
    // A second press on the same button leaves mode 1 and returns to mode 3.
    Click(mode1);
    EXPECT_EQ(Shop.SetMode, 3);

    Sent.clear();
    Element* buy = Window->SetRoot()->FindDeep("purchase_button");
    Click(buy);
    EXPECT_TRUE(Sent.empty()) << "nothing picked";
    for (int slot = 0; slot < 3; ++slot) {
        // The goods have set rows 1, 2 and 3, one for each slot, so entry 0 of each list is
        // enough.
        Window->SetCombo(slot)->Open();
        Window->SetCombo(slot)->Choose(0);
    }
    // 100 + 200 + 300 = 600, less 15 % (90) makes 510.
    EXPECT_EQ(Window->SetTexts(), "15 %|List price: 600|Set price: 510");
    Shop.SetCredits(500);
    Click(buy);
    ASSERT_TRUE(ZqUiKit::LastMessage && ZqUiKit::LastMessage->Open());
    EXPECT_EQ(ZqUiKit::LastMessage->Text, Texted(3113));
    // Exactly the set price is enough. One frame in Sent also shows that neither earlier click
    // sent anything.
    Shop.SetCredits(510);
    Click(buy);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0][3], 3);

    Window->Close();
    EXPECT_FALSE(Window->SetShown()) << "the set window goes with the main window";
}

}  // namespace
}  // namespace zq
