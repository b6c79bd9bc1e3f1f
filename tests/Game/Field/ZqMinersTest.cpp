/*
 * Follows the player's own miner from its installation through feeding and removing batteries to
 * storing and collecting ore. A request raises a pending mark and remembers what it was about; the
 * answer packet then completes it, moving items between the bag in Step3Model and the miner. Two
 * times are at work: the manual clock in milliseconds lets a pending mark run out, and the seconds
 * passed to Install and Collect keep these two apart from each other.
 */
#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Game/Character/Step3Model.h"
#include "Game/Field/ZqMiners.h"
#include "Game/Tables/ZqField.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/FieldWorkRecords.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

constexpr uint16_t MinerItem = 5, Battery = 6, Avatar = 77;
constexpr uint32_t MinerObj = 900;

auto BatteryOut(uint32_t dur) {
    return EncodeRecord(
        _personal_automine_battery_extract_zocl{.dwObjSerial = MinerObj, .wItemSerial = Battery, .dwDur = dur});
}

HeldItem Item(ServerItemTable table, uint16_t serial, uint32_t dur, int slot) {
    return std::make_shared<InvItem>(InvItem{.Table = table, .Serial = serial, .Dur = dur, .Slot = slot});
}

struct MinersFixture : ::testing::Test {
    MinersFixture() {
        data.Write("texts.json", R"({"2638": "too soon", "2664": "no miner", "347": "bag full"})");
        step3.BagNum = 1;
        step3.SelfSerial = Avatar;
        // The battery starts in bag position 3 with a charge of 40; the tests below count on both.
        step3.Items.Put(Item(ZqField::TblBattery, Battery, 40, 3));
        miners.Send = [this](const Bytes& frame) { return sent.SendFrame(frame); };
        miners.Say = [this](const std::string& text) { said.push_back(text); };
        miners.NowMs = [this] { return clock.NowMs(); };
    }

    void Installed() {
        miners.OnInstalled({.Serial = MinerObj, .MasterSerial = Avatar, .ItemSerial = MinerItem}, Avatar);
    }
    // Takes every free position of the bag and leaves the others as they are. The filler in
    // position n has serial 100 + n, so a test can free a chosen position by removing that serial.
    void FillBag() {
        for (int slot = 0; slot < Step3Model::BagSlots; ++slot)
            if (!step3.Inventory.BagAt(slot)) step3.Items.Put(Item(ServerItemTable{1}, uint16_t(100 + slot), 1, slot));
    }

    GameData data;
    ManualClock clock;
    Step3Model step3{clock.AsClock()};
    ZqMiners miners{step3};
    SentFrames sent;
    std::vector<std::string> said;
};

TEST_F(MinersFixture, InstallsOnceInAShortWhileAndForgetsAnUnansweredInstall) {
    EXPECT_TRUE(miners.Install(MinerItem, 0, 1.0f));
    // Only one second has passed since the first install, and the refusal must send no second
    // frame.
    EXPECT_FALSE(miners.Install(MinerItem, 0, 2.0f));
    EXPECT_EQ(said.back(), "too soon");
    EXPECT_EQ(sent.Frames.size(), 1u);
    EXPECT_TRUE(miners.Pending.Raised);
    // This moves only the millisecond clock. The wait between actions is reckoned from the seconds
    // passed in, which is why Collect at 3.0 is still refused below.
    clock.Advance(ZqPendingMark::TimeoutMs + 1);
    miners.Tick(clock.NowMs());
    EXPECT_FALSE(miners.Pending.Raised);
    Installed();
    EXPECT_FALSE(miners.Collect(MinerItem, 3.0f));  // 2 s after the install
    // 3.6 seconds after the install at 1.0 are enough; the refused attempt at 3.0 has not started
    // the wait anew.
    EXPECT_TRUE(miners.Collect(MinerItem, 4.6f));
}

TEST_F(MinersFixture, AMinerToldAgainUnderANewItemSerialIsKeptOnceUnderIt) {
    Installed();
    constexpr uint16_t Renumbered = 2;
    // Same object serial, new item serial: the entry has to move from 5 to 2. Were it added beside
    // the old one, the player would seem to own two miners.
    miners.OnInstalled({.Serial = MinerObj, .MasterSerial = Avatar, .ItemSerial = Renumbered}, Avatar);
    ASSERT_EQ(miners.Miners.size(), 1u);
    EXPECT_EQ(miners.Own()->Item, Renumbered);
    // The master serial differs from the avatar's, and that alone decides whose miner it is.
    miners.OnInstalled({.Serial = MinerObj + 1, .MasterSerial = Avatar + 1, .ItemSerial = 9}, Avatar);
    EXPECT_EQ(miners.Miners.size(), 1u) << "another player's miner is not ours";
}

