// The trade window on a canvas of its own over a real trade model: it follows the model's trade, offers a single
// item at once and a stack through the quantity box, takes an offer back, and locks with the bets as typed.
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Engine/Canvas/Label.h"
#include "Game/Exchange/Step4Model.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Protocol/ZqWire.h"
#include "Support/LogCapture.h"
#include "Support/Net/WireNotation.h"
#include "Support/UI/Quiet.h"
#include "Support/UI/UiFixture.h"
#include "UI/Windows/Trade/ZqTradeWindow.h"

namespace zq {
namespace {

// The window's requests go straight into the real Step4Trade, which sends its frames through
// Character.Send. A test plays the server with Feed and reads the client's side from Sent, so both
// directions of a trade can be checked without a connection.
class TradeWindowTest : public testing::Test {
protected:
    TradeWindowTest() {
        Ui.Data.WriteItems({
            {ClientItemTable::Potion, R"([{"i": 1, "n": "Tonic", "tr": 1}])"},
            {ClientItemTable::Cloak, R"([{"i": 2, "n": "Cape", "tr": 1}])"},
        });
        Ui.Data.Write("texts.json", R"({"701": "%s has %d free"})");
        Character.SelfSerial = 77;
        Character.BagNum = 1;
        Character.Send = [this](const Bytes& frame) {
            // The frame is split into its opcode and a copy of its body, so a recorded request
            // does not depend on the sender's buffer.
            const FrameView read = *ZqWire::TryRead(frame);
            Sent.push_back({read.Op, Bytes(read.Body.begin(), read.Body.end())});
            return true;
        };
        // The lambdas below capture this reference by reference. That binds them to the trade
        // inside the fixture's Trade member and not to the local name, so they remain valid after
        // the constructor returns.
        Step4Trade& trade = Trade.Trade;
        Window = std::make_unique<ZqTradeWindow>(
            *Ui.Ui, Ui.Ui->Screen, Trade, Character,
            ZqTradeWindow::Requests{.Offer = [&trade](const HeldItem& item, int n) { return trade.Offer(item, n); },
                                    .RemoveOffer = [&trade](int slot) { return trade.RemoveOffer(slot); },
                                    .Lock = [&trade](uint32_t r, uint32_t g) { return trade.Lock(r, g); },
                                    .Confirm = [&trade] { return trade.Confirm(); },
                                    .Cancel = [&trade] { return trade.CancelTrade(); },
                                    .Held = [this] { return Held; },
                                    .DropHeld = [this] { Held = nullptr; },
                                    .NameOf = [this](uint32_t) { return Partner; },
                                    .OwnName = Quiet{},
                                    .Opened = Quiet{},
                                    .ShowTip = [this](std::string_view key, std::string_view text,
                                                      const Element&) { Tips.emplace_back(key, text); },
                                    .HideTip = Quiet{},
                                    .BarsTop = [this] { return BarsTop; }});
    }
    // A failed ASSERT leaves only this helper and not the test that called it, so a message the
    // feed refuses is recorded as a failure while the test runs on.
    void Feed(ZqOp op, const Bytes& body) { ASSERT_TRUE(ZqStep4Feed::Dispatch(op, body, Trade)); }
    // For potions dur is the count of the stack: 300 makes one that needs the quantity box, 1 one
    // that does not. The return value is looked up by serial, so it is what the model itself
    // holds.
    HeldItem Hold(ServerItemTable table, uint16_t index, uint16_t serial, uint32_t dur, int slot) {
        Character.Inventory.Insert(StorageCode::Bag, table, index, serial, dur, slot, 0);
        return Character.Items.Find(serial);
    }
    // The window takes over the trade's state before the canvas runs, so a check after Frame sees
    // the new content already laid out.
    void Frame() {
        Window->UpdateTrade();
        Ui.Frame();
    }
    // d77 repeats the fixture's SelfSerial, and b5 comes back as the 5 in the partner line.
    void Start() {
        Feed({18, 6}, Wire("w1 d77 b18 w2 d88 b5 d1 d2 d3 d4"));
        Frame();
    }
    /// The amount byte of the last offer sent.
    int LastOfferAmount() const { return Sent.back().Body.back(); }

