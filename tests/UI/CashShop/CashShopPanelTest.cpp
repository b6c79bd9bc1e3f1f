/*
 * Runs the cash shop panel against a real shop model and looks at what the player would see and
 * what would go to the server. Catalogues enter the model as raw bytes and the balance through
 * SetCredits; the panel follows both without being shown again. Clicks and button presses go to
 * the panel, and the frames that it sends land in Sent. Two plain tests cover its placing and its
 * saved recent list. Preferences pass through Settings from one panel to the next.
 */
#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/ScrollView.h"
#include "Game/Presentation/ZqHudRules.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Platform/Settings.h"
#include "Support/UI/UiFixture.h"
#include "Support/View/SoundFixture.h"
#include "UI/CashShop/ZqCashShopPanel.h"
#include "UI/Kit/ZqBrandWidgets.h"

namespace zq {
namespace {

TEST(CashShopPanelPlace, IsCentredAndNeverEnlarged) {
    // The panel measures 1000 x 620: the rest of 1280 x 720, halved, gives 140 and 50. At 800 x
    // 600 the width limits the scale to 0.8, the height becomes 496 and (600 - 496) / 2 leaves 52.
    const auto [scale, at] = ZqCashShopPanel::Centre(1280, 720);
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(at, Vec2(140, 50));
    const auto [small, corner] = ZqCashShopPanel::Centre(800, 600);
    EXPECT_FLOAT_EQ(small, 0.8f);
    EXPECT_EQ(corner, Vec2(0, 52));
}

TEST(CashShopPanelPrefs, ASavedRecentListKeepsNumbersOnceAndSkipsTheRest) {
    std::vector<uint16_t> recent;
    // "x" is no number, the second 7 is a duplicate and 65536 is one more than 16 bits hold.
    ZqCashShopPanel::ReadRecent("7,x,7,65536,12", recent);
    EXPECT_EQ(recent, (std::vector<uint16_t>{7, 12}));
    std::vector<uint16_t> full;
    ZqCashShopPanel::ReadRecent("1,2,3,4,5,6,7,8,9,10,11,12,13", full);
    EXPECT_EQ(full.size(), size_t{ZqCashShop::RecentMax});
}

/// The panel on the screen of a 1280 x 720 canvas, over a model that the test fills and whose requests it catches.
struct CashShopPanelTest : testing::Test {
    CashShopPanelTest() {
        ZqBrand::LoadFonts(Ui.Ui.get());
        // Time is the test's own and stays at 0, so a wait for the server does not run out by
        // itself; the tests end one by setting BusyUntil to -1.
        Shop.Now = [this] { return Clock; };
        CashShopRequests requests;
        requests.Text = [](int32_t id) { return ZqStep3Data::Text(id); };
        requests.SendFrame = [this](const Bytes& frame) {
            // The frame is recorded whatever the result, so a send that fails still adds to Sent.
            Sent.push_back(frame);
            return Connected;
        };
        Panel = std::make_unique<ZqCashShopPanel>(*Ui.Ui, Ui.Ui->Screen, Shop, std::move(requests));
    }

    /// A new catalogue, in one part, of n goods at that price each, store numbers from 1.
    void Goods(int n, int32_t price = 100) {
        ByteWriter out;
        // Each call raises the version, so the model sees a new catalogue. The count also goes out
        // as one byte, which limits n to 255.
        out.U8(1).U32(++Version).U16(static_cast<uint16_t>(n)).U8(0).U8(1).U8(static_cast<uint8_t>(n));
        for (int i = 0; i < n; ++i) {
            out.U16(static_cast<uint16_t>(i + 1)).U8(13).U16(static_cast<uint16_t>(i)).I32(price);
            // A record is 48 bytes, of which the last 32 are filler here; leaving some out would
            // shift the next good.
            out.U8(0).U8(1).U8(0).I32(0).Fill(32);
        }
        // A failed ASSERT in a helper leaves only the helper, so the test itself would run on.
        ASSERT_TRUE(Shop.OnCatalogPart(out.Take()));
    }

    size_t ActiveCards() const {
        size_t n = 0;
        // Cards are kept when a search hides them, so the size of the list is not the number
        // shown.
        for (const auto& card : Panel->Cards())
            n += card->Rt && card->Rt->ActiveSelf() ? 1 : 0;
        return n;
    }

    float GridContent() { return Panel->Grid().Content->Layout().SizeDelta.y; }

    std::string EmptyLine() const {
        const Element* empty = Panel->Root()->FindDeep("empty");
        return empty && empty->ActiveSelf() ? empty->As<Label>()->Text() : std::string();
    }

    ScopedPlatform Platform;
    UiFixture Ui;
    ZqCashShop Shop;
    double Clock = 0;
    uint32_t Version = 0;
    bool Connected = true;
    std::vector<Bytes> Sent;
    // Declared last and so destroyed first, while the screen and the model that it was given still
    // live.
    std::unique_ptr<ZqCashShopPanel> Panel;
};

TEST_F(CashShopPanelTest, ShowingAsksForTheGoodsListAndTheGridFollowsTheCatalogue) {
    Panel->Show();
    ASSERT_TRUE(Panel->Open());
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0], ZqCashShopFeed::BuildGoodsList());
    EXPECT_EQ(EmptyLine(), "Loading the catalogue");
    EXPECT_EQ(Panel->CreditsText(), "");

