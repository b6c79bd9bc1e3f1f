#include <ranges>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Protocol/Catalogue/Op.h"
#include "Support/server/LocalServer.h"
#include "server/People/KillExperience.h"
#include "server/World/CombatFeature.h"
#include "server/Zone/EntryFeature.h"

namespace zq {
namespace {

/// A hunter of a level with some experience towards the next fells a monster of a level: the level and experience
/// that she has afterwards, and whether she was healed.
struct KillCase {
    const char* What;
    int Level;
    double Exp;
    int MonsterLevel;
    int LevelAfter;
    double ExpAfter;
};

// A level takes 100 times its number. A monster of her level is worth a level, each level above doubles that and
// each below halves it; one more than three below is worth nothing, and none lifts her past its grey level.
constexpr KillCase Cases[] = {
    {"her own level: a whole level", 1, 0, 1, 2, 0},
    {"the rest of a level, then the same share of the next", 1, 50, 1, 2, 100},
    {"one below: half of what her level needs", 2, 0, 1, 2, 100},
    {"three below: an eighth", 4, 0, 1, 4, 50},
    {"an eighth that ends her level lifts her to the grey level, no further", 4, 380, 1, 5, 0},
    {"four below is grey: nothing", 5, 120, 1, 5, 120},
    {"two above: four levels", 1, 0, 3, 5, 0},
    {"three above: eight levels, stopped where it turns grey", 5, 0, 8, 12, 0},
    {"far above: up to the grey level in one kill", 1, 0, 22, 26, 0},
};

TEST(Levelling, AKillIsWorthLevelsByHowTheMonsterStandsToItsKiller) {
    for (const KillCase& c : Cases) {
        SCOPED_TRACE(c.What);
        // Walk the gain through the levels as the server's level-ups do.
        int level = c.Level;
        double exp = c.Exp + KillExperience::Gain(c.Level, c.Exp, c.MonsterLevel);
        while (exp >= CombatFeature::ExpToNext(level))
            exp -= CombatFeature::ExpToNext(level++);
        EXPECT_EQ(level, c.LevelAfter);
        EXPECT_DOUBLE_EQ(exp, c.ExpAfter);
    }
    EXPECT_EQ(KillExperience::Levels(1, 5), 0);
    EXPECT_EQ(KillExperience::Levels(1, 4), 0.125);
    EXPECT_EQ(KillExperience::Levels(9, 1), 256);
    EXPECT_EQ(KillExperience::Gain(1, 0, 1, 3), 100 + 200 + 300) << "a multiplier of three is worth three levels";
    EXPECT_GT(KillExperience::Gain(1, 0, 250), 0) << "a monster far above overflows nothing";
}

/// The same cases through the running server: the client hears of each new level, its maxima and its points, and a
/// new level fills the points up, while a kill that brings no level leaves the wounds as they are.
TEST(Levelling, AKillThroughTheServerLevelsAndHealsOnlyAtANewLevel) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    for (const KillCase& c : Cases) {
        SCOPED_TRACE(c.What);
        const int levels = ada.Received(Op::level_up), points = ada.Received(Op::recover_zocl),
                  rates = ada.Received(Op::exp_alter_zocl);
        const bool found = server.With([&](ServerContext&, ServerFeatures& features) {
            ZoneClient& client = *features.Clients.ByName("Ada");
            CharacterRecord& character = *client.Character;
            character.Level = c.Level;
            character.Exp = c.Exp;
            character.Hp = 10;
            const auto& all = features.Monsters.All();
            const auto prey = std::ranges::find_if(all, [&](const auto& monster) {
                return monster->Alive && !monster->Dummy && monster->Kind->Level == c.MonsterLevel;
            });
            if (prey == all.end()) return false;
            features.Combat.KilledBy(**prey, client);
            (*prey)->RespawnAtMs = 0;
            return true;
        });
        ASSERT_TRUE(found) << "the sample game has a monster of level " << c.MonsterLevel;
        const bool rose = c.LevelAfter > c.Level;
        // The experience rate comes last, after every level that the kill brought.
        ada.PumpUntil([&] { return ada.Received(Op::exp_alter_zocl) > rates; }, "the experience");
        server.With([&](ServerContext&, ServerFeatures& features) {
            const CharacterRecord& character = *features.Clients.ByName("Ada")->Character;
            EXPECT_EQ(character.Level, c.LevelAfter);
            EXPECT_DOUBLE_EQ(character.Exp, c.ExpAfter);
            EXPECT_EQ(character.Hp, rose ? EntryFeature::MaxPoints(c.LevelAfter) : 10) << "healed only by a level";
        });
        EXPECT_EQ(ada.Received(Op::level_up) - levels, c.LevelAfter - c.Level);
        const int told = ada.Received(Op::recover_zocl) - points;
        EXPECT_EQ(told, c.LevelAfter - c.Level) << "the points of each new level, and none without one";
        if (rose && told > 0) {
            const Bytes last =
                std::ranges::find(ada.Packets | std::views::reverse, Op::recover_zocl, &std::pair<ZqOp, Bytes>::first)
                    ->second;
            EXPECT_EQ(ByteReader(last).U16(), EntryFeature::MaxPoints(c.LevelAfter)) << "the client sees the new HP";
        }
    }
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