    ConsoleCapture _console;
    UiFixture Ui{{1280, 720}};
    Step3Model Character{[] { return int64_t(0); }};
    Step4Model Trade{Character, [] { return int64_t(0); }};
    // Made in the constructor body, when the members its callbacks reach already exist, and held
    // by pointer so that a test can destroy it early and look at what remains.
    std::unique_ptr<ZqTradeWindow> Window;
    struct Request {
        ZqOp Op;
        Bytes Body;
    };
    std::vector<Request> Sent;
    HeldItem Held;
    // Without a value NameOf knows no name, and the window puts a question mark in its place.
    std::optional<std::string> Partner;
    std::vector<std::pair<std::string, std::string>> Tips;
    // Equal to the canvas height, which leaves the window its full room; a test lowers it to make
    // the window shrink.
    float BarsTop = 720;
};

TEST_F(TradeWindowTest, ShowsWhileTradingWithThePartnerOrAQuestionMark) {
    Frame();
    EXPECT_FALSE(Window->TradeVisible());
    Start();
    EXPECT_TRUE(Window->TradeVisible());
    EXPECT_EQ(Window->PartnerLineShown, "? has 5 free") << "a partner out of view";
    Partner = "Bo";
    Frame();
    EXPECT_EQ(Window->PartnerLineShown, "Bo has 5 free");
    // Closing changes the model alone; the window hides at its next update, hence the Frame before
    // the check.
    Trade.Trade.OnTradeClosed(0);
    Frame();
    EXPECT_FALSE(Window->TradeVisible());
}

TEST_F(TradeWindowTest, ASingleItemGoesAtOnceAndAStackThroughTheQuantityBox) {
    const HeldItem cape = Hold(ServerItemTable::Cloak, 2, 11, 1, 1);
    const HeldItem potions = Hold(ServerItemTable::Potion, 1, 10, 300, 0);
    const HeldItem one = Hold(ServerItemTable::Potion, 1, 12, 1, 2);
    Start();
    // A held item dropped on any own slot is offered, and the hold ends.
    Held = cape;
    const Vec2 centre = Window->MySlot(7)->ScreenRect().Center();
    // ScreenRect counts y from the bottom and ClickAt from the top, so the height is mirrored: on
    // this 720-high canvas a y of 500 becomes 220.
    Ui.ClickAt({centre.x, float(Ui.Canvases.ScreenSize().y) - centre.y});
    EXPECT_EQ(Held, nullptr);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent.back().Op, ZqOp(18, 13));
    EXPECT_EQ(LastOfferAmount(), 1);
    Feed({18, 14}, Wire("b0"));
    Window->OfferHeld(one);
    EXPECT_EQ(LastOfferAmount(), 1) << "a stack of one needs no box";
    Feed({18, 14}, Wire("b0"));
    Window->OfferHeld(potions);
    ASSERT_TRUE(Window->TradeQuantity());
    // The amount sits in a single byte of the request, so the box for 300 potions stops at 255,
    // and it opens with that largest amount already set.
    EXPECT_EQ(Window->TradeQuantity()->Max, 255);
    EXPECT_EQ(Window->TradeQuantity()->Value, 255);
    EXPECT_EQ(Sent.size(), 2u) << "nothing before OK";
    Window->TradeQuantity()->Set(120);
    Window->TradeQuantity()->PressOk();
    EXPECT_EQ(LastOfferAmount(), 120);
    Feed({18, 14}, Wire("b0"));
    Frame();
    // The cape was dropped on slot 7 and still shows in slot 0, so the slot under the pointer does
    // not decide an offer's place.
    EXPECT_EQ(Window->MineShown[0], 11);
    // An empty hand on an offered slot takes that offer back.
    Window->ClickMySlot(0);
    EXPECT_EQ(Sent.back().Op, ZqOp(18, 16));
    EXPECT_EQ(Sent.back().Body, Bytes{0});
}

TEST_F(TradeWindowTest, TheQuantityBoxOffersOnlyAStackStillHeldAndGoesWithTheWindow) {
    const HeldItem potions = Hold(ServerItemTable::Potion, 1, 10, 300, 0);
    Hold(ServerItemTable::Potion, 1, 12, 40, 1);
    Start();
    Window->OfferHeld(potions);
    // The shared pointer keeps the box alive after the window lets go of it, so the test can still
    // press its OK.
    const std::shared_ptr<ZqUiKit::NumInput> box = Window->TradeQuantity();
    ASSERT_TRUE(box && box->Open());
    // The box was opened for serial 10, which now leaves the bag. OK has to look at the bag again,
    // because the item taken when the box opened no longer proves that the stack exists.
    Character.Inventory.OnItemDelete(StorageCode::Bag, 10);
    box->PressOk();
    EXPECT_TRUE(Sent.empty()) << "the stack was used up while the box was open";

    Window->OfferHeld(Character.Items.Find(12));
    const std::shared_ptr<ZqUiKit::NumInput> open = Window->TradeQuantity();
    ASSERT_TRUE(open && open->Open());
    // The box stands on a parent that outlives the window, as the HUD outlives a login.
    Window.reset();
    // If the box stayed open, a later OK would call into a window that has been destroyed.
    EXPECT_FALSE(open->Open());
    open->PressOk();
    EXPECT_TRUE(Sent.empty());
}

TEST_F(TradeWindowTest, BetsThatDoNotParseCountNothingAndLockingFreezesThem) {
    struct Case {
        std::string_view Text;
        uint32_t Bet;
    };
    // 4294967295 is the largest uint32_t. One more gives 0 and neither wraps nor stops at the
    // maximum, and a trailing letter voids the whole text instead of leaving the 1 before it.
    for (const Case c : {Case{"12", 12}, Case{"4294967295", 4294967295u}, Case{"4294967296", 0}, Case{"-5", 0},
                         Case{"", 0}, Case{"1x", 0}})
        EXPECT_EQ(ZqTradeWindow::Bet(c.Text), c.Bet) << c.Text;
    Character.Rizazi = 500;
    Start();
    Window->RizaziBet().SetText("4294967296");
    Window->GoldBet().SetText("0");
    Window->TradeLock();
    ASSERT_EQ(Sent.size(), 1u) << "no bet is sent for a text that does not parse";
    EXPECT_EQ(Sent.back().Op, ZqOp(18, 10));
    Frame();
    EXPECT_TRUE(Window->RizaziBet().ReadOnly);
    Window->TradeLock();
    EXPECT_EQ(Sent.size(), 1u) << "locked once";
}

TEST_F(TradeWindowTest, AboveShortBarsItIsDrawnSmallerToEndOverThemAndStillLocks) {
    BarsTop = 533;  // the hot-key bar's top at 1024 x 640
    Start();
    ASSERT_TRUE(Window->TradeVisible());
    // The scale is the room above the bars divided by the window's full height, so the scaled
    // window is exactly 533 high.
    EXPECT_NEAR(Window->Scale(), 533.0f / ZqTradeWindow::Size.y, 0.001f);
    // The screen's pixels count upwards.
    EXPECT_LE(720 - Window->LockButton()->ScreenRect().Min().y, 533) << "the lowest buttons end above the bars";
    Ui.Click(Window->LockButton());
    ASSERT_EQ(Sent.size(), 1u) << "the smaller button still locks";
    EXPECT_EQ(Sent.back().Op, ZqOp(18, 10));
    BarsTop = 720;
    Frame();
    EXPECT_EQ(Window->Scale(), 1) << "with room for it the window is drawn whole";
}

TEST_F(TradeWindowTest, AnOfferedItemShowsItsTipUnderThePointer) {
    const HeldItem cape = Hold(ServerItemTable::Cloak, 2, 11, 1, 1);
    Start();
    Window->OfferHeld(cape);
    Feed({18, 14}, Wire("b0"));
    Frame();
    const auto at = std::ranges::find(Window->MineShown, uint16_t{11});
    ASSERT_NE(at, Window->MineShown.end());
    // MoveMouse takes the bottom-up point of ScreenRect as it is, without the mirroring that
    // ClickAt needs. The tip appears only once a frame has run with the pointer there.
    Ui.Input.MoveMouse(Window->MySlot(static_cast<int>(at - Window->MineShown.begin()))->ScreenRect().Center());
    Frame();
    ASSERT_FALSE(Tips.empty());
    EXPECT_EQ(Tips.back().first, Format("trade_mine{0}", at - Window->MineShown.begin()));
    EXPECT_NE(Tips.back().second.find("Cape"), std::string::npos) << Tips.back().second;
    // An empty slot shows none.
    const size_t shown = Tips.size();
    Ui.Input.MoveMouse(Window->MySlot(14)->ScreenRect().Center());
    Frame();
    EXPECT_EQ(Tips.size(), shown);
}

TEST_F(TradeWindowTest, ABetTypedIntoTheFieldReplacesItsZero) {
    // Leading zeros go only while another digit follows: "0150" becomes "150", but "000" keeps one
    // zero. An empty text stays empty, so the field can be cleared, and the inner zero of "105" is
    // untouched.
    for (const auto& [typed, shown] : {std::pair{"0150", "150"}, {"0", "0"}, {"000", "0"}, {"", ""}, {"105", "105"}})
        EXPECT_EQ(ZqTradeWindow::BetShown(typed), shown) << typed;
    Start();
    EXPECT_EQ(Window->RizaziBet().Text(), "0");
    // The field needs the focus before typing. Its starting 0 must not survive as 0150 or 1500.
    Window->RizaziBet().Activate();
    Ui.Input.Type("150");
    Frame();
    EXPECT_EQ(Window->RizaziBet().Text(), "150");
}

}  // namespace
}  // namespace zq
