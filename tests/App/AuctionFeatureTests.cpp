// The auction's controller topic against a login on an in-world screen: the broker's menu, the requests with their
// busy rule, the answers that keep the bag, the purse and the model as the server says, and the range rule.
#include <gtest/gtest.h>

#include "App/Features/AuctionFeature.h"
#include "App/Features/CashShopFeature.h"
#include "App/Features/MailFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/OreFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "Support/App/HudLoginTest.h"
#include "Support/Game/SentFrames.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"
#include "UI/Windows/Mail/ZqMailWindows.h"

namespace zq {
namespace {

// Codes the broker's dialog hands to AuctionNpcMenu; 1, tried below, is not among them and is
// refused.
constexpr int RegisterCode = 19, BrowseCode = 20, TaxCode = 34;
constexpr uint32_t Broker = 77;

/// One login in the world on an in-world screen, a broker 10 units from the avatar, and a bag with a stack of 20 ore
/// (serial 1) and a sword (serial 2); the requests are caught.
class AuctionFeatureTest : public HudLoginTest {
protected:
    // The texts are short formats with marks such as "|paid" and ";", so the tests can compare
    // whole messages or search for one part of them.
    AuctionFeatureTest() {
        Ui.Data.Write("texts.json", R"({"10": "Rizazi", "494": "wait", "1892": "tax %s %s of %s %s for %s",
            "1891": "sold", "1540": "refused", "2910": "changed", "1899": "no room", "1901": "Bought:",
            "2093": "%s%d. %s x%d %s %s;", "2095": "%s|paid ", "1754": "%s%d. %s x%d: %s;", "1902": "%s+",
            "2725": "gone", "2851": "Away:", "2852": "%s%d. %s x%d", "3215": "%s sold %s %s", "3216": "%s tax %s %s;",
            "3217": "%s total %s %s", "3218": "%s taxes %s %s", "3219": "%s purse %s %s", "1885": "on the auction", "2766": "listed, not sent"})");
        // Ore 0 is Ironstone and entry 1 of table 6 is Sword; the bag's two items below use these
        // indexes, and the messages take their names from here.
        Ui.Data.WriteItems({{ClientItemTable::Ore, R"([{"i": 0, "n": "Ironstone", "dur": 99, "tr": 1}])"},
                            {ClientItemTable{6}, R"([{"i": 1, "n": "Sword", "tr": 1}])"}});
        // The login comes first, because the feature and the character model used below are both
        // reached through it.
        Logins.NewLogin().Session.State = SessionState::InWorld;
        Logins.NewMap({0, 0, 0});
        // Requests end in _zone instead of a connection, so no answer comes by itself; a test
        // plays the server with Answer.
        Feature().SendFrame = [this](const Bytes& frame) { return _zone.SendFrame(frame); };
        Step3Model& step3 = Logins.Login().Step3;
        step3.BagNum = 1;
        step3.Rizazi = 10000;
        // After the table come the index, the serial and Dur: ore 0 with serial 1 and 20 pieces,
        // weapon 1 with serial 2 and 500.
        step3.Inventory.Insert(StorageCode::Bag, ServerItemTable::Ore, 0, 1, 20, 0);
        step3.Inventory.Insert(StorageCode::Bag, ServerItemTable::Weapon, 1, 2, 500, 1);
        WorldModel& model = Logins.Login().Model;
        // The broker stands at x = 10, from which the range test measures its 30 units.
        model.OnAppear({.Kind = ObjKind::Npc, .Index = 3, .Serial = Broker, .X = 10, .Z = 0, .Arriving = true});
        _npc = model.TryGet(ObjKind::Npc, Broker);
        _npc->StoreIndex = 4;
    }

