/*
 * Feeds a mining machine with hand-made server packets and checks its gauge, its storage and the
 * requests it sends. Charging and taking ore out are requests whose effect is remembered until the
 * answer arrives, while state packets set the gauge and fill the storage directly. Ore taken out
 * lands in the items of the shared Step3Model. Time comes from a manual clock, so a lost answer
 * can be tested without waiting.
 */
#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Game/Character/Step3Model.h"
#include "Game/Field/ZqMachine.h"
#include "Game/Tables/ZqField.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/FieldWorkRecords.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

auto Result(uint8_t request, uint8_t code) {
    return EncodeRecord(_pt_automine_result_zocl{.byRequest = request, .byErrCode = code});
}

/// The machine mined one more ore of index 2 into a place of its storage.
auto Mined(uint32_t gauge, uint8_t page, uint8_t place) {
    // The chosen ore, 3, travels with every such packet, and the machine keeps it: a later
    // SelectOre(3) is refused as no change.
    return EncodeRecord(_pt_automine_state_zocl{.bySelectedOre = 3,
                                                .dwBatteryGage = gauge,
                                                .byLumpIndex = page,
                                                .bySlotIndex = place,
                                                .byTableCode = 17,
                                                .wItemIndex = 2});
}

struct MachineFixture : ::testing::Test {
    MachineFixture() {
        data.Write("texts.json", R"({"2570": "at least %d %s", "9": "Gold", "347": "bag full", "2574": "refused"})");
        step3.BagNum = 1;
        machine.Send = [this](const Bytes& frame) { return sent.SendFrame(frame); };
        machine.Say = [this](const std::string& text) { said.push_back(text); };
        // Pending requests are timed by this clock, so they run out only when a test advances it.
        machine.NowMs = [this] { return clock.NowMs(); };
    }

    GameData data;
    ManualClock clock;
    Step3Model step3{clock.AsClock()};
    // Built on step3, which has to be declared before it.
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
    // One character that does not belong to a number makes the whole text 0 rather than the 12
    // before it; commas between digits are accepted.
    EXPECT_EQ(ZqMachine::ParseGold("12x"), 0);
    EXPECT_EQ(ZqMachine::ParseGold(""), 0);
}

TEST_F(MachineFixture, ChargesOnlyFromAHundredGoldAndKeepsTheGaugeWithinADay) {
    EXPECT_FALSE(machine.Charge(99));
    EXPECT_EQ(said.back(), "at least 100 Gold");
    EXPECT_TRUE(sent.Frames.empty());
    // 10000 gold bring a full day on top of these 50000 seconds; the sum of 136400 has to be cut
    // to 86400.
    machine.Gauge = 50000;
    EXPECT_TRUE(machine.Charge(10000));
    machine.OnPacket(Op::pt_automine_result_zocl, Result(ZqMachine::SubCharge, 0));
    EXPECT_EQ(machine.Gauge, 86400u);
    EXPECT_EQ(machine.PendingSeconds, 0u);
    machine.Charge(2500);
    // A code other than 0 refuses the charge: the player is told, and the 43200 seconds asked for
    // never reach the gauge.
    machine.OnPacket(Op::pt_automine_result_zocl, Result(ZqMachine::SubCharge, 7));
    EXPECT_EQ(said.back(), "refused");
    EXPECT_EQ(machine.Gauge, 86400u);
    // The failed payment has its own packet, and it too must leave no seconds pending.
    machine.OnPacket(Op::pt_automine_charge_money_db_update_fail_zocl, Bytes(4));
    EXPECT_EQ(machine.PendingSeconds, 0u);
}

TEST_F(MachineFixture, FollowsTheStateAndChoosesOreOnlyWhileStopped) {
    machine.OnPacket(Op::pt_automine_state_zocl, Mined(900, 0, 4));
    machine.OnPacket(Op::pt_automine_state_zocl, Mined(899, 0, 4));
    // A page beyond the second changes the state but no slot.
    machine.OnPacket(Op::pt_automine_state_zocl, Mined(898, 2, 0));
    EXPECT_TRUE(machine.Working);
    EXPECT_EQ(machine.Gauge, 898u);
    // Two packets named page 0, place 4, and each added one ore; the third changed only the gauge.
    EXPECT_EQ(machine.SlotsHeld[4].Amount, 2);
    EXPECT_FALSE(machine.SelectOre(1));
    // This answer to a stop sets the gauge to 0 as well, although the last state packet said 898.
    machine.OnPacket(Op::pt_automine_result_zocl, Result(ZqMachine::SubStop, 10));
    EXPECT_FALSE(machine.Working);
    EXPECT_EQ(machine.Gauge, 0u);
    EXPECT_FALSE(machine.SelectOre(3));  // already chosen
    EXPECT_TRUE(machine.SelectOre(1));
    // Only the accepted choice reached the server; the two refused ones sent nothing.
    EXPECT_EQ(sent.Frames.size(), 1u);
}

TEST_F(MachineFixture, TakingOutMovesWhatWasAskedAndKeepsTheRest) {
    // Slot 41 is page 1, place 1, as a page has 40 places. 300 is more than the byte in the
    // request can carry.
    machine.SlotsHeld[41] = {.Table = ZqField::TblOre, .Index = 2, .Amount = 300};
    ASSERT_TRUE(machine.GetOut(41));
    const Bytes frame = sent.Last();
    const FrameView out = *ZqWire::TryRead(frame);
    EXPECT_EQ(out.Body[0], 1);         // page
    EXPECT_EQ(out.Body[1], 1);         // place
    EXPECT_EQ(out.Body.back(), 255);   // at most one stack
    EXPECT_FALSE(machine.GetOut(41));  // one at a time
    // The answer is given only the new serial. The amount and the ore come from what the machine
    // remembered when asking, so 255 go to the bag and 45 stay.
    machine.OnPacket(Op::pt_automine_getoutore_zocl, EncodeRecord(_pt_automine_getoutore_zocl{.wItemSerial = 70}));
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
    const _pt_automine_info_zocl info{.bWorking = 1, .bySelectedOre = 2};
    // Encoded with no slots at all: an empty storage is still complete data and opens the window.
    machine.OnPacket(Op::pt_automine_info_zocl, EncodeCounted(info, &_pt_automine_info_zocl::slot, 0));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(machine.Working);
    EXPECT_TRUE(machine.Open());
    machine.Close();
    // Closing drops the data, and without it Open returns false, as at the start of this test.
    EXPECT_FALSE(machine.Info);
    EXPECT_EQ(sent.Frames.size(), 2u);
}

}  // namespace
}  // namespace zq
