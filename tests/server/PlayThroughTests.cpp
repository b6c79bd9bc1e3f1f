#include <gtest/gtest.h>

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Protocol/ZqWire.h"
#include "Support/server/PlayedClient.h"

namespace zq {
namespace {

/// Whether one of the lines begins with `item`, whatever its upgrade word.
bool HoldsLine(const std::set<std::string>& held, const std::string& item) {
    return std::ranges::any_of(held, [&](const std::string& line) { return line.starts_with(item + " "); });
}

HeldItem HeldOf(const PlayedClient& client, int table, uint8_t storage = StorageCode::Bag) {
    for (const HeldItem& item : client.Character.Inventory.InStorage(storage)) {
        if (static_cast<int>(item->Table) == table) return item;
    }
    return nullptr;
}

/// Logs the client out and in again, then restarts the server from its state file and logs in once more: each time
/// the models must hold what the server holds, and the restart must change nothing. A relog counts the serials afresh
/// from the download, so they are compared as the server has them then.
void ExpectTheSameAfterARelogAndARestart(LocalServer& server, std::unique_ptr<PlayedClient> ada) {
    EXPECT_EQ(ada->FeedErrors, 0);
    ada->Session.Logout();
    ada->Client.PumpUntil(SessionState::Closed);
    ada = std::make_unique<PlayedClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    ada->PumpUntil([&] { return ada->Character.Inventory.InventoryLoaded; }, "the bag after a relog");
    const std::set<std::string> relogged = ada->HeldOnServer();
    EXPECT_EQ(ada->Held(), relogged);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();

    ada.reset();
    server.Stop();
    LocalServer restarted(server.State);
    PlayedClient again(restarted);
    again.EnterWorld("ada", "pw", "Ada");
    again.PumpUntil([&] { return again.Character.Inventory.InventoryLoaded; }, "the bag after a restart");
    EXPECT_EQ(again.Held(), again.HeldOnServer());
    EXPECT_EQ(again.Held(), relogged);
    EXPECT_EQ(again.FeedErrors, 0);
    EXPECT_EQ(restarted.Violations(), 0) << restarted.ViolationText();
}

/// One player goes through a play session with the client's own models; after every step what the models hold
/// must be what the server holds, and so again after a relog and after the server restarts.
TEST(ServerPlayThrough, TheModelsHoldWhatTheServerHoldsThroughASession) {
    LocalServer server;
    auto ada = std::make_unique<PlayedClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    ada->PumpUntil([&] { return ada->Character.Inventory.InventoryLoaded; }, "the bag");
    EXPECT_EQ(ada->Held(), ada->HeldOnServer());
    const int zone = ada->Session.Base.ZoneIndex;

    // Money sent by the server reaches the model, and buys potions from the first merchant.
    server.Server->Command("/gm as Ada show me the rizazi 1000");
    ada->PumpUntil([&] { return ada->Character.Rizazi == 1000; }, "the money");
    const StoreEntry* merchant = ZqTables::Store(0);
    ASSERT_TRUE(merchant && merchant->goods.size() >= 2);
    const auto clientTable = static_cast<ClientItemTable>(merchant->goods[0]);
    const ItemDef* potion = ZqStep3Data::ItemByKey(clientTable, static_cast<uint32_t>(merchant->goods[1]));
    ASSERT_TRUE(potion);
    int32_t version = ada->Character.InventoryVersion;
    ASSERT_TRUE(
        ada->Character.Store.Buy(0, 0, ZqStep3Data::ServerTable(clientTable), static_cast<uint16_t>(potion->Index), 3));
    ada->AwaitChange(version, "the purchase");
    EXPECT_TRUE(HoldsLine(ada->HeldOnServer(), Format("2 13:{0} 3 0", potion->Index)));
    EXPECT_EQ(ada->Held(), ada->HeldOnServer());

    // A better weapon arrives and is put on; the old one goes to the bag.
    EXPECT_EQ(server.Server->Command(Format("/player give {0} 6.1 1", zone)), "serial 3");
    ada->PumpUntil([&] { return ada->Character.Items.Contains(3); }, "the given weapon");
    server.Server->Command("/gm as Ada lv 3");  // the sword's level
    version = ada->Character.InventoryVersion;
    ASSERT_TRUE(ada->Equip(ada->Character.Items.Find(3)));
    ada->AwaitChange(version, "the equip");
    EXPECT_EQ(ada->Character.Items.Find(3)->Storage, StorageCode::Worn);
    EXPECT_EQ(ada->Held(), ada->HeldOnServer());

    // Hurt, drink one potion, sell the rest.
    server.Server->Command(Format("/player damage {0} 70", zone));
    const HeldItem potions = HeldOf(*ada, Step3Model::PotionTable);
    ASSERT_TRUE(potions);
    version = ada->Character.InventoryVersion;
    ASSERT_TRUE(ada->Character.Inventory.Use(potions, CombatKind::Player, zone, ada->Session.AvatarSerial));
    ada->AwaitChange(version, "the drink");
    EXPECT_TRUE(HoldsLine(ada->HeldOnServer(), Format("2 13:{0} 2 0", potion->Index)));
    EXPECT_EQ(ada->Held(), ada->HeldOnServer());
    // Part of a stack: the answer alone lowers it in the client, by the pieces sold, as it does on the server.
    const uint32_t moneyBeforePart = ada->Character.Rizazi;
    const ZqStep3Feed::SellLine one[] = {{.Storage = StorageCode::Bag, .Serial = potions->Serial, .Amount = 1}};
    ASSERT_TRUE(ada->Character.Store.SellList(0, one));
    ada->PumpUntil([&] { return ada->Character.Rizazi != moneyBeforePart; }, "the part sale's money");
    EXPECT_TRUE(HoldsLine(ada->HeldOnServer(), Format("2 13:{0} 1 0", potion->Index)));
    EXPECT_EQ(ada->Held(), ada->HeldOnServer());
    // The server deletes the sold items and then answers with the new money: two messages, so wait for both.
    const uint32_t moneyBeforeSale = ada->Character.Rizazi;
    version = ada->Character.InventoryVersion;
    ASSERT_TRUE(ada->Character.Store.Sell(0, ada->Character.Items.Find(potions->Serial)));
    ada->AwaitChange(version, "the sale");
    ada->PumpUntil([&] { return ada->Character.Rizazi != moneyBeforeSale; }, "the sale's money");
    EXPECT_FALSE(ada->Character.Items.Contains(potions->Serial));
    EXPECT_EQ(ada->Held(), ada->HeldOnServer());

    // The trunk takes the old weapon and some money.
    Step4Trunk& trunk = ada->Exchange.Trunk;
    ASSERT_TRUE(trunk.CreateTrunk("vault", 1, "blue"));
    ada->PumpUntil([&] { return trunk.HasTrunk; }, "the new trunk");
    ASSERT_TRUE(trunk.OpenTrunk("vault"));
    ada->PumpUntil([&] { return trunk.TrunkOpen; }, "the open trunk");
    version = ada->Character.InventoryVersion;
    ASSERT_TRUE(trunk.Deposit(ada->Character.Items.Find(0), TrunkSlot{0}));
    ada->AwaitChange(version, "the deposit");
    EXPECT_FALSE(ada->Character.Items.Contains(0));
    version = ada->Character.InventoryVersion;
    ASSERT_TRUE(trunk.Money(true, 100, 0));
    ada->PumpUntil([&] { return trunk.TrunkRizazi == 100; }, "the money in the trunk");
    const std::set<std::string> held = ada->HeldOnServer();
    EXPECT_EQ(ada->Held(), held);
    EXPECT_EQ(ada->FeedErrors, 0);

    ExpectTheSameAfterARelogAndARestart(server, std::move(ada));
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

/// The avatar walks with the client's own movement and the map's wall file; the server's wall and speed checks
/// must agree with every step.
TEST(ServerPlayThrough, TheAvatarWalksRoundWallsWithoutARefusal) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ASSERT_TRUE(ada.Walls && ada.Walls->Count() > 0);
    const BaseInfo base = ada.Session.Base;
    // Goals behind walls, found round the spawn point, so that the route has to go round them.
    std::vector<glm::vec3> goals;
    const glm::vec3 from{base.X, base.Y, base.Z};
    for (int step = 0; step < 16 && goals.size() < 3; ++step) {
        const float angle = static_cast<float>(step) * 3.14159265f / 8;
        const glm::vec3 to{from.x + 150 * std::cos(angle), from.y, from.z + 150 * std::sin(angle)};
        if (ada.Walls->Trace(from, to).Blocked) goals.push_back(to);
    }
    ASSERT_FALSE(goals.empty()) << "no wall near the spawn point";

    float walked = 0;
    glm::vec3 last = ada.Avatar->Pos;
    const auto track = [&] {
        walked += glm::distance(glm::vec2(last.x, last.z), glm::vec2(ada.Avatar->Pos.x, ada.Avatar->Pos.z));
        last = ada.Avatar->Pos;
    };
    for (size_t leg = 0; walked < 500 && leg < 12; ++leg) {
        const glm::vec3 goal = leg % 2 == 0 ? goals[(leg / 2) % goals.size()] : from;
        ada.Avatar->MoveTo(goal);
        ada.FramesUntil(
            [&] {
                track();
                return !ada.Avatar->Moving() && !ada.Avatar->Planning();
            },
            "the end of a walk");
    }
    EXPECT_GE(walked, 500);
    EXPECT_GT(ada.Avatar->PathsFound, 0);  // a route round the walls, not only straight lines
    EXPECT_EQ(ada.World.SelfMoveErrors, 0);
    EXPECT_EQ(ada.Avatar->Corrections, 0);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    // The server comes to have the avatar where the client does, once the last stop has reached it.
    const auto apart = [&] {
        const glm::vec3 at = server.With([](ServerContext&, ServerFeatures& features) {
            const Point3& pos = features.Clients.ByName("Ada")->Character->Pos;
            return glm::vec3{pos[0], pos[1], pos[2]};
        });
        return glm::distance(glm::vec2(at.x, at.z), glm::vec2(ada.Avatar->Pos.x, ada.Avatar->Pos.z));
    };
    ada.FramesUntil([&] { return apart() < 1; }, "the same place on both sides");
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(ServerPlayThrough, TheAvatarFightsLootsTravelsDiesAndRevives) {
    LocalServer server;
    auto owned = std::make_unique<PlayedClient>(server);
    PlayedClient& ada = *owned;
    ada.EnterWorld("ada", "pw", "Ada");
    const BaseInfo base = ada.Session.Base;
    const std::string reply = server.Server->Command(
        Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}", base.MapIndex, base.X + 10, base.Y, base.Z));
    const auto serial = static_cast<uint32_t>(std::stoul(reply.substr(1)));

    // With automatic attack on, the combat model swings at its own pace and walks up when out of reach.
    EntityRef monster;
    ada.FramesUntil([&] { return (monster = ada.Combat.Find(CombatKind::Monster, serial)) != nullptr; },
                    "the monster in sight");
    ada.Combat.AutoAttack = true;
    ada.Combat.Select(monster);
    ada.Combat.StartAttack();
    ada.FramesUntil(
        [&] {
            if (const std::optional<glm::vec3> approach = ada.Combat.Tick(ada.Avatar->Pos))
                ada.Avatar->MoveTo(*approach);
            return monster->Dead;
        },
        "the monster's death");
    EXPECT_GT(ada.Combat.Hits + ada.Combat.Crits, 0);
    EXPECT_EQ(ada.Combat.AttackErrors, 0);

    // Its box is the killer's to take.
    ada.FramesUntil([&] { return ada.Character.Loot.NearestLoot(ada.Avatar->Pos) != nullptr; }, "the box");
    int32_t version = ada.Character.InventoryVersion;
    ASSERT_TRUE(ada.Character.Loot.Take(ada.Character.Loot.NearestLoot(ada.Avatar->Pos)));
    ada.AwaitChange(version, "the loot");
    EXPECT_EQ(ada.Held(), ada.HeldOnServer());

    // The first portal of the town takes the avatar to its linked map.
    const PortalPlace portal =
        server.With([](ServerContext& context, ServerFeatures&) { return context.Content.Map(0)->Portals[0]; });
    const glm::vec3 mouth{(portal.Min[0] + portal.Max[0]) / 2, (portal.Min[1] + portal.Max[1]) / 2,
                          (portal.Min[2] + portal.Max[2]) / 2};
    ada.Avatar->MoveTo(mouth);
    ada.FramesUntil([&] { return !ada.Avatar->Moving() && !ada.Avatar->Planning(); }, "the portal");
    ada.Session.Send(ZqStep3Feed::BuildPortal(0));
    ada.FramesUntil([&] { return ada.Session.MapChanges == 1 && ada.Session.State == SessionState::InWorld; },
                    "the far map");
    EXPECT_EQ(ada.Session.Base.MapIndex, portal.LinkMap);

    // Death and revival.
    server.Server->Command(Format("/player kill {0}", ada.Session.Base.ZoneIndex));
    ada.FramesUntil([&] { return ada.Combat.Dead; }, "the death");
    ada.Session.Send(ZqWire::Build({3, 37}));
    ada.FramesUntil([&] { return !ada.Combat.Dead && ada.Session.State == SessionState::InWorld; }, "the revival");
    EXPECT_EQ(ada.Combat.Hp, ada.Combat.MaxHp);
    EXPECT_EQ(ada.Held(), ada.HeldOnServer());
    EXPECT_EQ(ada.FeedErrors, 0);
    EXPECT_EQ(ada.World.SelfMoveErrors, 0);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    ExpectTheSameAfterARelogAndARestart(server, std::move(owned));
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(ServerPlayThrough, ConsoleMasteriesReachTheCharacterModel) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const int zone = ada.Session.Base.ZoneIndex;
    const int32_t start = ada.Character.StatVersion;
    // Kind, entry, points: a mastery twice, a skill, a force, and the last make entry.
    for (const auto& [kind, entry, points] : {std::tuple{0, 0, 3000}, {0, 0, 700}, {1, 0, 900}, {2, 5, 400}, {0, 6, 8}})
        server.Server->Command(Format("/player mastery {0} {1} {2} {3}", zone, kind, entry, points));
    ada.PumpUntil([&] { return ada.Character.StatVersion >= start + 5; }, "the stat messages");
    EXPECT_EQ(ada.Character.Masteries[0], 3700u);
    EXPECT_EQ(ada.Character.SkillCum[0], 900u);
    EXPECT_EQ(ada.Character.ForceMastery[5], 400u);
    EXPECT_EQ(ada.Character.Masteries[6], 8u);
    EXPECT_NE(server.Server->Command(Format("/player mastery {0} 2 24 1", zone)).find("error: no stat 24"),
              std::string::npos);

    // The next login's download carries them.
    ada.Session.Logout();
    ada.Client.PumpUntil(SessionState::Closed);
    PlayedClient again(server);
    again.EnterWorld("ada", "pw", "Ada");
    again.PumpUntil([&] { return again.Character.CumLoaded; }, "the points");
    EXPECT_EQ(again.Character.Masteries, ada.Character.Masteries);
    EXPECT_EQ(again.Character.SkillCum, ada.Character.SkillCum);
    EXPECT_EQ(again.Character.ForceMastery, ada.Character.ForceMastery);
}

}  // namespace
}  // namespace zq