    AuctionFeature& Feature() { return Logins.Feature<AuctionFeature>(); }
    ZqAuction& Model() { return Feature().Auction(); }
    ZqAuctionWindows& Windows() { return *Feature().Windows(); }
    Step3Model& Step3() { return Logins.Login().Step3; }
    // Sets the clock to an absolute second; the feature acts on the new time in the next Tick.
    void At(double seconds) { Logins.App.Clock.Real = float(seconds); }
    // First and last rank are the same, so a tick runs the auction's share of the frame and leaves
    // the other ranks out.
    void Tick() { Logins.App.Frame.Run(TickRank::Auction, TickRank::Auction); }
    // Goes straight to the feature, past the router, with type 30 filled in; an answer of another
    // type has to call OnAuctionPacket itself.
    bool Answer(uint8_t sub, const ByteWriter& body) { return Feature().OnAuctionPacket({30, sub}, body.View()); }
    /// The ops of the requests sent, in order.
    std::vector<ZqOp> Sent() const {
        std::vector<ZqOp> ops;
        for (const Bytes& frame : _zone.Frames)
            ops.push_back(ZqWire::TryRead(frame)->Op);
        return ops;
    }
    // Gives an empty string when nothing was said, so a missing line fails the comparison instead
    // of reading past an empty list.
    std::string LastLine() {
        const auto& lines = Logins.Login().Combat.System;
        return lines.empty() ? std::string() : lines.back();
    }
    // The latest box stays until another replaces it, which lets a test see that an answer showed
    // nothing new.
    std::string BoxText() const { return ZqUiKit::LastMessage ? ZqUiKit::LastMessage->Text : std::string(); }