    Goods(7);
    EXPECT_EQ(ActiveCards(), 7u);
    EXPECT_EQ(GridContent(), 538);
    Panel->SetSearchText("no such thing");
    EXPECT_EQ(ActiveCards(), 0u);
    EXPECT_EQ(GridContent(), 0);
    EXPECT_EQ(EmptyLine(), "Nothing found");
    Panel->SetSearchText("");
    EXPECT_EQ(ActiveCards(), 7u) << "the cards are kept and shown again";
    EXPECT_EQ(Panel->Cards().size(), 7u);
    EXPECT_EQ(Panel->CellName(6), "#13/6");
    EXPECT_EQ(Panel->CellName(7), std::nullopt);
}

TEST_F(CashShopPanelTest, ItsOwnSaleNoticeTellsAnEventWhileThePanelIsClosedAndGoesWithIt) {
    Panel->OnEvent({.Kind = CashEventKind::Discount, .Status = 2, .Period = {.Hour0 = 9, .Hour1 = 18, .Minute1 = 30}});
    EXPECT_EQ(Panel->Root(), nullptr) << "the panel is not built for a notice";
    const ZqCashSaleNotice& notice = Panel->Notice();
    ASSERT_TRUE(notice.Shown());
    EXPECT_EQ(notice.Text(), "AM09:00 - PM06:30");
    EXPECT_EQ(notice.Root()->Parent(), &Ui.Ui->Screen);
    const float sw = Ui.Ui->SW(), sh = Ui.Ui->SH(), below = ZqHudRules::SaleBoxTop(sw, sh);
    EXPECT_EQ(notice.Root()->Layout().Position, Vec2(sw - ZqCashSaleNotice::W, -below));
    // With touch buttons at the bottom right it keeps above them, but never moves down for them.
    for (const float above : {below - 200, below + 50}) {
        ZqCashSaleNotice::TouchTop = [above](float h) {
            EXPECT_EQ(h, ZqCashSaleNotice::H);
            return std::optional<float>(above);
        };
        Panel->OnEvent(
            {.Kind = CashEventKind::Discount, .Status = 2, .Period = {.Hour0 = 9, .Hour1 = 18, .Minute1 = 30}});
        EXPECT_EQ(-notice.Root()->Layout().Position.y, std::min(below, above)) << above;
    }
    // TouchTop is static and would outlive this test.
    ZqCashSaleNotice::TouchTop = nullptr;
    Panel->OnEvent({.Kind = CashEventKind::Discount, .Status = 5});
    EXPECT_FALSE(notice.Shown()) << "an ended event hides it";
    Panel->Destroy();
    EXPECT_EQ(notice.Root(), nullptr);
}

TEST_F(CashShopPanelTest, BuyingSendsOnceAndWaitsOnlyWhileTheRequestIsOut) {
    Goods(3);
    Panel->Show();
    Sent.clear();
    Panel->ClickCell(0);
    EXPECT_TRUE(Panel->BuyBoardShown());
    EXPECT_EQ(Panel->BuyLabel(), "Buy");
    EXPECT_FALSE(Panel->BuyEnabled()) << "no purchase before the balance is known";
    Panel->PressBuy();
    EXPECT_FALSE(Panel->ConfirmOpen());

    Shop.SetCredits(250);
    EXPECT_TRUE(Panel->BuyEnabled());
    EXPECT_EQ(Panel->AfterText(), "Balance after purchase 150");
    Panel->PressBuy();
    ASSERT_TRUE(Panel->ConfirmOpen());
    Panel->ConfirmYes();
    EXPECT_FALSE(Panel->ConfirmOpen());
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0][2], 57);
    EXPECT_EQ(Sent[0][3], 3);
    EXPECT_EQ(Panel->BuyLabel(), "Waiting for the server");
    // PressBuyNow goes past the confirmation, so what stops it here is the pending request.
    Panel->PressBuyNow();
    EXPECT_EQ(Sent.size(), 1u) << "nothing more while the first waits";

    // A request that cannot be sent leaves nothing waiting.
    Shop.BusyUntil = -1;
    Connected = false;
    Panel->PressBuyNow();
    EXPECT_EQ(Sent.size(), 2u);
    EXPECT_FALSE(Shop.Busy());
    EXPECT_EQ(Panel->BuyLabel(), "Buy");
}

