#include <gtest/gtest.h>

#include "Game/Field/ZqMining.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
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

}  // namespace
}  // namespace zq
