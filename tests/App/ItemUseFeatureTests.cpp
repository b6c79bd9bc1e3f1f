/*
 * Drives item use through a started controller with no network: answers go in through the router
 * as raw bodies, and requests come out through a replaced Send that notes their opcodes. A use
 * sends its frame and then waits, and the matching answer ends the wait and may start a reuse
 * timer. The tests set the clock by hand, so waits and timers can be checked at exact moments. The
 * item-use data path is shared state outside the fixture, set before the controller starts and
 * cleared afterwards.
 */
#include <map>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/ItemUseFeature.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Ship/ZqShip.h"
#include "Platform/Files.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/TempDir.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {
namespace {

constexpr uint8_t PotionTable = 13;

/// A started controller whose character holds two potions; the item-use data names potion 3 with a two-second
/// reuse and potion 4 with none. Requests are caught by opcode.
class ItemUseFeatureTest : public ::testing::Test {
protected:
    ItemUseFeatureTest() {
        // In these rows the first number is the kind that PotionCooling is asked about, 0 for
        // potion 3 and 1 for potion 4, and the last is the reuse delay in milliseconds.
        Files::Write(_dir / "item_use.json",
                     R"({"potion": {"3": [0, [1, 0, 0, 0], 2000], "4": [1, [1, 0, 0, 0], 0]}})");
        ZqItemUse::Data::PathOverride = _dir / "item_use.json";
        ZqItemUse::Data::ResetForTests();
        _app.Start();
        // Bytes 2 and 3 of a built frame hold its opcode pair. Returning true reports the frame as
        // sent, which lets the use begin its wait.
        Step3().Send = [this](const Bytes& frame) {
            _sent.push_back(ZqOp{frame[2], frame[3]});
            return true;
        };
        Insert(PotionTable, 3, 60);
        Insert(PotionTable, 4, 61);
    }
    // The path override is static and outlives the fixture, so leaving it set would point later
    // tests at a deleted folder.
    ~ItemUseFeatureTest() override {
        ZqItemUse::Data::PathOverride.reset();
        ZqItemUse::Data::ResetForTests();
    }

    // Puts an item in the bag by routing a body, as an arriving packet would. The serial given
    // here is the key that Items.Find takes later.
    void Insert(uint8_t table, uint16_t index, uint16_t serial) {
        ByteWriter out;
        out.U8(StorageCode::Bag).U8(table).U16(index).U32(5).U16(serial).U32(0);
        Route({17, 15}, out.Take());
    }
    bool Route(ZqOp op, const Bytes& body) { return _app.App.Router.Route(op, ByteView(body.data(), body.size())); }
    void At(double seconds) { _app.App.Clock.Real = float(seconds); }
    /// Drinks a held potion as its decision would: the request, then the wait for the answer.
    void Drink(uint16_t serial) {
        UseDecision decision{.Kind = UseKind::Potion, .Frame = ZqWire::Build({7, 7}, Bytes(11, 0))};
        Use().SendUse(Step3().Items.Find(serial), decision);
    }

    // Fetched anew on each call, because ReplaceLogin changes the current login and a kept
    // reference would still mean the old one.
    Step3Model& Step3() { return _app.Login()->Step3; }
    ItemUseFeature& Use() { return FeatureOf<ItemUseFeature>(*_app.OfLogin()); }

