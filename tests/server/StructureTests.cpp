#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Tables/ZqField.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Support/server/FieldMessages.h"
#include "server/Core/ServerFeatures.h"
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
        const size_t before = CountOf(ada, Op::make_tower_result);
        ada.Session.Send(ZqFieldFeed::MakeTower(0, x, y, z, kit, none, mats));
        return last(Op::make_tower_result, before);
    };

    // One resource where the table asks for two: refused, and nothing is used up.
    EXPECT_EQ(build({{ore, 0, 5}, {res, 1, 2}})[0], StructureFeature::NoMaterial);
    EXPECT_EQ(build({{ore, 0, 5}, {res, 1, 1}})[0], StructureFeature::NoMaterial);
    const uint16_t enough = give("irres01", 2);
    const Bytes built = build({{ore, 0, 5}, {enough, 1, 2}});
    ASSERT_EQ(built.size(), 7u);
    ASSERT_EQ(built[0], StructureFeature::Ok);
    const uint32_t tower = built[1] | built[2] << 8 | built[3] << 16 | uint32_t(built[4]) << 24;
    const StructureAppear shown = ZqFieldFeed::TowerCreate(last(Op::tower_create, 0));
    EXPECT_EQ(shown.Serial, tower);
    EXPECT_EQ(shown.MasterSerial, ada.Session.AvatarSerial);
    // The client is told what the build used up: a stack that had more keeps the rest, an emptied one goes.
    ada.PumpUntil([&] { return !ada.Character.Items.Find(enough); }, "the spent resources");
    EXPECT_EQ(ada.Character.Items.Find(ore)->Dur, 1u);
    EXPECT_TRUE(ada.Character.Items.Find(kit)) << "the kit stays while its tower stands";

    ada.Session.Send(ZqFieldFeed::BackTower(tower));
    EXPECT_EQ(last(Op::back_tower_result_zocl, 0)[0], StructureFeature::Ok);
    EXPECT_EQ(CountOf(ada, Op::tower_destroy), 1u);

    const uint16_t snare = give("itrp01", 1);
    ada.Session.Send(ZqItemUse::BuildTrap(0, x, y, z, snare));
    const Bytes laid = last(Op::make_trap_result, 0);
    ASSERT_EQ(laid[0], StructureFeature::Ok);
    const StructureAppear trap = ZqFieldFeed::TrapCreate(last(Op::trap_create, 0));
    ada.PumpUntil([&] { return !ada.Character.Items.Find(snare); }, "the snare kit laid");
    ada.Session.Send(ZqFieldFeed::BackTrap(trap.Serial, 0xFFFF));
    EXPECT_EQ(last(Op::back_trap_result_zocl, 0), Bytes{StructureFeature::Ok});
    EXPECT_EQ(CountOf(ada, Op::trap_destroy), 1u);
    ada.Session.Send(ZqFieldFeed::BackTrap(trap.Serial, 0xFFFF));
    EXPECT_EQ(last(Op::back_trap_result_zocl, 1), Bytes{StructureFeature::NotYours});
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
    const uint32_t tower = ZqFieldFeed::TowerCreate(AwaitLast(ada, Op::tower_create, 0)).Serial;
    ada.Session.Send(ZqItemUse::BuildTrap(0, x, y, z, snare));
    const uint32_t trap = ZqFieldFeed::TrapCreate(AwaitLast(ada, Op::trap_create, 0)).Serial;

    bob.Session.Send(ZqFieldFeed::BackTower(tower));
    EXPECT_EQ(AwaitLast(bob, Op::back_tower_result_zocl, 0)[0], StructureFeature::NotYours);
    bob.Session.Send(ZqFieldFeed::BackTrap(trap, 0xFFFF));
    EXPECT_EQ(AwaitLast(bob, Op::back_trap_result_zocl, 0), Bytes{StructureFeature::NotYours});
    // The owner's own request comes after the refusals, so their destroy records would have come first.
    ada.Session.Send(ZqFieldFeed::BackTower(tower));
    EXPECT_EQ(AwaitLast(ada, Op::back_tower_result_zocl, 0)[0], StructureFeature::Ok);
    EXPECT_EQ(CountOf(ada, Op::tower_destroy), 1u);
    EXPECT_EQ(CountOf(ada, Op::trap_destroy), 0u) << "the trap still stands";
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
    const uint32_t trap = ZqFieldFeed::TrapCreate(AwaitLast(ada, Op::trap_create, 0)).Serial;
    for (int round = 0; round < 2; ++round) {
        const size_t before = CountOf(ada, Op::object_id);
        *now += StructureFeature::MentionEveryMs;
        const Bytes named = AwaitLast(ada, Op::object_id, before);
        ASSERT_EQ(named.size(), 8u);
        EXPECT_EQ(named[1], uint8_t(ZqFieldFeed::IdTrap));
        ByteReader in(named);
        in.Skip(4);
        EXPECT_EQ(in.U32(), trap);
    }
}

