/*
 * Runs the mining loop by hand: ToggleMode or Start sends a start request, its answer begins a
 * cycle, and the completion packet updates battery and ore and at once asks for the next cycle.
 * Moving, switching the mode off, a lost answer or the lack of a battery breaks the loop. The
 * items are shared through Step3Model, while the spot is passed into the calls that may start a
 * cycle, so that the area can be checked.
 */
#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Game/Character/Step3Model.h"
#include "Game/Field/ZqFieldBag.h"
#include "Game/Field/ZqMining.h"
#include "Game/Tables/ZqField.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

// These are item serials. No item has the serial of Ore at first; the first completed cycle
// creates it.
constexpr uint16_t Tool = 1, Battery = 2, SpareBattery = 3, Ore = 9;

HeldItem Item(ServerItemTable table, uint16_t index, uint16_t serial, uint32_t dur, int slot,
              uint8_t storage = StorageCode::Bag) {
    return std::make_shared<InvItem>(
        InvItem{.Storage = storage, .Table = table, .Index = index, .Serial = serial, .Dur = dur, .Slot = slot});
}

// The amount is the size of the ore stack after the cycle and not what was gained; the tool always
// keeps 100.
auto Complete(uint8_t code, uint16_t batteryLeft, uint8_t ore, uint16_t serial, uint8_t amount) {
    return EncodeRecord(_mine_complete_result_zocl{.byErrCode = code,
                                                   .wToolDur = 100,
                                                   .wBatteryDur = batteryLeft,
                                                   .byOreIndex = ore,
                                                   .wOreSerial = serial,
                                                   .byOreNum = amount});
}

/// A miner with a pick in hand, one battery in the bag, standing in the only mining area of map 4.
struct MiningFixture : ::testing::Test {
    MiningFixture() {
        // Map 4 has one area from 0 to 100 on both axes, so the default spot at 50, 50 lies inside
        // it. Map 5 has none.
        data.Write("field.json", R"({"mine_areas": {"4": [[0, 0, 100, 100]]}})");
        data.Write("texts.json", R"({"740": "stopped", "745": "got %d %s", "406": "no battery", "404": "no area"})");
        data.WriteItems({{ClientItemTable::Weapon, R"([{"i": 0, "n": "Pick", "wt": 10}])"},
                         {ClientItemTable::Ore, R"([{"i": 2, "n": "Iron"}])"}});
        step3.BagNum = 1;
        // The tool has to be worn to count, so it is stored as Worn with no bag position. Its
        // index 0 in the weapon table is the Pick.
        step3.Items.Put(Item(ServerItemTable::Weapon, 0, Tool, 100, -1, StorageCode::Worn));
        step3.Items.Put(Item(ZqField::TblBattery, 0, Battery, 30, 4));
        mining.Send = [this](const Bytes& frame) { return sent.SendFrame(frame); };
        mining.Say = [this](const std::string& text) { said.push_back(text); };
        mining.NowMs = [this] { return clock.NowMs(); };
        // Tests ask for at least one call and not for an exact number, so stopping a loop that has
        // already stopped is allowed.
        mining.StopLoop = [this] { ++stops; };
    }

    // Gives 0 when nothing has been sent, so a test can compare it without checking the list
    // first.
    uint8_t LastSub() const { return sent.Frames.empty() ? 0 : ZqWire::TryRead(sent.Frames.back())->Op.Sub; }

    GameData data;
    ManualClock clock;
    Step3Model step3{clock.AsClock()};
    ZqMining mining{step3};
    SentFrames sent;
    std::vector<std::string> said;
    int stops = 0;
    MiningSpot spot{.Map = 4, .X = 50, .Z = 50};
};

TEST_F(MiningFixture, RepeatsItsCyclesAndGrowsTheStack) {
    mining.OreSelected = 2;
    mining.ToggleMode(spot);
    ASSERT_EQ(sent.Frames.size(), 1u);
    const Bytes frame = sent.Last();
    const FrameView start = *ZqWire::TryRead(frame);
    EXPECT_EQ(start.Op, (ZqOp{14, 1}));
    // The request names the battery by its serial, so the choice of battery is made before
    // sending.
    EXPECT_EQ(Bytes(start.Body.begin(), start.Body.end()), ByteWriter().U8(0).U8(6).U16(Battery).Take());
    // A second press while the start is in flight sends nothing.
    EXPECT_FALSE(mining.Start(true, spot));
    mining.OnPacket(Op::mine_start_result_zocl, Bytes{0}, spot);
    EXPECT_TRUE(mining.Mining);

    mining.OnPacket(Op::mine_complete_result_zocl, Complete(0, 29, 2, Ore, 1), spot);
    EXPECT_EQ(step3.Items.Find(Ore)->Dur, 1u);
    EXPECT_EQ(step3.Items.Find(Battery)->Dur, 29u);
    // One frame for the first start and one for the cycle that the completion began.
    EXPECT_EQ(sent.Frames.size(), 2u);  // the next cycle at once
    mining.OnPacket(Op::mine_start_result_zocl, Bytes{0}, spot);
    mining.OnPacket(Op::mine_complete_result_zocl, Complete(0, 28, 2, Ore, 7), spot);
    EXPECT_EQ(step3.Items.Find(Ore)->Dur, 7u);
    // The stack grew from 1 to 7, so the message has to say 6, the gain, and not the 7 in the
    // packet.
    EXPECT_EQ(said.back(), "got 6 Iron");
    EXPECT_EQ(mining.Completed, 2);
}

