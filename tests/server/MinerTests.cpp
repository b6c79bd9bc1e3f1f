#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "Game/Field/ZqFieldBag.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Support/TempDir.h"
#include "Support/server/FieldMessages.h"
#include "server/World/MachineFeature.h"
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
    const StructureAppear miner = ZqFieldFeed::MinerInstall(last(Op::personal_automine_install_zocl, 0));
    EXPECT_EQ(miner.ItemSerial, drill);
    EXPECT_EQ(miner.MasterSerial, ada.Session.AvatarSerial);
    EXPECT_NEAR(miner.X, ada.Session.Base.X + MinerFeature::Aside, 1) << "beside the avatar, not in it";
    EXPECT_NEAR(miner.Z, ada.Session.Base.Z, 1);
    ada.Session.Send(ZqFieldFeed::AmpInstall(0, drill));
    EXPECT_EQ(last(Op::personal_amine_errmsg_zocl, 0), Bytes{MinerFeature::Failed}) << "one miner at a time";

    ada.Session.Send(ZqFieldFeed::AmpBatteryInsert(miner.Serial, 1, battery));
    last(Op::personal_automine_battery_insert_zocl, 0);
    ada.Session.Send(ZqFieldFeed::AmpBatteryInsert(miner.Serial, 1, battery));
    EXPECT_EQ(last(Op::personal_amine_errmsg_zocl, 1), Bytes{MinerFeature::Failed}) << "the slot holds a battery";
    EXPECT_EQ(CountOf(ada, Op::personal_automine_battery_insert_zocl), 1u);

    ada.Session.Send(ZqFieldFeed::AmpBatteryExtract(miner.Serial, 1, 7));
    const Bytes out = last(Op::personal_automine_battery_extract_zocl, 0);
    ASSERT_EQ(out.size(), 11u);
    EXPECT_EQ(out[10], 0);
    EXPECT_EQ(out[4] | out[5] << 8, battery);
    EXPECT_TRUE(ada.HeldOnServer().contains(Format("{0} 16:0 40 0 0", battery))) << "back in the bag";

    ada.Session.Send(ZqFieldFeed::AmpBatteryInsert(miner.Serial, 0, battery));
    last(Op::personal_automine_battery_insert_zocl, 1);
    ada.Session.Send(ZqFieldFeed::AmpUninstall(miner.Serial, drill));
    const Bytes gone = last(Op::personal_automine_uninstall_zocl, 0);
    ASSERT_EQ(gone.size(), 18u);
    EXPECT_EQ(gone[11], 1);
    EXPECT_EQ(gone[16] | gone[17] << 8, battery);

    ada.Session.Send(ZqFieldFeed::AmpMakeStorage(ada.Session.AvatarSerial));
    EXPECT_EQ(last(Op::personal_amine_errmsg_zocl, 2), Bytes{MinerFeature::NoMoney});
}

/// The serial of the first held item of a table, from lines as `PlayedClient::Held` writes them.
std::optional<uint16_t> FirstOf(const std::set<std::string>& held, int table, int storage) {
    for (const std::string& line : held) {
        std::istringstream in(line);
        std::string serial, item;
        uint32_t amount = 0;
        int stored = -1;
        in >> serial >> item >> amount >> stored;
        if (item.starts_with(Format("{0}:", table)) && stored == storage)
            return static_cast<uint16_t>(std::stoul(serial));
    }
    return std::nullopt;
}

/// A miner stands on when its owner leaves, its battery back in his bag. Back in the world, with his items numbered
/// anew, he is told of it as at its install, under the new serial of its item and with both slots empty, and it is
/// his to feed and collect again.
TEST(ServerMiners, AMinerOutlivesItsOwnersSessionAndIsHisAgainAfterARelog) {
    LocalServer server;
    auto ada = std::make_unique<PlayedClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    ada->PumpUntil([&] { return ada->Character.Inventory.InventoryLoaded; }, "the bag");
    const uint16_t drill = GiveItem(server, *ada, "imnr01", 1), battery = GiveItem(server, *ada, "ibbat01", 40);
    ada->Session.Send(ZqFieldFeed::AmpInstall(0, drill));
    const StructureAppear placed = ZqFieldFeed::MinerInstall(AwaitLast(*ada, Op::personal_automine_install_zocl, 0));
    ada->Session.Send(ZqFieldFeed::AmpBatteryInsert(placed.Serial, 0, battery));
    AwaitLast(*ada, Op::personal_automine_battery_insert_zocl, 0);

    ada->Session.Logout();
    ada->Client.PumpUntil(SessionState::Closed);
    ada = std::make_unique<PlayedClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    const StructureAppear again = ZqFieldFeed::MinerInstall(AwaitLast(*ada, Op::personal_automine_install_zocl, 0));
    ada->PumpUntil([&] { return ada->Character.Inventory.InventoryLoaded; }, "the bag after a relog");
    const std::set<std::string> held = ada->HeldOnServer();
    const std::optional<uint16_t> item = FirstOf(held, MinerFeature::MinerTable, StorageCode::Bag);
    const std::optional<uint16_t> cell = FirstOf(held, MinerFeature::BatteryTable, StorageCode::Bag);
    ASSERT_TRUE(item && cell) << "the miner item stays in the bag, and the battery came back to it";
    EXPECT_EQ(again.Serial, placed.Serial) << "the same miner";
    EXPECT_EQ(again.ItemSerial, *item) << "under its item's new number";
    EXPECT_EQ(again.MasterSerial, ada->Session.AvatarSerial);
    EXPECT_EQ(ada->Held(), held);

    ada->Session.Send(ZqFieldFeed::AmpBatteryInsert(again.Serial, 0, *cell));
    AwaitLast(*ada, Op::personal_automine_battery_insert_zocl, 0);
    ada->Session.Send(ZqFieldFeed::AmpUninstall(again.Serial, *item));
    const Bytes gone = AwaitLast(*ada, Op::personal_automine_uninstall_zocl, 0);
    ASSERT_EQ(gone.size(), 18u);
    EXPECT_EQ(gone[16] | gone[17] << 8, *cell) << "collected with the battery fed after the relog";

    ada->Session.Logout();
    ada->Client.PumpUntil(SessionState::Closed);
    ada = std::make_unique<PlayedClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    ada->PumpUntil([&] { return ada->Character.Inventory.InventoryLoaded; }, "the bag after collecting");
    // Any answer after the world entry comes after what the entry tells.
    ada->Session.Send(ZqFieldFeed::AmpMakeStorage(ada->Session.AvatarSerial));
    AwaitLast(*ada, Op::personal_amine_errmsg_zocl, 0);
    EXPECT_EQ(CountOf(*ada, Op::personal_automine_install_zocl), 0u) << "a collected miner is not told of again";
}