/// A player on the server's clock, with a guard tower and a snare at his feet.
struct FieldRig {
    LocalServer server;
    std::shared_ptr<std::atomic<int64_t>> now = std::make_shared<std::atomic<int64_t>>(SteadyNowMs());
    PlayedClient ada{server};

    FieldRig() {
        server.With(
            [now = now](ServerContext& context, ServerFeatures&) { context.NowMs = [now] { return now->load(); }; });
        ada.EnterWorld("ada", "pw", "Ada");
        ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    }
    int16_t X() const { return static_cast<int16_t>(ada.Session.Base.X); }
    int16_t Y() const { return static_cast<int16_t>(ada.Session.Base.Y); }
    int16_t Z() const { return static_cast<int16_t>(ada.Session.Base.Z); }
    /// A tower at the player's feet, and its kit.
    std::pair<uint32_t, uint16_t> Tower() {
        const uint16_t kit = GiveItem(server, ada, "itwr01", 1), ore = GiveItem(server, ada, "ioore01", 5),
                       res = GiveItem(server, ada, "irres01", 2);
        const uint16_t none[3] = {0xFFFF, 0xFFFF, 0xFFFF};
        const size_t before = CountOf(ada, Op::tower_create);
        ada.Session.Send(ZqFieldFeed::MakeTower(0, X(), Y(), Z(), kit, none, {{{ore, 0, 5}, {res, 1, 2}}}));
        return {ZqFieldFeed::TowerCreate(AwaitLast(ada, Op::tower_create, before)).Serial, kit};
    }
    uint32_t Trap() {
        const uint16_t snare = GiveItem(server, ada, "itrp01", 1);
        const size_t before = CountOf(ada, Op::trap_create);
        ada.Session.Send(ZqItemUse::BuildTrap(0, X(), Y(), Z(), snare));
        return ZqFieldFeed::TrapCreate(AwaitLast(ada, Op::trap_create, before)).Serial;
    }
    /// A monster put down `away` from the player, and its serial: one of level 8, which outlasts a few shots.
    uint32_t Monster(float away) {
        const std::string reply =
            server.Command(Format("/monster spawn 00F00 {0} {1} {2} {3}", ada.Session.Base.MapIndex,
                                  ada.Session.Base.X + away, ada.Session.Base.Y, ada.Session.Base.Z));
        return static_cast<uint32_t>(std::stoul(reply.substr(1)));
    }
};

/// A tower fights once it is built: it shoots the monster in its range, which strikes back at it; each blow costs
/// the tower hit points, which its owner is told of on the kit, and the tower falls at 0 as destroyed, its kit lost.
TEST(ServerStructures, ATowerShootsAMonsterThatStrikesBackUntilTheTowerFalls) {
    FieldRig field;
    PlayedClient& ada = field.ada;
    const auto [tower, kit] = field.Tower();
    const uint32_t monster = field.Monster(30);
    // Still being built, it does not fight.
    ada.PumpUntil([&] { return ada.World.TryGet(ObjKind::Monster, monster) != nullptr; }, "the monster in view");
    EXPECT_EQ(CountOf(ada, Op::attack_tower_inform), 0u);
    *field.now += ZqField::Tower(0)->install_ms;
    const Bytes done = AwaitLast(ada, Op::tower_complete_inform, 0);
    EXPECT_EQ(ByteReader(done).U32At(0), tower);
    EXPECT_EQ(ByteReader(done).U32At(4), ada.Session.AvatarSerial);

    const AttackResult shot = ZqFieldFeed::TowerAttack(AwaitLast(ada, Op::attack_tower_inform, 0));
    EXPECT_EQ(shot.AttackerSerial, tower);
    ASSERT_EQ(shot.Targets.size(), 1u);
    EXPECT_EQ(shot.Targets[0].Kind, CombatKind::Monster);
    EXPECT_EQ(shot.Targets[0].Serial, monster);
    // The monster's blow lands on the tower, and the kit carries what is left of it.
    const Bytes hp = AwaitLast(ada, Op::alter_tower_hp_zocl, 0);
    EXPECT_EQ(ByteReader(hp).U16At(0), kit);
    const int left = ByteReader(hp).U16At(2);
    EXPECT_LT(left, ZqField::Tower(0)->hp);
    EXPECT_GT(left, 0);
    const auto kitOnServer = [&] {
        for (const std::string& line : ada.HeldOnServer())
            if (line.starts_with(Format("{0} ", kit))) return line;
        return std::string();
    };
    EXPECT_NE(kitOnServer().find(Format(" {0} ", left)), std::string::npos) << kitOnServer();

    EXPECT_EQ(field.server.Command(Format("/structure hp {0} 1", tower)), Format("structure {0} hp 1", tower));
    *field.now += CombatFeature::StrikeEveryMs;
    const Bytes fell = AwaitLast(ada, Op::tower_destroy, 0);
    EXPECT_EQ(ByteReader(fell).U32At(2), tower);
    EXPECT_EQ(fell[6], StructureFeature::Destroyed);
    ada.PumpUntil([&] { return !ada.Character.Items.Find(kit); }, "the kit lost with the tower");
    EXPECT_EQ(field.server.With([](ServerContext&, ServerFeatures& f) { return f.Structures.Fallen; }), 1);
}

