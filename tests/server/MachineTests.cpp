#include <gtest/gtest.h>

#include "Game/Field/ZqMachine.h"
#include "Protocol/Catalogue/Op.h"
#include "Support/server/FieldMessages.h"
#include "server/World/MachineFeature.h"

namespace zq {
namespace {

/// The machine model of the client against the server: the opening brings the machine's data; a charge that the
/// purse cannot pay, or whose seconds are not what its gold buys, is refused, and an empty gauge does not start.
TEST(ServerMachine, OpensRefusesWhatIsNotPaidAndDoesNotStartEmpty) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    ZqMachine machine(ada.Character);
    std::vector<std::string> said;
    machine.Send = [&](const Bytes& frame) { return ada.Session.Send(frame); };
    machine.Say = [&](const std::string& text) { said.push_back(text); };
    int opened = 0;
    machine.Opened = [&] { ++opened; };
    const auto answer = [&](ZqOp op, size_t before) {
        const Bytes body = AwaitLast(ada, op, before);
        machine.OnPacket(op, body);
        return body;
    };

    EXPECT_FALSE(machine.Open());
    answer(Op::pt_automine_info_zocl, 0);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(machine.Info);
    EXPECT_FALSE(machine.Working);

    ASSERT_TRUE(machine.Charge(2500));
    EXPECT_EQ(answer(Op::pt_automine_result_zocl, 0), (Bytes{Op::battery_charge.Sub, MachineFeature::Failed}));
    EXPECT_EQ(machine.Gauge, 0u);
    ada.Session.Send(ZqFieldFeed::MachineCharge(86400, 100));
    EXPECT_EQ(answer(Op::pt_automine_result_zocl, 1)[1], MachineFeature::Failed);

    ASSERT_TRUE(machine.Start());
    EXPECT_EQ(answer(Op::pt_automine_result_zocl, 2), (Bytes{Op::start_work_machine.Sub, MachineFeature::NoCharge}));
    EXPECT_FALSE(machine.Working);
}

}  // namespace
}  // namespace zq
