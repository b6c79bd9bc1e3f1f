#include <gtest/gtest.h>

#include "Game/Field/ZqMining.h"
#include "Game/Tables/ZqField.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/FieldWorkRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/server/FieldMessages.h"
#include "server/World/MiningFeature.h"

namespace zq {
namespace {

/// The client's own mining loop against the server: each completed cycle grows one stack and takes a charge, the
/// next cycle is asked for at once, and a cancel ends the run with one answer.
TEST(ServerMining, RepeatsCyclesIntoOneStackUntilCancelled) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const auto give = [&](const std::string& item, int amount) { return GiveItem(server, ada, item, amount); };
    const uint16_t pick = give("iwmin01", 1), battery = give("ibbat01", 3);

    ZqMining mining(ada.Character);
    mining.Send = [&](const Bytes& frame) { return ada.Session.Send(frame); };
    const MiningSpot spot{.Map = int(ada.Session.Base.MapIndex), .X = ada.Session.Base.X, .Z = ada.Session.Base.Z};
    const auto answers = [&](ZqOp op, size_t before) {
        const Bytes body = AwaitLast(ada, op, before);
        mining.OnPacket(op, body, spot);
        return body;
    };

    // Without the pick worn nothing starts.
    mining.ToggleMode(spot);
    EXPECT_FALSE(mining.Mode);
    ASSERT_TRUE(ada.Equip(ada.Character.Items.Find(pick)));
    ada.PumpUntil([&] { return ada.Character.Items.Find(pick)->Storage == StorageCode::Worn; }, "the pick worn");

    mining.ToggleMode(spot);
    ASSERT_TRUE(mining.Mode);
    EXPECT_EQ(answers(Op::mine_start_result_zocl, 0), Bytes{0});
    answers(Op::mine_complete_result_zocl, 0);
    answers(Op::mine_start_result_zocl, 1);
    const Bytes second = answers(Op::mine_complete_result_zocl, 1);
    ASSERT_TRUE(ZqMessages::Fits(Op::mine_complete_result_zocl, false, second));
    const auto complete = ZqWire::Read<_mine_complete_result_zocl>(second);
    EXPECT_EQ(complete.byErrCode, 0);
    const uint16_t ore = complete.wOreSerial;
    EXPECT_EQ(ada.Character.Items.Find(ore)->Dur, 2u) << "both cycles went into one stack";
    EXPECT_EQ(ada.Character.Items.Find(battery)->Dur, 1u);

    // The third cycle runs; a cancel ends it and its answer comes once.
    answers(Op::mine_start_result_zocl, 2);
    mining.Cancel();
    answers(Op::mine_cancle_result, 0);
    EXPECT_FALSE(mining.Mining);
    EXPECT_EQ(CountOf(ada, Op::mine_cancle_result), 1u);
    EXPECT_EQ(CountOf(ada, Op::mine_complete_result_zocl), 2u);
}

/// Where the player stands decides: an area that the start names must be the one she stands in, and outside every
/// area only a start that leaves the choice to the server is taken, on a map that has areas.
TEST(ServerMining, AStartIsTakenOnlyInTheAreaThatItNames) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const uint16_t pick = GiveItem(server, ada, "iwmin01", 1), battery = GiveItem(server, ada, "ibbat01", 9);
    ASSERT_TRUE(ada.Equip(ada.Character.Items.Find(pick)));
    ada.PumpUntil([&] { return ada.Character.Items.Find(pick)->Storage == StorageCode::Worn; }, "the pick worn");
    const int map = int(ada.Session.Base.MapIndex);
    const MiningArea* area = ZqField::MineArea(map, 0);
    ASSERT_TRUE(area) << "the home map has a mine";
    const Point3 spawn{ada.Session.Base.X, ada.Session.Base.Y, ada.Session.Base.Z};
    ASSERT_EQ(ZqField::MineIndexAt(map, spawn[0], spawn[2]), ZqField::NoMineArea) << "the spawn lies outside";
    const Point3 inMine{(area->MinX + area->MaxX) / 2, spawn[1], (area->MinZ + area->MaxZ) / 2};
    const auto another = static_cast<uint8_t>(ZqField::MineAreaCount(map));

    const struct {
        const char* What;
        Point3 At;
        uint8_t Named;
        uint8_t Code;
    } cases[] = {
        {"outside every area, naming the mine", spawn, 0, MiningFeature::NotHere},
        {"outside every area, leaving the choice", spawn, ZqField::NoMineArea, MiningFeature::Ok},
        {"in the mine, naming it", inMine, 0, MiningFeature::Ok},
        {"in the mine, naming another", inMine, another, MiningFeature::NotHere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        server.With(
            [&](ServerContext&, ServerFeatures& features) { features.Clients.ByName("Ada")->Character->Pos = c.At; });
        const size_t before = CountOf(ada, Op::mine_start_result_zocl);
        ada.Session.Send(ZqWire::Build(_mine_start_request_clzo{.byMineIndex = c.Named, .wBatterySerial = battery}));
        EXPECT_EQ(AwaitLast(ada, Op::mine_start_result_zocl, before), Bytes{c.Code});
        if (c.Code != MiningFeature::Ok) continue;
        const size_t cancels = CountOf(ada, Op::mine_cancle_result);
        ada.Session.Send(ZqWire::Build(_mine_cancle_request_clzo{}));
        AwaitLast(ada, Op::mine_cancle_result, cancels);
    }
}

}  // namespace
}  // namespace zq
