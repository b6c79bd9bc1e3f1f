// The NPC services of the stub menu: bind, recipes, the money answer shared by the reward and the exchange, the
// exchange and ore time-outs and the range watch over their windows.
#include <gtest/gtest.h>

#include "App/Features/NpcFeature.h"
#include "App/Features/NpcStubsFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/World/WorldSink.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"
#include "Support/App/LoginFixture.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

// Choices of the NPC dialog, in the numbers that NpcMenu takes.
constexpr int BindCode = 13;
constexpr int ExchangeCode = 4;
constexpr int OreCode = 5;

/// One login in the world with an NPC 10 units from the avatar, and a bag of two ore stacks (serials 1: 5 pieces and
/// 2: 8 pieces), a sword (3) and a potion stack at slot 23 (4) that a recipe's product joins.
class NpcStubsFeatureTest : public ::testing::Test {
protected:
    // The login is made before SendFrame is set, because Stubs() finds the feature of the current
    // login and a later login would have one without this hook.
    NpcStubsFeatureTest() {
        _data.Write("texts.json", R"({"572": "bound", "573": "not bound", "635": "recipe error %d",
                                      "2142": "%s joined, bag %d place %d", "2289": "no material"})");
        _data.WriteItems({{ClientItemTable::Ore, R"([{"i": 2, "n": "Ore"}, {"i": 3, "n": "Dark Ore"}])"},
                          {ClientItemTable::Potion, R"([{"i": 5, "n": "Tonic"}])"},
                          {ClientItemTable{1}, R"([{"i": 7, "n": "Sword"}])"}});
        // The materials are a flat run of threes: table, item, amount. Recipe 1 takes 5 of ore 2,
        // 5 of ore 3 and one sword (item 7); recipe 2 takes 2 of ore 3. Both make item 5, the
        // potion.
        _data.Write("stores.json", R"({"stores": [], "recipes": [{"index": 0}, {"index": 1, "table": 13, "item": 5,
                                       "mats": [16, 2, 5, 16, 3, 5, 1, 7, 1]},
                                       {"index": 2, "table": 13, "item": 5, "mats": [16, 3, 2]}]})");
        _login.NewLogin().Session.State = SessionState::InWorld;
        _login.NewMap({0, 0, 0});
        // Nothing goes to a network: each frame is decoded and kept, so _sent counts the requests
        // that left. Returning true tells the feature that the sending worked.
        Stubs().SendFrame = [this](const Bytes& frame) {
            _sent.push_back(*ZqWire::TryRead(frame));
            return true;
        };
        Step3Model& step3 = _login.Login().Step3;
        step3.BagNum = 2;
        step3.Rizazi = 100;
        // The inventory is keyed by the server's table numbers, so the client's table is
        // translated first. For a stack, dur is the number of pieces.
        const auto put = [&](ClientItemTable table, uint16_t index, uint16_t serial, uint32_t dur, int slot) {
            step3.Inventory.Insert(StorageCode::Bag, ZqStep3Data::ServerTable(table), index, serial, dur, slot);
        };
        put(ClientItemTable::Ore, 2, 1, 5, 0);
        put(ClientItemTable::Ore, 3, 2, 8, 1);
        put(ClientItemTable{1}, 7, 3, 100, 2);
        put(ClientItemTable::Potion, 5, 4, 10, 23);
        WorldModel& model = _login.Login().Model;
        model.OnAppear({.Kind = ObjKind::Npc, .Index = 3, .Serial = 77, .X = 10, .Z = 0, .Arriving = true});
        _npc = model.TryGet(ObjKind::Npc, 77);
    }

    NpcStubsFeature& Stubs() { return _login.Feature<NpcStubsFeature>(); }
    NpcFeature& Npc() { return _login.Feature<NpcFeature>(); }
    // Null once the item has left the bag. Look it up again after each answer rather than keeping
    // the pointer.
    const InvItem* Item(uint16_t serial) { return _login.Login().Step3.Items.Find(serial).get(); }
    // Needs at least one system line to have been written, since back() on an empty list is
    // undefined.
    const std::string& LastLine() { return _login.Login().Combat.System.back(); }
    // Sets the time outright. Time stands still between calls, which lets the tests hit a limit
    // exactly.
    void At(double seconds) { _login.App.Clock.Real = float(seconds); }
    // Runs only this feature's step of the frame. The exchange and ore time-outs and the range
    // watch act here, whereas the waits for a bind or a recipe are judged when the next request is
    // made.
    void Tick() { _login.App.Frame.Run(TickRank::NpcStubs, TickRank::NpcStubs); }
    static Bytes Body(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }
    // Makes 22 bytes: result, 8 of filler, table, 2 for the index, 4 for the amount, 2 for the
    // serial and 4 more. No field names the recipe that is being answered.
    static Bytes Product(uint8_t result, uint8_t table, uint16_t index, uint32_t amount, uint16_t serial) {
        ByteWriter body;
        body.U8(result).Fill(8, 0).U8(table).U16(index).U32(amount).U16(serial).U32(0x12);
        return body.Take();
    }
    // Makes 9 bytes, the result and then both balances. They are new totals, not differences.
    static Bytes Money(uint8_t result, uint32_t gold, uint32_t rizazi) {
        ByteWriter body;
        body.U8(result).U32(gold).U32(rizazi);
        return body.Take();
    }

    GameData _data;
    MemoryLog _log;
    LoginFixture _login{_log};
    std::vector<FrameView> _sent;
    EntityRef _npc;
};

