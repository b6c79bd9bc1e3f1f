#include <gtest/gtest.h>

#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/World/ZqGameFeed.h"
#include "Support/server/PlayedClient.h"

namespace zq {
namespace {

HeldItem GiveTo(LocalServer& server, PlayedClient& client, const std::string& item) {
    const std::string reply =
        server.Server->Command(Format("/player give {0} {1} 1", client.Session.Base.ZoneIndex, item));
    const auto serial = static_cast<uint16_t>(std::stoi(reply.substr(reply.find(' ') + 1)));
    client.PumpUntil([&] { return client.Character.Items.Contains(serial); }, "the given item");
    return client.Character.Items.Find(serial);
}

/// Casts through the character model and waits for its answer; answers whether the server refused it.
bool Cast(PlayedClient& client, int type, int index, CombatKind kind, uint16_t targetIndex, uint32_t serial,
          glm::vec3 at) {
    const SfDef* sf = ZqStep3Data::Sf(type, index);
    EXPECT_TRUE(sf);
    int32_t counter = 0;
    const int results = client.Character.Casting.CastResults;
    const int errors = client.Character.Casting.CastErrors;
    EXPECT_TRUE(client.Character.Casting.Cast(sf, kind, targetIndex, serial, at.x, at.y, at.z, counter));
    client.FramesUntil([&] { return client.Character.Casting.CastResults > results; }, "the cast's answer");
    return client.Character.Casting.CastErrors > errors;
}

/// Force orbs are learnt, an attack force strikes a monster and a mending force heals, each counting a use on the
/// force; a class skill lays its effect, which ends with its bearer's death. The models hold what the server does.
TEST(ServerAbilities, ForcesAndClassSkillsWorkAsTheCharacterModelExpects) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const int zone = ada.Session.Base.ZoneIndex;
    for (const std::string& code : {"ifflm01", "ifhel01"}) {
        const HeldItem orb = GiveTo(server, ada, code);
        const int32_t version = ada.Character.InventoryVersion;
        ASSERT_TRUE(ada.Character.Inventory.Use(orb, CombatKind::Player, zone, ada.Session.AvatarSerial));
        ada.AwaitChange(version, "the learnt force");
        EXPECT_EQ(orb->Storage, StorageCode::Force);
    }
    EXPECT_EQ(ada.Held(), ada.HeldOnServer());
    const HeldItem ember = ada.Character.Abilities.ForceItemOf(0);
    ASSERT_TRUE(ember);

    // The attack force strikes a monster beside the player.
    const BaseInfo base = ada.Session.Base;
    const std::string spawned = server.Server->Command(
        Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}", base.MapIndex, base.X + 10, base.Y, base.Z));
    const auto serial = static_cast<uint32_t>(std::stoul(spawned.substr(1)));
    EntityRef monster;
    ada.FramesUntil([&] { return (monster = ada.World.TryGet(ObjKind::Monster, serial)) != nullptr; }, "the monster");
    EXPECT_FALSE(Cast(ada, SfDef::ForceType, 0, CombatKind::Monster, monster->Index, serial, monster->Pos));
    EXPECT_EQ(ada.Character.Casting.SfAttackResults, 1);
    ada.PumpUntil([&] { return ember->Dur == 1; }, "the force's use");
    EXPECT_LT(ada.Combat.Fp, ada.Combat.MaxFp);

    // The mending force heals the caster.
    server.Server->Command(Format("/player damage {0} 50", zone));
    ada.PumpUntil([&] { return ada.Combat.Hp < ada.Combat.MaxHp; }, "the wound");
    const int wounded = ada.Combat.Hp;
    EXPECT_FALSE(Cast(ada, SfDef::ForceType, 1, CombatKind::Player, zone, ada.Session.AvatarSerial, {}));
    ada.PumpUntil([&] { return ada.Combat.Hp > wounded; }, "the healing");
    EXPECT_EQ(ada.Held(), ada.HeldOnServer());

    // A class skill's effect, its delay, and its end with the bearer's death.
    const uint16_t rally = EffectFeature::CodeOf(SfDef::ClassSkillType, 1);
    EXPECT_FALSE(Cast(ada, SfDef::ClassSkillType, 1, CombatKind::Player, zone, ada.Session.AvatarSerial, {}));
    ada.PumpUntil([&] { return !ada.Character.Effects.Buffs.empty(); }, "the effect");
    EXPECT_EQ(ada.Character.Effects.Buffs.front().Code, rally);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    EXPECT_TRUE(Cast(ada, SfDef::ClassSkillType, 1, CombatKind::Player, zone, ada.Session.AvatarSerial, {}));
    EXPECT_EQ(server.Violations(), 1);
    // The console lets the next cast go out at once.
    server.Server->Command("/gm as Ada fullmiracle");
    EXPECT_FALSE(Cast(ada, SfDef::ClassSkillType, 1, CombatKind::Player, zone, ada.Session.AvatarSerial, {}));
    EXPECT_EQ(server.Violations(), 1);
    server.Server->Command(Format("/player kill {0}", zone));
    ada.PumpUntil([&] { return ada.Character.Effects.Buffs.empty(); }, "the effect's end");
    EXPECT_EQ(ada.FeedErrors, 0);

