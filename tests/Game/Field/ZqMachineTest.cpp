#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Game/Character/Step3Model.h"
#include "Game/Field/ZqMachine.h"
#include "Game/Tables/ZqField.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

struct MachineFixture : ::testing::Test {
    MachineFixture() {
        data.Write("texts.json", R"({"2570": "at least %d %s", "9": "Gold", "347": "bag full", "2574": "refused"})");
        step3.BagNum = 1;
        machine.Send = [this](const Bytes& frame) { return sent.SendFrame(frame); };
        machine.Say = [this](const std::string& text) { said.push_back(text); };
        machine.NowMs = [this] { return clock.NowMs(); };
    }

    GameData data;
    ManualClock clock;
    Step3Model step3{clock.AsClock()};
    ZqMachine machine{step3};
    SentFrames sent;
    std::vector<std::string> said;
};

TEST(MachineCharge, BuysADayForFiveThousandGold) {
    const struct {
        int64_t Gold;
        uint32_t Seconds;
    } cases[] = {{2500, 43200}, {10000, 86400}, {100, 1728}, {0, 0}, {-5, 0}, {INT64_MAX, 86400}};
    for (const auto& c : cases)
        EXPECT_EQ(ZqMachine::ChargeSeconds(c.Gold), c.Seconds) << c.Gold;
    EXPECT_EQ(ZqMachine::ParseGold("2,500"), 2500);
    EXPECT_EQ(ZqMachine::ParseGold("12x"), 0);
    EXPECT_EQ(ZqMachine::ParseGold(""), 0);
}

TEST_F(MachineFixture, ChargesOnlyFromAHundredGoldAndKeepsTheGaugeWithinADay) {
    EXPECT_FALSE(machine.Charge(99));
    EXPECT_EQ(said.back(), "at least 100 Gold");
    EXPECT_TRUE(sent.Frames.empty());
    machine.Gauge = 50000;
    EXPECT_TRUE(machine.Charge(10000));
    machine.OnPacket(ZqMachine::Result, Bytes{ZqMachine::SubCharge, 0});
    EXPECT_EQ(machine.Gauge, 86400u);
    EXPECT_EQ(machine.PendingSeconds, 0u);
    machine.Charge(2500);
    machine.OnPacket(ZqMachine::Result, Bytes{ZqMachine::SubCharge, 7});
    EXPECT_EQ(said.back(), "refused");
    EXPECT_EQ(machine.Gauge, 86400u);
    machine.OnPacket(ZqMachine::ChargeFailed, Bytes(4));
    EXPECT_EQ(machine.PendingSeconds, 0u);
}

TEST_F(MachineFixture, FollowsTheStateAndChoosesOreOnlyWhileStopped) {
    machine.OnPacket(ZqMachine::StateReport, ByteWriter().U8(3).U32(900).U8(0).U8(4).U8(17).U16(2).Take());
    machine.OnPacket(ZqMachine::StateReport, ByteWriter().U8(3).U32(899).U8(0).U8(4).U8(17).U16(2).Take());
    // A page beyond the second changes the state but no slot.
    machine.OnPacket(ZqMachine::StateReport, ByteWriter().U8(3).U32(898).U8(2).U8(0).U8(17).U16(2).Take());
    EXPECT_TRUE(machine.Working);
    EXPECT_EQ(machine.Gauge, 898u);
    EXPECT_EQ(machine.SlotsHeld[4].Amount, 2);
    EXPECT_FALSE(machine.SelectOre(1));
    machine.OnPacket(ZqMachine::Result, Bytes{ZqMachine::SubStop, 10});
    EXPECT_FALSE(machine.Working);
    EXPECT_EQ(machine.Gauge, 0u);
    EXPECT_FALSE(machine.SelectOre(3));  // already chosen
    EXPECT_TRUE(machine.SelectOre(1));
    EXPECT_EQ(sent.Frames.size(), 1u);
}

TEST_F(MachineFixture, TakingOutMovesWhatWasAskedAndKeepsTheRest) {
    machine.SlotsHeld[41] = {.Table = ZqField::TblOre, .Index = 2, .Amount = 300};
    ASSERT_TRUE(machine.GetOut(41));
    const Bytes frame = sent.Last();
    const FrameView out = *ZqWire::TryRead(frame);
    EXPECT_EQ(out.Body[0], 1);         // page
    EXPECT_EQ(out.Body[1], 1);         // place
    EXPECT_EQ(out.Body.back(), 255);   // at most one stack
    EXPECT_FALSE(machine.GetOut(41));  // one at a time
    machine.OnPacket(ZqMachine::GetOutAnswer, ByteWriter().U8(0).U16(70).Take());
    EXPECT_EQ(step3.Items.Find(70)->Dur, 255u);
    EXPECT_EQ(machine.SlotsHeld[41].Amount, 45);
    EXPECT_EQ(machine.OutSlot, -1);

    // A lost answer frees the take-out after a while.
    ASSERT_TRUE(machine.GetOut(41));
    clock.Advance(ZqPendingMark::TimeoutMs + 1);
    machine.Tick(clock.NowMs());
    EXPECT_TRUE(machine.GetOut(41));
}

TEST_F(MachineFixture, OpensOnceTheDataArrives) {
    int opened = 0;
    machine.Opened = [&] { ++opened; };
    EXPECT_FALSE(machine.Open());
    Bytes info(17, 0);
    info[10] = 1;
    info[11] = 2;
    machine.OnPacket(ZqMachine::InfoAnswer, info);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(machine.Working);
    EXPECT_TRUE(machine.Open());
    machine.Close();
    EXPECT_FALSE(machine.Info);
    EXPECT_EQ(sent.Frames.size(), 2u);
}

}  // namespace
}  // namespace zq