    SentFrames _zone;
    EntityRef _npc;
};

TEST_F(AuctionFeatureTest, TheBrokersMenuOpensEachWindowAndAsksForTheOptionsAndTheTax) {
    // As the dialog's button does it: the talk's NPC, whose dialog closes on the way.
    NpcFeature& npc = Logins.Feature<NpcFeature>();
    npc.Talking = _npc;
    // The argument is the very member that the closing dialog clears during the call; the broker
    // must still reach the auction, as the checks on AuctionNpc and StoreIndex show.
    npc.NpcMenu(npc.Talking, RegisterCode);
    EXPECT_FALSE(npc.Talking);
    EXPECT_TRUE(Windows().RegisterOpen());
    EXPECT_EQ(Feature().AuctionNpc, _npc) << "the broker is watched for the range";
    EXPECT_EQ(Model().StoreIndex, 4);
    EXPECT_TRUE(Feature().AuctionNpcMenu(_npc, BrowseCode));
    EXPECT_TRUE(Windows().BuyOpen());
    EXPECT_FALSE(Feature().AuctionNpcMenu(_npc, 1)) << "the shop is not the auction's";
    EXPECT_TRUE(Feature().AuctionNpcMenu(_npc, TaxCode));
    // One request for each of the three codes taken; the refused code 1 sent nothing.
    EXPECT_EQ(Sent(), (std::vector<ZqOp>{{30, 23}, {30, 23}, {30, 23}}));
    EXPECT_FALSE(Windows().TaxOpen());
    ByteWriter tax;
    // The first byte, 5, is the rate; the name at the end fills a field of fixed width 17.
    tax.U8(5).U32(0).U32(0).FixedText("Guards", 17);
    EXPECT_TRUE(Answer(24, tax));
    EXPECT_TRUE(Windows().TaxOpen()) << "the tax window waits for its answer";
    EXPECT_EQ(Model().TaxRate, 5);
}

TEST_F(AuctionFeatureTest, APartOfAStackIsListedOnceAndTheAnswerSplitsTheBag) {
    Feature().AuctionNpcMenu(_npc, RegisterCode);
    const HeldItem ore = Step3().Items.Find(1);
    // Offers 5 of the 20 pieces for 900 and wishes for credits; the same offer right after it
    // meets the busy rule.
    Feature().AuctionRegister(*ore, 5, 900, true);
    Feature().AuctionRegister(*ore, 5, 900, false);
    // One frame is the menu's (30,23), the other the first registration.
    ASSERT_EQ(Sent().size(), 2u) << "the second waits for the first";
    const FrameView regist = *ZqWire::TryRead(_zone.Frames.back());
    EXPECT_EQ(regist.Op, (ZqOp{30, 3}));
    EXPECT_EQ(regist.Body[3], 5) << "the amount";
    // Bit 2 of this byte carries the wish for credits. The call passed true, yet the bit stays
    // clear because no options have allowed it.
    EXPECT_EQ(regist.Body[15] & 2, 0) << "no credits while the options do not allow them";
    EXPECT_TRUE(Log.Has("(30,3) register 1 17:0 x5 for 900")) << Log.Text();
    ByteWriter ok;
    // Serial 1, price 900, registration 41, a zero, the fee 9, the purse, then the new serial 7
    // with 5 pieces. The numbers agree: 10000 - 9 = 9991, and 20 - 5 = 15 stay with serial 1.
    ok.U16(1).U32(900).U32(41).U32(0).U32(9).U32(9991).U16(7).U8(5);
    EXPECT_TRUE(Answer(28, ok));
    EXPECT_FALSE(Model().Busy);
    EXPECT_EQ(Step3().Items.Find(1)->Dur, 15u);
    ASSERT_TRUE(Step3().Items.Find(7));
    EXPECT_EQ(Step3().Items.Find(7)->Dur, 5u);
    ASSERT_EQ(Model().Own.size(), 1u);
    EXPECT_EQ(Model().Own[0]->Serial, 7) << "the part is what is listed";
    EXPECT_EQ(Step3().Rizazi, 9991u);
    // The listing follows the new serial, so the 15 pieces left under serial 1 remain free for
    // use.
    EXPECT_TRUE(Feature().IsAuctionListed(*Step3().Items.Find(7)));
    EXPECT_FALSE(Feature().IsAuctionListed(*Step3().Items.Find(1)));

    // The part stays where it is for every other service, which each ask the character model.
    const HeldItem listed = Step3().Items.Find(7);
    EXPECT_TRUE(Step3().ItemLocked(*listed));
    EXPECT_FALSE(Step3().ItemLocked(*Step3().Items.Find(1)));
    MailFeature& mail = Logins.Feature<MailFeature>();
    ASSERT_TRUE(mail.EnsureMailWindows());
    mail.MailWindows()->OpenWrite("Bob");
    EXPECT_FALSE(mail.MailWindows()->TryAttach(listed));
    EXPECT_EQ(LastLine(), "listed, not sent");
    // Mail and ore cutter refuse the same locked part with different texts: 2766 for mail, 1885
    // here.
    Logins.Feature<OreFeature>().OreDrop(listed);
    EXPECT_EQ(LastLine(), "on the auction") << "the ore cutter leaves it out of its slot";
}

TEST_F(AuctionFeatureTest, ARequestThatIsNeverAnsweredFreesTheAuctionAfterTenSeconds) {
    Feature().AuctionNpcMenu(_npc, BrowseCode);
    Model().Division = 9;
    Model().Class = Model().SubClass = 0;
    At(100);
    Feature().AuctionSearch(0);
    Feature().AuctionSearch(0);
    EXPECT_EQ(Logins.Login().Combat.System.back(), "wait") << "a search while one waits says so";
    // The limit itself still waits: 110 - 100 is exactly 10 seconds and keeps Busy, while 10.1
    // seconds clear it.
    At(110);
    Tick();
    EXPECT_TRUE(Model().Busy);
    At(110.1);
    Tick();
    EXPECT_FALSE(Model().Busy);
    Feature().AuctionSearch(0);
    // The first and the third search went out; the one made while busy sent nothing, and the
    // menu's (30,23) is not counted.
    EXPECT_EQ(std::ranges::count(Sent(), ZqOp{30, 32}), 2);
}

TEST_F(AuctionFeatureTest, APurchaseNumbersItsBoughtAndRefusedLinesAndCountsOnlyWhatWasBought) {
    Feature().AuctionNpcMenu(_npc, BrowseCode);
    // Three listings of 3 ore each, registrations 10 to 12 at 100, 200 and 300, put into the model
    // without a search request.
    AuctionPage page{.Division = 5, .MaxPage = 1};
    for (uint32_t i = 0; i < 3; ++i)
        page.Items.push_back({.Regist = 10 + i, .Table = ServerItemTable::Ore, .Dur = 3, .Price = 100 * (i + 1)});
    Model().OnSearch(&page, {5, 0, 0, 0, 0}, 0);
    // A press on a row puts its listing into the cart; a second press on the same row would take
    // it out again.
    for (int k = 0; k < 3; ++k)
        Windows().RowPressed(k);
    ASSERT_EQ(Model().Cart.size(), 3u);
    Feature().AuctionBuy();
    ASSERT_EQ(Sent().back(), (ZqOp{30, 30}));
    ByteWriter bought;
    // The head holds the result 0, the sum paid, the purse and the number of entries. Only the
    // first and third are bought: 100 + 300 = 400, and 10000 - 400 = 9600.
    bought.U8(0).U32(400).U32(9600).U8(3);
    bought.U8(0).U32(100).U16(20).U8(17).U16(0).U32(3).U32(0);
    // A nonzero first byte refuses this entry; 0xFFFF stands where a bought one has its new
    // serial, and its 200 is not in the sum.
    bought.U8(8).U32(200).U16(0xFFFF).U8(17).U16(0).U32(3).U32(0);
    bought.U8(0).U32(300).U16(21).U8(17).U16(0).U32(3).U32(0);
    At(1);
    EXPECT_TRUE(Answer(31, bought));
    // Bought and refused lines are numbered apart: the third entry is the second bought, and the
    // refused one starts again at 1.
    EXPECT_NE(BoxText().find("1. Ironstone x3 100 Rizazi;"), std::string::npos) << BoxText();
    EXPECT_NE(BoxText().find("2. Ironstone x3 300 Rizazi;"), std::string::npos) << BoxText();
    EXPECT_NE(BoxText().find("1. Ironstone x3: gone;"), std::string::npos) << BoxText();
    EXPECT_NE(BoxText().find("|paid 400 Rizazi"), std::string::npos) << BoxText();
    // The goods enter the bag under the serials the answer gave them, beside the old stack of
    // serial 1.
    EXPECT_TRUE(Step3().Items.Find(20) && Step3().Items.Find(21));
    EXPECT_EQ(Step3().Rizazi, 9600u);
    EXPECT_TRUE(Model().Cart.empty());
    EXPECT_EQ(Sent().back(), (ZqOp{30, 32})) << "the page is asked for again at once";
}

/// The answer to a purchase in credits tells the account's balance to the cash shop of the same login, whose balance
/// the cart then checks a listing in credits against; a negative balance tells nothing.
TEST_F(AuctionFeatureTest, ACreditPurchaseTellsTheCashShopItsBalanceAndTheCartChecksCreditListingsAgainstIt) {
    const ZqCashShop& shop = Logins.Feature<CashShopFeature>().Shop;
    Feature().AuctionNpcMenu(_npc, BrowseCode);
    AuctionPage page{.Division = 5, .MaxPage = 1};
    page.Items.push_back({.Regist = 10, .Table = ServerItemTable::Ore, .Dur = 3, .Price = 60});
    const uint32_t coin[] = {10};
    // Marks registration 10 as priced in credits, so its 60 is checked against the shop's balance
    // and not against the purse.
    Model().OnCoinIds(coin);
    Model().OnSearch(&page, {5, 0, 0, 0, 0}, 0);
    ASSERT_FALSE(shop.CreditsKnown);
    Windows().RowPressed(0);
    EXPECT_EQ(Model().Cart.size(), 1u) << "an unknown balance leaves it to the server";
    // The second press empties the cart, so the press after the balance is known is a new attempt
    // to add.
    Windows().RowPressed(0);
    ASSERT_TRUE(Model().Cart.empty());

    // After two lead bytes come registration 10, the price 60 and the signed balance. The view
    // points into a temporary writer, which lives until the call has returned.
    const auto coinBuy = [this](int32_t balance) {
        return Feature().OnAuctionPacket({90, 28}, ByteWriter().U8(1).U8(0).U32(10).U32(60).I32(balance).View());
    };
    EXPECT_TRUE(coinBuy(50));
    ASSERT_TRUE(Feature().LastCoinBuy);
    EXPECT_EQ(Feature().LastCoinBuy->Regist, 10u);
    EXPECT_TRUE(shop.CreditsKnown);
    EXPECT_EQ(shop.Credits, 50);
    EXPECT_TRUE(coinBuy(-1));
    // The record of the purchase keeps the -1 as sent, while the shop goes on with the 50 it was
    // told before.
    EXPECT_EQ(Feature().LastCoinBuy->Balance, -1);
    EXPECT_EQ(shop.Credits, 50) << "a negative balance is not told";

    Windows().RowPressed(0);
    EXPECT_TRUE(Model().Cart.empty()) << "60 credits against a balance of 50";
    EXPECT_EQ(BoxText(), ZqAuction::CoinErrorText(71).value_or("?"));
}

TEST_F(AuctionFeatureTest, AListThatChangedMeanwhileIsAskedForAgainAndAOneByteAnswerIsARefusal) {
    Feature().AuctionNpcMenu(_npc, BrowseCode);
    Model().OnSearch(nullptr, {9, 0, 0, 0, 0}, 0);
    At(1);
    // A lone code without sum, purse and entries is a refusal of the whole purchase; 52 also says
    // that the list changed and repeats the search.
    EXPECT_TRUE(Answer(31, ByteWriter().U8(52)));
    EXPECT_EQ(BoxText(), "refused");
    EXPECT_EQ(Logins.Login().Combat.System.back(), "changed");
    EXPECT_EQ(Sent().back(), (ZqOp{30, 32})) << "within 500 ms of the last result, still asked for";
    EXPECT_TRUE(Answer(31, ByteWriter().U8(0)));
    // The box still shows the text of the answer before, so no new one was opened.
    EXPECT_EQ(BoxText(), "refused") << "a success of one byte tells nothing bought";
}

TEST_F(AuctionFeatureTest, ASaleAddsAnEventWhoseYesTellsTheSaleAndTheReportOfSalesWhileAwayNamesTheItems) {
    // Serial 1 is listed as registration 41 for 900; the sale below has to take it out of Own.
    Model().OnRegistInform(
        std::vector<std::tuple<uint16_t, uint32_t, uint32_t, uint32_t, uint32_t>>{{1, 41, 900, 0, 0}});
    ByteWriter sold;
    // Serial, price, tax and the new purse: 10000 + 900 - 45 = 10855.
    sold.U16(1).U32(900).U32(45).U32(10855);
    EXPECT_TRUE(Answer(9, sold));
    EXPECT_TRUE(Model().Own.empty());
    EXPECT_EQ(Step3().Rizazi, 10855u);
    const GameEventPtr event = Logins.App.Events.Find(EventKind::Auction);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->Text(), "sold");
    // The sale leaves an event; accepting it is what shows the text with price and tax.
    Logins.App.Events.Accept(event);
    EXPECT_EQ(BoxText(), "tax 45 Rizazi of 900 Rizazi for Ironstone");

