// The rank auras learn the guilds of the players in view and their grades from the character menu's guild queries.
#include <gtest/gtest.h>

#include "App/Features/SocialFeature.h"
#include "App/Play/AuraTicks.h"
#include "Game/Character/Step3Model.h"
#include "Game/World/WorldModel.h"
#include "Protocol/ZqWire.h"
#include "Support/App/LoginFixture.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

TEST(RankAuraGuilds, AGuildIsAskedOnceWhileItsAnswerIsAwaitedAndItsGradeServesTheAuras) {
    MemoryLog log;
    LoginFixture login{log};
    login.NewLogin().Session.State = SessionState::InWorld;
    login.NewMap({0, 0, 0});
    std::vector<ZqOp> sent;
    login.Login().Step3.Send = [&](const Bytes& frame) {
        sent.push_back(ZqWire::TryRead(frame)->Op);
        return true;
    };
    // The player has to be in view before the guild message names it: GuildOf answers NoGuild for
    // a serial that is not, as serial 3 shows below.
    login.Login().Model.OnAppear({.Kind = ObjKind::Player, .Serial = 2, .X = 10, .Z = 10, .Arriving = true});
    AuraTicks& auras = login.Feature<AuraTicks>();
    ASSERT_TRUE(auras.GuildOf && auras.AskGuild);
    EXPECT_EQ(auras.GuildOf(2), SocialFeature::NoGuild) << "not told yet";

    login.Zone({27, 39}, ByteWriter().U32(2).U32(900).Take());
    EXPECT_EQ(auras.GuildOf(2), 900u);
    EXPECT_EQ(auras.GuildOf(3), SocialFeature::NoGuild) << "a player out of sight has no guild here";
    // -1 means that the grade has not been told yet, which keeps this case apart from the 0 that
    // stands for having no guild.
    EXPECT_EQ(auras.GuildGrade(900, false), -1);
    for (int frame = 0; frame < 5; ++frame)
        auras.AskGuild(900);
    EXPECT_EQ(sent, std::vector<ZqOp>{ZqOp(27, 33)}) << "one query, not one a frame";

    // The answer names the guild it is about, so the grade lands on 900: the id, a name field of
    // fixed 17 bytes, the grade 3, then 8 filler bytes.
    ByteWriter info;
    info.U32(900).FixedText("Oaks", 17).U8(3).Fill(8);
    login.Zone({27, 34}, info.Take());
    EXPECT_EQ(auras.GuildGrade(900, false), 3);
    EXPECT_EQ(auras.GuildGrade(0, false), 0) << "no guild has no grade";
}

}  // namespace
}  // namespace zq
