// The server's services behind the HUD's status pills: the premium account and the HQ-defence event of a login.
#include <gtest/gtest.h>

#include "App/Features/MutantFeature.h"
#include "App/Features/PremiumFeature.h"
#include "Base/Bytes.h"
#include "Base/Format.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Training/ZqTraining.h"
#include "Game/World/WorldModel.h"
#include "Support/App/HudLoginTest.h"
#include "Support/Game/GameData.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/HudPill.h"
#include "UI/Hud/HudPills.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
namespace {

// Feeds hand-built server messages for the premium account, the event and the training dummies
// into a login, then checks what the player would see. Each test writes a body with ByteWriter and
// routes it by opcode, then reads the outcome from the pills, monster names, chat, notice ticker
// or log. Route's result says only whether a handler took the message: a malformed body is still
// taken and merely logged. Pills are ticked before they are read, and a new login starts the
// features afresh.
class ServicePillsTest : public HudLoginTestWith<GameData> {
protected:
    ServicePillsTest() {
        // A login made with the screen there binds it.
        Logins.NewLogin();
    }

    bool Route(ZqOp op, const Bytes& body) { return Logins.App.Router.Route(op, ByteView(body.data(), body.size())); }
    static Bytes PremiumInfo(bool active, uint32_t remain) {
        ByteWriter out;
        out.U8(1).U8(active ? 1 : 0).U32(0).U32(remain).U8(0);
        // Eleven fixed bytes stand before the bonuses; the loop follows BonusCount so that the
        // body keeps its length in step with the feature's own count.
        for (int bonus = 0; bonus < ZqPremium::BonusCount; ++bonus)
            out.U16(100);
        return out.Take();
    }
    // The body is 25 bytes long. Tests patch it by offset, so the order of the writes matters:
    // version at 0, phase at 1, monster index at 7, serial at 9, event number at 17 and reward at
    // 21.
    static Bytes MutantState(uint8_t phase, uint8_t pct, uint16_t monster, uint32_t serial) {
        ByteWriter out;
        out.U8(1).U8(phase).U8(0).U8(2).U8(5).U8(pct).U8(0).U16(monster).U32(serial).I32(600).U32(7).U32(0);
        return out.Take();
    }
    // Ten bytes in all, so a body of nine is one short. An ended penalty carries 0 in its last
    // field.
    static Bytes Debuff(bool on) {
        ByteWriter out;
        out.U8(1).U8(on ? 1 : 0).U16(100).U16(150).U32(on ? 900 : 0);
        return out.Take();
    }
};

TEST_F(ServicePillsTest, APremiumStatusShowsThePillAndAMalformedOneIsTakenAndLogged) {
    ASSERT_TRUE(Route({90, 6}, PremiumInfo(true, 3 * 86400)));
    const ZqPremium& premium = Logins.Feature<PremiumFeature>().Premium;
    EXPECT_TRUE(premium.ShowIndicator());
    Hud.Pills->Tick();
    EXPECT_TRUE(Hud.Pills->Premium->Visible());
    EXPECT_EQ(Hud.Pills->Premium->ShownText(), premium.IndicatorText());

    EXPECT_TRUE(Route({90, 6}, Bytes(26, 1))) << "consumed";
    EXPECT_NE(Log.Text().find("(90,6) malformed (26 B)"), std::string::npos);
    EXPECT_FALSE(Route({90, 8}, Bytes{1, 1})) << "the switch is a request, not an answer";

    ASSERT_TRUE(Route({90, 6}, PremiumInfo(false, 0)));
    Hud.Pills->Tick();
    EXPECT_FALSE(Hud.Pills->Premium->Visible());

    Logins.NewLogin();
    Hud.Pills->Tick();
    EXPECT_FALSE(Hud.Pills->Premium->Visible()) << "a new login starts without premium";
}

TEST_F(ServicePillsTest, TheTerminalAndTheTrainingDummiesKeepTheirNamesWhicheverTopicNamesFirst) {
    ByteWriter dummies;
    dummies.U8(1).U8(1).U32(0x22);
    // The record closes with the dummy's monster index 30 and serial 3000, the pair that appears
    // in the world below and has to receive the dummy's name.
    dummies.U16(2).U16(0).F32(20).F32(0).F32(0).U16(60).U8(255).U16(0).U16(30).U32(3000);
    const Bytes dummyList = dummies.Take();
    const Bytes terminal = MutantState(2, 80, 40, 900);
    // Two topics supply names to the same world model. If the later one replaced the earlier one's
    // names instead of adding to them, one of the two orders would fail, so both are run, each on
    // a fresh login.
    for (const bool mutantFirst : {true, false}) {
        SCOPED_TRACE(mutantFirst ? "the event first" : "the training first");
        Logins.NewLogin();
        const std::pair<ZqOp, const Bytes*> order[] = {{{90, 48}, &terminal}, {{90, 24}, &dummyList}};
        for (int k = 0; k < 2; ++k) {
            const auto& [op, body] = order[mutantFirst ? k : 1 - k];
            ASSERT_TRUE(Route(op, *body));
        }
        WorldModel& world = Logins.Login().Model;
        // The monsters appear only after both messages, so their names have to be found at the
        // moment of appearing.
        world.OnAppear({.Kind = ObjKind::Monster, .Index = 30, .Serial = 3000, .X = 20});
        world.OnAppear({.Kind = ObjKind::Monster, .Index = 40, .Serial = 900, .X = 10, .Z = 10});
        EXPECT_EQ(world.TryGet(ObjKind::Monster, 3000)->Name, ZqTraining::DummyName());
        EXPECT_EQ(world.TryGet(ObjKind::Monster, 900)->Name, ZqMutant::TerminalName());
        EXPECT_EQ(world.MonsterName(41, 901), std::nullopt) << "another monster keeps its table's name";
    }
}

TEST_F(ServicePillsTest, TheMutantEventShowsItsPillNamesTheTerminalAndTellsThePenalty) {
    WorldModel& world = Logins.Login().Model;
    // Here the monster is in view before the event names it, so the message has to rename one that
    // already stands there.
    world.OnAppear({.Kind = ObjKind::Monster, .Index = 40, .Serial = 900, .X = 10, .Z = 10, .Arriving = true});
    ASSERT_TRUE(Route({90, 48}, MutantState(2, 80, 40, 900)));
    Hud.Pills->Tick();
    EXPECT_TRUE(Hud.Pills->Mutant->Visible());
    EXPECT_EQ(Hud.Pills->Mutant->ShownText(), Logins.Feature<MutantFeature>().Mutant.IndicatorText());
    EXPECT_EQ(world.TryGet(ObjKind::Monster, 900)->Name, ZqMutant::TerminalName());
    EXPECT_EQ(world.MonsterName(40, 900), ZqMutant::TerminalName()) << "for monsters that appear later too";

    CombatModel& combat = Logins.Login().Combat;
    // Counted before the first penalty message, so that its silence can be told from the line a
    // later change adds.
    const size_t chat = combat.Chat.size();
    ASSERT_TRUE(Route({90, 49}, Debuff(true)));
    EXPECT_EQ(combat.Chat.size(), chat) << "the first penalty message of a login is its state";
    Route({90, 49}, Debuff(false));
    Route({90, 49}, Debuff(true));
    EXPECT_GT(combat.Chat.size(), chat) << "a penalty set later is news";
    EXPECT_TRUE(Hud.Notices->Ticker.Open) << "and a notice";

    EXPECT_TRUE(Route({90, 48}, Bytes(24, 1)));
    EXPECT_NE(Log.Text().find("(90,48) malformed (24 B)"), std::string::npos);
    EXPECT_FALSE(Route({90, 47}, Bytes{1}));
}

TEST_F(ServicePillsTest, MalformedEventStatesAreTakenSilentlyAndTheRewardIsANotice) {
    CombatModel& combat = Logins.Login().Combat;
    const Bytes good = MutantState(2, 50, 40, 900);
    // Each copy differs from the good body in one byte, so a rejection can be traced to that byte
    // alone: version 2 instead of 1, or phase 6, where 5 is still accepted below.
    Bytes version = good, phase = good;
    version[0] = 2;
    phase[1] = 6;
    struct Case {
        Bytes Body;
        const char* Why;
    };
    for (const Case& c :
         {Case{Bytes(good.begin(), good.end() - 1), "24 bytes"}, Case{version, "version 2"}, Case{phase, "phase 6"}}) {
        // Counted anew for each case, so a line added by one body cannot hide behind another.
        const size_t chat = combat.Chat.size();
        EXPECT_TRUE(Route({90, 48}, c.Body)) << c.Why << ": still taken";
        EXPECT_EQ(combat.Chat.size(), chat) << c.Why << ": nothing shown";
        EXPECT_NE(Log.Text().find(Format("(90,48) malformed ({0} B)", c.Body.size())), std::string::npos) << c.Why;
    }
    EXPECT_TRUE(Route({90, 49}, Bytes(9, 1))) << "a short penalty is taken too";
    EXPECT_NE(Log.Text().find("(90,49) malformed (9 B)"), std::string::npos);
    EXPECT_FALSE(Route({90, 50}, good)) << "not the event's";
    EXPECT_FALSE(Route({90, 48}, Bytes{})) << "an empty body is not taken";

    ASSERT_TRUE(Route({90, 48}, MutantState(2, 50, 40, 900)));
    Bytes reward = MutantState(5, 50, 40, 900);
    // The reward is little-endian: 0xE8 + 0x03 * 256 = 232 + 768 = 1000. The two bytes above stay
    // 0 from MutantState.
    reward[21] = 0xE8, reward[22] = 0x03;  // 1000 credits
    ASSERT_TRUE(Route({90, 48}, reward));
    EXPECT_EQ(combat.Chat.back().Text, ZqMutant::RewardText(1000));
    EXPECT_TRUE(Hud.Notices->Ticker.Open) << "the reward is a notice";
    EXPECT_NE(Log.Text().find("(90,48) event 7 phase 5"), std::string::npos);
}

}  // namespace
}  // namespace zq
