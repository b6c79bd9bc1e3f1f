#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Op.h"
#include "Support/server/PlayedClient.h"

namespace zq {
namespace {

/// A player of the race who casts the mending force at a fallen player raises him where he lies with a quarter of his
/// points: his own models live again, and those who see him are told; a living target is only healed, and a player
/// cannot raise himself.
TEST(ServerRaise, AMendingForceRaisesAFallenPlayerOfTheRaceWhereHeLies) {
    LocalServer server;
    PlayedClient ada(server), bob(server);
    ada.EnterWorld("ada", "pw", "Ada");
    bob.EnterWorld("bob", "pw", "Bob");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const std::string reply = server.Command(Format("/player give {0} ifhel01 1", ada.Session.Base.ZoneIndex));
    const auto serial = static_cast<uint16_t>(std::stoi(reply.substr(reply.find(' ') + 1)));
    ada.PumpUntil([&] { return ada.Character.Items.Contains(serial); }, "the mend orb");
    const HeldItem orb = ada.Character.Items.Find(serial);
    const int32_t version = ada.Character.InventoryVersion;
    ASSERT_TRUE(
        ada.Character.Inventory.Use(orb, CombatKind::Player, ada.Session.Base.ZoneIndex, ada.Session.AvatarSerial));
    ada.AwaitChange(version, "the learnt force");

    const auto cast = [&] {
        const SfDef* mend = ZqStep3Data::Sf(SfDef::ForceType, 1);
        ASSERT_TRUE(mend);
        int32_t counter = 0;
        const int results = ada.Character.Casting.CastResults;
        ASSERT_TRUE(ada.Character.Casting.Cast(mend, CombatKind::Player, bob.Session.Base.ZoneIndex,
                                               bob.Session.AvatarSerial, 0, 0, 0, counter));
        ada.FramesUntil([&] { return ada.Character.Casting.CastResults > results; }, "the cast's answer");
    };
    const auto raised = [&] {
        return server.With([](ServerContext&, ServerFeatures& features) { return features.Casts.Raised; });
    };
    cast();
    EXPECT_EQ(raised(), 0) << "the living are only healed";
    // The force's delay passes on the server's clock.
    server.With([](ServerContext& context, ServerFeatures& features) {
        context.NowMs = [steady = context.NowMs] { return steady() + 10'000; };
        features.Combat.Kill(*features.Clients.ByName("Bob"));
    });
    bob.FramesUntil([&] { return bob.Combat.Dead; }, "Bob's death");
    ada.Character.Cooldowns = {};
    cast();
    bob.FramesUntil([&] { return !bob.Combat.Dead; }, "Bob raised");
    EXPECT_EQ(raised(), 1);
    const int top = EntryFeature::MaxPoints(1);
    EXPECT_EQ(bob.Combat.Hp, top / CastFeature::RaisedShare);
    ada.PumpUntil([&] { return ada.Client.Received(Op::player_resurrect_inform) == 1; },
                  "Bob back to those who see him");
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& features) {
        const CharacterRecord& bob = *features.Clients.ByName("Bob")->Character;
        return bob.Map;
    }),
              bob.Session.Base.MapIndex)
        << "raised where he lay";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