TEST_F(CashShopPanelTest, WithoutAControllerThePanelAnswersEnterAndEscItself) {
    const auto tap = [this](Key key) {
        Ui.Input.TapKey(key);
        Ui.Frame();
    };
    Goods(3);
    Shop.SetCredits(1000);
    // The client's panel leaves the keys to its controller.
    Panel->Show();
    tap(Key::Escape);
    EXPECT_TRUE(Panel->Open());
    // The make_unique below builds the new panel before the old one is freed, so the old one
    // leaves the screen here.
    Panel->Destroy();

    // These requests differ from the fixture's only in having no SendFrame, which is what makes
    // the panel handle the keys.
    CashShopRequests alone;
    alone.Text = [](int32_t id) { return ZqStep3Data::Text(id); };
    Panel = std::make_unique<ZqCashShopPanel>(*Ui.Ui, Ui.Ui->Screen, Shop, std::move(alone));
    Panel->Show();
    // No frames are caught from this panel, so the model's own counter shows whether a purchase
    // was asked for.
    const int asked = Shop.Requests;
    for (const Key enter : {Key::Return, Key::PadEnter}) {
        Panel->ClickCell(0);
        Panel->PressBuy();
        ASSERT_TRUE(Panel->ConfirmOpen());
        tap(Key::Escape);
        EXPECT_FALSE(Panel->ConfirmOpen()) << "Esc cancels the question";
        EXPECT_TRUE(Panel->Open()) << "and leaves the panel open";
        EXPECT_EQ(Shop.Requests, asked);

        Panel->PressBuy();
        ASSERT_TRUE(Panel->ConfirmOpen());
        tap(enter);
        EXPECT_FALSE(Panel->ConfirmOpen());
        EXPECT_EQ(Shop.Requests, asked + 1) << "Enter answers yes";
        // Both are put back so that the second key starts from the same state; a pending request
        // would block the next purchase.
        Shop.Requests = asked;
        Shop.BusyUntil = -1;
    }
    tap(Key::Escape);
    EXPECT_FALSE(Panel->Open()) << "with no question open, Esc closes the panel";
}

TEST_F(CashShopPanelTest, TheConfirmationClosesWhenWhatItShowsNoLongerHolds) {
    Goods(2);
    Shop.SetCredits(1000);
    Panel->Show();
    Panel->ClickCell(0);
    Panel->PressBuy();
    ASSERT_TRUE(Panel->ConfirmOpen());
    Shop.SetCredits(900);
    EXPECT_TRUE(Panel->ConfirmOpen()) << "the price it shows still holds";

    // A new catalogue raises the price of the chosen good: OK would pay more than the dialog says.
    Goods(2, 300);
    EXPECT_FALSE(Panel->ConfirmOpen());
    Panel->PressBuy();
    ASSERT_TRUE(Panel->ConfirmOpen());
    Shop.SetCredits(100);
    EXPECT_FALSE(Panel->ConfirmOpen()) << "no longer affordable";
    Panel->ClickCell(1);
    Panel->PressBuy();
    EXPECT_FALSE(Panel->ConfirmOpen());
    Sent.clear();
    Panel->ConfirmYes();
    EXPECT_EQ(Sent.size(), 0u) << "the model refuses what the balance does not cover";
}

/// A sort chip is a button: its press clicks once, as every button does, and its click only sorts and saves.
TEST_F(CashShopPanelTest, ASortChipClicksOnceAndSortsAndSaves) {
    SoundFixture sound;
    sound.Client.Write("Snd/click.wav", Wav(16384, 2205));
    sound.Data.Write("sounds.json", R"({"files": {"273002": "Snd/click.wav"}})");
    // The sound player is set up anew over the fixture's folder, where the click has a real file
    // to play.
    ZqSound::Instance = nullptr;
    ZqSound::Create(sound.Client.Root());
    Goods(4);
    Panel->Show();
    // Played is shared by the whole program, so only its growth counts.
    const int played = ZqSound::Played;
    Ui.Click(Panel->Root()->FindDeep("sort2"));
    EXPECT_EQ(ZqSound::Played - played, 1);
    EXPECT_EQ(Shop.CurrentOrder(), ZqCashShop::Order::PriceHigh);
    // -1 as the default tells a missing setting from a saved 0.
    EXPECT_EQ(Settings::Current().GetInt(ZqCashShopPanel::PrefOrder, -1), 2);
}

TEST_F(CashShopPanelTest, TheCategoryAndOrderAreSavedAndReadByTheNextPanel) {
    Goods(4);
    Panel->Show();
    Shop.Recent = {3, 1};
    Shop.SetOrder(ZqCashShop::Order::PriceHigh);
    Panel->SavePrefs();
    EXPECT_EQ(Settings::Current().GetInt(ZqCashShopPanel::PrefOrder, -1), 2);
    EXPECT_EQ(Settings::Current().GetString(ZqCashShopPanel::PrefRecent, ""), "3,1");

    // A fresh model starts without the first one's order and list, so what it holds after Show
    // came from Settings.
    ZqCashShop next;
    ZqCashShopPanel again(*Ui.Ui, Ui.Ui->Screen, next, {});
    again.Show();
    EXPECT_EQ(next.CurrentOrder(), ZqCashShop::Order::PriceHigh);
    EXPECT_EQ(next.Recent, (std::vector<uint16_t>{3, 1}));
}

}  // namespace
}  // namespace zq