    ByteWriter away;
    // One sale with its totals, price 900, tax 45 and the purse, then the entry for serial 2:
    // 10855 + 900 - 45 = 11710.
    away.U8(1).U32(900).U32(45).U32(11710).U16(2).U32(900).U32(45);
    EXPECT_TRUE(Answer(26, away));
    // The box joins several texts: a head, a line for each item and the totals. The sword counts
    // as x1 although its Dur is 500, and the purse is grouped by thousands.
    EXPECT_EQ(BoxText(),
              "Away:1. Sword x1 sold 900 Rizazi tax 45 Rizazi; total 900 Rizazi taxes 45 Rizazi purse 11,710 Rizazi");
}

TEST_F(AuctionFeatureTest, WalkingThirtyUnitsFromTheBrokerClosesTheWindowsButNotThoseOpenedFromAfar) {
    Feature().AuctionNpcMenu(_npc, BrowseCode);
    Feature().AuctionNpcMenu(_npc, RegisterCode);
    // With the broker at x = 10 this is 29.9 units away and still in range; at x = 40 the distance
    // is exactly 30, which already closes the windows.
    Logins.Map().Local.Pos = {39.9f, 0, 0};
    Tick();
    EXPECT_TRUE(Windows().BuyOpen() && Windows().RegisterOpen());
    Logins.Map().Local.Pos = {40, 0, 0};
    Tick();
    EXPECT_FALSE(Windows().BuyOpen() || Windows().RegisterOpen());
    // Opens the buy window without a broker, so there is nothing to measure from, even at x = 500.
    Feature().OpenAuctionRemote(true, false);
    Logins.Map().Local.Pos = {500, 0, 0};
    Tick();
    EXPECT_TRUE(Windows().BuyOpen()) << "no broker, no range";
}

}  // namespace
}  // namespace zq
