#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Game/Items/ZqItemUse.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Support/server/FieldMessages.h"
#include "server/World/StructureFeature.h"

namespace zq {
namespace {

/// A tower takes the materials that its table lists and a trap its kit; both are shown on the map, refused to any
/// other player, and go when their owner takes them back, the trap's kit coming back to the bag.
TEST(ServerStructures, BuildsATowerAndATrapAndTakesThemBack) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const auto give = [&](const std::string& item, int amount) { return GiveItem(server, ada, item, amount); };
    const auto last = [&](ZqOp op, size_t before) { return AwaitLast(ada, op, before); };
    const uint16_t kit = give("itwr01", 1), ore = give("ioore01", 6), res = give("irres01", 1);
    const auto x = static_cast<int16_t>(ada.Session.Base.X), y = static_cast<int16_t>(ada.Session.Base.Y),
               z = static_cast<int16_t>(ada.Session.Base.Z);
    const uint16_t none[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    const auto build = [&](std::vector<ZqFieldFeed::Material> mats) {
        const size_t before = CountOf(ada, StructureFeature::MakeTowerResult);
        ada.Session.Send(ZqFieldFeed::MakeTower(0, x, y, z, kit, none, mats));
        return last(StructureFeature::MakeTowerResult, before);
    };

    // One resource where the table asks for two: refused, and nothing is used up.
    EXPECT_EQ(build({{ore, 0, 5}, {res, 1, 2}})[0], StructureFeature::NoMaterial);
    EXPECT_EQ(build({{ore, 0, 5}, {res, 1, 1}})[0], StructureFeature::NoMaterial);
    const uint16_t enough = give("irres01", 2);
    const Bytes built = build({{ore, 0, 5}, {enough, 1, 2}});
    ASSERT_EQ(built.size(), 7u);
    ASSERT_EQ(built[0], StructureFeature::Ok);
    const uint32_t tower = built[1] | built[2] << 8 | built[3] << 16 | uint32_t(built[4]) << 24;
    const StructureAppear shown = ZqFieldFeed::TowerCreate(last(StructureFeature::TowerCreate, 0));
    EXPECT_EQ(shown.Serial, tower);
    EXPECT_EQ(shown.MasterSerial, ada.Session.AvatarSerial);
    // The client is told what the build used up: a stack that had more keeps the rest, an emptied one goes.
    ada.PumpUntil([&] { return !ada.Character.Items.Find(enough); }, "the spent resources");
    EXPECT_EQ(ada.Character.Items.Find(ore)->Dur, 1u);
    EXPECT_TRUE(ada.Character.Items.Find(kit)) << "the kit stays while its tower stands";

    ada.Session.Send(ZqFieldFeed::BackTower(tower));
    EXPECT_EQ(last(StructureFeature::BackTowerResult, 0)[0], StructureFeature::Ok);
    EXPECT_EQ(CountOf(ada, StructureFeature::TowerDestroy), 1u);

    const uint16_t snare = give("itrp01", 1);
    ada.Session.Send(ZqItemUse::BuildTrap(0, x, y, z, snare));
    const Bytes laid = last(StructureFeature::MakeTrapResult, 0);
    ASSERT_EQ(laid[0], StructureFeature::Ok);
    const StructureAppear trap = ZqFieldFeed::TrapCreate(last(StructureFeature::TrapCreate, 0));
    ada.PumpUntil([&] { return !ada.Character.Items.Find(snare); }, "the snare kit laid");
    ada.Session.Send(ZqFieldFeed::BackTrap(trap.Serial, 0xFFFF));
    EXPECT_EQ(last(StructureFeature::BackTrapResult, 0), Bytes{StructureFeature::Ok});
    EXPECT_EQ(CountOf(ada, StructureFeature::TrapDestroy), 1u);
    ada.Session.Send(ZqFieldFeed::BackTrap(trap.Serial, 0xFFFF));
    EXPECT_EQ(last(StructureFeature::BackTrapResult, 1), Bytes{StructureFeature::NotYours});
}

/// Another player who asks for someone's tower or trap is refused, and both stay standing for everyone.
TEST(ServerStructures, OnlyTheOwnerTakesAStructureBack) {
    LocalServer server;
    PlayedClient ada(server), bob(server);
    ada.EnterWorld("ada", "pw", "Ada");
    bob.EnterWorld("bob", "pw", "Bob");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const uint16_t kit = GiveItem(server, ada, "itwr01", 1), ore = GiveItem(server, ada, "ioore01", 5),
                   res = GiveItem(server, ada, "irres01", 2), snare = GiveItem(server, ada, "itrp01", 1);
    const auto x = static_cast<int16_t>(ada.Session.Base.X), y = static_cast<int16_t>(ada.Session.Base.Y),
               z = static_cast<int16_t>(ada.Session.Base.Z);
    const uint16_t none[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    const std::vector<ZqFieldFeed::Material> mats{{ore, 0, 5}, {res, 1, 2}};
    ada.Session.Send(ZqFieldFeed::MakeTower(0, x, y, z, kit, none, mats));
    const uint32_t tower = ZqFieldFeed::TowerCreate(AwaitLast(ada, StructureFeature::TowerCreate, 0)).Serial;
    ada.Session.Send(ZqItemUse::BuildTrap(0, x, y, z, snare));
    const uint32_t trap = ZqFieldFeed::TrapCreate(AwaitLast(ada, StructureFeature::TrapCreate, 0)).Serial;

    bob.Session.Send(ZqFieldFeed::BackTower(tower));
    EXPECT_EQ(AwaitLast(bob, StructureFeature::BackTowerResult, 0)[0], StructureFeature::NotYours);
    bob.Session.Send(ZqFieldFeed::BackTrap(trap, 0xFFFF));
    EXPECT_EQ(AwaitLast(bob, StructureFeature::BackTrapResult, 0), Bytes{StructureFeature::NotYours});
    // The owner's own request comes after the refusals, so their destroy records would have come first.
    ada.Session.Send(ZqFieldFeed::BackTower(tower));
    EXPECT_EQ(AwaitLast(ada, StructureFeature::BackTowerResult, 0)[0], StructureFeature::Ok);
    EXPECT_EQ(CountOf(ada, StructureFeature::TowerDestroy), 1u);
    EXPECT_EQ(CountOf(ada, StructureFeature::TrapDestroy), 0u) << "the trap still stands";
}

/// A client forgets what it hears nothing of for twenty seconds, so the server names each structure again in time.
TEST(ServerStructures, AStructureIsNamedAgainBeforeAClientForgetsIt) {
    LocalServer server;
    const auto now = std::make_shared<std::atomic<int64_t>>(SteadyNowMs());
    server.With([now](ServerContext& context, ServerFeatures&) { context.NowMs = [now] { return now->load(); }; });
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const uint16_t snare = GiveItem(server, ada, "itrp01", 1);
    ada.Session.Send(ZqItemUse::BuildTrap(0, static_cast<int16_t>(ada.Session.Base.X),
                                          static_cast<int16_t>(ada.Session.Base.Y),
                                          static_cast<int16_t>(ada.Session.Base.Z), snare));
    const uint32_t trap = ZqFieldFeed::TrapCreate(AwaitLast(ada, StructureFeature::TrapCreate, 0)).Serial;
    for (int round = 0; round < 2; ++round) {
        const size_t before = CountOf(ada, StructureFeature::StillThere);
        *now += StructureFeature::MentionEveryMs;
        const Bytes named = AwaitLast(ada, StructureFeature::StillThere, before);
        ASSERT_EQ(named.size(), 8u);
        EXPECT_EQ(named[1], uint8_t(ZqFieldFeed::IdTrap));
        ByteReader in(named);
        in.Skip(4);
        EXPECT_EQ(in.U32(), trap);
    }
}

}  // namespace
}  // namespace zq