TEST_F(NpcStubsFeatureTest, ABindWaitsForItsAnswerOrTenSecondsAndTheDialogChoiceSendsIt) {
    At(100);
    Npc().NpcMenu(_npc, BindCode);
    ASSERT_EQ(_sent.size(), 1u);
    EXPECT_EQ(_sent[0].Op, (ZqOp{8, 3}));
    EXPECT_TRUE(_log.Has("(8,3) bind at"));
    // Five seconds after the first request, so its wait still holds.
    At(105);
    Stubs().NpcBind(_npc);
    EXPECT_EQ(_sent.size(), 1u) << "a second request within ten seconds";
    _login.Zone(Op::regist_bind_result_zocl, Body({0}));
    EXPECT_EQ(LastLine(), "bound");
    Stubs().NpcBind(_npc);
    EXPECT_EQ(_sent.size(), 2u) << "at once after the answer";
    // A refusal ends the wait just as a success does, which lets the next request leave at the
    // same second.
    _login.Zone(Op::regist_bind_result_zocl, Body({3}));
    EXPECT_EQ(LastLine(), "not bound");
    Stubs().NpcBind(_npc);
    // Eleven seconds after the third request, which got no answer. The wait has run out without
    // any tick in between.
    At(116);
    Stubs().NpcBind(_npc);
    EXPECT_EQ(_sent.size(), 4u) << "given up after ten seconds";
    // The request turned down at 105 isn't counted: one left at 100, two at 105 and one at 116.
    EXPECT_EQ(Stubs().BindRequests, 4);
    EXPECT_EQ(Stubs().BindResults, 2);
}

TEST_F(NpcStubsFeatureTest, ARecipeAnswerJoinsItsStackAndUsesUpTheMaterialsThatWereSent) {
    Stubs().NpcRecipe(1);
    ASSERT_EQ(_sent.size(), 1u);
    EXPECT_EQ(_sent[0].Op, (ZqOp{7, 28}));
    Stubs().NpcRecipe(1);
    EXPECT_EQ(_sent.size(), 1u) << "one at a time";

    const uint8_t potion = static_cast<uint8_t>(ZqStep3Data::ServerTable(ClientItemTable::Potion));
    // The amount is the stack's new total, so the 10 pieces become 11 rather than 21. Serial 4 is
    // already in the bag, which is why the stack is updated and no item added.
    _login.Zone(Op::combine_item_result_zocl, Product(0, potion, 5, 11, 4));
    EXPECT_EQ(Item(4)->Dur, 11u);
    // Bags hold 20 slots and both numbers are shown counting from one: slot 23 is 20 + 3, so bag
    // 2, place 4.
    EXPECT_EQ(LastLine(), "Tonic joined, bag 2 place 4") << "slot 23";
    EXPECT_EQ(Item(1), nullptr) << "5 of 5 used";
    ASSERT_NE(Item(2), nullptr);
    EXPECT_EQ(Item(2)->Dur, 3u) << "5 of 8 used";
    EXPECT_EQ(Item(3), nullptr) << "what does not stack goes whole";
    // Four items less the used-up ore and the sword leaves the dark ore and the potion.
    EXPECT_EQ(_login.Login().Step3.Items.Size(), 2u) << "nothing new";
    EXPECT_TRUE(_log.Has("(7,29) recipe 1: item 13:5 x11 serial 4"));
}

