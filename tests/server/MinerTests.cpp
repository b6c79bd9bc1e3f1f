#include <gtest/gtest.h>

#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Support/server/FieldMessages.h"
#include "server/World/MinerFeature.h"

namespace zq {
namespace {

/// A miner set down from its item takes a battery into a slot, gives it back to the bag position asked for, and
/// when collected returns the battery that it still holds; the ore storage is not given away.
TEST(ServerMiners, InstallsFeedsEmptiesAndCollectsAMiner) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const auto give = [&](const std::string& item, int amount) { return GiveItem(server, ada, item, amount); };
    const auto last = [&](ZqOp op, size_t before) { return AwaitLast(ada, op, before); };
    const uint16_t drill = give("imnr01", 1), battery = give("ibbat01", 40);

    ada.Session.Send(ZqFieldFeed::AmpInstall(0, drill));
    const StructureAppear miner = ZqFieldFeed::MinerInstall(last(MinerFeature::Installed, 0));
    EXPECT_EQ(miner.ItemSerial, drill);
    EXPECT_EQ(miner.MasterSerial, ada.Session.AvatarSerial);
    ada.Session.Send(ZqFieldFeed::AmpInstall(0, drill));
    EXPECT_EQ(last(MinerFeature::Error, 0), Bytes{MinerFeature::Failed}) << "one miner at a time";

    ada.Session.Send(ZqFieldFeed::AmpBatteryInsert(miner.Serial, 1, battery));
    last(MinerFeature::BatteryIn, 0);
    ada.Session.Send(ZqFieldFeed::AmpBatteryInsert(miner.Serial, 1, battery));
    EXPECT_EQ(last(MinerFeature::Error, 1), Bytes{MinerFeature::Failed}) << "the slot holds a battery";
    EXPECT_EQ(CountOf(ada, MinerFeature::BatteryIn), 1u);

    ada.Session.Send(ZqFieldFeed::AmpBatteryExtract(miner.Serial, 1, 7));
    const Bytes out = last(MinerFeature::BatteryOut, 0);
    ASSERT_EQ(out.size(), 11u);
    EXPECT_EQ(out[10], 0);
    EXPECT_EQ(out[4] | out[5] << 8, battery);
    EXPECT_TRUE(ada.HeldOnServer().contains(Format("{0} 16:0 40 0 0", battery))) << "back in the bag";

    ada.Session.Send(ZqFieldFeed::AmpBatteryInsert(miner.Serial, 0, battery));
    last(MinerFeature::BatteryIn, 1);
    ada.Session.Send(ZqFieldFeed::AmpUninstall(miner.Serial, drill));
    const Bytes gone = last(MinerFeature::Uninstalled, 0);
    ASSERT_EQ(gone.size(), 18u);
    EXPECT_EQ(gone[11], 1);
    EXPECT_EQ(gone[16] | gone[17] << 8, battery);

    ada.Session.Send(ZqFieldFeed::AmpMakeStorage(ada.Session.AvatarSerial));
    EXPECT_EQ(last(MinerFeature::Error, 2), Bytes{MinerFeature::NoMoney});
}

}  // namespace
}  // namespace zq