    // The forces and their uses come back with the next login.
    ada.Session.Logout();
    ada.Client.PumpUntil(SessionState::Closed);
    PlayedClient again(server);
    again.EnterWorld("ada", "pw", "Ada");
    again.PumpUntil([&] { return again.Character.Inventory.InventoryLoaded; }, "the bag again");
    ASSERT_TRUE(again.Character.Abilities.ForceItemOf(0));
    EXPECT_EQ(again.Character.Abilities.ForceItemOf(0)->Dur, 1u);
    EXPECT_EQ(again.Held(), again.HeldOnServer());
}

/// Players of different races fight outside the towns, and not inside them; a player of the same race is no foe.
TEST(ServerAbilities, PlayersOfOtherRacesFightOutsideTheTowns) {
    LocalServer server;
    PlayedClient ada(server);
    PlayedClient bob(server);
    PlayedClient cyd(server);
    ada.EnterWorld("ada", "pw", "Ada");
    bob.EnterWorld("bob", "pw", "Bob", 2);
    cyd.EnterWorld("cyd", "pw", "Cyd");
    const auto to = [&](PlayedClient& client, const std::string& name, const std::string& map, int changes) {
        server.Server->Command(Format("/gm as {0} jump {1} 100.0 0.0 100.0", name, map));
        client.FramesUntil(
            [&] { return client.Session.MapChanges == changes && client.Session.State == SessionState::InWorld; },
            "the move");
    };
    const auto swing = [&](PlayedClient& attacker, PlayedClient& foe) {
        const auto errors = std::ranges::count(attacker.Client.Packets, ZqOp{5, 6}, &std::pair<ZqOp, Bytes>::first);
        const int hits = server.With([](ServerContext&, ServerFeatures& f) { return f.Combat.PlayerHits; });
        attacker.Session.Send(ZqGameFeed::BuildAttackGen(1, CombatKind::Player, foe.Session.Base.ZoneIndex, 0, 0xFFFF));
        attacker.PumpUntil(
            [&] {
                return std::ranges::count(attacker.Client.Packets, ZqOp{5, 6}, &std::pair<ZqOp, Bytes>::first) >
                           errors ||
                       server.With([](ServerContext&, ServerFeatures& f) { return f.Combat.PlayerHits; }) > hits;
            },
            "the swing's outcome");
        return server.With([](ServerContext&, ServerFeatures& f) { return f.Combat.PlayerHits; }) > hits;
    };
    // In the headquarters nobody fights.
    EXPECT_FALSE(swing(ada, cyd));
    for (auto [client, name, changes] : {std::tuple{&ada, "Ada", 1}, {&bob, "Bob", 1}, {&cyd, "Cyd", 1}})
        to(*client, name, "NeutralBS1", changes);
    EXPECT_FALSE(swing(ada, cyd));
    // Blows between races land until one falls, and both models see them.
    EntityRef foe;
    ada.FramesUntil([&] { return (foe = ada.World.TryGet(ObjKind::Player, bob.Session.AvatarSerial)) != nullptr; },
                    "Bob in sight");
    while (!bob.Combat.Dead) {
        swing(ada, bob);
        const int64_t until = ada.Session.NowMs() + CombatFeature::SwingEveryMs + 50;
        ada.FramesUntil(
            [&] {
                bob.Frame();
                return ada.Session.NowMs() > until;
            },
            "the next swing");
    }
    EXPECT_EQ(bob.Combat.Hp, 0);
    // The fall wins Ada PvP points and cash of Bob's level; Cyd, of her race, won nothing.
    const auto standing = [&](const char* name) {
        return server.With([&](ServerContext&, ServerFeatures& f) {
            const RaceOfficeFeature::Pvp pvp = f.RaceOffice.Of(*f.Clients.ByName(name)->Character);
            return std::pair{pvp.Points, pvp.Cash};
        });
    };
    EXPECT_EQ(standing("Ada"), std::pair(1.0, 1.0));
    EXPECT_EQ(standing("Cyd"), std::pair(0.0, 0.0));
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// What the console seeds for a character comes with its making: its place in the field and the uses of its skills.
/// There a skill's use teaches; in the town around the headquarters' spawn it does not, until the console lifts that
/// rule.
TEST(ServerAbilities, SkillsAreLearntOutsideTheTownsAndSeededCharactersStartWhereTheConsoleSaid) {
    LocalServer server;
    for (const std::string command : {"/player place Ada NeutralB -3720 466 5000", "/player skill Ada 0 625000"})
        server.Server->Command(command);
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.CumLoaded; }, "the uses");
    EXPECT_NEAR(ada.Session.Base.X, -3720, 0.5);
    EXPECT_NEAR(ada.Session.Base.Z, 5000, 0.5);
    EXPECT_EQ(ada.Character.SkillCum[0], 625000u);
    const int zone = ada.Session.Base.ZoneIndex;
    const uint32_t self = ada.Session.AvatarSerial;
    const struct {
        const char* Where;
        const char* Command;
        int Skill;
        uint32_t Uses;
    } casts[] = {{"in the field", nullptr, 5, 1},
                 {"in the town", "/move setpos {0} -4079 392 5022", 4, 0},
                 {"in the town without the rule", "/mastery town off", 3, 1}};
    for (const auto& cast : casts) {
        SCOPED_TRACE(cast.Where);
        if (cast.Command) server.Server->Command(Format(cast.Command, zone));
        server.Server->Command("/gm as Ada fullmiracle");
        EXPECT_FALSE(Cast(ada, SfDef::SkillType, cast.Skill, CombatKind::Player, zone, self, {}));
        // The new count follows the answer; the next cast's answer comes after it.
        server.Server->Command("/gm as Ada fullmiracle");
        ada.PumpUntil([&] { return ada.Character.SkillCum[static_cast<size_t>(cast.Skill)] == cast.Uses; }, "the uses");
    }
    EXPECT_EQ(ada.Character.SkillCum[4], 0u) << "no use was learnt in the town";
    EXPECT_NE(server.Server->Command("/player skill Ada 1 10").find("error: Ada is in the world"), std::string::npos);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
