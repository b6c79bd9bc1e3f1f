#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Game/Field/ZqMining.h"
#include "Support/server/PlayedClient.h"
#include "server/World/MiningFeature.h"

namespace zq {
namespace {

size_t Count(const PlayedClient& client, ZqOp op) {
    return std::ranges::count_if(client.Client.Packets, [op](const auto& packet) { return packet.first == op; });
}

/// The client's own mining loop against the server: each completed cycle grows one stack and takes a charge, the
/// next cycle is asked for at once, and a cancel ends the run with one answer.
TEST(ServerMining, RepeatsCyclesIntoOneStackUntilCancelled) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const int zone = ada.Session.Base.ZoneIndex;
    const auto give = [&](const std::string& item, int amount) {
        const std::string reply = server.Server->Command(Format("/player give {0} {1} {2}", zone, item, amount));
        const auto serial = static_cast<uint16_t>(std::stoi(reply.substr(reply.find(' ') + 1)));
        ada.PumpUntil([&] { return ada.Character.Items.Contains(serial); }, "the given item");
        return serial;
    };
    const uint16_t pick = give("iwmin01", 1), battery = give("ibbat01", 3);

    ZqMining mining(ada.Character);
    mining.Send = [&](const Bytes& frame) { return ada.Session.Send(frame); };
    const MiningSpot spot{.Map = int(ada.Session.Base.MapIndex), .X = ada.Session.Base.X, .Z = ada.Session.Base.Z};
    const auto answers = [&](ZqOp op, size_t before) {
        ada.PumpUntil([&] { return Count(ada, op) > before; }, op.ToString());
        const auto& last = *std::ranges::find_if(ada.Client.Packets.rbegin(), ada.Client.Packets.rend(),
                                                 [op](const auto& packet) { return packet.first == op; });
        mining.OnPacket(op, last.second, spot);
        return last.second;
    };

    // Without the pick worn nothing starts.
    mining.ToggleMode(spot);
    EXPECT_FALSE(mining.Mode);
    ASSERT_TRUE(ada.Equip(ada.Character.Items.Find(pick)));
    ada.PumpUntil([&] { return ada.Character.Items.Find(pick)->Storage == StorageCode::Worn; }, "the pick worn");

    mining.ToggleMode(spot);
    ASSERT_TRUE(mining.Mode);
    EXPECT_EQ(answers(MiningFeature::StartResult, 0), Bytes{0});
    answers(MiningFeature::CompleteResult, 0);
    answers(MiningFeature::StartResult, 1);
    const Bytes second = answers(MiningFeature::CompleteResult, 1);
    ASSERT_EQ(second.size(), 9u);
    EXPECT_EQ(second[0], 0);
    const uint16_t ore = uint16_t(second[6] | second[7] << 8);
    EXPECT_EQ(ada.Character.Items.Find(ore)->Dur, 2u) << "both cycles went into one stack";
    EXPECT_EQ(ada.Character.Items.Find(battery)->Dur, 1u);

    // The third cycle runs; a cancel ends it and its answer comes once.
    answers(MiningFeature::StartResult, 2);
    mining.Cancel();
    answers(MiningFeature::CancelResult, 0);
    EXPECT_FALSE(mining.Mining);
    EXPECT_EQ(Count(ada, MiningFeature::CancelResult), 1u);
    EXPECT_EQ(Count(ada, MiningFeature::CompleteResult), 2u);
}

}  // namespace
}  // namespace zq