// A second recipe sent after the first's wait ran out: each answer uses up the materials of its own request, and the
// late first answer leaves the second one waiting.
TEST_F(NpcStubsFeatureTest, TwoRecipesOnTheWireEachUseUpTheirOwnMaterials) {
    At(100);
    Stubs().NpcRecipe(1);
    // Past the ten seconds, so the second recipe may leave while the first is still unanswered.
    At(111);
    Stubs().NpcRecipe(2);
    ASSERT_EQ(_sent.size(), 2u);
    const uint8_t potion = static_cast<uint8_t>(ZqStep3Data::ServerTable(ClientItemTable::Potion));
    // Both recipes make the same item, so the product can't tell which one is answered. The oldest
    // request on the wire is taken: ore 1 goes whole and the dark ore falls from 8 to 3. Using
    // recipe 2's list here would have taken only 2 of the dark ore.
    _login.Zone(Op::combine_item_result_zocl, Product(0, potion, 5, 11, 4));
    EXPECT_EQ(Item(1), nullptr) << "the first recipe's ore";
    ASSERT_NE(Item(2), nullptr);
    EXPECT_EQ(Item(2)->Dur, 3u);
    EXPECT_TRUE(_log.Has("(7,29) recipe 1: item 13:5 x11 serial 4"));
    Stubs().NpcRecipe(2);
    EXPECT_EQ(_sent.size(), 2u) << "the second request still waits";
    // Now the second request's own list applies: 3 less 2 leaves 1.
    _login.Zone(Op::combine_item_result_zocl, Product(0, potion, 5, 12, 4));
    EXPECT_EQ(Item(2)->Dur, 1u) << "the second recipe's 2 of the dark ore";
    EXPECT_EQ(Item(4)->Dur, 12u);
    EXPECT_TRUE(_log.Has("(7,29) recipe 2: item 13:5 x12 serial 4"));
}

TEST_F(NpcStubsFeatureTest, AFailedOrShortRecipeAnswerLeavesTheBagAndARecipeWithoutMaterialSendsNothing) {
    Stubs().NpcRecipe(1);
    // One byte short of a full answer, so it isn't taken.
    EXPECT_FALSE(Stubs().OnNpcPacket(Op::combine_item_result_zocl, Bytes(21, 0)));
    _login.Zone(Op::combine_item_result_zocl, Product(7, 13, 5, 1, 9));
    EXPECT_EQ(LastLine(), "recipe error 7");
    EXPECT_EQ(Stubs().LastRecipeError, 7);
    EXPECT_EQ(Item(1)->Dur, 5u);
    EXPECT_EQ(Item(2)->Dur, 8u);
    EXPECT_NE(Item(3), nullptr);

    // Removes the dark ore, which recipe 1 needs. The failed answer has already ended the wait, so
    // it is the missing material that stops this request, and the player is told so.
    _login.Login().Step3.Inventory.OnItemDelete(StorageCode::Bag, 2);
    Stubs().NpcRecipe(1);
    EXPECT_EQ(LastLine(), "no material");
    EXPECT_EQ(_sent.size(), 1u);
}