TEST_F(MiningFixture, CountsGainsAsTheStackRules) {
    struct Case {
        uint32_t Stack;
        uint8_t Amount;
        const char* Said;
        uint32_t After;
    } cases[] = {
        {5, 7, "got 2 Iron", 7},
        {300, 255, "got 1 Iron", 300},
        {0, 4, "got 4 Iron", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stack);
        step3.Items.Remove(Ore);
        if (c.Stack > 0) step3.Items.Put(Item(ZqField::TblOre, 2, Ore, c.Stack, 6));
        // Set directly because ToggleMode would send a start of its own.
        mining.Mode = true;
        mining.OnPacket(Op::mine_start_result_zocl, Bytes{0}, spot);
        mining.Pending.Lower();
        mining.OnPacket(Op::mine_complete_result_zocl, Complete(0, 20, 2, Ore, c.Amount), spot);
        EXPECT_EQ(said.back(), c.Said);
        EXPECT_EQ(step3.Items.Find(Ore)->Dur, c.After);
        // The completion has already asked for the next cycle; its mark is lowered so that the
        // next case does not begin with a request in flight.
        mining.Pending.Lower();
    }
}

TEST_F(MiningFixture, AStepOrTheModeButtonCancelsOnce) {
    mining.ToggleMode(spot);
    mining.OnPacket(Op::mine_start_result_zocl, Bytes{0}, spot);
    mining.Tick(true, true, clock.NowMs());
    // The player is still moving on the next tick, and the cancel already sent must not be
    // repeated.
    mining.Tick(true, true, clock.NowMs());
    EXPECT_EQ(mining.Cancels, 1);
    EXPECT_EQ(LastSub(), 3);
    EXPECT_GE(stops, 1);
    mining.OnPacket(Op::mine_cancle_result, Bytes{0}, spot);
    EXPECT_EQ(said.back(), "stopped");
    EXPECT_FALSE(mining.Pending.Raised);

    // On again, then the button switches it off during the cycle.
    mining.Mode = false;
    mining.ToggleMode(spot);
    mining.OnPacket(Op::mine_start_result_zocl, Bytes{0}, spot);
    mining.ToggleMode(spot);
    // The counter runs on over both parts: one cancel from the step and one from the button.
    EXPECT_EQ(mining.Cancels, 2);
    EXPECT_FALSE(mining.Mode);
}

TEST_F(MiningFixture, AnUnansweredStartGivesUpAndAFlatBatteryIsReplaced) {
    mining.ToggleMode(spot);
    clock.Advance(ZqPendingMark::TimeoutMs + 1);
    // No step is reported here, so only the elapsed time can lower the mark and allow a new start.
    mining.Tick(true, false, clock.NowMs());
    EXPECT_FALSE(mining.Pending.Raised);
    EXPECT_TRUE(mining.Start(true, spot));

    // The last charge of the battery goes; the next cycle takes the spare or says there is none.
    mining.OnPacket(Op::mine_start_result_zocl, Bytes{0}, spot);
    // It lies in position 2, before the good battery in 4, and is charged. Only its index 7 sets
    // it apart, so a search by table and charge alone would take it.
    step3.Items.Put(Item(ZqField::TblBattery, 7, SpareBattery, 9, 2));  // one a cycle may not use
    // A battery charge of 0 removes the item. The next cycle then looks for another one, finds
    // none that it may use, and ends the loop with a message.
    mining.OnPacket(Op::mine_complete_result_zocl, Complete(0, 0, 2, Ore, 1), spot);
    EXPECT_FALSE(step3.Items.Contains(Battery));
    EXPECT_EQ(said.back(), "no battery");
    EXPECT_GE(stops, 1);
}

TEST_F(MiningFixture, RefusesOutsideTheAreasOrWithoutTool) {
    mining.ToggleMode({.Map = 5});
    EXPECT_FALSE(mining.Mode);
    EXPECT_EQ(said.back(), "no area");
    step3.Items.Remove(Tool);
    EXPECT_FALSE(ZqFieldBag::MiningToolWorn(step3));
    mining.ToggleMode(spot);
    // Covers both refusals, the wrong map and the missing tool: neither may reach the server.
    EXPECT_TRUE(sent.Frames.empty());
    mining.Tick(false, false, clock.NowMs());
    EXPECT_FALSE(mining.Mode);
}

}  // namespace
}  // namespace zq