TEST_F(MinersFixture, FeedsABatteryAndTakesItBackToTheServersBagPosition) {
    EXPECT_FALSE(miners.InsertBattery(0, step3.Items.Find(Battery)));
    EXPECT_EQ(said.back(), "no miner");
    Installed();
    // An answer with no request in flight changes nothing.
    miners.OnPacket(Op::personal_automine_battery_insert_zocl, Bytes(10));
    EXPECT_EQ(miners.Battery[0], ZqMiners::NoSerial);
    ASSERT_TRUE(miners.InsertBattery(1, step3.Items.Find(Battery)));
    // The answer is ten zero bytes, so the place, the serial and the charge of 40 can come only
    // from the remembered request and the item itself.
    miners.OnPacket(Op::personal_automine_battery_insert_zocl, Bytes(10));
    EXPECT_EQ(miners.Battery[1], Battery);
    EXPECT_EQ(miners.BatteryDur[1], 40u);
    // The battery stays in the item list and only changes its storage code, so it can still be
    // found by serial while it no longer takes up a bag position.
    EXPECT_EQ(step3.Items.Find(Battery)->Storage, ZqMiners::InMiner);

    ASSERT_TRUE(miners.ExtractBattery(1));
    // The position chosen when asking, here the first free one, is kept until the answer.
    const int asked = miners.ExtractBag;
    EXPECT_EQ(asked, 0);
    // The bag filled up meanwhile, save the position that the request named.
    FillBag();
    // Frees position 0 again. Position 3, where the battery once lay, is now held by a filler, so
    // the battery can return only to the position asked for.
    step3.Items.Remove(100);
    miners.OnPacket(Op::personal_automine_battery_extract_zocl, BatteryOut(12));
    const HeldItem back = step3.Items.Find(Battery);
    EXPECT_EQ(back->Storage, StorageCode::Bag);
    EXPECT_EQ(back->Slot, asked);
    // The charge comes from the answer: 12 are left of the 40 it went in with.
    EXPECT_EQ(back->Dur, 12u);
    EXPECT_EQ(miners.Battery[1], ZqMiners::NoSerial);

    FillBag();
    // Set by hand instead of through an insert, as only the check for room in the bag matters
    // here. Position 0 holds the returned battery and fillers hold the rest.
    miners.Battery[0] = Battery;
    EXPECT_FALSE(miners.ExtractBattery(0));
    EXPECT_EQ(said.back(), "bag full");
}

/// The position named may be the battery's own from before it went in: it is free then, not taken by the battery.
TEST_F(MinersFixture, ABatteryGoesBackToItsOwnOldPlaceWhenTheRequestNamedIt) {
    // With positions 0 to 2 taken, the first free one after the insert is 3, the battery's own old
    // place.
    for (int slot = 0; slot < 3; ++slot)
        step3.Items.Put(Item(ServerItemTable{1}, uint16_t(100 + slot), 1, slot));
    Installed();
    ASSERT_TRUE(miners.InsertBattery(0, step3.Items.Find(Battery)));
    miners.OnPacket(Op::personal_automine_battery_insert_zocl, Bytes(10));
    ASSERT_TRUE(miners.ExtractBattery(0));
    EXPECT_EQ(miners.ExtractBag, 3);
    miners.OnPacket(Op::personal_automine_battery_extract_zocl, BatteryOut(40));
    EXPECT_EQ(step3.Items.Find(Battery)->Slot, 3);
}

TEST_F(MinersFixture, StoresOreBySerialAndDropsWhatAFullStorageCannotTake) {
    // Builds a packet with a single change. Its count is the new total of that stack and not a
    // gain.
    auto change = [](uint16_t ore, uint8_t count, uint16_t serial) {
        using Mined = _personal_amine_mineore_zocl;
        const Mined mined{.byChangeNum = 1, .change = {{{.wOreIndex = ore, .dwCount = count, .wItemSerial = serial}}}};
        return EncodeCounted(mined, &Mined::change, 1);
    };
    miners.OnPacket(Op::personal_amine_mineore_zocl, change(2, 10, 500));
    miners.OnPacket(Op::personal_amine_mineore_zocl, change(2, 11, 500));
    EXPECT_EQ(miners.Storage.size(), 1u);
    // 11 and not 21: the second packet names the same serial, so it replaces the amount in the
    // same slot.
    EXPECT_EQ(miners.Storage[0].Dur, 11u);
    // Adds 39 stacks with serials 601 to 639, which together with serial 500 fill all 40 slots.
    for (int k = 1; k < ZqMiners::StorageSlots; ++k)
        miners.OnPacket(Op::personal_amine_mineore_zocl, change(1, 1, uint16_t(600 + k)));
    miners.OnPacket(Op::personal_amine_mineore_zocl, change(3, 1, 999));
    EXPECT_EQ(miners.Storage.size(), 40u);
    for (const auto& [slot, ore] : miners.Storage)
        EXPECT_NE(ore.Serial, 999);

    ASSERT_TRUE(miners.PopOre(0));
    // All 11 pieces leave, so the slot is removed from the storage rather than kept with an amount
    // of 0.
    miners.OnPacket(Op::personal_automine_popore_zocl,
                    EncodeRecord(_personal_automine_popore_zocl{.wItemSerial = 500, .byNum = 11}));
    EXPECT_EQ(step3.Items.Find(500)->Dur, 11u);
    EXPECT_FALSE(miners.Storage.contains(0));
}

}  // namespace
}  // namespace zq