/// The ore storage and the machine outlive the server: a storage mined into and a charged machine come back after a
/// restart, the storage in the download at world entry. The miner itself does not, and leaving the world gives its
/// battery back to the bag.
TEST(ServerMiners, TheStorageAndTheMachineAreKeptAcrossARestartAndLeavingGivesTheMinersBatteryBack) {
    TempDir folder;
    constexpr uint8_t Ore = 2;
    uint16_t battery = 0;
    uint32_t mined = 0;
    {
        LocalServer server(folder.Root());
        PlayedClient ada(server);
        ada.EnterWorld("ada", "pw", "Ada");
        ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
        EXPECT_EQ(AwaitLast(ada, Op::personal_automine_download_zocl, 0), (Bytes{0, 0})) << "no storage yet";
        server.Command("/gm as Ada show me the gold 5000");
        const auto last = [&](ZqOp op, size_t before) { return AwaitLast(ada, op, before); };
        ada.Session.Send(ZqFieldFeed::AmpMakeStorage(ada.Session.AvatarSerial));
        last(Op::personal_amine_make_storage_zocl, 0);
        const uint16_t drill = GiveItem(server, ada, "imnr01", 1);
        battery = GiveItem(server, ada, "ibbat01", 30);
        ada.Session.Send(ZqFieldFeed::AmpInstall(0, drill));
        const StructureAppear miner = ZqFieldFeed::MinerInstall(last(Op::personal_automine_install_zocl, 0));
        ada.Session.Send(ZqFieldFeed::AmpSelectOre(miner.Serial, Ore));
        last(Op::personal_automine_selore_zocl, 0);
        ada.Session.Send(ZqFieldFeed::AmpBatteryInsert(miner.Serial, 0, battery));
        last(Op::personal_automine_battery_insert_zocl, 0);
        const Bytes change = last(Op::personal_amine_mineore_zocl, 0);
        ASSERT_EQ(change.size(), 18u);
        EXPECT_EQ(change[10] | change[11] << 8, Ore);
        mined = change[12];

        ada.Session.Send(ZqFieldFeed::MachineCharge(43200, 2500));
        EXPECT_EQ(last(Op::pt_automine_result_zocl, 0), (Bytes{Op::battery_charge.Sub, MachineFeature::Ok}));
        ada.Session.Send(ZqFieldFeed::MachineOre(3));
        ada.Session.Send(ZqFieldFeed::MachineOpen());
        EXPECT_EQ(last(Op::pt_automine_info_zocl, 0)[11], 3);
    }
    LocalServer again(folder.Root());
    PlayedClient ada(again);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const std::set<std::string> held = ada.HeldOnServer();
    EXPECT_TRUE(std::ranges::any_of(held, [&](const std::string& line) {
        return line.starts_with(Format("{0} 16:0 ", battery)) && line.ends_with(" 0 0");
    })) << "the battery came back to the bag";
    const Bytes download = AwaitLast(ada, Op::personal_automine_download_zocl, 0);
    ASSERT_EQ(download.size(), 7u);
    EXPECT_EQ(download[0], 1) << "the storage exists";
    EXPECT_EQ(download[1], 1);
    EXPECT_EQ(download[2], 0) << "slot";
    EXPECT_EQ(download[3], MinerFeature::OreTable);
    EXPECT_EQ(download[4] | download[5] << 8, Ore);
    EXPECT_EQ(download[6], mined);

    std::map<int, ZqFieldFeed::StoredOre> storage;
    uint16_t next = 0;
    ASSERT_TRUE(
        ZqFieldFeed::AmpDownload(download, [&] { return next = ada.Character.Inventory.AllocSerial(); }, storage));
    // The entry's serial is the one both sides count along, so the ore taken out is the item both know.
    const std::optional<int> bag = ZqFieldBag::FreeSlot(ada.Character);
    ASSERT_TRUE(bag);
    ada.Session.Send(ZqFieldFeed::AmpPopOre(next, 1, 0, static_cast<uint8_t>(*bag)));
    const Bytes popped = AwaitLast(ada, Op::personal_automine_popore_zocl, 0);
    EXPECT_EQ(popped[0] | popped[1] << 8, next);

    ada.Session.Send(ZqFieldFeed::MachineOpen());
    const std::optional<ZqFieldFeed::MachineState> machine =
        ZqFieldFeed::MachineInfo(AwaitLast(ada, Op::pt_automine_info_zocl, 0));
    ASSERT_TRUE(machine);
    EXPECT_EQ(machine->Gauge, 43200u);
    EXPECT_EQ(machine->Ore, 3);
}

}  // namespace
}  // namespace zq