/// The serial and amount of the tower kit in a list of held items, as `PlayedClient::Held` writes it.
std::optional<std::pair<uint16_t, uint32_t>> KitIn(const std::set<std::string>& held) {
    for (const std::string& line : held) {
        std::istringstream in(line);
        std::string serial, item, amount;
        in >> serial >> item >> amount;
        if (item.starts_with(Format("{0}:", StructureFeature::TowerTable)))
            return std::pair{static_cast<uint16_t>(std::stoul(serial)), static_cast<uint32_t>(std::stoul(amount))};
    }
    return std::nullopt;
}

/// A tower stands on while its owner is away, and its kit on the stored character carries its hit points: blows
/// while he is away reach the kit, and a fall loses it. Back in the world his items are numbered anew, so he is told
/// which kit the tower stands on, and later blows go to that kit and no other item.
TEST(ServerStructures, ATowerOutlivesItsOwnersSessionWithItsKitOnTheStoredCharacter) {
    LocalServer server;
    auto ada = std::make_unique<PlayedClient>(server);
    const auto relog = [&] {
        ada->Session.Logout();
        ada->Client.PumpUntil(SessionState::Closed);
        ada = std::make_unique<PlayedClient>(server);
        ada->EnterWorld("ada", "pw", "Ada");
        ada->PumpUntil([&] { return ada->Character.Inventory.InventoryLoaded; }, "the bag after a relog");
    };
    const auto hp = [&](uint32_t tower, int left) {
        EXPECT_EQ(server.Command(Format("/structure hp {0} {1}", tower, left)),
                  Format("structure {0} hp {1}", tower, left));
    };
    ada->EnterWorld("ada", "pw", "Ada");
    ada->PumpUntil([&] { return ada->Character.Inventory.InventoryLoaded; }, "the bag");
    const uint16_t kit = GiveItem(server, *ada, "itwr01", 1), ore = GiveItem(server, *ada, "ioore01", 5),
                   res = GiveItem(server, *ada, "irres01", 2);
    const uint16_t none[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    ada->Session.Send(
        ZqFieldFeed::MakeTower(0, static_cast<int16_t>(ada->Session.Base.X), static_cast<int16_t>(ada->Session.Base.Y),
                               static_cast<int16_t>(ada->Session.Base.Z), kit, none, {{{ore, 0, 5}, {res, 1, 2}}}));
    const uint32_t tower = ZqFieldFeed::TowerCreate(AwaitLast(*ada, Op::tower_create, 0)).Serial;

    ada->Session.Logout();
    ada->Client.PumpUntil(SessionState::Closed);
    ada.reset();
    hp(tower, 100);
    ada = std::make_unique<PlayedClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    const Bytes goesOn = AwaitLast(*ada, Op::continue_tower_inform, 0);
    ada->PumpUntil([&] { return ada->Character.Inventory.InventoryLoaded; }, "the bag after a relog");
    const std::optional<std::pair<uint16_t, uint32_t>> stored = KitIn(ada->HeldOnServer());
    ASSERT_TRUE(stored) << "the kit stays with the character";
    EXPECT_EQ(stored->second, 100u) << "a blow while the owner was away reached the stored kit";
    ASSERT_TRUE(KitIn(ada->Held()));
    EXPECT_EQ(KitIn(ada->Held())->first, stored->first) << "both sides number the kit alike";
    ASSERT_EQ(goesOn.size(), 10u);
    EXPECT_EQ(ByteReader(goesOn).U16At(0), stored->first) << "the kit under its new number";
    EXPECT_EQ(ByteReader(goesOn).U32At(6), tower);
    EXPECT_EQ(ZqFieldFeed::TowerFix(AwaitLast(*ada, Op::tower_fixposition, 0)).Serial, tower);

    hp(tower, 90);
    const Bytes blow = AwaitLast(*ada, Op::alter_tower_hp_zocl, 0);
    EXPECT_EQ(ByteReader(blow).U16At(0), stored->first);
    EXPECT_EQ(ByteReader(blow).U16At(2), 90);
    EXPECT_EQ(KitIn(ada->HeldOnServer()), std::pair(stored->first, 90u));
    relog();
    // Both words of an entry are awaited before they are counted, as they may come after the bag.
    AwaitLast(*ada, Op::continue_tower_inform, 0);
    AwaitLast(*ada, Op::tower_fixposition, 0);
    EXPECT_EQ(CountOf(*ada, Op::continue_tower_inform), 1u) << "told once for each numbering of the items";

    ada->Session.Logout();
    ada->Client.PumpUntil(SessionState::Closed);
    ada.reset();
    hp(tower, 0);
    ada = std::make_unique<PlayedClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    ada->PumpUntil([&] { return ada->Character.Inventory.InventoryLoaded; }, "the bag after the fall");
    EXPECT_FALSE(KitIn(ada->HeldOnServer())) << "the tower fell while its owner was away, and its kit with it";
    EXPECT_FALSE(KitIn(ada->Held()));
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Structures.All().size(); }), 0u);
    EXPECT_EQ(CountOf(*ada, Op::continue_tower_inform), 0u);
}