TEST_F(NpcStubsFeatureTest, TheMoneyAnswerGoesToTheWaitingRewardFirstThenToTheWaitingExchange) {
    std::vector<bool> rewards, results;
    bool rewardWaits = true;
    // A taker returns true to keep the answer and false to let it pass to the exchange. This one
    // takes a single answer and then steps aside.
    const Subscription reward = Stubs().AddRewardTaker([&](bool ok) {
        if (!rewardWaits) return false;
        rewards.push_back(ok);
        rewardWaits = false;
        return true;
    });
    // Declared after the locals that its callbacks capture, so it is destroyed before them.
    const Subscription window =
        Stubs().AddWindow(NpcStubsFeature::Service::Exchange, {.Open = [](const EntityRef&) { return true; },
                                                               .IsOpen = [] { return true; },
                                                               .Close = [] {},
                                                               .OnResult =
                                                                   [&](bool ok) {
                                                                       results.push_back(ok);
                                                                       // The window itself ends the wait. Were it left set,
                                                                       // the late answer further down would be handed to
                                                                       // this callback as well.
                                                                       Stubs().Exchange.Waiting = false;
                                                                   }});
    // The result and both balances need 9 bytes.
    EXPECT_FALSE(Stubs().OnNpcStubPacket(Op::exchange_money_result_zocl, Bytes(8, 0))) << "too short";

    Stubs().Exchange.Waiting = true;
    // Both are waiting now. The reward takes the answer, and the exchange goes on waiting for its
    // own.
    EXPECT_TRUE(Stubs().OnNpcStubPacket(Op::exchange_money_result_zocl, Money(0, 500, 900)));
    EXPECT_EQ(rewards, std::vector<bool>{true});
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(_login.Login().Step3.Gold, 500u);
    EXPECT_EQ(_login.Login().Step3.Rizazi, 900u);

    // The balances in a failed answer are ignored, so the gold stays at 500 and doesn't become 1.
    EXPECT_TRUE(Stubs().OnNpcStubPacket(Op::exchange_money_result_zocl, Money(1, 1, 1)));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(_login.Login().Step3.Gold, 500u) << "a failure changes no money";
    EXPECT_EQ(Stubs().NpcStubAnswers, 2);

    // Late, after nothing waits any more: the money is still taken over.
    EXPECT_TRUE(Stubs().OnNpcStubPacket(Op::exchange_money_result_zocl, Money(0, 600, 800)));
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(_login.Login().Step3.Gold, 600u);
    // The late answer was consumed and its money kept, but only answers that someone waited for
    // are counted.
    EXPECT_EQ(Stubs().NpcStubAnswers, 2);
}

TEST_F(NpcStubsFeatureTest, RatesAndDownloadsAreReadButPassedOnAndOreRatesRideOnALongRateInform) {
    // Lays out 1 + 4 + 4 + 2 + 10 bytes. The ore tax is the float at byte 5 and the manager's
    // value the two bytes at 9.
    ByteWriter rate;
    rate.U8(0).U32(1250).F32(0.25f).U16(1500).Fill(10, 0);
    ASSERT_EQ(rate.Size(), 21u);
    // False although the rates were read, so that other handlers of the same record still get it.
    EXPECT_FALSE(Stubs().OnNpcStubPacket(Op::economy_rate_inform_zocl, rate.View()));
    EXPECT_FLOAT_EQ(Stubs().OreProc.TaxRate, 0.25f);
    EXPECT_EQ(Stubs().OreProc.MgrValue, 1500);
    EXPECT_FALSE(Stubs().OnNpcStubPacket(Op::cum_download_result_zocl, Bytes(3, 0)));
    EXPECT_FALSE(Stubs().OnNpcStubPacket(ZqOp{12, 16}, Bytes(9, 0)));
}

TEST_F(NpcStubsFeatureTest, AnUnansweredExchangeIsRestoredAfterTenSecondsAndOreIsGivenUp) {
    int restored = 0;
    const Subscription window =
        Stubs().AddWindow(NpcStubsFeature::Service::Exchange, {.Open = [](const EntityRef&) { return true; },
                                                               .IsOpen = [] { return true; },
                                                               .Close = [] {},
                                                               .Restore = [&] { ++restored; }});
    At(50);
    Stubs().Exchange.Waiting = true;
    // Starts the ten seconds from the current clock, so the time has to be set first.
    Stubs().ExchangeSent();
    Stubs().OreProc.Waiting = 1;
    Stubs().OreSent();
    // Exactly ten seconds is still within the wait; only more than ten gives up, as at 60.5.
    At(60);
    Tick();
    EXPECT_TRUE(Stubs().Exchange.Waiting);
    At(60.5);
    Tick();
    EXPECT_FALSE(Stubs().Exchange.Waiting);
    EXPECT_EQ(Stubs().OreProc.Waiting, 0);
    EXPECT_EQ(restored, 1);
    // Waiting is already cleared, so another tick doesn't restore a second time.
    Tick();
    EXPECT_EQ(restored, 1);
}