    TempDir _dir;
    ScopedPlatform _platform;
    MemoryLog _log;
    // Declared after the log it is built with, so it is also destroyed before it.
    ZqGameApp _app{_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
    std::vector<ZqOp> _sent;
};

TEST_F(ItemUseFeatureTest, TheRulesKnowWhenTheCharacterIsAboardTheShip) {
    // A reference into the session, so the next BuildUseContext sees the changed map.
    uint16_t& map = _app.Session()->Base.MapIndex;
    map = ZqShip::ShipMap;
    EXPECT_TRUE(Use().BuildUseContext().OnShip) << "a unit key is refused aboard";
    map = ZqShip::ShipMap + 1;
    EXPECT_FALSE(Use().BuildUseContext().OnShip);
}

TEST_F(ItemUseFeatureTest, APotionWaitsForItsAnswerWhichStartsTheReuseTimerOfItsKind) {
    At(100);
    Drink(60);
    EXPECT_EQ(_sent, std::vector<ZqOp>{ZqOp(7, 7)});
    EXPECT_TRUE(Use().UseBusy());
    EXPECT_TRUE(_app.App.Queries.Any(Query::UseBusy));
    EXPECT_TRUE(Use().BuildUseContext().Busy) << "the rules see the wait and stay silent";
    EXPECT_EQ(Step3().Inventory.Potions, 1);

    At(100.5);
    // The second byte carries the serial of the potion that was drunk, 60.
    Route({7, 8}, Bytes{0, 60, 0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_FALSE(Use().UseBusy());
    EXPECT_EQ(Use().UseResults, 1);
    const ZqItemCooldown cooldown = Use().ItemCooldownOf(*Step3().Items.Find(60));
    EXPECT_EQ(cooldown.Total, 2000);
    // The timer runs from the answer, not the request: 100.5 s is 100500 ms, plus 2000 gives
    // 102500. Counting from the request at 100 s would give 102000.
    EXPECT_EQ(cooldown.Until, 102500);
    const UseContext context = Use().BuildUseContext();
    EXPECT_TRUE(context.PotionCooling(0));
    // The context was built at 100.5 s, yet its reply changes with the clock: 102600 ms is past
    // the end at 102500.
    At(102.6);
    EXPECT_FALSE(context.PotionCooling(0)) << "the kind may be drunk again after its delay";
}

TEST_F(ItemUseFeatureTest, AnAnswerAfterTheWaitOrForAnotherKindIsNotTheUsesResult) {
    At(10);
    Drink(60);
    // 10.5 seconds after the request, just over the limit.
    At(20.5);
    EXPECT_FALSE(Use().UseBusy()) << "a use waits ten seconds at most";
    Route({7, 8}, Bytes{0, 60, 0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(Use().UseResults, 0);
    EXPECT_EQ(Use().ItemCooldownOf(*Step3().Items.Find(60)), ZqItemCooldown::None) << "the late answer sets no timer";

    Drink(61);
    Route({7, 10}, Bytes{0});
    EXPECT_TRUE(Use().UseBusy()) << "an equip answer does not end a potion's wait";
    Route({7, 8}, Bytes{0, 61, 0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_FALSE(Use().UseBusy());
    EXPECT_EQ(Use().ItemCooldownOf(*Step3().Items.Find(61)), ZqItemCooldown::None)
        << "a kind without a delay gets no cooldown";
    EXPECT_FALSE(Use().BuildUseContext().PotionCooling(1));
}

TEST_F(ItemUseFeatureTest, AQuestionThatNobodyCanAnswerSendsNothingAndASilentUseNeither) {
    UseDecision ask{.Kind = UseKind::Box, .Confirm = 5030, .Frame = ZqWire::Build({7, 30}, Bytes(4, 0))};
    Use().CarryOut(Step3().Items.Find(60), ask);
    EXPECT_TRUE(_sent.empty()) << "without the screen's box there is no OK to press";
    // This decision has neither a question nor a frame, so there is nothing to send and no wait
    // begins.
    Use().CarryOut(Step3().Items.Find(60), UseDecision{.Kind = UseKind::Potion});
    EXPECT_TRUE(_sent.empty());
    EXPECT_FALSE(Use().UseBusy());
}

TEST_F(ItemUseFeatureTest, AQuestionLeftOpenWhenTheLoginEndsSendsNothingAndCloses) {
    // The HUD draws on this canvas, which outlives the controller as the program's does.
    CanvasSystem canvases;
    _app.CreateHud();
    ASSERT_TRUE(_app.Hud);
    int refines = 0;
    Subscription refine = Use().UseWindowRequested.Connect([&](const ItemRef&, std::string_view) { ++refines; });
    const UseDecision use{.Kind = UseKind::Box, .Confirm = 5030, .Frame = ZqWire::Build({7, 30}, Bytes(4, 0))};
    const UseDecision classRefine{.Open = "classrefine"};
    // LastMessage holds the newest box, so it must be read straight after CarryOut, before another
    // question replaces it.
    const auto ask = [&](const UseDecision& decision) {
        Use().CarryOut(Step3().Items.Find(60), decision);
        return ZqUiKit::LastMessage;
    };

    const std::shared_ptr<ZqUiKit::MessageBox> answered = ask(use);
    ASSERT_TRUE(answered && answered->Open());
    answered->PressOk();
    EXPECT_EQ(_sent, std::vector<ZqOp>{ZqOp(7, 30)}) << "in its own login the OK sends the use";
    ask(classRefine)->PressOk();
    EXPECT_EQ(refines, 1) << "in its own login the OK of the refine question opens its window";

    _sent.clear();
    // Both questions stand open together; the second does not close the first.
    const std::shared_ptr<ZqUiKit::MessageBox> staleUse = ask(use);
    const std::shared_ptr<ZqUiKit::MessageBox> staleRefine = ask(classRefine);
    ASSERT_TRUE(staleUse && staleRefine && staleUse != staleRefine && staleUse->Open() && staleRefine->Open());
    refine = {};
    // The screen stays for the next login, and the old login's feature is gone after the next frame: its questions
    // leave with it, and an OK that still reaches a box (a key on a stale handle) does nothing.
    _app.ReplaceLogin();
    _app.StartLogin();
    // Replacing the login alone is not enough: the old feature goes during this frame, and its
    // boxes close with it.
    _app.Frame(0.016, 0.016, 1);
    for (const auto& stale : {staleUse, staleRefine}) {
        EXPECT_FALSE(stale->Open()) << "the old login's question leaves the screen with it";
        stale->PressOk();
    }
    EXPECT_TRUE(_sent.empty());
    EXPECT_EQ(refines, 1);
    // LastMessage is static, so a box left in it would still be there for the next test.
    ZqUiKit::LastMessage.reset();
    // The canvas is local to this test while the app belongs to the fixture, so the app is shut
    // down here, before the canvas is destroyed.
    _app.Shutdown();
}

TEST_F(ItemUseFeatureTest, AnswersOfOtherUsesSayTheirTextsAndChangeTheCharacter) {
    CombatModel& combat = _app.Login()->Combat;
    // Fourteen bytes match the body built below: result, table, index, a 32-bit number at offset
    // 4, serial and a last 32-bit value. Setting byte 4 to 3 makes that number 3, low byte first.
    Bytes full(14, 0);
    full[0] = 3;  // no room
    full[4] = 3;  // for three
    EXPECT_TRUE(Route({7, 31}, full));
    ASSERT_FALSE(combat.System.empty());
    EXPECT_NE(combat.System.back().find('3'), std::string::npos) << combat.System.back();

    ByteWriter opened;
    opened.U8(0).U8(PotionTable).U16(5).U32(2).U16(70).U32(0x0FFFFFF1);
    EXPECT_TRUE(Route({7, 31}, opened.Take()));
    const HeldItem content = Step3().Items.Find(70);
    ASSERT_TRUE(content) << "the box's content is in the bag";
    EXPECT_EQ(content->Index, 5);
    EXPECT_EQ(content->Dur, 2u);
    EXPECT_EQ(content->Upt, 0x0FFFFFF1u);

    ByteWriter set;
    set.U8(0).U32(0x01020304).U8(2);
    EXPECT_TRUE(Route({7, 46}, set.Take()));
    EXPECT_EQ(Step3().ActiveSets, (std::map<int32_t, int32_t>{{0x01020304, 2}})) << "the set in force and its effects";

    Step3().BagNum = 5;
    Route({7, 22}, Bytes{0});
    EXPECT_EQ(Step3().BagNum, 5) << "never more than five bags";
    const Bytes went{0};
    // Called directly, not through the router, to see the feature's own reply. The body decides
    // for this opcode: 0 is declined and left to other handlers, while 60 below is counted as a
    // refusal.
    EXPECT_FALSE(Use().OnItemUsePacket({4, 27}, ByteView(went.data(), went.size()))) << "that one is the map's";
    EXPECT_TRUE(Route({4, 27}, Bytes{60}));
    EXPECT_EQ(Use().TownRefusals, 1);
}

}  // namespace
}  // namespace zq