/// A trap arms when it is built and then hides from the other races; one who comes into the map later is told of it
/// as it stands. It springs on the first monster that steps on it, and is spent.
TEST(ServerStructures, AnArmedTrapHidesFromOtherRacesAndSpringsOnAMonster) {
    FieldRig field;
    PlayedClient& ada = field.ada;
    const uint32_t trap = field.Trap();
    EXPECT_FALSE(ZqFieldFeed::TrapCreate(AwaitLast(ada, Op::trap_create, 0)).Transparent);
    *field.now += ZqField::Trap(0)->install_ms;
    EXPECT_EQ(ByteReader(AwaitLast(ada, Op::trap_complete_inform, 0)).U32At(0), trap);
    const Bytes hidden = AwaitLast(ada, Op::trap_alter_transpar_inform, 0);
    EXPECT_EQ(hidden, (ByteWriter().U32(trap).U8(1).Take()));

    // Comers after it was laid are told of it, hidden and of its owner's race, and with no building clip.
    PlayedClient bob(field.server);
    bob.EnterWorld("bob", "pw", "Bob");
    const StructureAppear seen = ZqFieldFeed::TrapFix(AwaitLast(bob, Op::trap_fixposition, 0));
    EXPECT_EQ(seen.Serial, trap);
    EXPECT_TRUE(seen.Transparent);
    EXPECT_EQ(seen.Race, 0);
    EXPECT_EQ(seen.MasterSerial, ada.Session.AvatarSerial);
    EXPECT_EQ(seen.CompLeftSec, 0);
    EXPECT_EQ(CountOf(bob, Op::trap_create), 0u);
    EXPECT_EQ(CountOf(ada, Op::trap_create), 1u) << "the owner is not told again";

    const uint32_t monster = field.Monster(5);
    const AttackResult sprung = ZqFieldFeed::TrapAttack(AwaitLast(ada, Op::attack_trap_inform, 0));
    EXPECT_EQ(sprung.AttackerSerial, trap);
    ASSERT_EQ(sprung.Targets.size(), 1u);
    EXPECT_EQ(sprung.Targets[0].Serial, monster);
    EXPECT_GT(sprung.Targets[0].Damage, 0);
    const Bytes gone = AwaitLast(ada, Op::trap_destroy, 0);
    EXPECT_EQ(gone, (ByteWriter().U32(trap).U8(StructureFeature::Destroyed).Take()));
}

}  // namespace
}  // namespace zq