TEST_F(NpcStubsFeatureTest, TheExchangeOpensFromTheDialogAndClosesAwayFromItsNpcOrWhenTheNpcLeaves) {
    bool open = false;
    int closes = 0;
    const Subscription exchange =
        Stubs().AddWindow(NpcStubsFeature::Service::Exchange, {.Open = [&](const EntityRef&) { return open = true; },
                                                               .IsOpen = [&] { return open; },
                                                               .Close =
                                                                   [&] {
                                                                       ++closes;
                                                                       open = false;
                                                                   }});
    // Set by hand in place of a real talk, so that the choice has an open dialog to close.
    Npc().Talking = _npc;
    Npc().NpcMenu(Npc().Talking, ExchangeCode);
    EXPECT_TRUE(open);
    EXPECT_EQ(Npc().Talking, nullptr) << "the dialog closed";
    EXPECT_EQ(Stubs().FuncNpc(), _npc);
    EXPECT_EQ(Npc().NpcMenuMissing, 0);

    LocalPlayer& local = _login.Map().Local;
    // The NPC stands at x = 10, which makes this 29.9 units. The limit itself counts as too far:
    // at -20 the distance is 30 and the window closes.
    local.Pos = {-19.9f, 0, 0};
    Tick();
    EXPECT_EQ(closes, 0) << "29.9 units";
    local.Pos = {-20, 0, 0};
    Tick();
    EXPECT_EQ(closes, 1) << "30 units";

    // Back beside the NPC, so the next close can only come from his leaving.
    local.Pos = {0, 0, 0};
    ASSERT_TRUE(Stubs().OpenExchange(_npc));
    // The range can't be measured to an NPC who is gone, so the next tick treats him as out of
    // reach.
    _login.Login().Model.OnRemove({.Kind = ObjKind::Npc, .Index = 3, .Serial = 77});
    Tick();
    EXPECT_EQ(closes, 2) << "the NPC left the world";

    // The avatar gone (a map change): nobody stands at the NPC any more.
    _login.Login().Model.OnAppear({.Kind = ObjKind::Npc, .Index = 3, .Serial = 77, .X = 10, .Z = 0, .Arriving = true});
    // The NPC who came back is a new entity under the old serial; the earlier reference still
    // means the removed one and must be fetched again.
    _npc = _login.Login().Model.TryGet(ObjKind::Npc, 77);
    ASSERT_TRUE(Stubs().OpenExchange(_npc));
    Tick();
    EXPECT_EQ(closes, 2) << "beside its NPC";
    _login.Answers.Entry = nullptr;
    Tick();
    EXPECT_EQ(closes, 3) << "no avatar";
}

TEST_F(NpcStubsFeatureTest, AServiceWithoutItsWindowSaysItIsNotAvailable) {
    // The newest sign-in serves; one whose opener is unbound stands for a client that has no such window.
    NpcStubsFeature::ServiceWindow none{
        .Open = [](const EntityRef&) { return true; }, .IsOpen = [] { return false; }, .Close = [] {}};
    // Only the opener is taken away. The feature must see that it is unbound and tell the player,
    // not call it.
    none.Open = nullptr;
    const Subscription signedIn = Stubs().AddWindow(NpcStubsFeature::Service::Ore, std::move(none));
    Npc().Talking = _npc;
    Npc().NpcMenu(_npc, OreCode);
    // The missing service is counted, logged and told to the player in a system line.
    EXPECT_EQ(Npc().NpcMenuMissing, 1);
    EXPECT_TRUE(_log.Has("ore processing at"));
    EXPECT_TRUE(_login.Login().Combat.System.back().find("not available") != std::string::npos);
}

}  // namespace
}  // namespace zq
